/*
 * Carries out the shell calls by passing them to the backend or turning them into window messages,
 * after leaving a note of most of them with the backend. Host keys enter through postHostKey,
 * which sends an application key to the window registered for it and any other key to
 * postHostInput. Opening an address runs from ShellExecuteEx through openUrl, where isOpenableUrl
 * must agree before the backend sees the text. The taskbar flag is atomic and the key table has
 * its own lock, so both can be used from several threads.
 */
#include "platform/Shell.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/Backend.h"
#include "platform/Paths.h"
#include "platform/Window.h"

namespace ce {

namespace {
std::atomic<bool> hiddenTaskbar{false};

std::mutex& keyLock() {
    static std::mutex lock;
    return lock;
}
std::map<UINT, HWND>& appKeys() {
    static std::map<UINT, HWND> keys;
    return keys;
}

// Both ends belong to the range, which makes fifteen keys.
bool isAppKey(UINT vk) { return vk >= 0xC1 && vk <= 0xCF; }

std::string hex(DWORD v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}
}  // namespace

// Nothing is drawn here: the call checks the window and records the taskbar state for
// taskbarHidden. A state with neither taskbar bit leaves the record as it was, and with both bits
// set showing wins because it is tested last.
BOOL SHFullScreen(HWND window, DWORD state) {
    backend().note("SHFullScreen(" + std::to_string(state) + ")");
    if (!IsWindow(window)) return FALSE;
    if ((state & SHFS_HIDETASKBAR) != 0) hiddenTaskbar = true;
    if ((state & SHFS_SHOWTASKBAR) != 0) hiddenTaskbar = false;
    return TRUE;
}

bool taskbarHidden() { return hiddenTaskbar; }

BOOL SHSetAppKeyWndAssoc(BYTE vk, HWND window) {
    backend().note("SHSetAppKeyWndAssoc(" + hex(vk) + ")");
    if (!isAppKey(vk)) return FALSE;
    std::lock_guard<std::mutex> guard(keyLock());
    // Erasing a key that was never registered does nothing. Registering a key again replaces its
    // earlier window.
    if (window == nullptr) appKeys().erase(vk);
    else appKeys()[vk] = window;
    return TRUE;
}

void postHostKey(UINT vk, bool down) {
    // The device's soft keys send only their release (the window procedure makes the press of it);
    // a desktop key's press as well would act twice.
    if (down && (vk == VK_F1 || vk == VK_F2)) return;
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    LPARAM lParam = down ? 1 : static_cast<LPARAM>(0xC0000001u);  // repeat count 1; up: previous state and transition
    if (!isAppKey(vk)) {
        postHostInput(message, vk, lParam);
        return;
    }
    HWND target = nullptr;
    {
        // The lock covers the lookup alone, so the message is posted without holding it.
        std::lock_guard<std::mutex> guard(keyLock());
        auto found = appKeys().find(vk);
        if (found != appKeys().end()) target = found->second;
    }
    if (target != nullptr) PostMessageW(target, message, vk, lParam);
}

// Owner and type do not change the outcome: type is passed on to the backend, and the answer is
// IDOK whatever it asks for. A null caption becomes "Error", while an empty one stays empty.
int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::string captionText = caption != nullptr ? toUtf8(caption) : std::string("Error");
    std::string bodyText = text != nullptr ? toUtf8(text) : std::string();
    backend().note("MessageBoxW(\"" + captionText + "\", \"" + bodyText + "\", " + hex(type) + ")");
    backend().showMessage(captionText, bodyText, type);
    return IDOK;
}

bool isOpenableUrl(std::u16string_view url) {
    auto startsWith = [&](std::u16string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char16_t c = url[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWith(u"http://") && !startsWith(u"https://")) return false;
    for (char16_t c : url)
        if (c <= 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) return false;
    return true;
}

bool openUrl(std::u16string_view url) {
    if (!isOpenableUrl(url)) {
        // The refused text itself is left out of the note.
        backend().note("openUrl refused");
        return false;
    }
    std::string text = toUtf8(url);
    backend().note("openUrl(" + text + ")");
    return backend().openUrl(text);
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info) {
    // Of the whole structure only lpFile is read.
    if (info == nullptr || info->lpFile == nullptr) return FALSE;
    return openUrl(info->lpFile) ? TRUE : FALSE;
}

// Builds the text in a string first and copies it out at the end, so `out` needs room for the
// result and its zero, 1024 units at the most.
int wsprintfW(LPWSTR out, LPCWSTR format, ...) {
    if (out == nullptr || format == nullptr) return 0;
    constexpr std::size_t kLimit = 1023;
    std::u16string result;
    va_list args;
    va_start(args, format);
    // The limit is tested between pieces, so one long %s can overshoot it: 1000 units followed by
    // a text of 100 make 1100, which the resize below cuts to 1023.
    for (const WCHAR* p = format; *p != 0 && result.size() < kLimit; ++p) {
        if (*p != u'%') {
            result += *p;
            continue;
        }
        ++p;
        switch (*p) {
            case u's': {
                const WCHAR* s = va_arg(args, const WCHAR*);
                result += s != nullptr ? s : u"(null)";
                break;
            }
            case u'd': result += fromUtf8(std::to_string(va_arg(args, int))); break;
            case u'u': result += fromUtf8(std::to_string(va_arg(args, unsigned))); break;
            case u'x': {
                char text[16];
                std::snprintf(text, sizeof text, "%x", va_arg(args, unsigned));
                result += fromUtf8(text);
                break;
            }
            case u'%': result += u'%'; break;
            // The format ends in a lone percent sign, which is dropped. Stepping back lets the
            // loop's own increment land on the terminating zero instead of beyond it.
            case 0: --p; break;
            // An unknown letter is copied with its percent sign and takes no argument, so "%5d"
            // comes out unchanged.
            default: result += u'%'; result += *p; break;
        }
    }
    va_end(args);
    if (result.size() > kLimit) result.resize(kLimit);
    std::copy(result.begin(), result.end(), out);
    out[result.size()] = 0;
    return static_cast<int>(result.size());
}

}  // namespace ce
