/*
 * Keeps a registry in memory: values sit in a map by key path and name, both folded, and one mutex
 * guards the map, the open handles and the notifications. The store is filled from the environment
 * on first use and again on the first use after resetRegistry. Reading goes from RegOpenKeyExW,
 * which hands out a handle for a path, to RegQueryValueExW, which looks the value up through it.
 * The setters all end in setValue, which stores the value and posts a message to each window
 * registered for it.
 */
#include "platform/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Backend.h"
#include "platform/Paths.h"
#include "platform/Window.h"

namespace ce {

// An open handle holds only the path, not the values, so a query sees what was written after the
// key was opened.
struct RegistryKey {
    std::u16string path;  // root number and folded sub-key
};

struct RegistryNotification {
    std::u16string path;
    std::u16string value;
    HWND window = nullptr;
    UINT message = 0;
    DWORD userData = 0;
};

namespace {

struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// A REG_SZ value: the UTF-16 text with its terminating zero.
Value stringValue(const std::u16string& text) {
    Value v{REG_SZ, std::vector<BYTE>((text.size() + 1) * 2)};
    std::memcpy(v.bytes.data(), text.c_str(), v.bytes.size());
    return v;
}

// Open keys and notifications are held by unique_ptr because callers use their addresses as
// handles: these must stay the same when the vectors grow.
struct Store {
    std::mutex lock;
    bool filled = false;
    std::map<std::u16string, std::map<std::u16string, Value>> keys;  // folded path -> folded name -> value
    std::vector<std::unique_ptr<RegistryKey>> open;
    std::vector<std::unique_ptr<RegistryNotification>> notifications;
};

Store& store() {
    static Store s;
    return s;
}

// Only A to Z are lowered; other letters, such as accented ones, still compare by case.
std::u16string fold(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// Roots are fixed numbers cast to pointers and must not be dereferenced. The range takes in six of
// them, three of which the header names.
bool isRoot(HKEY key) {
    auto n = reinterpret_cast<std::uintptr_t>(key);
    return n >= 0x80000000u && n <= 0x80000005u;
}

// Backslashes at either end are dropped, so "\Software\Apps\" under HKEY_LOCAL_MACHINE
// (0x80000002) becomes "2:software\apps". The root's digit keeps equal sub-keys of different roots
// apart.
std::u16string keyPath(HKEY root, const std::u16string& subKey) {
    std::u16string path = fold(subKey);
    while (!path.empty() && path.back() == u'\\') path.pop_back();
    while (!path.empty() && path.front() == u'\\') path.erase(path.begin());
    return static_cast<char16_t>(u'0' + (reinterpret_cast<std::uintptr_t>(root) & 0xF)) + (u":" + path);
}

// Callers hold the lock.
void fillFromEnvironment(Store& s) {
    if (s.filled) return;
    s.filled = true;
    // An empty variable counts as unset: the key is then not made here, and opening it gives
    // ERROR_FILE_NOT_FOUND unless a setter has made it.
    if (const char* dir = std::getenv("GILD_INSTALL_DIR"); dir != nullptr && *dir != '\0') {
        // A relative folder means one from where the program was started, not under the device root.
        std::error_code failed;
        std::filesystem::path folder = std::filesystem::absolute(dir, failed);
        std::u16string text = fromUtf8(failed ? std::string(dir) : folder.string());
        s.keys[keyPath(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zelthawave Gildmoor Run")][u"installdir"] = stringValue(text);
    }
    Value status{REG_DWORD, std::vector<BYTE>(4, 0)};
    s.keys[keyPath(HKEY_LOCAL_MACHINE, u"System\\State\\Phone")][u"status"] = std::move(status);
}

// Takes the lock and releases it before returning. Callers lock again for their own work and must
// call this first, since std::mutex cannot be locked twice by one thread.
Store& filledStore() {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    fillFromEnvironment(s);
    return s;
}

// Makes the key and the value if they are missing. Notifications go out on every write, even when
// the value stays the same.
void setValue(HKEY root, const std::u16string& subKey, const std::u16string& name, Value value) {
    Store& s = filledStore();
    std::vector<std::pair<HWND, std::pair<UINT, std::pair<WPARAM, LPARAM>>>> posts;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        std::u16string path = keyPath(root, subKey);
        std::u16string folded = fold(name);
        // Stays 0 for other types and for a REG_DWORD of fewer than 4 bytes, which the raw setter
        // can store.
        WPARAM newValue = 0;
        if (value.type == REG_DWORD && value.bytes.size() >= 4) {
            DWORD d;
            std::memcpy(&d, value.bytes.data(), 4);
            newValue = d;
        }
        s.keys[path][folded] = std::move(value);
        for (const auto& n : s.notifications)
            if (n->path == path && n->value == folded)
                posts.push_back({n->window, {n->message, {newValue, static_cast<LPARAM>(n->userData)}}});
    }
    // Posted after the lock is released, from copies, so that PostMessageW never runs with the
    // store locked.
    for (const auto& p : posts) PostMessageW(p.first, p.second.first, p.second.second.first, p.second.second.second);
}

}  // namespace

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, DWORD, HKEY* result) {
    if (result == nullptr || !isRoot(root)) return ERROR_INVALID_PARAMETER;
    Store& s = filledStore();
    std::lock_guard<std::mutex> guard(s.lock);
    std::u16string path = keyPath(root, subKey != nullptr ? subKey : u"");
    // Only a path under which a value was once set exists: "System\State\Phone" opens, its parent
    // "System\State" does not unless it got a value itself.
    if (s.keys.find(path) == s.keys.end()) return ERROR_FILE_NOT_FOUND;
    s.open.push_back(std::make_unique<RegistryKey>(RegistryKey{path}));
    *result = s.open.back().get();
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    Store& s = filledStore();
    std::lock_guard<std::mutex> guard(s.lock);
    // The handle is looked up by address before it is read, so a null or root key gives
    // ERROR_INVALID_HANDLE instead of being dereferenced.
    auto openKey = std::find_if(s.open.begin(), s.open.end(), [&](const auto& k) { return k.get() == key; });
    if (openKey == s.open.end()) return ERROR_INVALID_HANDLE;
    if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
    auto folder = s.keys.find(key->path);
    if (folder == s.keys.end()) return ERROR_FILE_NOT_FOUND;
    auto found = folder->second.find(fold(valueName != nullptr ? valueName : u""));
    if (found == folder->second.end()) return ERROR_FILE_NOT_FOUND;
    const Value& value = found->second;
    if (type != nullptr) *type = value.type;
    auto needed = static_cast<DWORD>(value.bytes.size());
    if (size == nullptr) return ERROR_SUCCESS;
    // The text "ab" needs (2 + 1) * 2 = 6 bytes: a buffer of 4 is left untouched and size becomes
    // 6. The type has been told by then.
    if (data != nullptr && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr && needed > 0) std::memcpy(data, value.bytes.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Works on the plain store, as closing needs no values. A root was never opened, so closing one
// gives ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY key) {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    auto openKey = std::find_if(s.open.begin(), s.open.end(), [&](const auto& k) { return k.get() == key; });
    if (openKey == s.open.end()) return ERROR_INVALID_HANDLE;
    s.open.erase(openKey);
    return ERROR_SUCCESS;
}

// The value need not exist yet, and its present state is not posted. The condition is ignored:
// every write counts. The store owns the notification; the caller's handle is good until it is
// closed or the registry is reset.
HRESULT RegistryNotifyWindow(HKEY root, LPCWSTR subKey, LPCWSTR valueName, HWND window, UINT message, DWORD userData,
                             const NOTIFICATIONCONDITION*, HREGNOTIFY* notification) {
    if (!isRoot(root) || notification == nullptr || window == nullptr) return E_FAIL;
    backend().note("RegistryNotifyWindow");
    Store& s = filledStore();
    std::lock_guard<std::mutex> guard(s.lock);
    auto n = std::make_unique<RegistryNotification>();
    n->path = keyPath(root, subKey != nullptr ? subKey : u"");
    n->value = fold(valueName != nullptr ? valueName : u"");
    n->window = window;
    n->message = message;
    n->userData = userData;
    *notification = n.get();
    s.notifications.push_back(std::move(n));
    return S_OK;
}

// A handle that is null, unknown or already closed matches nothing and gives E_FAIL.
HRESULT RegistryCloseNotification(HREGNOTIFY notification) {
    backend().note("RegistryCloseNotification");
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    auto before = s.notifications.size();
    std::erase_if(s.notifications, [&](const auto& n) { return n.get() == notification; });
    return before != s.notifications.size() ? S_OK : E_FAIL;
}

void setRegistryString(HKEY root, const std::u16string& subKey, const std::u16string& name, const std::u16string& value) {
    setValue(root, subKey, name, stringValue(value));
}

void setRegistryDword(HKEY root, const std::u16string& subKey, const std::u16string& name, DWORD value) {
    Value v{REG_DWORD, std::vector<BYTE>(4)};
    std::memcpy(v.bytes.data(), &value, 4);
    setValue(root, subKey, name, std::move(v));
}

void setRegistryRaw(HKEY root, const std::u16string& subKey, const std::u16string& name, DWORD type,
                    std::vector<BYTE> bytes) {
    setValue(root, subKey, name, Value{type, std::move(bytes)});
}

// Posts no notification. The key itself stays, even when empty, so it can still be opened.
void deleteRegistryValue(HKEY root, const std::u16string& subKey, const std::u16string& name) {
    Store& s = filledStore();
    std::lock_guard<std::mutex> guard(s.lock);
    auto folder = s.keys.find(keyPath(root, subKey));
    if (folder != s.keys.end()) folder->second.erase(fold(name));
}

// Open handles go too, so a later query through one gives ERROR_INVALID_HANDLE. Clearing filled
// makes the next use read the environment anew.
void resetRegistry() {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    s.keys.clear();
    s.open.clear();
    s.notifications.clear();
    s.filled = false;
}

}  // namespace ce
