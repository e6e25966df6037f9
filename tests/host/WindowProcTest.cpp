/*
 * Hands messages straight to windowProc and compares the trace they leave with an expected list.
 * The application, the screen and the headless backend write into that one trace, so the order
 * between their calls is checked too. Sequences that several messages share are kept as constants
 * and put together with join. Rig sets up the host's global state and takes it down again, and its
 * startWithWindow clears the trace at the end, so what remains comes from the message alone.
 */
#include "WindowProcRig.h"

namespace {

using hostrig::Rig;
using Trace = std::vector<std::string>;

// Pausing tells the application first and gives up the mouse capture last. The window is already
// visible here, so showing it adds no "window shown" entry, unlike in kToBackground.
const Trace kPause = {"pauseApp", "SHFullScreen(21)", "SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, 0x53)", "ReleaseCapture"};
// The window's size stays 480 by 800 here even after a WM_SIZE of 800 by 480.
const Trace kEnter = {"SHFullScreen(10)", "showNotify", "SetWindowPos(HWND_TOPMOST, 0, 0, 480, 800, 0x40)", "SetCapture"};

Trace join(std::initializer_list<Trace> parts) {
    Trace out;
    for (const Trace& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Hiding the front window takes the focus from it: the focus loss pauses once more inside, and
// shows the window again, no longer on top.
const Trace kToBackground = {"pauseApp", "SHFullScreen(21)", "SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, 0x93)", "window hidden",
                             "pauseApp", "SHFullScreen(21)", "SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, 0x53)", "window shown",
                             "ReleaseCapture", "SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, 0x53)", "ReleaseCapture"};

// The trace must match in full; an empty one means the message is answered without any noted call.
struct Case {
    const char* what;
    ce::UINT message;
    ce::WPARAM wParam;
    ce::LPARAM lParam;
    Trace trace;
};

// Some rows differ in one detail. End and F4 act on release and do nothing when pressed. A soft
// key's release sends both the press and the release. WM_SIZE counts when the width changes: 480
// by 600 is ignored, 800 by 480 is not. A call needs lParam 1 and the bit 0x10000 in wParam, which
// 0x30004 has and 0xFFFF lacks.
TEST(WindowProcTest, EachMessageMakesItsCalls) {
    const Case cases[] = {
        {"key down", ce::WM_KEYDOWN, 0x41, 0, {"rawKeyDown(65)"}},
        {"End down", ce::WM_KEYDOWN, ce::VK_END, 0, {}},
        {"F4 down", ce::WM_KEYDOWN, ce::VK_F4, 0, {}},
        {"left Windows key down", ce::WM_KEYDOWN, ce::VK_LWIN, 0, kPause},
        {"application key down", ce::WM_KEYDOWN, 0xC3, 0, {"rawKeyDown(195)"}},
        {"key up", ce::WM_KEYUP, 0x41, 0, {"rawKeyUp(65)"}},
        {"left soft key up", ce::WM_KEYUP, ce::VK_F1, 0, {"rawKeyDown(112)", "rawKeyUp(112)"}},
        {"right soft key up", ce::WM_KEYUP, ce::VK_F2, 0, {"rawKeyDown(113)", "rawKeyUp(113)"}},
        {"left Windows key up", ce::WM_KEYUP, ce::VK_LWIN, 0, {}},
        {"application key up", ce::WM_KEYUP, 0xC3, 0, kToBackground},
        {"End up", ce::WM_KEYUP, ce::VK_END, 0, join({kToBackground, {"DestroyWindow", "PostQuitMessage(0)", "PostQuitMessage(0)"}})},
        {"F4 up", ce::WM_KEYUP, ce::VK_F4, 0, join({kToBackground, {"DestroyWindow", "PostQuitMessage(0)", "PostQuitMessage(0)"}})},
        {"drag", ce::WM_MOUSEMOVE, ce::MK_LBUTTON, ce::MAKELPARAM(10, 20), {"pointerDragged(10,20)"}},
        {"drag, x unsigned and y signed", ce::WM_MOUSEMOVE, 0, ce::MAKELPARAM(0xFFFF, 0xFFFF), {"pointerDragged(65535,-1)"}},
        {"press", ce::WM_LBUTTONDOWN, ce::MK_LBUTTON, ce::MAKELPARAM(5, 6), {"pointerPressed(5,6)"}},
        {"release", ce::WM_LBUTTONUP, 0, ce::MAKELPARAM(5, 6), {"pointerReleased(5,6)"}},
        {"new height only", ce::WM_SIZE, 0, ce::MAKELPARAM(480, 600), {}},
        {"new width", ce::WM_SIZE, 0, ce::MAKELPARAM(800, 480), join({{"resize(800,480)", "pauseApp"}, kEnter})},
        {"power change, same width", gild::powerChangeMessage, 0, 0, join({{"pauseApp"}, kEnter})},
        {"incoming call", gild::phoneStatusMessage, 0x10000, 1, kPause},
        {"incoming call among other bits", gild::phoneStatusMessage, 0x30004, 1, kPause},
        {"phone status without a call", gild::phoneStatusMessage, 0xFFFF, 1, {}},
        {"other notification", gild::phoneStatusMessage, 0x10000, 0, {}},
        {"activated", ce::WM_ACTIVATE, ce::WA_ACTIVE, 0, kEnter},
        {"activated by a click", ce::WM_ACTIVATE, ce::WA_CLICKACTIVE, 0, kEnter},
        {"deactivated", ce::WM_ACTIVATE, ce::WA_INACTIVE, 0, {}},
        {"focus gained", ce::WM_SETFOCUS, 0, 0, kEnter},
        {"focus lost", ce::WM_KILLFOCUS, 0, 0, kPause},
        {"paint", ce::WM_PAINT, 0, 0, {}},
        {"cancel mode", ce::WM_CANCELMODE, 0, 0, {}},
        {"close", ce::WM_CLOSE, 0, 0, {"DestroyWindow", "PostQuitMessage(0)", "PostQuitMessage(0)"}},
        {"destroy", ce::WM_DESTROY, 0, 0, {"DestroyWindow", "PostQuitMessage(0)", "PostQuitMessage(0)"}},
    };
    for (const Case& c : cases) {
        // A message may hide or destroy the window, so each case gets a host of its own, torn down
        // before the next one is made.
        Rig rig;
        rig.startWithWindow();
        EXPECT_EQ(gild::windowProc(gild::mainWindow, c.message, c.wParam, c.lParam), 0) << c.what;
        EXPECT_EQ(rig.backend.trace(), c.trace) << c.what;
    }
}

TEST(WindowProcTest, APowerChangeWithANewScreenWidthResizesTheScreenFirst) {
    Rig rig;
    rig.startWithWindow();
    // The screen is now 800 wide while the display is still 480. That mismatch makes the power
    // change resize the screen back before it pauses; with equal widths it skips the resize.
    gild::currentDisplayable()->resize(800, 480);
    rig.backend.clearTrace();
    gild::windowProc(gild::mainWindow, gild::powerChangeMessage, 0, 0);
    EXPECT_EQ(rig.backend.trace(), join({{"resize(480,800)", "pauseApp"}, kEnter}));
}

TEST(WindowProcTest, WithoutApplicationOrScreenTheScreensMessagesAreDropped) {
    Rig rig;
    rig.startWithWindow();
    gild::Display::getDisplay(gild::application())->releaseSingleton();  // no current screen
    // The size 800 by 480 would resize a current screen, so the empty trace shows that the missing
    // screen stops it.
    for (ce::UINT message : {ce::WM_KEYDOWN, ce::WM_KEYUP, ce::WM_LBUTTONDOWN, ce::WM_MOUSEMOVE, ce::WM_SIZE, gild::powerChangeMessage})
        EXPECT_EQ(gild::windowProc(gild::mainWindow, message, 0x41, ce::MAKELPARAM(800, 480)), 0);
    EXPECT_TRUE(rig.backend.trace().empty());
    gild::windowProc(gild::mainWindow, ce::WM_KEYDOWN, ce::VK_LWIN, 0);
    EXPECT_EQ(rig.backend.trace(), kPause) << "pausing needs no screen";

    gild::exitApplication();
    // Ending the application can leave notes of its own, which must not count against the messages
    // below.
    rig.backend.clearTrace();
    // The arguments would have an effect with an application: 0x10001 holds the call bit 0x10000,
    // and its low word 1 is WA_ACTIVE.
    for (ce::UINT message : {ce::WM_KEYDOWN, ce::WM_ACTIVATE, ce::WM_KILLFOCUS, gild::phoneStatusMessage})
        gild::windowProc(gild::mainWindow, message, 0x10001, 1);
    EXPECT_TRUE(rig.backend.trace().empty()) << "no application: nothing happens";
}

}  // namespace
