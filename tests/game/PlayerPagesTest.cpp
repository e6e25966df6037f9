// The pages a player meets, played by the whole game on the demo pack with the keys and the
// pointer a player uses.

#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/LevelSession.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/PlayState.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/ListModels.h"
#include "sound/AudioDevice.h"
#include "tests/game/GameRig.h"
#include "tools/DemoBuilder.h"

namespace gild::test {
namespace {

using Strings = std::vector<std::string>;

constexpr ce::WPARAM kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kFire = 0x0D;

class PlayerPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = std::make_unique<Device>(backend);
        resetGameHooks();
        wireGame();
        std::string error;
        ASSERT_TRUE(tools::buildDemo(GILD_CONTENT_DIR, device->installFolder(), error)) << error;
    }
    void TearDown() override {
        device.reset();
        AudioDevice::deleteInstance();
    }

    void frame() {
        ticks.advance(61);
        runDueTimerTasks();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    Strings runTo(std::int32_t screen, int limit = 400) {
        Strings passed;
        auto note = [&] {
            if (passed.empty() || passed.back() != std::to_string(currentScreen)) passed.push_back(std::to_string(currentScreen));
        };
        for (int i = 0; i < limit && currentScreen != screen; ++i) {
            note();
            frame();
        }
        note();
        return passed;
    }
    void soft(ce::WPARAM key) {
        ce::SendMessageW(mainWindow, ce::WM_KEYUP, key, 0);
        frame();
    }
    void tap(ce::WPARAM key) {
        ce::SendMessageW(mainWindow, ce::WM_KEYDOWN, key, 0);
        frame();
        ce::SendMessageW(mainWindow, ce::WM_KEYUP, key, 0);
        frame();
    }
    void touch(int x, int y) {
        ce::SendMessageW(mainWindow, ce::WM_LBUTTONDOWN, ce::MK_LBUTTON, ce::MAKELPARAM(x, y));
        frame();
        ce::SendMessageW(mainWindow, ce::WM_LBUTTONUP, 0, ce::MAKELPARAM(x, y));
        frame();
    }
    void toMainMenu() {
        Device::start();
        runTo(35);
        soft(ce::VK_F1);  // splash: Start
        ASSERT_EQ(runTo(35).back(), "35");
        soft(ce::VK_F1);  // the first language
        ASSERT_EQ(runTo(47).back(), "47");
        soft(ce::VK_F2);  // no sound
        ASSERT_EQ(runTo(31).back(), "31");
        frames(30);
    }
    // Down the main menu to its nth entry and take it.
    void menuEntry(int n) {
        for (int i = 0; i < n; ++i) tap(kDown);
        soft(ce::VK_F1);
    }

    std::int32_t fixed(int slot) const { return (*fixedElementSlots.get())[slot]; }
    ce::ManualTicks ticks{10000};
    ce::HeadlessBackend backend;
    std::unique_ptr<Device> device;
};

TEST_F(PlayerPagesTest, StoryPagesTurn) {
    toMainMenu();
    menuEntry(3);
    ASSERT_EQ(runTo(12, 100).back(), "12");
    frames(5);
    soft(ce::VK_F2);
    ASSERT_EQ(runTo(31, 100).back(), "31");
    frames(20);
    menuEntry(3);
    ASSERT_EQ(runTo(5, 100).back(), "5");
    frames(5);
    EXPECT_EQ(pageIndex, 0);
    tap(kRight);
    EXPECT_EQ(pageIndex, 1);
    EXPECT_EQ(utf8(rightSoftKeyLabel()), "Back");
    EXPECT_EQ(fixed(1), 8);
}

}  // namespace
}  // namespace gild::test
