// The side ways of the demo's flow, played by the whole game on the demo pack with the keys a
// player presses: leaving from the language screen, the awards and the records after their load, the
// play menu's entries, quitting and restarting the training from its pause, a damaged pack at the
// start and a level that fails its check when it is entered.

#include <fstream>
#include <sstream>

#include "game/StartupWiring.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/LevelSession.h"
#include "game/frame/SavedRecords.h"
#include "game/play/PlayState.h"
#include "game/screens/PageWidgets.h"
#include "game/frame/GameClock.h"
#include "host/ResourcePack.h"
#include "tests/game/DemoRig.h"

namespace gild::test {
namespace {

constexpr ce::WPARAM kDown = 0x28;
constexpr ce::WPARAM kFire = 0x0D;

class DemoPathsTest : public DemoGameTest {
protected:
    // From the main menu with a campaign under way: play, the campaign, its page, the worlds.
    void toWorlds() {
        soft(ce::VK_F1);  // play
        ASSERT_EQ(runTo(54, 60).back(), "54");
        tap(kFire);  // play
        ASSERT_EQ(currentScreen, 120);
        for (int i = 0; i < 10 && currentScreen != 9; ++i) {
            soft(ce::VK_F1);  // the campaign, what it is
            frames(60);
        }
    }
    // The left soft key through the new campaign's pages to the training.
    void toTraining() {
        for (int i = 0; i < 40 && currentScreen != 26; ++i) {
            soft(ce::VK_F1);
            frames(30);
        }
        ASSERT_EQ(currentScreen, 26);
        frames(10);
    }
    // The demo folder built from a copy of the content whose pack list is edited: each line naming
    // an entry in `changed` is replaced by its text (an empty text drops the entry).
    void buildEditedDemo(const std::map<std::string, std::string>& changed) {
        const std::filesystem::path content = device->root / "content";
        std::filesystem::copy(GILD_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        std::ifstream in(content / "pack.txt");
        std::ostringstream list;
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string kind, entry;
            fields >> kind >> entry;
            auto found = changed.find(entry);
            list << (found == changed.end() ? line : found->second) << "\n";
        }
        in.close();
        std::ofstream(content / "pack.txt") << list.str();
        std::string error;
        ASSERT_TRUE(tools::buildDemo(content, device->installFolder(), error)) << error;
    }
    // Pauses and moves the pause menu's selection down n entries (resume, help, restart, quit, ...;
    // the menu keeps its selection from its last visit), then selects.
    void pauseAndChoose(int n) {
        soft(ce::VK_F2);
        ASSERT_EQ(runTo(1, 60).back(), "1");
        for (int i = 0; i < n; ++i) tap(kDown);
        soft(ce::VK_F1);
    }
};

TEST_F(DemoPathsTest, LeavingFromTheLanguageScreenShowsTheGameOnceMoreAndEnds) {
    Device::start();
    runTo(35);
    soft(ce::VK_F1);  // splash: Start
    ASSERT_EQ(runTo(35).back(), "35");
    soft(ce::VK_F2);  // Exit
    EXPECT_EQ(runTo(0, 100), (Strings{"125", "122", "0"}));
    EXPECT_TRUE(splashImage) << "the game's image is still there to be shown";
}

TEST_F(DemoPathsTest, TheAwardsLoadTheResultsAndGoBackToTheMenu) {
    toMainMenu();
    tap(kDown);
    tap(kDown);  // play, training, awards
    soft(ce::VK_F1);
    EXPECT_EQ(runTo(8, 100), (Strings{"62", "8"}));
    soft(ce::VK_F2);  // main menu
    EXPECT_EQ(currentScreen, 31);
}

// The play menu's Select and fire both take the chosen entry: play opens the mode page, the
// records their page.
TEST_F(DemoPathsTest, ThePlayMenusSelectAndFireTakeTheChosenEntry) {
    toMainMenu();
    soft(ce::VK_F1);  // play
    ASSERT_EQ(runTo(54, 60).back(), "54");
    for (const bool fire : {false, true}) {
        SCOPED_TRACE(fire ? "fire" : "select");
        auto take = [&] { fire ? tap(kFire) : soft(ce::VK_F1); };
        take();  // play
        EXPECT_EQ(currentScreen, 120);
        soft(ce::VK_F2);  // back
        ASSERT_EQ(currentScreen, 54);
        tap(kDown);
        take();  // the records
        EXPECT_EQ(runTo(55, 100), (Strings{"111", "55"}));
        soft(ce::VK_F2);  // back
        ASSERT_EQ(currentScreen, 54);
        tap(kDown);  // round to play again
    }
}

// With a campaign under way, play goes on where it stands: the mode page, the campaign, the worlds,
// nothing erased.
TEST_F(DemoPathsTest, PlayOverProgressGoesOnAtTheWorlds) {
    toMainMenu();
    campaignStage = 2;  // the training was finished
    hintCounter = 3;
    toWorlds();
    EXPECT_EQ(currentScreen, 9) << "the worlds";
    EXPECT_EQ(hintCounter, 3);
    EXPECT_EQ(campaignStage, 2);
    EXPECT_FALSE(isTrainingLevel());
}

// The slides between the worlds and a world's level list start when they are entered and take a
// second, whatever slide ran before (here one whose start lies far ahead, as a run before this one
// leaves it).
TEST_F(DemoPathsTest, TheSlidesToAndFromTheLevelListTakeASecond) {
    toMainMenu();
    campaignStage = 2;
    toWorlds();
    ASSERT_EQ(currentScreen, 9);
    frames(30);
    for (const auto& [key, slide, to] : {std::tuple{ce::VK_F1, 10, 38}, std::tuple{ce::VK_F2, 7, 9}}) {
        SCOPED_TRACE("slide " + std::to_string(slide));
        slideStartTime = gameNow() + 600000;
        soft(key);
        ASSERT_EQ(currentScreen, slide);
        int on = 0;
        for (; on < 100 && currentScreen == slide; ++on) frame();
        EXPECT_EQ(currentScreen, to);
        EXPECT_GE(on * 61, 900) << "the slide runs its second";
        EXPECT_LE(on * 61, 1300) << "and goes on after it";
        frames(30);
    }
}

TEST_F(DemoPathsTest, AChallengeBeforeTheTrainingIsNotedAndItsQuitLevelReturnsToItsWorld) {
    toMainMenu();
    chooseMode(true);
    EXPECT_EQ(runTo(100, 60), (Strings{"100"})) << "the training is not done yet";
    soft(ce::VK_F1);
    EXPECT_EQ(ChallengeMode, 1) << "the challenge starts all the same";
    for (int i = 0; i < 20 && currentScreen != 26; ++i) {
        soft(ce::VK_F1);  // what the mode is, the world, its first level, its first goal
        frames(30);
    }
    ASSERT_EQ(currentScreen, 26);
    frames(10);
    pauseAndChoose(3);  // quit
    EXPECT_EQ(runTo(91, 200), (Strings{"13", "99", "85", "91"})) << "back to the challenge world's levels";
}

TEST_F(DemoPathsTest, RestartingTheTrainingLoadsItAgainAndQuittingItLeadsToTheMainMenu) {
    toMainMenu();
    toTraining();
    pauseAndChoose(2);  // restart
    EXPECT_EQ(runTo(26, 200), (Strings{"14", "96", "32", "26"}));
    EXPECT_GT(level.mapWidth, 0) << "the level is loaded again";

    frames(10);
    pauseAndChoose(1);  // from restart to quit
    EXPECT_EQ(playState, kPlayStopped);
    EXPECT_EQ(runTo(102, 200), (Strings{"13", "97", "102"})) << "the training is quit: what it opens, then the menu";
    soft(ce::VK_F1);
    EXPECT_EQ(currentScreen, 31);
}

// Every resource the game reads is in the demo pack, and every entry of it lies whole in the file.
TEST_F(DemoPathsTest, TheDemoPackHoldsEveryResourceTheGameReads) {
    Device::start();
    std::vector<StringRef> names = gamePackResources();
    EXPECT_EQ(checkPack(names), "");
    Strings texts;
    for (const StringRef& n : names)
        if (n && n->view().substr(0, 5) == u"/gild") texts.push_back(ce::toUtf8(n->view()));
    EXPECT_EQ(texts, (Strings{"/gilden", "/gildde", "/gildes", "/gildfr", "/gildit"})) << "one for each offered language";
}

// A pack cut short, or one without a resource the game reads, would start and play without it (no
// splash pictures, an empty training level): the start is refused with the start-up box, standard
// error names the file and what is damaged, and the program ends with a failure.
TEST_F(DemoPathsTest, ADamagedPackIsRefusedAtTheStart) {
    tools::Bytes whole;
    ASSERT_TRUE(tools::readFile(device->installFolder() / "gild.res", whole));
    auto cut = [&](std::size_t size) { tools::writeFile(device->installFolder() / "gild.res", tools::Bytes(whole.begin(), whole.begin() + size)); };
    const struct {
        const char* name;
        std::function<void()> damage;
        const char* said;
    } cases[] = {
        {"cut to half", [&] { cut(whole.size() / 2); }, "runs past the end of the file"},
        {"cut inside the header", [&] { cut(3); }, "shorter than its header"},
        {"without a level pack", [&] { buildEditedDemo({{"levels2", ""}}); }, "not in it: \"levels2\""},
        {"without an offered language's texts", [&] { buildEditedDemo({{"gildit", ""}}); }, "not in it: \"gildit\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.reset();
        device = std::make_unique<Device>(backend);
        resetGameHooks();
        wireGame();
        std::string error;
        ASSERT_TRUE(tools::buildDemo(GILD_CONTENT_DIR, device->installFolder(), error)) << error;
        const std::size_t boxes = backend.messages().size();
        c.damage();
        backend.setQuitWhenIdle(true);  // a start that went on would end, not hang
        ::testing::internal::CaptureStderr();
        const int code = WinMain(nullptr, nullptr, nullptr, 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        ASSERT_EQ(backend.messages().size(), boxes + 1);
        EXPECT_EQ(backend.messages().back().caption, "An error has occured.");
        EXPECT_NE(said.find(device->installFolder().string()), std::string::npos) << said;
        EXPECT_NE(said.find("gild.res"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_FALSE(application());
    }
}

// A level whose chunk fails the check is not played as an empty map: the player sees the error
// box and the load leads back to the menus, as quitting the level does.
class RefusedLevelTest : public DemoPathsTest {
protected:
    // Presses the left soft key until `loading` shows; then the screens up to `menu`, the boxes
    // shown on the way and what standard error said.
    void enter(std::int32_t loading, std::int32_t menu) {
        boxes = backend.messages().size();
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 40 && currentScreen != loading; ++i) {
            soft(ce::VK_F1);
            for (int f = 0; f < 30 && currentScreen != loading; ++f) frame();
        }
        passed = runTo(menu, 200);
        said = ::testing::internal::GetCapturedStderr();
    }
    void expectRefused(std::int32_t levelNumber) {
        ASSERT_EQ(backend.messages().size(), boxes + 1);
        EXPECT_EQ(backend.messages().back().caption, "An error has occured.");
        const std::string expected = "Level " + std::to_string(levelNumber) + " cannot be played";
        EXPECT_NE(backend.messages().back().text.find(expected), std::string::npos) << backend.messages().back().text;
        EXPECT_NE(said.find("level " + std::to_string(levelNumber) + " not played"), std::string::npos) << said;
        EXPECT_EQ(playState, kPlayStopped);
        EXPECT_EQ(level.mapWidth, 0) << "nothing of a map was built";
    }
    std::size_t boxes = 0;
    Strings passed;
    std::string said;
};

TEST_F(RefusedLevelTest, TheTrainingLeadsBackToTheMainMenu) {
    // The readme's text in place of the training's level pack: no level the check passes.
    buildEditedDemo({{"levels4", "raw levels4 res/readme.txt"}});
    toMainMenu();
    enter(104, 102);  // the campaign's introduction, on to the training
    EXPECT_EQ(passed, (Strings{"104", "97", "102"})) << "the training's load, then the menus";
    expectRefused(12);
    soft(ce::VK_F1);
    EXPECT_EQ(currentScreen, 31);
}

TEST_F(RefusedLevelTest, AChallengeLevelLeadsBackToItsWorldsLevels) {
    buildEditedDemo({{"levels0", "raw levels0 res/readme.txt"}});
    toMainMenu();
    chooseMode(true);
    enter(96, 91);  // what the mode is, the world, its first level, its first goal
    EXPECT_EQ(passed, (Strings{"96", "99", "85", "91"})) << "the level's load, then the challenge world's levels";
    expectRefused(0);
}

}  // namespace
}  // namespace gild::test
