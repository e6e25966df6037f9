/*
 * Starts GDI from the environment inside death-test children and tells the outcome by their exit
 * codes and what they print to stderr. Each child sets or clears the variables, calls
 * startupFromEnvironment and then measures the font through lineHeight, so the changed environment
 * ends with the child.
 */
#include <stdlib.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/Gdi.h"

namespace {

// The line height of the system font once loaded, 0 when it is not.
int lineHeight() {
    ce::HDC dc = ce::gdi::createTargetDC({});
    ce::TEXTMETRICW metrics{};
    int height = ce::GetTextMetricsW(dc, &metrics) ? static_cast<int>(metrics.tmHeight) : 0;
    ce::DeleteDC(dc);
    return height;
}

// Each case starts a process of its own: the system font is loaded once a process.
TEST(FontSettingDeathTest, TheEnvironmentNamesTheFontAndItsSize) {
    // The threadsafe style runs the test binary afresh for each child, so a font loaded earlier in
    // this process is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        const char* font;    // null: unset
        const char* pixels;  // null: unset
        int exitCode;        // 0 loaded at the default size, 1 loaded larger, 2 not loaded
        const char* message;
    };
    const Case cases[] = {
        {"neither set", nullptr, nullptr, 0, ""},
        {"both empty mean the defaults", "", "", 0, ""},
        {"the default file named", ce::gdi::kDefaultFontPath, "40", 1, ""},
        {"an empty file with a size", "", "40", 1, ""},
        {"a size that is no number", nullptr, "large", 0, ""},
        {"a file that cannot be loaded names the variable", "/nonexistent/Gild.ttf", nullptr, 2,
         "cannot load the system font \"/nonexistent/Gild.ttf\" named by GILD_FONT.\nSet GILD_FONT to a font file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Codes 3 and 4 match no case and so fail: 3 is a failed start that still gives a line
        // height, 4 a height outside both ranges. With "40" the height must be 44 to 50, giving 1;
        // with "large" it must be 22 to 26 as when unset, giving 0.
        EXPECT_EXIT(
            {
                if (c.font != nullptr) ::setenv("GILD_FONT", c.font, 1);
                else ::unsetenv("GILD_FONT");
                if (c.pixels != nullptr) ::setenv("GILD_FONT_PIXELS", c.pixels, 1);
                else ::unsetenv("GILD_FONT_PIXELS");
                if (ce::gdi::startupFromEnvironment() != ce::S_OK) std::exit(lineHeight() == 0 ? 2 : 3);
                int height = lineHeight();
                std::exit(height >= 22 && height <= 26 ? 0 : height >= 44 && height <= 50 ? 1 : 4);
            },
            ::testing::ExitedWithCode(c.exitCode), c.message);
    }
}

TEST(FontSettingDeathTest, AMissingDefaultFontSuggestsThePackage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, so its parentheses are escaped.
    EXPECT_EXIT(
        {
            ::unsetenv("GILD_FONT");
            ce::gdi::setSystemFontPath("/nonexistent/DejaVuSans.ttf");
            std::exit(ce::gdi::startupFromEnvironment() == ce::E_FAIL ? 2 : 0);
        },
        ::testing::ExitedWithCode(2), "Install the DejaVu fonts \\(Debian package fonts-dejavu-core\\)");
}

}  // namespace
