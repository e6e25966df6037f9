#pragma once
// Window classes, windows, the one message queue of the main thread, activation and focus,
// z-order, pointer capture and the screen metrics.
//
// Messages posted from any thread wait in the queue; messages sent by the stand-in itself
// (activation and focus from SetWindowPos or SetForegroundWindow, WM_SIZE on a new size,
// WM_DESTROY) reach the window procedure at once on the calling thread, as on the device.
// WM_QUIT is a flag, not a queued message: it is taken only once no posted message is left.

#include "platform/Messages.h"
#include "platform/Types.h"

namespace ce {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using ATOM = WORD;
using HCURSOR = void*;
using HBRUSH = void*;
using HICON = void*;
using HGDIOBJ = void*;

struct WNDCLASSW {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
};

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;

// LoadCursorW / GetStockObject stand-ins: the values only travel into the window class.
inline LPCWSTR const IDC_ARROW = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32512));
inline constexpr int BLACK_BRUSH = 4;
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HGDIOBJ GetStockObject(int object);

ATOM RegisterClassW(const WNDCLASSW* windowClass);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, then forgets the window and the messages still queued for it.
BOOL DestroyWindow(HWND window);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND window);

// Matches the class and the title exactly; a null argument matches any.
HWND FindWindowW(LPCWSTR className, LPCWSTR title);
// The lowest bit of the handle may be set (bring owned windows forward too); it is ignored.
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<std::intptr_t>(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2));
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// The message queue.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// 0 for WM_QUIT, 1 for any other message.
BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// The main loop's wait, as MsgWaitForMultipleObjects without handles for all input: until a message
// is queued, a wake comes or `milliseconds` of the tick count have passed (0xFFFFFFFF: no limit).
// Host input, a message posted by any thread and the wave driver handing a buffer back wake it. It
// returns at once when a message, the quit or a wake since the last wait is there: WAIT_OBJECT_0;
// WAIT_TIMEOUT when the time ran out. Posted messages end GetMessageW's wait the same way.
DWORD waitMessage(DWORD milliseconds);
// Something other than a message needs the loop (a sound buffer came back): ends a waitMessage
// under way, or makes the next one return at once; from any thread.
void wakeMessageWait();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
// Calls the window procedure at once (what the stand-in's own calls do).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What a window looks like from outside, for backends and tests.
struct WindowInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    bool topmost = false;
    bool bottom = false;  // sent behind everything
};
WindowInfo windowInfo(HWND window);

// The first window still alive: where host input (keys, pointer, focus, size) goes.
HWND primaryWindow();

// Host input, from a backend's own thread or a test: posted to the primary window.
void postHostInput(UINT message, WPARAM wParam, LPARAM lParam);
// The host window gained or lost the focus: the primary window becomes (or stops being) the
// foreground window, and WM_ACTIVATE and WM_SETFOCUS / WM_KILLFOCUS are posted to it.
void hostFocusChanged(bool focused);
// The screen turned: WM_SIZE with the new screen size is posted to the primary window.
void screenSizeChanged();

// Forgets every window, class, queued message and the quit flag (between tests).
void resetWindows();

}  // namespace ce
