/*
 * Exercises the registry through its open, query, close and notify calls. Values are put in with
 * the set functions or come from the environment when resetRegistry runs, and are then read back
 * as a client would. Watched values travel on through the message queue to a window.
 */
#include <cstdlib>
#include <filesystem>

#include "platform/Paths.h"

#include "StandIn.h"

namespace {

class RegistryTest : public StandInTest {};

constexpr const char16_t* kAppKey = u"Software\\Apps\\Zelthawave Gildmoor Run";

TEST_F(RegistryTest, QueriesTellTypeAndSizeAndRefuseSmallBuffers) {
    ce::setRegistryString(ce::HKEY_LOCAL_MACHINE, u"Software\\Test", u"Name", u"abc");  // 8 bytes with the zero
    ce::HKEY key = nullptr;
    // The key was written as Software\Test and the value as Name; other capitals must find both.
    ASSERT_EQ(ce::RegOpenKeyExW(ce::HKEY_LOCAL_MACHINE, u"SOFTWARE\\test", 0, ce::KEY_READ, &key), ce::ERROR_SUCCESS);
    struct Case {
        bool withData;
        ce::DWORD size;
        ce::LONG result;
        ce::DWORD sizeAfter;
    };
    const Case cases[] = {
        {false, 0, ce::ERROR_SUCCESS, 8},  // size only
        {true, 6, ce::ERROR_MORE_DATA, 8},
        {true, 8, ce::ERROR_SUCCESS, 8},
        {true, 250, ce::ERROR_SUCCESS, 8},
    };
    for (const Case& c : cases) {
        // Filled with x so that a missing end shows: "abc" and its zero cover the first four
        // units, and without the zero the text would read "abcxx".
        char16_t buffer[125] = {u'x', u'x', u'x', u'x', u'x'};
        ce::DWORD type = 0;
        // The size goes in as the room in bytes and comes out as the bytes needed. With 6 given
        // the call fails, but still reports 8, so a caller can try again with enough room.
        ce::DWORD size = c.size;
        EXPECT_EQ(ce::RegQueryValueExW(key, u"name", nullptr, &type, c.withData ? reinterpret_cast<ce::BYTE*>(buffer) : nullptr, &size),
                  c.result);
        EXPECT_EQ(size, c.sizeAfter);
        EXPECT_EQ(type, ce::REG_SZ);
        if (c.result == ce::ERROR_SUCCESS && c.withData) {
            EXPECT_EQ(std::u16string(buffer), u"abc");
        }
    }
    EXPECT_EQ(ce::RegQueryValueExW(key, u"missing", nullptr, nullptr, nullptr, nullptr), ce::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ce::RegCloseKey(key), ce::ERROR_SUCCESS);
    EXPECT_EQ(ce::RegCloseKey(key), ce::ERROR_INVALID_HANDLE);
    EXPECT_EQ(ce::RegOpenKeyExW(ce::HKEY_LOCAL_MACHINE, u"Software\\Nothing", 0, 0, &key), ce::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, TheInstallFolderComesFromTheEnvironment) {
    ::setenv("GILD_INSTALL_DIR", "/opt/gild run", 1);
    // The variable takes effect only when the registry is reset, so each change of it here is
    // followed by a reset.
    ce::resetRegistry();
    ce::HKEY key = nullptr;
    ASSERT_EQ(ce::RegOpenKeyExW(ce::HKEY_LOCAL_MACHINE, kAppKey, 0, 0, &key), ce::ERROR_SUCCESS);
    char16_t buffer[125] = {};
    // In bytes, not characters: 125 units of two bytes.
    ce::DWORD size = 250;
    ce::DWORD type = 0;
    EXPECT_EQ(ce::RegQueryValueExW(key, u"InstallDir", nullptr, &type, reinterpret_cast<ce::BYTE*>(buffer), &size), ce::ERROR_SUCCESS);
    EXPECT_EQ(type, ce::REG_SZ);
    EXPECT_EQ(std::u16string(buffer), u"/opt/gild run");
    ce::RegCloseKey(key);
    ::setenv("GILD_INSTALL_DIR", "demo", 1);
    ce::resetRegistry();
    ASSERT_EQ(ce::RegOpenKeyExW(ce::HKEY_LOCAL_MACHINE, kAppKey, 0, 0, &key), ce::ERROR_SUCCESS);
    // Set again because the query before replaced it with the size of the value it returned.
    size = 250;
    EXPECT_EQ(ce::RegQueryValueExW(key, u"InstallDir", nullptr, &type, reinterpret_cast<ce::BYTE*>(buffer), &size), ce::ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buffer), ce::fromUtf8((std::filesystem::current_path() / "demo").string())) << "made absolute";
    ce::RegCloseKey(key);
    ::unsetenv("GILD_INSTALL_DIR");
    ce::resetRegistry();
    // Without the variable the whole key is absent, not merely its value. This last reset also
    // leaves no install folder behind for other tests.
    EXPECT_EQ(ce::RegOpenKeyExW(ce::HKEY_LOCAL_MACHINE, kAppKey, 0, 0, &key), ce::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, AWatchedValuePostsItsNewValueAndTheUserData) {
    ce::HWND window = makeWindow(u"w");
    ce::HREGNOTIFY notification = nullptr;
    // Asks for message 0x8001 with user data 1 when Status changes. The new value arrives in
    // wParam and the user data in lParam.
    ASSERT_EQ(ce::RegistryNotifyWindow(ce::HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", window, 0x8001, 1, nullptr,
                                       &notification),
              ce::S_OK);
    ce::setRegistryDword(ce::HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x10000);
    ce::setRegistryDword(ce::HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Other", 5);  // not watched
    ce::MSG msg;
    ASSERT_TRUE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
    EXPECT_EQ(msg.message, 0x8001u);
    EXPECT_EQ(msg.wParam, 0x10000u);
    EXPECT_EQ(msg.lParam, 1);
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
    EXPECT_EQ(ce::RegistryCloseNotification(notification), ce::S_OK);
    // Zero differs from the 0x10000 stored before, so this is a real change and would post a
    // message if the watch were still open.
    ce::setRegistryDword(ce::HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0);
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
}

}  // namespace
