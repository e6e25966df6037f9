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
    StandInGame game;  // outlives the device, whose end still reaches the game's hooks
    Device device(*desktop);
    writeInstallFolder(device.installFolder(), demoFlow());
    game.install();
    // The start screen paints itself red.
    registerPainter(107, [] {
        frameGraphics->setColor(0xFF0000);
        frameGraphics->fillRect(0, 0, 480, 800);
    });
    Device::start();
    EXPECT_EQ(currentScreen, 107);
    // The first start flushed a frame of screen 0 (nothing drawn); the next frame paints 107.
    gameScreen->tick();
    EXPECT_EQ(desktop->windowPixel(240, 400), 0xFF0000u);
}

}  // namespace
}  // namespace gild::test
