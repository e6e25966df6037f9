#include "host/WinMain.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "graphics/DisplaySurface.h"
#include "host/AppDirectory.h"
#include "host/FullScreen.h"
#include "host/MIDletEnvironment.h"
#include "host/MainLoop.h"
#include "host/PowerNotify.h"
#include "host/ResourcePack.h"
#include "host/WindowProc.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "sound/AudioDevice.h"

namespace gild {

ce::HWND mainWindow = nullptr;
ce::HREGNOTIFY phoneStatusNotification = nullptr;
ce::HANDLE stopEvent = nullptr;

namespace {

constexpr ce::DWORD kInstallDirBufferBytes = 250;

// The registry's install folder: only a string value counts, cut at the length the registry
// gave and always ended, and an empty one is no value at all.
bool readInstallDir(ce::WCHAR (&buffer)[kInstallDirBufferBytes]) {
    ce::HKEY key = nullptr;
    if (ce::RegOpenKeyExW(ce::HKEY_LOCAL_MACHINE, buffer, 0, 0, &key) != ce::ERROR_SUCCESS) return false;
    ce::DWORD type = ce::REG_NONE;
    ce::DWORD size = kInstallDirBufferBytes;
    ce::LONG result = ce::RegQueryValueExW(key, u"InstallDir", nullptr, &type, reinterpret_cast<ce::BYTE*>(buffer), &size);
    ce::RegCloseKey(key);
    if (result != ce::ERROR_SUCCESS || type != ce::REG_SZ) return false;
    std::size_t units = std::min<std::size_t>(size / 2, kInstallDirBufferBytes / 2 - 1);
    buffer[units] = 0;
    std::size_t length = std::char_traits<char16_t>::length(buffer);
    if (length == 0) return false;
    setAppDirectory(String::fromUnits(buffer, static_cast<std::int32_t>(length)));
    return true;
}

// On the desktop the folder comes from GILD_INSTALL_DIR, so standard error says where the game
// looked and how to point it at a pack.
std::string noPackMessage(const StringRef& folder) {
    std::string where = folder ? ce::toUtf8(folder->view()) : std::string("(no folder)");
    return "no game pack was found in " + where +
           ". Set GILD_INSTALL_DIR to the folder that holds the game's pack (gild.res and gild.cfg).";
}

bool packExists() {
    StringRef pack = appFilePath(codeNameFile(u".res"));
    return pack && ce::GetFileAttributesW(pack->chars()) != ce::INVALID_FILE_ATTRIBUTES;
}

// A pack cut short or without a resource the game reads would start and then play without it:
// it is refused as a missing one is. Empty when the pack is sound.
std::string damagedPackMessage() {
    std::string fault = checkPack(MIDletEnvironment::packResources());
    if (fault.empty()) return fault;
    StringRef pack = appFilePath(codeNameFile(u".res"));
    std::string file = pack ? ce::hostPath(std::u16string(pack->view())) : std::string("gild.res");
    return "the game pack " + file + " is damaged: " + fault + ". Build or copy it again.";
}

void shutDown(ce::HANDLE powerThread) {
    exitApplication();
    if (stopEvent != nullptr) {
        ce::EventModify(stopEvent, ce::EVENT_SET);
        if (powerThread != nullptr) {
            ce::WaitForSingleObject(powerThread, ce::INFINITE);
            ce::CloseHandle(powerThread);
        }
        ce::CloseHandle(stopEvent);
        stopEvent = nullptr;
    }
    if (phoneStatusNotification != nullptr) {
        ce::RegistryCloseNotification(phoneStatusNotification);
        phoneStatusNotification = nullptr;
    }
    DisplaySurface::destroyInstance();
}

}  // namespace

void reportStartFailure(const std::string& what) {
    // Written whole: a zero byte in the text must not end it early.
    std::fputs("Gildmoor Run: ", stderr);
    std::fwrite(what.data(), 1, what.size(), stderr);
    std::fputc('\n', stderr);
    ce::MessageBoxW(nullptr, nullptr, kStartFailureCaption, ce::MB_ICONWARNING);
}

ce::HRESULT initWindow(ce::HINSTANCE instance, int) {
    ce::WNDCLASSW windowClass;
    windowClass.style = ce::CS_VREDRAW | ce::CS_HREDRAW | ce::CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ce::LoadCursorW(nullptr, ce::IDC_ARROW);
    windowClass.hbrBackground = ce::GetStockObject(ce::BLACK_BRUSH);
    windowClass.lpszClassName = kWindowClass;
    ce::RegisterClassW(&windowClass);

    mainWindow = ce::CreateWindowExW(0, kWindowClass, kWindowTitle, ce::WS_SYSMENU, 0, 0,
                                     ce::GetSystemMetrics(ce::SM_CXSCREEN), ce::GetSystemMetrics(ce::SM_CYSCREEN), nullptr,
                                     nullptr, instance, nullptr);
    if (mainWindow == nullptr) return ce::E_FAIL;

    ce::WCHAR buffer[kInstallDirBufferBytes] = {};
    ce::wsprintfW(buffer, u"Software\\Apps\\%s %s", kPublisherFolder, kWindowTitle);
    ce::RegistryNotifyWindow(ce::HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", mainWindow, phoneStatusMessage, 1,
                             nullptr, &phoneStatusNotification);
    if (!readInstallDir(buffer)) {
        if (ce::GetFileAttributesW(ce::kDefaultInstallDir) == ce::INVALID_FILE_ATTRIBUTES) return ce::E_FAIL;
        setAppDirectory(String::fromLiteral(ce::kDefaultInstallDir));
    }

    DisplaySurface::getInstance()->open(mainWindow);
    return ce::S_OK;
}

int WinMain(ce::HINSTANCE instance, ce::HINSTANCE, ce::LPWSTR, int showCommand) {
    if (ce::HWND running = ce::FindWindowW(kWindowClass, kWindowTitle)) {
        // The lowest bit brings the running copy's own windows forward with it.
        ce::SetForegroundWindow(reinterpret_cast<ce::HWND>(reinterpret_cast<std::uintptr_t>(running) | 1));
        return 0;
    }
    if (initWindow(instance, showCommand) == ce::E_FAIL) {
        // No install folder: the device's box, then a failed end.
        reportStartFailure(noPackMessage(String::fromLiteral(ce::kDefaultInstallDir)));
        return 1;
    }

    setAudioDeviceRelease(&AudioDevice::deleteInstance);
    createApplication();
    // A folder without the pack would stop the game at its first read; it fails as a missing
    // folder does, and so does a damaged pack.
    std::string fault = packExists() ? damagedPackMessage() : noPackMessage(appDirectory());
    if (!fault.empty()) {
        reportStartFailure(fault);
        shutDown(nullptr);
        return 1;
    }
    application()->startApp();

    stopEvent = ce::CreateEventW(nullptr, ce::FALSE, ce::FALSE, nullptr);
    ce::HANDLE powerThread = nullptr;
    if (stopEvent != nullptr) powerThread = ce::CreateThread(nullptr, 0, powerNotificationThread, nullptr, 0, nullptr);
    ce::SHSetAppKeyWndAssoc(static_cast<ce::BYTE>(ce::VK_APPLICATION_KEY), mainWindow);
    enterFullScreen();

    int exitCode = runMainLoop();
    shutDown(powerThread);
    return exitCode;
}

}  // namespace gild
