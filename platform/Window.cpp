/*
 * Keeps window records, their classes, one message queue and the focus and capture handles in a
 * single State behind one mutex, and answers the windowing calls from it. Posted messages go into
 * the queue and come out through PeekMessageW or GetMessageW, from where DispatchMessageW hands
 * them to SendMessageW and so to the window's procedure. Window procedures and backend calls run
 * with the mutex released, because a procedure may call back into these functions and the mutex is
 * not recursive. Waits are tied to the queue by flags set under the same lock, so a message posted
 * just before the backend starts waiting still ends that wait.
 */
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Threads.h"
#include "platform/TickCount.h"

namespace ce {

struct Window {
    std::u16string className;
    std::u16string title;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    WindowInfo info;
    // Set before WM_DESTROY goes out. The window is still in the list then, so its procedure can
    // be reached, but a second DestroyWindow is refused and FindWindowW and primaryWindow pass it
    // over.
    bool destroying = false;
};

namespace {

struct WindowClass {
    std::u16string name;
    WNDPROC proc = nullptr;
};

struct State {
    std::mutex lock;
    std::vector<WindowClass> classes;
    // The address of each Window is its handle, so the objects are held by pointer: growing the
    // vector moves the pointers and leaves the windows where they are.
    std::vector<std::unique_ptr<Window>> windows;
    std::deque<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
    // Neither this nor the capture owns its window; DestroyWindow clears both before it sends
    // WM_DESTROY.
    HWND foreground = nullptr;
    HWND capture = nullptr;
    // The main loop's wait: woken since it last looked; a wait under way; the backend told to end it.
    bool woken = false;
    bool waiting = false;
    bool poked = false;
};

State& state() {
    static State s;
    return s;
}

// A null pointer becomes an empty string, since std::u16string must not be built from null.
std::u16string text(LPCWSTR s) { return s != nullptr ? std::u16string(s) : std::u16string(); }

// Callers hold the lock.
bool alive(State& s, HWND window) {
    // The handle is only compared with the list, not dereferenced, so it may be one whose window
    // has already been freed. Callers make this check before they read through the handle.
    return window != nullptr &&
           std::any_of(s.windows.begin(), s.windows.end(), [&](const auto& w) { return w.get() == window; });
}

// Copies the procedure out under the lock so that SendMessageW can call it after the lock is
// released; null for a window that is not listed.
WNDPROC procOf(HWND window) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return alive(s, window) ? window->proc : nullptr;
}

// A Window holds strings and pointers, so its address is even and clearing the lowest bit leaves a
// plain handle unchanged: 0x1001 becomes 0x1000, and 0x1000 stays 0x1000.
HWND stripOwnedBit(HWND window) {
    return reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(window) & ~std::uintptr_t{1});
}

// Makes `window` (or nobody) the foreground window and tells both sides at once.
void activate(HWND window) {
    HWND previous;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        previous = s.foreground;
        // Activating the window already in front sends nothing, so repeated calls do not repeat
        // the focus messages.
        if (previous == window) return;
        s.foreground = window;
    }
    // The old window hears of its loss before the new one hears of its gain. The foreground handle
    // has changed by then, so a procedure that calls GetForegroundWindow from these messages no
    // longer sees the old state.
    if (previous != nullptr) {
        SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, 0);
        SendMessageW(previous, WM_KILLFOCUS, 0, 0);
    }
    if (window != nullptr) {
        SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
        SendMessageW(window, WM_SETFOCUS, 0, 0);
    }
}

// Both bounds at 0 let every message through; otherwise the range includes both ends. A minimum of
// 5 with a maximum of 0 matches nothing.
bool inFilter(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

// Takes the first matching message, or the quit once nothing else is queued. The caller holds the lock.
bool takeLocked(State& s, MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    // Searches from the oldest message on; those that do not match keep their place and order.
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if ((window == nullptr || it->hwnd == window) && inFilter(it->message, filterMin, filterMax)) {
            *msg = *it;
            // The erase ends the iterator's validity, so the function must return without another
            // loop step.
            if (remove) s.queue.erase(it);
            return true;
        }
    }
    // The whole queue must be empty, not just empty of matches: one message for another window
    // holds the quit back. Once it is empty, the quit is given whatever the window and filter are.
    if (s.quitPending && s.queue.empty()) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, GetTickCount()};
        // A look without removal leaves the flag set, so the next call reports the quit again.
        if (remove) s.quitPending = false;
        return true;
    }
    return false;
}

