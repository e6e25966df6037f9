#pragma once
// The shell's services: full-screen mode, the application keys, message boxes, opening URLs.

#include <string_view>

#include "platform/Types.h"

namespace ce {

inline constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
inline constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
inline constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
inline constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
inline constexpr DWORD SHFS_HIDESTARTICON = 0x0020;
BOOL SHFullScreen(HWND window, DWORD state);
// True while the last SHFullScreen hid the taskbar.
bool taskbarHidden();

// Sends the application key `vk` (0xC1 to 0xCF) to `window`; a null window ends the association.
BOOL SHSetAppKeyWndAssoc(BYTE vk, HWND window);
// A key of the host keyboard: an application key goes to the window it is associated with (and
// nowhere when it is not), every other key to the primary window. The soft keys (F1, F2) arrive
// as the device sends them, as their release alone.
void postHostKey(UINT vk, bool down);

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr int IDOK = 1;
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Opens a web address in the desktop's browser. Only http:// and https:// addresses without
// spaces or control characters are taken; they are handed over as one argument, never to a shell.
bool isOpenableUrl(std::u16string_view url);
bool openUrl(std::u16string_view url);

struct SHELLEXECUTEINFO {
    DWORD cbSize = 0;
    DWORD fMask = 0;
    HWND hwnd = nullptr;
    LPCWSTR lpVerb = nullptr;
    LPCWSTR lpFile = nullptr;
    LPCWSTR lpParameters = nullptr;
    LPCWSTR lpDirectory = nullptr;
    int nShow = 0;
    HINSTANCE hInstApp = nullptr;
};
inline constexpr int SW_SHOW = 5;
// Only web addresses can be opened (see openUrl).
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);

// Formats %s (wide text), %d, %u, %x and %% into at most 1024 units with the terminating zero;
// returns the units written without it.
int wsprintfW(LPWSTR out, LPCWSTR format, ...);

}  // namespace ce
