/*
 * Moves the main window between owning the screen and yielding it, by way of the shell's bars, the
 * window order and the pointer capture. Both ways in end in takeScreen, and both ways out pause
 * the application before they undo it.
 */
#include "host/FullScreen.h"

#include "graphics/Canvas.h"
#include "host/MIDletEnvironment.h"
#include "host/WinMain.h"
#include "host/WindowProc.h"
#include "platform/Shell.h"
#include "platform/Window.h"

namespace gild {

namespace {

constexpr ce::DWORD kFullScreenFlags = ce::SHFS_HIDETASKBAR | ce::SHFS_HIDESIPBUTTON;
constexpr ce::DWORD kLeaveFullScreenFlags = ce::SHFS_SHOWTASKBAR | ce::SHFS_SHOWSIPBUTTON | ce::SHFS_SHOWSTARTICON;
// These make SetWindowPos ignore the zeros passed for position and size, and keep it from
// activating the window.
constexpr ce::UINT kBackFlags = ce::SWP_NOSIZE | ce::SWP_NOMOVE | ce::SWP_NOACTIVATE;

// The holder exists with an empty reference while the application is still being made, so both
// levels are tested.
bool haveApplication() { return midletHolder != nullptr && static_cast<bool>(*midletHolder); }

void takeScreen() {
    ce::SHFullScreen(mainWindow, kFullScreenFlags);
    Ref<Displayable> screen = currentDisplayable();
    // The cast gives null for a screen of another kind, which is then not told.
    if (auto* canvas = dynamic_cast<Canvas*>(screen.get())) canvas->showNotify();
    ce::SetWindowPos(mainWindow, ce::HWND_TOPMOST, 0, 0, ce::GetSystemMetrics(ce::SM_CXSCREEN),
                     ce::GetSystemMetrics(ce::SM_CYSCREEN), ce::SWP_SHOWWINDOW);
    ce::SetCapture(mainWindow);
}

}  // namespace

void enterFullScreen() {
    if (!haveApplication()) return;
    takeScreen();
}

void resumeFullScreen() {
    if (!haveApplication()) return;
    application()->pauseApp();
    takeScreen();
}

void pauseApplication() {
    if (!haveApplication()) return;
    application()->pauseApp();
    ce::SHFullScreen(mainWindow, kLeaveFullScreenFlags);
    ce::SetWindowPos(mainWindow, ce::HWND_NOTOPMOST, 0, 0, 0, 0, kBackFlags | ce::SWP_SHOWWINDOW);
    ce::ReleaseCapture();
}

void sendToBackground() {
    if (!haveApplication()) return;
    application()->pauseApp();
    ce::SHFullScreen(mainWindow, kLeaveFullScreenFlags);
    // Hiding and then showing again without activation leaves the window visible at the bottom.
    ce::SetWindowPos(mainWindow, ce::HWND_BOTTOM, 0, 0, 0, 0, kBackFlags | ce::SWP_HIDEWINDOW);
    ce::SetWindowPos(mainWindow, ce::HWND_BOTTOM, 0, 0, 0, 0, kBackFlags | ce::SWP_SHOWWINDOW);
    ce::ReleaseCapture();
}

}  // namespace gild