bool take(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return takeLocked(s, msg, window, filterMin, filterMax, remove);
}

// A wait begins: from now on a wake tells the backend. The caller holds the lock.
void beginWait(State& s) {
    // Must be called in the same locked section as the check that found nothing. If the lock were
    // dropped between them, a message posted in the gap would see no wait and wake nobody.
    s.waiting = true;
    s.poked = false;
}

// A wait under way must end: true when the backend is to be told (once a wait, as its wake stays
// pending until its wait takes it). The caller holds the lock.
bool pokeWait(State& s) {
    // With three posts during one wait, the first gets true and the other two false. With no wait
    // under way all get false, and the queue or flag they set is found at the next look.
    if (!s.waiting || s.poked) return false;
    s.poked = true;
    return true;
}

void endWait() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.waiting = false;
}

std::string describe(HWND insertAfter) {
    if (insertAfter == HWND_TOPMOST) return "HWND_TOPMOST";
    if (insertAfter == HWND_NOTOPMOST) return "HWND_NOTOPMOST";
    if (insertAfter == HWND_BOTTOM) return "HWND_BOTTOM";
    if (insertAfter == HWND_TOP) return "HWND_TOP";
    return "window";
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) { return const_cast<WCHAR*>(name); }

// Nothing is created: the index is turned into a non-null marker, so BLACK_BRUSH (4) gives 0x104.
HGDIOBJ GetStockObject(int object) { return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x100 + object)); }

// Keeps only the name and the procedure; the other fields of the class are ignored. 0 means
// failure.
ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) return 0;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::u16string name = windowClass->lpszClassName;
    for (const WindowClass& c : s.classes)
        if (c.name == name) return 0;  // already registered
    s.classes.push_back({name, windowClass->lpfnWndProc});
    // Counted after the push, so the first class gets 0xC001 and the second 0xC002. Classes are
    // removed only all together, in resetWindows, so a number is not given twice in between.
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height, HWND,
                     void*, HINSTANCE, void*) {
    HWND window;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        std::u16string name = text(className);
        auto c = std::find_if(s.classes.begin(), s.classes.end(), [&](const WindowClass& k) { return k.name == name; });
        // An unregistered class name, or a null one, gives no window.
        if (c == s.classes.end()) return nullptr;
        auto made = std::make_unique<Window>();
        made->className = name;
        made->title = text(title);
        made->proc = c->proc;
        made->style = style;
        made->info = WindowInfo{x, y, width, height, (style & WS_VISIBLE) != 0, false, false};
        // The handle is taken before the move below, which leaves `made` empty.
        window = made.get();
        s.windows.push_back(std::move(made));
    }
    backend().note("CreateWindowExW");
    // The window has to be in the list first, or SendMessageW would find no procedure. The answer
    // to WM_CREATE is not looked at, and a visible window is shown without being made the
    // foreground one.
    SendMessageW(window, WM_CREATE, 0, 0);
    if ((style & WS_VISIBLE) != 0) backend().showWindow(true);
    return window;
}

BOOL DestroyWindow(HWND window) {
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        if (!alive(s, window) || window->destroying) return FALSE;
        window->destroying = true;
        // Leaving quietly: the window going away does not deactivate through messages.
        if (s.foreground == window) s.foreground = nullptr;
        if (s.capture == window) s.capture = nullptr;
    }
    backend().note("DestroyWindow");
    // Sent between two locked sections, while the window is still listed; the procedure may use
    // its handle until it returns.
    SendMessageW(window, WM_DESTROY, 0, 0);
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Done after WM_DESTROY so that messages posted for the window by its own procedure go too.
    // Erasing from the list below frees the Window, and its handle is dead from then on.
    std::erase_if(s.queue, [&](const MSG& m) { return m.hwnd == window; });
    std::erase_if(s.windows, [&](const auto& w) { return w.get() == window; });
    return TRUE;
}

LRESULT DefWindowProcW(HWND, UINT, WPARAM, LPARAM) { return 0; }

