#pragma once
// The host on the headless stand-in with a stand-in game: its application and its screen write
// what they are asked to do into the backend's trace, between the stand-in's own calls.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Canvas.h"
#include "graphics/Display.h"
#include "graphics/DisplaySurface.h"
#include "host/AppDirectory.h"
#include "host/MIDletEnvironment.h"
#include "host/WinMain.h"
#include "host/WindowProc.h"
#include "platform/HeadlessBackend.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Window.h"
#include "runtime/Timer.h"
#include "sound/AudioDevice.h"
#include "tools/PackWriter.h"

namespace hostrig {

inline void note(const std::string& what) { ce::backend().note(what); }

class NotingScreen : public gild::Canvas {
public:
    NotingScreen() = default;
    void rawKeyDown(std::int32_t key) override { note("rawKeyDown(" + std::to_string(key) + ")"); }
    void rawKeyUp(std::int32_t key) override { note("rawKeyUp(" + std::to_string(key) + ")"); }
    void pointerPressed(std::int32_t x, std::int32_t y) override { note("pointerPressed" + at(x, y)); }
    void pointerReleased(std::int32_t x, std::int32_t y) override { note("pointerReleased" + at(x, y)); }
    void pointerDragged(std::int32_t x, std::int32_t y) override { note("pointerDragged" + at(x, y)); }
    std::int32_t resize(std::int32_t w, std::int32_t h) override {
        note("resize" + at(w, h));
        return Canvas::resize(w, h);
    }
    void showNotify() override { note("showNotify"); }

private:
    static std::string at(std::int32_t x, std::int32_t y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }
};

class NotingTask : public gild::TimerTask {
public:
    void run() override { note("timer task"); }
};

// The application: startApp makes a screen of the display's size current and starts a timer.
class NotingApplication : public gild::MIDlet {
public:
    NotingApplication() { note("application made"); }
    ~NotingApplication() override {
        note("application deleted");
        if (timer_) timer_->cancel();
    }
    void destroyApp(bool) override { note("destroyApp"); }
    void pauseApp() override { note("pauseApp"); }
    void startApp() override {
        note("startApp");
        gild::Ref<NotingScreen> screen(new NotingScreen());
        screen->resize(480, 800);
        gild::Display::getDisplay(gild::Ref<gild::MIDlet>(this))->setCurrent(screen);
        timer_ = new gild::Timer();
        timer_->schedule(gild::Ref<gild::TimerTask>(new NotingTask()), 0);
    }

private:
    gild::Ref<gild::Timer> timer_;
};

// A pack without entries: sound as long as the game reads nothing from it.
inline void writeEmptyPack(const std::filesystem::path& folder) {
    gild::tools::ResourcePackWriter pack;
    ASSERT_TRUE(gild::tools::writeFile(folder / "gild.res", pack.bytes()));
}

// The resources the noting game says it reads from its pack.
inline std::vector<std::u16string>& notingGameResources() {
    static std::vector<std::u16string> names;
    return names;
}

inline void installNotingGame() {
    notingGameResources().clear();
    gild::MIDletEnvironment::install({[] { note("initClasses"); }, [] { note("releaseClasses"); },
                                      [] { return gild::Ref<gild::MIDlet>(new NotingApplication()); },
                                      [] { return gild::String::fromLiteral(u"gild"); },
                                      [] {
                                          std::vector<gild::StringRef> names;
                                          for (const std::u16string& n : notingGameResources())
                                              names.push_back(gild::String::fromUnits(n.data(), static_cast<std::int32_t>(n.size())));
                                          return names;
                                      }});
}

// A clean host for each test; the device root is a fresh folder.
class Rig {
public:
    Rig() {
        ce::resetWindows();
        ce::resetRegistry();
        ce::installBackend(&backend);
        root = std::filesystem::temp_directory_path() / ("gild-host-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(root);
        ce::setRootFolder(root.string());
        gild::setAppCodeName(gild::String::fromLiteral(u"gild"));
        installNotingGame();
    }
    ~Rig() {
        gild::exitApplication();
        gild::DisplaySurface::destroyInstance();
        gild::AudioDevice::deleteInstance();
        gild::setAudioDeviceRelease(nullptr);
        gild::MIDletEnvironment::install({});
        gild::setAppDirectory(gild::StringRef());
        gild::setAppCodeName(nullptr);
        gild::mainWindow = nullptr;
        gild::phoneStatusNotification = nullptr;
        ce::resetWindows();
        ce::resetRegistry();
        ce::setRootFolder("");
        ce::installBackend(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // The default install folder exists under the device root, with a pack (one without entries
    // will do for start-up, which only checks it).
    void makeDefaultFolder() {
        std::filesystem::path folder = ce::hostPath(ce::kDefaultInstallDir);
        std::filesystem::create_directories(folder);
        writeEmptyPack(folder);
    }

    // The application made and its screen current, the window made, shown in front and full screen.
    void startWithWindow() {
        ce::WNDCLASSW c;
        c.lpfnWndProc = gild::windowProc;
        c.lpszClassName = gild::kWindowClass;
        ce::RegisterClassW(&c);
        gild::mainWindow = ce::CreateWindowExW(0, gild::kWindowClass, gild::kWindowTitle, ce::WS_SYSMENU, 0, 0, 480, 800,
                                               nullptr, nullptr, nullptr, nullptr);
        gild::setAppDirectory(gild::String::fromLiteral(u"\\nowhere"));
        gild::createApplication();
        gild::application()->startApp();
        ce::SetWindowPos(gild::mainWindow, ce::HWND_TOPMOST, 0, 0, 480, 800, ce::SWP_SHOWWINDOW);
        backend.clearTrace();
    }

    // The trace without the entries of the given names.
    std::vector<std::string> traceWithout(const std::vector<std::string>& left) const {
        std::vector<std::string> out;
        for (const std::string& e : backend.trace())
            if (std::find(left.begin(), left.end(), e) == left.end()) out.push_back(e);
        return out;
    }
    // Only the entries of the given names, in order.
    std::vector<std::string> traceOf(const std::vector<std::string>& kept) const {
        std::vector<std::string> out;
        for (const std::string& e : backend.trace())
            if (std::find(kept.begin(), kept.end(), e) != kept.end()) out.push_back(e);
        return out;
    }

    ce::HeadlessBackend backend;
    std::filesystem::path root;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};

}  // namespace hostrig
