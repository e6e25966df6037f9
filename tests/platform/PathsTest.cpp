/*
 * Checks how device paths become host paths, where the root folder comes from, and how text passes
 * between UTF-16 and UTF-8. The root folder and the environment belong to the whole process, so
 * the tests that change them depend on putting them back.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/Paths.h"

namespace {

TEST(PathsTest, DevicePathsLieUnderTheRootFolder) {
    ce::setRootFolder("/srv/dev");
    struct Case {
        const char16_t* device;
        const char* host;
    };
    const Case cases[] = {
        {u"\\Program Files\\Zelthawave\\Gildmoor Run\\gild.res", "/srv/dev/Program Files/Zelthawave/Gildmoor Run/gild.res"},
        {u"\\", "/srv/dev"},
        {u"gild.cfg", "/srv/dev/gild.cfg"},
        {u"\\\\double", "/srv/dev/double"},
        {u"/home/me/demo\\gild.res", "/home/me/demo/gild.res"},  // a host folder given as the install folder
        {u"\\caf\u00e9", "/srv/dev/caf\xc3\xa9"},
    };
    for (const Case& c : cases) EXPECT_EQ(ce::hostPath(c.device), c.host);
    // The folder set above must not outlast this test, since the next one expects the environment
    // to decide.
    ce::setRootFolder("");
}

TEST(PathsTest, TheRootFolderFollowsTheEnvironment) {
    ::setenv("GILD_ROOT", "/tmp/gild-root/", 1);
    // The slash at the end of the variable is dropped.
    EXPECT_EQ(ce::rootFolder(), "/tmp/gild-root");
    ::unsetenv("GILD_ROOT");
    ::setenv("XDG_DATA_HOME", "/tmp/data", 1);
    // GILD_ROOT had to be unset first because it goes before XDG_DATA_HOME; HOME is used when
    // neither is set.
    EXPECT_EQ(ce::rootFolder(), "/tmp/data/gildmoor-run");
    ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Copied, because the pointer from getenv may no longer hold once HOME is set anew.
    std::string savedHome = home != nullptr ? home : "";
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(ce::rootFolder(), "/home/player/.local/share/gildmoor-run");
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(PathsTest, TextConversionReplacesWhatCannotBeConverted) {
    EXPECT_EQ(ce::toUtf8(u"a\U0001F600"), "a\xf0\x9f\x98\x80");
    EXPECT_EQ(ce::fromUtf8("a\xf0\x9f\x98\x80"), u"a\U0001F600");
    // Half a surrogate pair has no UTF-8 form and becomes U+FFFD, the three bytes EF BF BD.
    EXPECT_EQ(ce::toUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
    EXPECT_EQ(ce::fromUtf8("\xc0\xaf"), u"\uFFFD\uFFFD");  // overlong form
    EXPECT_EQ(ce::fromUtf8("\xe2\x82"), u"\uFFFD\uFFFD");  // cut short
}

}  // namespace