BOOL IsWindow(HWND window) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return alive(s, window) ? TRUE : FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Goes in order of creation, so the oldest of several matching windows is returned.
    for (const auto& w : s.windows) {
        if (w->destroying) continue;
        if (className != nullptr && w->className != className) continue;
        if (title != nullptr && w->title != title) continue;
        return w.get();
    }
    return nullptr;
}

BOOL SetForegroundWindow(HWND window) {
    window = stripOwnedBit(window);
    if (!IsWindow(window)) return FALSE;
    backend().note("SetForegroundWindow");
    // Does nothing when the window is already in front, but the backend is still asked to raise
    // it.
    activate(window);
    backend().raiseWindow();
    return TRUE;
}

HWND GetForegroundWindow() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.foreground;
}

// Changes the record under the lock and notes what really changed, then tells the backend and the
// window from those notes once the lock is released.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    char flagText[16];
    std::snprintf(flagText, sizeof flagText, "0x%X", flags);
    // Noted before the handle is checked, so a refused call is recorded as well.
    backend().note("SetWindowPos(" + describe(insertAfter) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
                   std::to_string(width) + ", " + std::to_string(height) + ", " + flagText + ")");
    bool resized = false;
    bool shown = false;
    bool hidden = false;
    bool wasForeground = false;
    WindowInfo after;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        if (!alive(s, window)) return FALSE;
        WindowInfo& info = window->info;
        if ((flags & SWP_NOMOVE) == 0) {
            info.x = x;
            info.y = y;
        }
        // Setting the size the window already has is not a resize and sends no WM_SIZE.
        if ((flags & SWP_NOSIZE) == 0 && (info.width != width || info.height != height)) {
            info.width = width;
            info.height = height;
            resized = true;
        }
        // A real window handle as `insertAfter` changes neither flag; null is HWND_TOP and takes
        // the window off the bottom.
        if ((flags & SWP_NOZORDER) == 0) {
            if (insertAfter == HWND_TOPMOST) {
                info.topmost = true;
                info.bottom = false;
            } else if (insertAfter == HWND_NOTOPMOST) {
                info.topmost = false;
            } else if (insertAfter == HWND_BOTTOM) {
                info.topmost = false;
                info.bottom = true;
            } else if (insertAfter == HWND_TOP) {
                info.bottom = false;
            }
        }
        // Only a real change counts. With both flags on a hidden window, it is shown and then
        // hidden again, and the backend gets both calls in that order.
        if ((flags & SWP_SHOWWINDOW) != 0 && !info.visible) shown = info.visible = true;
        if ((flags & SWP_HIDEWINDOW) != 0 && info.visible) {
            info.visible = false;
            hidden = true;
        }
        wasForeground = s.foreground == window;
        // The steps below work from this copy, because the procedure run by WM_SIZE may move or
        // even destroy the window.
        after = info;
    }
    if (shown) backend().showWindow(true);
    if (hidden) backend().showWindow(false);
    if ((flags & SWP_NOZORDER) == 0) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_TOP) backend().raiseWindow();
        if (insertAfter == HWND_BOTTOM) backend().lowerWindow();
    }
    // The width goes in the low word and the height in the high one: 800 by 600 is 0x02580320.
    if (resized) SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(after.width), static_cast<WORD>(after.height)));
    // A hidden window cannot stay in front; a shown one comes to the front unless told not to.
    if (hidden && wasForeground) activate(nullptr);
    else if (after.visible && !after.bottom && (flags & SWP_NOACTIVATE) == 0) activate(window);
    return TRUE;
}

HWND SetCapture(HWND window) {
    backend().note("SetCapture");
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    HWND previous = s.capture;
    // Null or a handle that is not listed ends the capture; the earlier holder is returned either
    // way.
    s.capture = alive(s, window) ? window : nullptr;
    return previous;
}

BOOL ReleaseCapture() {
    backend().note("ReleaseCapture");
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.capture = nullptr;
    return TRUE;
}

