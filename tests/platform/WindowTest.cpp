/*
 * Checks how windows are found, activated, sized and destroyed, and which messages that causes.
 * The fixture makes one 480 by 800 window whose procedure writes the messages it receives into the
 * global list calls. Messages sent directly show up in that list at once, while those caused by
 * the host are posted and have to be taken from the queue with PeekMessageW; the tests use this
 * difference to tell the two ways apart.
 */
#include <string>
#include <vector>

#include "StandIn.h"

namespace {

// Global because a window procedure has no access to the fixture; SetUp empties it before each
// test.
std::vector<std::string> calls;
// The window that proc destroys a second time from within WM_DESTROY; null outside the one test
// that uses it.
ce::HWND destroyAgain = nullptr;

std::string name(ce::UINT message, ce::WPARAM wParam) {
    switch (message) {
        case ce::WM_ACTIVATE: return "WM_ACTIVATE(" + std::to_string(wParam) + ")";
        case ce::WM_SETFOCUS: return "WM_SETFOCUS";
        case ce::WM_KILLFOCUS: return "WM_KILLFOCUS";
        case ce::WM_SIZE: return "WM_SIZE";
        case ce::WM_DESTROY: return "WM_DESTROY";
        // Unexpected messages are still recorded, so they make a comparison of the whole list
        // fail.
        default: return "other";
    }
}

ce::LRESULT proc(ce::HWND window, ce::UINT message, ce::WPARAM wParam, ce::LPARAM lParam) {
    // Creation is left out, so the list starts empty once SetUp has made the window.
    if (message == ce::WM_CREATE) return 0;
    calls.push_back(name(message, wParam));
    // The low 16 bits hold the width and the bits above them the height: 0x01E00320 becomes
    // "(800x480)".
    if (message == ce::WM_SIZE) calls.back() += "(" + std::to_string(lParam & 0xFFFF) + "x" + std::to_string(lParam >> 16) + ")";
    // A window procedure that destroys its window again while it is being destroyed.
    if (message == ce::WM_DESTROY && window == destroyAgain) {
        EXPECT_FALSE(ce::DestroyWindow(window));
    }
    return 0;
}

class WindowTest : public StandInTest {
protected:
    void SetUp() override {
        // The base class must run first: it clears the windows and classes of the test before, and
        // a class name still registered would make makeWindow return null.
        StandInTest::SetUp();
        calls.clear();
        window = makeWindow(u"gild", proc, u"Gildmoor Run", 480, 800);
    }

