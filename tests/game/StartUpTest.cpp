// The game on the demo pack from its first start through the sound prompt, twice: the second start
// finds the language and the sound settings that the first one saved.

#include "game/frame/ContentLoader.h"
#include "game/frame/SplashSequence.h"
#include "game/frame/StartupSteps.h"
#include "game/frame/GameplayStatics.h"
#include "game/ui/TextTable.h"
#include "tests/game/GameRig.h"
#include "sound/AudioDevice.h"
#include "tools/DemoBuilder.h"

namespace gild::test {
namespace {

using Strings = std::vector<std::string>;

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = std::make_unique<Device>(backend);
        resetGameHooks();
        wireGame();
        standInForWhatIsNotBuilt();
        std::string error;
        ASSERT_TRUE(tools::buildDemo(GILD_CONTENT_DIR, device->installFolder(), error)) << error;
    }
    void TearDown() override {
        device.reset();
        // The sounds the demo loaded opened the audio device; its driver thread must end here.
        AudioDevice::deleteInstance();
    }

    // The parts of the menus and of play that the start-up reaches, while they are not in the game:
    // recorders, so the walk shows where they are used.
    void standInForWhatIsNotBuilt() {
        auto stand = [this](auto& hook, const std::string& name, auto body) {
            if (!hook) hook = body;
            (void)name;
        };
        stand(gameHooks().presentation.createSparkles, "sparkles", [this] { note("sparkles"); });
        stand(gameHooks().presentation.paintPlainMenuBackdrop, "backdrop", [this] { note("backdrop"); });
        stand(gameHooks().presentation.paintSoftKeyBar, "soft keys", [] { return false; });
        stand(gameHooks().gameplay.initDungeonView, "play view", [this] { note("play view"); });
        stand(gameHooks().gameplay.readCodeSwitch, "code switch", [this] { note("code switch"); });
        stand(gameHooks().gameplay.resetObjectCounters, "object counters", [] {});
        PresentationHooks& p = gameHooks().presentation;
        if (!p.refreshPlayView) p.refreshPlayView = [] {};
    }

    void note(const std::string& what) { log.push_back(what); }

    void frame() {
        ticks.advance(61);
        runDueTimerTasks();
    }
    // Frames until the screen is shown (at most limit frames); the screens passed on the way.
    Strings runTo(std::int32_t screen, int limit = 400) {
        Strings passed;
        for (int i = 0; i < limit && currentScreen != screen; ++i) {
            if (passed.empty() || passed.back() != std::to_string(currentScreen)) passed.push_back(std::to_string(currentScreen));
            frame();
        }
        if (passed.empty() || passed.back() != std::to_string(currentScreen)) passed.push_back(std::to_string(currentScreen));
        return passed;
    }
    void keyDown(ce::WPARAM key) { ce::SendMessageW(mainWindow, ce::WM_KEYDOWN, key, 0); }
    void keyUp(ce::WPARAM key) { ce::SendMessageW(mainWindow, ce::WM_KEYUP, key, 0); }

    // Ends the application as the host does and brings the device back to its start.
    void stop() {
        exitApplication();
        DisplaySurface::destroyInstance();
        ce::resetWindows();
        mainWindow = nullptr;
    }

    ce::ManualTicks ticks{10000};
    ce::HeadlessBackend backend;
    std::unique_ptr<Device> device;
    Strings log;
};

TEST_F(StartUpTest, TheSecondStartKeepsTheLanguageAndTheSoundChosenInTheFirst) {
    Device::start();
    EXPECT_EQ(currentScreen, 107);
    EXPECT_EQ(runTo(35, 200), (Strings{"107", "24", "124"})) << "the splash waits for the player";
    EXPECT_EQ(startLoadDone, 1);
    EXPECT_EQ(splashDone, 1);
    EXPECT_EQ(fixedElementSlots->data[0], 56) << "once loading and splash are done, it offers Start";
    keyUp(ce::VK_F1);
    EXPECT_EQ(runTo(35), (Strings{"35"})) << "no language saved yet: the player chooses";
    EXPECT_EQ(loadingStep, 7);
    EXPECT_TRUE(getText(6)) << "the start-up content brought the texts";
    EXPECT_TRUE(menuStopwatch) << "the first splash step made the sparkles";

    // Down twice to Spanish, then select.
    for (int i = 0; i < 2; ++i) {
        keyDown(0x28);
        frame();
        keyUp(0x28);
        frame();
    }
    EXPECT_EQ(languageIndex, 2);
    keyUp(ce::VK_F1);  // the key moves on at once, inside its message
    EXPECT_EQ(runTo(47), (Strings{"47"}));
    EXPECT_EQ(utf8(languageCode.ref()), "es");
    EXPECT_TRUE(std::filesystem::exists(device->installFolder() / "gildla.rs"));

    keyUp(ce::VK_F2);  // no sound
    EXPECT_EQ(runTo(31), (Strings{"123", "31"}));
    EXPECT_EQ((*soundSwitches.get())[0], 0);
    EXPECT_EQ((*soundSwitches.get())[1], 0);
    EXPECT_TRUE(std::filesystem::exists(device->installFolder() / "gildgd.rs")) << "the menus' load saved the settings";
    stop();

    // The second start: the saved language is taken, so the splash leads straight to the prompt.
    log.clear();
    Device::start();
    EXPECT_EQ(loadingStep, 0);
    EXPECT_EQ(splashDone, 0);
    EXPECT_EQ(runTo(47, 200), (Strings{"107", "24", "124"}));
    keyUp(ce::VK_F1);
    EXPECT_EQ(runTo(47), (Strings{"47"})) << "the saved language is taken: no language screen";
    EXPECT_EQ(languageIndex, 2);
    EXPECT_EQ(utf8(languageCode.ref()), "es");
    EXPECT_EQ((*soundLevels.get())[0], 0) << "the settings came back from the record";
    EXPECT_EQ((*soundLevels.get())[1], 0);
    EXPECT_EQ((*soundSwitches.get())[1], 0);
    keyUp(ce::VK_F1);  // sound after all
    EXPECT_EQ(runTo(31), (Strings{"123", "31"}));
    EXPECT_EQ((*soundSwitches.get())[1], 1);
}

}  // namespace
}  // namespace gild::test
