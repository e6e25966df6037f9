#pragma once
// The registry: keys of named values, and the shell's notification of value changes.
// The stand-in's store starts with what the environment gives: GILD_INSTALL_DIR becomes the
// string value "InstallDir" under HKEY_LOCAL_MACHINE "Software\Apps\Zelthawave Gildmoor Run",
// and "System\State\Phone" holds "Status" = 0. Key names compare without regard to ASCII case.

#include <string>
#include <vector>

#include "platform/Types.h"

namespace ce {

struct RegistryKey;
using HKEY = RegistryKey*;
inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD KEY_READ = 0x20019;

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result);
// Without data, only the size is told. A buffer too small gives ERROR_MORE_DATA and the size needed.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegCloseKey(HKEY key);

// Change notifications: every change of the value posts `message` to `window` with wParam the
// new value (a DWORD value; 0 for others) and lParam `userData`.
struct RegistryNotification;
using HREGNOTIFY = RegistryNotification*;
struct NOTIFICATIONCONDITION;
HRESULT RegistryNotifyWindow(HKEY root, LPCWSTR subKey, LPCWSTR valueName, HWND window, UINT message, DWORD userData,
                             const NOTIFICATIONCONDITION* condition, HREGNOTIFY* notification);
HRESULT RegistryCloseNotification(HREGNOTIFY notification);

// The store, for the environment, backends and tests. The string form stores the text and its
// terminating zero; the raw form stores exactly the bytes given.
void setRegistryString(HKEY root, const std::u16string& subKey, const std::u16string& name, const std::u16string& value);
void setRegistryDword(HKEY root, const std::u16string& subKey, const std::u16string& name, DWORD value);
void setRegistryRaw(HKEY root, const std::u16string& subKey, const std::u16string& name, DWORD type,
                    std::vector<BYTE> bytes);
void deleteRegistryValue(HKEY root, const std::u16string& subKey, const std::u16string& name);
// Back to what the environment gives; notifications are dropped.
void resetRegistry();

}  // namespace ce