HWND GetCapture() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.capture;
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return backend().screenWidth();
        case SM_CYSCREEN: return backend().screenHeight();
        default: return 0;
    }
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool poke = false;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        // A null window is accepted: the message is queued for no window, and DispatchMessageW
        // later answers 0 for it.
        if (window != nullptr && !alive(s, window)) return FALSE;
        s.queue.push_back(MSG{window, message, wParam, lParam, GetTickCount()});
        poke = pokeWait(s);
    }
    // Called after the lock is released, as are the other wakes.
    if (poke) backend().wake();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    backend().note("PostQuitMessage(" + std::to_string(exitCode) + ")");
    bool poke = false;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        // Only a flag and a code are kept, so a second call before the quit is taken replaces the
        // exit code.
        s.quitPending = true;
        s.quitCode = exitCode;
        poke = pokeWait(s);
    }
    if (poke) backend().wake();
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr) return FALSE;
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (take(msg, window, filterMin, filterMax, remove)) return TRUE;
    // The backend is polled only when nothing suitable is queued; the second look finds what the
    // poll has posted.
    backend().pollEvents(false);
    return take(msg, window, filterMin, filterMax, remove) ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) return FALSE;
    State& s = state();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (takeLocked(s, msg, window, filterMin, filterMax, true)) break;
            beginWait(s);
        }
        backend().pollEvents(true);
        // The end of a wait does not prove that a matching message came, so the loop looks again.
        // A wakeMessageWait call also ends this wait, but its flag is left for the next
        // waitMessage.
        endWait();
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

DWORD waitMessage(DWORD milliseconds) {
    State& s = state();
    // Something to do: a message, the quit, or a wake since the last wait. Takes the wake.
    auto ready = [&s] {
        const bool any = s.woken || !s.queue.empty() || s.quitPending;
        // Cleared on every look, so a wake that comes together with a message causes one return,
        // not two.
        s.woken = false;
        return any;
    };
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (ready()) return WAIT_OBJECT_0;
        beginWait(s);
    }
    backend().waitEvents(milliseconds);
    std::lock_guard<std::mutex> guard(s.lock);
    s.waiting = false;
    // The answer depends on what is there now, not on why the wait ended: a message that arrives
    // just as the time runs out gives WAIT_OBJECT_0.
    return ready() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

void wakeMessageWait() {
    State& s = state();
    bool poke = false;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Set even when nobody waits, which is what makes the next waitMessage return at once.
        s.woken = true;
        poke = pokeWait(s);
    }
    if (poke) backend().wake();
}

BOOL TranslateMessage(const MSG* msg) {
    // Keys reach the game as virtual keys only: no character messages are made.
    return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A window that is gone has no procedure and the message is answered with 0. The procedure
    // runs unlocked, so it may send further messages itself.
    WNDPROC proc = procOf(window);
    return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}

WindowInfo windowInfo(HWND window) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Returns a copy; for an unknown window it is all zeros and not visible.
    return alive(s, window) ? window->info : WindowInfo{};
}

HWND primaryWindow() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto& w : s.windows)
        if (!w->destroying) return w.get();
    return nullptr;
}

void postHostInput(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = primaryWindow();
    // Input is dropped when there is no window. The window may go between the two calls, so
    // PostMessageW checks it again.
    if (window != nullptr) PostMessageW(window, message, wParam, lParam);
}

void hostFocusChanged(bool focused) {
    HWND window = primaryWindow();
    if (window == nullptr) return;
    {
        State& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        // Reports that change nothing stop here, such as a loss of focus when the window was not
        // in front.
        if (focused == (s.foreground == window)) return;
        s.foreground = focused ? window : nullptr;
    }
    // Posted rather than sent, so the procedure runs where the queue is read, not on the thread
    // that reports the focus. The foreground handle has already changed by the time these messages
    // are taken.
    PostMessageW(window, WM_ACTIVATE, focused ? WA_ACTIVE : WA_INACTIVE, 0);
    PostMessageW(window, focused ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
}

void screenSizeChanged() {
    // Only the message is posted; the size kept in the window's info stays as it was.
    postHostInput(WM_SIZE, SIZE_RESTORED,
                  MAKELPARAM(static_cast<WORD>(backend().screenWidth()), static_cast<WORD>(backend().screenHeight())));
}

// Windows are freed without WM_DESTROY, and handles to them are dead afterwards. The flags of a
// wait under way are left alone; beginWait sets them afresh.
void resetWindows() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.classes.clear();
    s.windows.clear();
    s.queue.clear();
    s.quitPending = false;
    s.quitCode = 0;
    s.foreground = nullptr;
    s.capture = nullptr;
    s.woken = false;
}

}  // namespace ce
