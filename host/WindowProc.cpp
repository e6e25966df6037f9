/*
 * Takes each window message to the current screen, or to the full-screen, pause and quit
 * operations. windowProc is the entry; it looks the screen up afresh for each message that needs
 * one, through currentDisplayable, and does nothing with the message when there is none. Keys go
 * on to keyDown and keyUp, which keep some of them from the screen.
 */
#include "host/WindowProc.h"

#include "graphics/Display.h"
#include "host/FullScreen.h"
#include "host/MIDletEnvironment.h"
#include "host/WinMain.h"
#include "platform/Window.h"

namespace gild {

namespace {

// The incoming-call bit of the phone status.
constexpr ce::WPARAM kIncomingCall = 0x10000;

// x is the low word taken unsigned, y the high word taken signed.
std::int32_t pointerX(ce::LPARAM lParam) { return static_cast<std::int32_t>(lParam & 0xFFFF); }
// The cast to 16 bits keeps the sign of a point above the window: a high word of 0xFFFE gives -2,
// where pointerX makes 65534 of the same bits.
std::int32_t pointerY(ce::LPARAM lParam) { return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF); }

bool isQuitKey(ce::WPARAM key) { return key == ce::VK_END || key == ce::VK_F4; }

void quit(ce::HWND window) {
    ce::DestroyWindow(window);
    ce::PostQuitMessage(0);
}

ce::LRESULT keyDown(ce::WPARAM key) {
    if (isQuitKey(key)) return 0;
    // Pauses on the press; keyUp swallows the release, so the screen sees neither.
    if (key == ce::VK_LWIN) {
        pauseApplication();
        return 0;
    }
    if (Ref<Displayable> screen = currentDisplayable()) screen->rawKeyDown(static_cast<std::int32_t>(key));
    return 0;
}

ce::LRESULT keyUp(ce::HWND window, ce::WPARAM key) {
    if (isQuitKey(key)) {
        // Quitting only on release, so the key's press never reaches a screen of the next run.
        sendToBackground();
        quit(window);
        return 0;
    }
    if (key == ce::VK_LWIN) return 0;
    if (key == ce::VK_APPLICATION_KEY) {
        sendToBackground();
        return 0;
    }
    Ref<Displayable> screen = currentDisplayable();
    if (!screen) return 0;
    auto code = static_cast<std::int32_t>(key);
    if (key == ce::VK_F1 || key == ce::VK_F2) {
        // The soft keys act on release: a press and a release, after the press of going down.
        screen->rawKeyDown(code);
        screen->rawKeyUp(code);
        return 0;
    }
    screen->rawKeyUp(code);
    return 0;
}

}  // namespace

// The window is made before WinMain creates the application, so a message that comes in between
// must find an empty reference here.
Ref<Displayable> currentDisplayable() {
    Ref<MIDlet> app = application();
    if (!app) return {};
    return Display::getDisplay(app)->getCurrent();
}

ce::LRESULT windowProc(ce::HWND window, ce::UINT message, ce::WPARAM wParam, ce::LPARAM lParam) {
    switch (message) {
        case ce::WM_SIZE: {
            Ref<Displayable> screen = currentDisplayable();
            if (!screen) return 0;
            // A turn from 480 x 800 to 800 x 480 changes the width and is passed on; a shrink to
            // 480 x 740 is not.
            std::int32_t width = ce::LOWORD(static_cast<ce::DWORD_PTR>(lParam));
            std::int32_t height = ce::HIWORD(static_cast<ce::DWORD_PTR>(lParam));
            // A change of the height alone is no new layout.
            if (screen->getWidth() != width) {
                screen->resize(width, height);
                resumeFullScreen();
            }
            return 0;
        }
        // Only activation is used up here. Losing it goes to the default handling, and the pause
        // comes with WM_KILLFOCUS.
        case ce::WM_ACTIVATE: {
            ce::WORD state = ce::LOWORD(wParam);
            if (state == ce::WA_ACTIVE || state == ce::WA_CLICKACTIVE) {
                enterFullScreen();
                return 0;
            }
            return ce::DefWindowProcW(window, message, wParam, lParam);
        }
        case ce::WM_SETFOCUS:
            enterFullScreen();
            return ce::DefWindowProcW(window, message, wParam, lParam);
        case ce::WM_KILLFOCUS:
            pauseApplication();
            return ce::DefWindowProcW(window, message, wParam, lParam);
        case ce::WM_PAINT:
        case ce::WM_CANCELMODE:
            return 0;
        case ce::WM_DESTROY:
        case ce::WM_CLOSE:
            quit(window);
            return 0;
        case ce::WM_KEYDOWN:
            return keyDown(wParam);
        case ce::WM_KEYUP:
            return keyUp(window, wParam);
        case ce::WM_MOUSEMOVE:
            if (Ref<Displayable> screen = currentDisplayable()) screen->pointerDragged(pointerX(lParam), pointerY(lParam));
            return 0;
        case ce::WM_LBUTTONDOWN:
            if (Ref<Displayable> screen = currentDisplayable()) screen->pointerPressed(pointerX(lParam), pointerY(lParam));
            return 0;
        case ce::WM_LBUTTONUP:
            if (Ref<Displayable> screen = currentDisplayable()) screen->pointerReleased(pointerX(lParam), pointerY(lParam));
            return 0;
        // The size is asked of the system, not taken from lParam, and full screen is resumed even
        // when the width is unchanged, unlike in WM_SIZE.
        case powerChangeMessage: {
            Ref<Displayable> screen = currentDisplayable();
            if (!screen) return 0;
            std::int32_t width = ce::GetSystemMetrics(ce::SM_CXSCREEN);
            if (screen->getWidth() != width) screen->resize(width, ce::GetSystemMetrics(ce::SM_CYSCREEN));
            resumeFullScreen();
            return 0;
        }
        // lParam is the 1 that initWindow gave when it registered the notification, and wParam the
        // new status: 0x10001 has the call bit and pauses, 0x1 does not.
        case phoneStatusMessage:
            if (lParam == 1 && (wParam & kIncomingCall) != 0) pauseApplication();
            return 0;
        default:
            return ce::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace gild
