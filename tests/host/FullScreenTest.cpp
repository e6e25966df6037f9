/*
 * Passes window messages straight to windowProc and checks how the game takes and gives back the
 * full screen. Each test starts a Rig with a window, then reads the state of the window, taskbar
 * and mouse capture, or the trace of calls.
 */
#include "WindowProcRig.h"
#include "host/FullScreen.h"
#include "platform/Shell.h"

namespace {

using hostrig::Rig;

TEST(FullScreenTest, AFocusLossGivesTheScreenBackAndActivationTakesItAgainWithoutPausing) {
    Rig rig;
    rig.startWithWindow();
    ASSERT_EQ(ce::GetForegroundWindow(), gild::mainWindow);

    gild::windowProc(gild::mainWindow, ce::WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(ce::taskbarHidden());
    EXPECT_EQ(ce::GetCapture(), nullptr);
    EXPECT_FALSE(ce::windowInfo(gild::mainWindow).topmost);
    EXPECT_TRUE(ce::windowInfo(gild::mainWindow).visible);
    EXPECT_EQ(rig.traceOf({"pauseApp"}).size(), 1u);

    // Drops the pauseApp recorded by the focus loss, so the last check sees only what activation
    // calls.
    rig.backend.clearTrace();
    gild::windowProc(gild::mainWindow, ce::WM_ACTIVATE, ce::WA_ACTIVE, 0);
    EXPECT_TRUE(ce::taskbarHidden());
    EXPECT_EQ(ce::GetCapture(), gild::mainWindow);
    ce::WindowInfo info = ce::windowInfo(gild::mainWindow);
    EXPECT_TRUE(info.topmost);
    EXPECT_EQ(info.width, 480);
    EXPECT_EQ(info.height, 800);
    EXPECT_EQ(rig.traceOf({"pauseApp", "showNotify"}), std::vector<std::string>{"showNotify"});
}

TEST(FullScreenTest, TheApplicationKeySendsTheWindowToTheBottomWithoutQuitting) {
    Rig rig;
    rig.startWithWindow();
    gild::windowProc(gild::mainWindow, ce::WM_KEYUP, 0xC3, 0);
    EXPECT_TRUE(ce::IsWindow(gild::mainWindow));
    EXPECT_NE(ce::GetForegroundWindow(), gild::mainWindow);
    EXPECT_TRUE(ce::windowInfo(gild::mainWindow).bottom);
    EXPECT_FALSE(ce::taskbarHidden());
    ce::MSG msg;
    // An empty queue shows that no quit message was posted.
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE)) << "no quit";
}

TEST(FullScreenTest, NothingHappensWithoutAnApplication) {
    Rig rig;
    rig.startWithWindow();
    gild::exitApplication();
    // Removes the calls made by start-up and exit, so anything left in the trace comes from the
    // four calls below.
    rig.backend.clearTrace();
    gild::enterFullScreen();
    gild::resumeFullScreen();
    gild::pauseApplication();
    gild::sendToBackground();
    EXPECT_TRUE(rig.backend.trace().empty());
}

}  // namespace
