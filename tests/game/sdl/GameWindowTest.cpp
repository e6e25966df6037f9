#include <memory>

#include "platform/SdlBackend.h"
#include "tests/game/GameRig.h"

// The desktop's libraries that SDL loads keep blocks until the process ends: leaks are not
// checked here.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace gild::test {
namespace {

TEST(GameWindowTest, TheGamesFirstFrameReachesTheWindow) {
    std::string error;
    std::unique_ptr<ce::SdlBackend> desktop = ce::SdlBackend::create(&error);
    if (!desktop) GTEST_SKIP() << "no display: " << error;
    ce::installBackend(desktop.get());
    ce::resetWindows();
    ce::resetRegistry();
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("gild-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "inst");
    ce::setRootFolder(root.string());
    ce::setRegistryString(ce::HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zelthawave Gildmoor Run", u"InstallDir",
                          ce::fromUtf8((root / "inst").string()));
    writeInstallFolder(root / "inst", demoFlow());

    StandInGame game;
    game.install();
    // The start screen paints itself red.
    registerPainter(107, [] {
        frameGraphics->setColor(0xFF0000);
        frameGraphics->fillRect(0, 0, 480, 800);
    });
    ASSERT_EQ(initWindow(nullptr, 1), ce::S_OK);
    ce::SetWindowPos(mainWindow, ce::HWND_TOPMOST, 0, 0, 480, 800, ce::SWP_SHOWWINDOW);
    createApplication();
    application()->startApp();
    EXPECT_EQ(currentScreen, 107);
    // The first start flushed a frame of screen 0 (nothing drawn); the next frame paints 107.
    gameScreen->tick();
    EXPECT_EQ(desktop->windowPixel(240, 400), 0xFF0000u);

    exitApplication();
    DisplaySurface::destroyInstance();
    MIDletEnvironment::install({});
    resetGameHooks();
    setAppDirectory(StringRef());
    setAppCodeName(nullptr);
    mainWindow = nullptr;
    ce::resetWindows();
    ce::resetRegistry();
    ce::setRootFolder("");
    ce::installBackend(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace
}  // namespace gild::test
