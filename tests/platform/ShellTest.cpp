/*
 * Drives the shell calls, the host's key path and wide text formatting against the fresh headless
 * backend that StandInTest installs. Opened addresses and message boxes are judged by what the
 * backend recorded. Keys go in through postHostKey and are read back with PeekMessageW, so the
 * order and number of the queued messages are checked as well as their contents.
 */
#include <string>
#include <vector>

#include "StandIn.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

namespace {

class ShellTest : public StandInTest {};

TEST_F(ShellTest, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char16_t* url;
        bool opened;
    };
    const Case cases[] = {
        {u"http://example.com/", true},
        {u"https://example.com/a?b=c&d=e", true},
        {u"HTTPS://example.com", true},
        {u"http://", false},
        {u"ftp://example.com", false},
        {u"file:///etc/passwd", false},
        {u"example.com", false},
        {u"http://a b", false},
        {u"http://a\nb", false},
        {u"http://a\tb", false},
        {u"http://a\u0085b", false},
        {u"http://a\x7f", false},
        {u"-http://x", false},
        {u"https://example.com/$(reboot)", true},  // one argument, no shell: harmless text
    };
    for (const Case& c : cases) {
        ce::SHELLEXECUTEINFO info;
        info.cbSize = 60;
        info.lpFile = c.url;
        info.nShow = ce::SW_SHOW;
        EXPECT_EQ(ce::ShellExecuteEx(&info) != ce::FALSE, c.opened) << ce::toUtf8(c.url);
    }
    // Refused addresses leave no record, and accepted ones keep their order and spelling: the
    // capital "HTTPS" is not lowered.
    EXPECT_EQ(backend.urls(), (std::vector<std::string>{"http://example.com/", "https://example.com/a?b=c&d=e",
                                                        "HTTPS://example.com", "https://example.com/$(reboot)"}));
}

TEST_F(ShellTest, AMessageBoxIsRecordedWithItsCaptionAndIcon) {
    // The null is the text and the third argument the caption; a null text is recorded as an empty
    // string.
    EXPECT_EQ(ce::MessageBoxW(nullptr, nullptr, u"An error has occured.", ce::MB_ICONWARNING), ce::IDOK);
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].caption, "An error has occured.");
    EXPECT_EQ(backend.messages()[0].text, "");
    EXPECT_EQ(backend.messages()[0].type, 0x30u);
}

TEST_F(ShellTest, TheApplicationKeyReachesOnlyItsAssociatedWindow) {
    ce::HWND window = makeWindow(u"w");
    ce::MSG msg;
    ce::postHostKey(0xC3, true);
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE)) << "no window asked for it";
    EXPECT_TRUE(ce::SHSetAppKeyWndAssoc(0xC3, window));
    ce::postHostKey(0xC3, false);
    // An ordinary key needs no association; it must come out after the application key, in the
    // order posted.
    ce::postHostKey(0x41, true);
    ASSERT_TRUE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
    EXPECT_EQ(msg.message, ce::WM_KEYUP);
    EXPECT_EQ(msg.wParam, 0xC3u);
    EXPECT_EQ(msg.hwnd, window);
    ASSERT_TRUE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0x41u);
    EXPECT_FALSE(ce::SHSetAppKeyWndAssoc(0x41, window)) << "not an application key";
}

// One press of a soft key is one release message, as on the device: the window procedure makes
// the press of it, so a press message as well would act twice.
TEST_F(ShellTest, ASoftKeyArrivesAsItsReleaseAlone) {
    makeWindow(u"w");
    for (ce::UINT vk : {ce::VK_F1, ce::VK_F2}) {
        ce::postHostKey(vk, true);
        ce::postHostKey(vk, false);
    }
    // An ordinary key still delivers its press, so the five posts leave three messages.
    ce::postHostKey(0x25, true);
    ce::MSG msg;
    for (auto [message, key] : {std::pair<ce::UINT, ce::WPARAM>{ce::WM_KEYUP, ce::VK_F1}, {ce::WM_KEYUP, ce::VK_F2},
                                {ce::WM_KEYDOWN, 0x25}}) {
        ASSERT_TRUE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
        EXPECT_EQ(msg.message, message);
        EXPECT_EQ(msg.wParam, key);
    }
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
}

TEST_F(ShellTest, WideFormattingFillsInTextsAndNumbers) {
    char16_t out[250];
    // The result counts characters without the terminator: 14 for "Software\Apps\", 10 for the
    // first text, 1 space and 12 for the second make 37.
    EXPECT_EQ(ce::wsprintfW(out, u"Software\\Apps\\%s %s", u"Zelthawave", u"Gildmoor Run"), 37);
    EXPECT_EQ(std::u16string(out), u"Software\\Apps\\Zelthawave Gildmoor Run");
    ce::wsprintfW(out, u"%d%%%u %x", -5, 7u, 255u);
    EXPECT_EQ(std::u16string(out), u"-5%7 ff");
}

}  // namespace