    ce::HWND window = nullptr;
};

TEST_F(WindowTest, FindWindowMatchesClassAndTitleExactly) {
    EXPECT_EQ(ce::FindWindowW(u"gild", u"Gildmoor Run"), window);
    // A null title matches whatever title the window has; a given one must agree in case too.
    EXPECT_EQ(ce::FindWindowW(u"gild", nullptr), window);
    EXPECT_EQ(ce::FindWindowW(u"gild", u"gildmoor run"), nullptr);
    EXPECT_EQ(ce::FindWindowW(u"other", u"Gildmoor Run"), nullptr);
}

TEST_F(WindowTest, ARegisteredClassCannotBeRegisteredTwiceAndAnUnknownClassMakesNoWindow) {
    ce::WNDCLASSW c;
    c.lpfnWndProc = proc;
    c.lpszClassName = u"gild";
    EXPECT_EQ(ce::RegisterClassW(&c), 0);
    EXPECT_EQ(ce::CreateWindowExW(0, u"none", u"x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, SetForegroundWindowIgnoresTheOwnedWindowsBit) {
    // Sets the lowest bit of the handle; the call must still find the window itself and activate
    // it.
    auto withBit = reinterpret_cast<ce::HWND>(reinterpret_cast<std::uintptr_t>(window) | 1);
    EXPECT_TRUE(ce::SetForegroundWindow(withBit));
    EXPECT_EQ(ce::GetForegroundWindow(), window);
    EXPECT_EQ(calls, (std::vector<std::string>{"WM_ACTIVATE(1)", "WM_SETFOCUS"}));
}

TEST_F(WindowTest, ShowingOnTopActivatesOnceAndHidingTheFrontWindowDeactivatesIt) {
    ce::SetWindowPos(window, ce::HWND_TOPMOST, 0, 0, 480, 800, ce::SWP_SHOWWINDOW);
    ce::SetWindowPos(window, ce::HWND_TOPMOST, 0, 0, 480, 800, ce::SWP_SHOWWINDOW);
    EXPECT_EQ(ce::GetForegroundWindow(), window);
    EXPECT_TRUE(ce::windowInfo(window).topmost);
    // Hiding takes the window from the front even with SWP_NOACTIVATE. SWP_NOSIZE makes the zero
    // width and height count for nothing, so no WM_SIZE appears in the list below.
    ce::SetWindowPos(window, ce::HWND_BOTTOM, 0, 0, 0, 0, ce::SWP_NOSIZE | ce::SWP_NOMOVE | ce::SWP_NOACTIVATE | ce::SWP_HIDEWINDOW);
    EXPECT_EQ(ce::GetForegroundWindow(), nullptr);
    ce::SetWindowPos(window, ce::HWND_BOTTOM, 0, 0, 0, 0, ce::SWP_NOSIZE | ce::SWP_NOMOVE | ce::SWP_NOACTIVATE | ce::SWP_SHOWWINDOW);
    EXPECT_EQ(ce::GetForegroundWindow(), nullptr) << "shown without activation";
    EXPECT_TRUE(ce::windowInfo(window).visible);
    EXPECT_TRUE(ce::windowInfo(window).bottom);
    EXPECT_EQ(calls, (std::vector<std::string>{"WM_ACTIVATE(1)", "WM_SETFOCUS", "WM_ACTIVATE(0)", "WM_KILLFOCUS"}));
}

TEST_F(WindowTest, ANewSizeIsSentAtOnceAndTheSameSizeIsNot) {
    // SWP_NOACTIVATE keeps activation messages out of the list, which leaves the size as the only
    // thing compared.
    ce::SetWindowPos(window, ce::HWND_NOTOPMOST, 0, 0, 480, 800, ce::SWP_NOACTIVATE);
    ce::SetWindowPos(window, ce::HWND_NOTOPMOST, 0, 0, 800, 480, ce::SWP_NOACTIVATE);
    EXPECT_EQ(calls, (std::vector<std::string>{"WM_SIZE(800x480)"}));
}

TEST_F(WindowTest, DestroyingFromTheDestroyMessageDoesNotRecurse) {
    destroyAgain = window;
    EXPECT_TRUE(ce::DestroyWindow(window));
    destroyAgain = nullptr;
    // The nested call returned false and sent nothing, so WM_DESTROY is there once.
    EXPECT_EQ(calls, (std::vector<std::string>{"WM_DESTROY"}));
    EXPECT_FALSE(ce::IsWindow(window));
    EXPECT_EQ(ce::FindWindowW(u"gild", nullptr), nullptr);
}

TEST_F(WindowTest, HostFocusChangesArePostedOnlyWhenTheyChangeSomething) {
    ce::hostFocusChanged(true);
    ce::hostFocusChanged(true);
    // The foreground window changes with the host's call itself, before any of the posted messages
    // is taken.
    EXPECT_EQ(ce::GetForegroundWindow(), window);
    ce::hostFocusChanged(false);
    std::vector<std::pair<ce::UINT, ce::WPARAM>> posted;
    ce::MSG msg;
    while (ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE)) posted.push_back({msg.message, msg.wParam});
    // Three calls leave two pairs, because the repeated gain of focus adds nothing.
    EXPECT_EQ(posted, (std::vector<std::pair<ce::UINT, ce::WPARAM>>{
                          {ce::WM_ACTIVATE, ce::WA_ACTIVE}, {ce::WM_SETFOCUS, 0}, {ce::WM_ACTIVATE, ce::WA_INACTIVE}, {ce::WM_KILLFOCUS, 0}}));
    EXPECT_EQ(ce::GetForegroundWindow(), nullptr);
}

TEST_F(WindowTest, TurningTheScreenPostsTheNewSize) {
    // Swaps the sides of the 480 by 800 screen; the metrics change at once, and the window learns
    // of it through the posted WM_SIZE.
    backend.rotate();
    EXPECT_EQ(ce::GetSystemMetrics(ce::SM_CXSCREEN), 800);
    EXPECT_EQ(ce::GetSystemMetrics(ce::SM_CYSCREEN), 480);
    ce::MSG msg;
    ASSERT_TRUE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
    EXPECT_EQ(msg.message, ce::WM_SIZE);
    EXPECT_EQ(msg.lParam, ce::MAKELPARAM(800, 480));
}

}  // namespace
