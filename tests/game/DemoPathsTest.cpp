// The side ways of the demo's flow, played by the whole game on the demo pack with the keys a
// player presses: leaving from the language screen, the awards and the records after their load, the
// play menu's entries, quitting and restarting the training from its pause, what a player meets
// in the campaign's levels (the clock, the view, the guide's spyglass, the tally), a damaged pack at
// the start and a level that fails its check when it is entered.

#include <fstream>
#include <sstream>

#include "game/StartupWiring.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/LevelSession.h"
#include "game/frame/LevelTally.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/TextHelpers.h"
#include "game/frame/SavedRecords.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayState.h"
#include "game/frame/GameClock.h"
#include "game/play/PlayScreen.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/Tools.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/ScreenTexts.h"
#include "game/ui/TextTable.h"
#include "game/ui/MenuEffects.h"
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
        pressOnTo(9, 10, 60);  // the campaign, what it is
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
    // The left soft key from screen to screen until the given one shows.
    void softTo(std::int32_t screen, int presses = 20) {
        for (int i = 0; i < presses && currentScreen != screen; ++i) {
            soft(ce::VK_F1);
            runTo(screen, 30);
        }
        ASSERT_EQ(currentScreen, screen);
    }
    // With the training done: the worlds, the harbour's first level, its play.
    void toFirstCampaignLevel() {
        toMainMenu();
        campaignStage = 2;  // the training was finished
        hintCounter = 1;
        soft(ce::VK_F1);  // play
        ASSERT_EQ(runTo(54, 60).back(), "54");
        soft(ce::VK_F1);  // the mode: campaign
        softTo(9);        // what it is, the world chooser
        selectedWorld = 0;  // the harbour, where the chooser stands after the training
        softTo(26);       // the world, its first level, its goal, the level's intro
    }
    // A new campaign's training, its guide's lessons skipped up to the spyglass, which it hands
    // over (closing its words on the way); the tutorial then asks the player to take it.
    void toTheGuidesSpyglass() {
        toMainMenu();
        soft(ce::VK_F1);  // play
        ASSERT_EQ(runTo(54, 60).back(), "54");
        soft(ce::VK_F1);  // the mode: a new campaign
        toTraining();
        enterTutorialState(9);
        for (int i = 0; i < 200 && play.TutorialState != 10; ++i) {
            if (play.playMessage != -1) soft(ce::VK_F1);
            frame();
        }
    }
    // A number code typed on the hidden keypad: '*', the digits, '#'.
    static void typeCode(const char* digits) {
        handleKeyPressed('*');
        for (const char* d = digits; *d != 0; ++d) handleKeyPressed(*d);
        handleKeyPressed('#');
    }
    // Pauses, moves down to "quit the level" (element 26) wherever the selection stands, and takes it.
    void quitFromPause() {
        soft(ce::VK_F2);
        ASSERT_EQ(runTo(1, 60).back(), "1");
        for (int i = 0; i < 8 && (*listElements.get())[(*listSelections.get())[1]] != 26; ++i) tap(kDown);
        soft(ce::VK_F1);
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

// Fire takes the chosen entry of every list as the left soft key does: a player reaches for Enter.
TEST_F(DemoPathsTest, FireTakesTheChosenEntryOfTheMenus) {
    toMainMenu();
    tap(kDown);
    tap(kDown);
    tap(kDown);  // settings
    tap(kFire);
    EXPECT_EQ(runTo(12, 100).back(), "12") << "the main menu";
    soft(ce::VK_F2);
    ASSERT_EQ(runTo(31, 100).back(), "31");
    for (int i = 0; i < 3; ++i) tap(0x26);  // back up to play
    tap(kFire);
    ASSERT_EQ(runTo(54, 60).back(), "54");
    tap(kFire);
    EXPECT_EQ(runTo(120, 60).back(), "120") << "the play menu";
    tap(kFire);
    EXPECT_NE(currentScreen, 120) << "the mode page";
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

// The camera rises for the celebration's fireworks; the ending's pages, read to the end or
// skipped, bring the town and its figures back, and the final rank and the menus after it keep it.
TEST_F(DemoPathsTest, TheEndingBringsTheTownBackWhetherItsPagesAreReadOrSkipped) {
    toMainMenu();
    campaignStage = 2;
    worldBonusBits = 0b1111;
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "read");
        goToScreen(78, false);  // the slide from the rank to the celebration
        runTo(33, 100);
        ASSERT_EQ(currentScreen, 33);
        EXPECT_GT(menuCameraY, 0) << "the fireworks go off in the sky";
        EXPECT_EQ(campaignStage, 3) << "the celebration wins the campaign: the fifth world opens";
        soft(ce::VK_F1);
        runTo(43, 100);
        ASSERT_EQ(currentScreen, 43);
        EXPECT_EQ(menuCameraY, 0) << "the ending's pages stand in the town";
        if (skip) soft(ce::VK_F2);
        else pressOnTo(68, 10, 30);
        runTo(68, 100);
        ASSERT_EQ(currentScreen, 68);
        EXPECT_EQ(menuCameraY, 0) << "the final rank shows its world";
        soft(ce::VK_F2);  // "Main menu"
        runTo(31, 200);
        EXPECT_EQ(currentScreen, 31);
        EXPECT_EQ(menuCameraY, 0) << "the main menu after it";
        campaignStage = 2;  // the celebration again
    }
}

// The notice says the training opens the challenge: it stays shut until then, and opens after.
TEST_F(DemoPathsTest, AChallengeOpensOnceTheTrainingIsDoneAndItsQuitLevelReturnsToItsWorld) {
    toMainMenu();
    chooseMode(true);
    EXPECT_EQ(runTo(100, 60), (Strings{"100"})) << "the training is not done yet";
    soft(ce::VK_F1);
    EXPECT_EQ(runTo(120, 60), (Strings{"120"})) << "back to the modes, no challenge before the training";
    frames(30);

    campaignStage = 2;  // the training was finished
    soft(ce::VK_F1);    // the challenge is still the chosen mode
    EXPECT_EQ(runTo(121, 60), (Strings{"121"}));
    EXPECT_EQ(ChallengeMode, 1);
    pressOnTo(26, 20);  // what the mode is, the world, its first level, its first goal
    ASSERT_EQ(currentScreen, 26);
    const std::int32_t started = levelClock;
    EXPECT_LT(started, 100) << "a challenge's clock counts up from its start";
    frames(10);
    EXPECT_GT(levelClock, started);
    pauseAndChoose(3);  // quit
    EXPECT_EQ(runTo(91, 200), (Strings{"13", "99", "85", "91"})) << "back to the challenge world's levels";
}

// However a campaign level is entered, its run starts with the full countdown, and the clock runs.
TEST_F(DemoPathsTest, EveryWayIntoACampaignLevelStartsItsCountdown) {
    toFirstCampaignLevel();
    ASSERT_EQ(sessionWorld, 0);
    EXPECT_GE(levelClock, kLevelCountdown - 2) << "from the world page";
    const std::int32_t started = levelClock;
    if (play.playMessage != -1) soft(ce::VK_F1);  // a hint holds the level until it is closed
    frames(5);
    EXPECT_LT(levelClock, started) << "it counts down";
    EXPECT_FALSE(isGoalMet());

    const std::int32_t paused = levelClock;
    pauseAndChoose(2);  // restart
    EXPECT_EQ(runTo(26, 200), (Strings{"14", "96", "32", "26"}));
    EXPECT_GT(levelClock, paused) << "a restart winds the clock back";
    EXPECT_GE(levelClock, kLevelCountdown - 2);
    frames(5);
    EXPECT_LT(levelClock, kLevelCountdown - 2);

    onPlayerCaught();

    softTo(38, 40);  // the tally and the results, then the level list
    softTo(26);
    EXPECT_EQ(caughtFlag, 0);
    EXPECT_GE(levelClock, kLevelCountdown - 2) << "after being caught";
}

// The tally counts with its Skip offered and, once counted, stays to be read until a key goes on:
// left alone it stays; Skip first runs it to its end and then goes on, as the left key does once it
// is done. Either way the level's score counts once.
TEST_F(DemoPathsTest, TheTallyWaitsForAKeyOnceCounted) {
    toFirstCampaignLevel();
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "counted");
        if (play.playMessage != -1) soft(ce::VK_F1);
        onPlayerCaught();
        softTo(50, 40);  // the caught popup holds play until it is closed
        // Something to count (being caught lost the level's takings), before the first class.
        (*classValues.get())[0] = 300, (*classCounts.get())[0] = 3;
        frames(3);
        EXPECT_EQ(utf8(rightSoftKeyLabel()), "Skip");
        const std::int32_t before = campaignTotal;
        if (skip) {
            soft(ce::VK_F2);
            frames(2);
        } else {
            frames(400);  // some 24 seconds
        }
        EXPECT_EQ(currentScreen, 50) << "the counted tally left by itself";
        EXPECT_EQ(tallyStepType, kTallyFinished);
        EXPECT_EQ(campaignTotal, before) << "counted before the key";
        soft(skip ? ce::VK_F2 : ce::VK_F1);
        frames(2);
        EXPECT_EQ(currentScreen, 42) << "the key to go on";
        EXPECT_EQ(campaignTotal, before + 300);
        softTo(38, 40);
        softTo(26);
    }
}

// The training's guide hands the spyglass over and says what it does: no page after the campaign's
// levels announces it as a new tool. The score counts the training's bonus once, doubled.
TEST_F(DemoPathsTest, TheSpyglassTheGuideHandsOverIsNotAnnouncedAgain) {
    toTheGuidesSpyglass();
    ASSERT_GE(level.toolSlot, 0) << "the guide handed it over";
    numberCodeSwitch = 1;
    typeCode("5071");  // the training's bonus: the training ends
    const std::int32_t bonus = (*classValues.get())[7];
    ASSERT_GT(bonus, 0);
    Strings passed;
    for (int level = 0; level < 3; ++level) {
        for (int i = 0; i < 60 && currentScreen != 38; ++i) {
            soft(ce::VK_F1);
            for (const std::string& s : runTo(38, 30))
                if (passed.empty() || passed.back() != s) passed.push_back(s);
        }
        softTo(26);
        if (play.playMessage != -1) soft(ce::VK_F1);
        frames(20);
        onPlayerCaught();
    }
    EXPECT_EQ(std::count(passed.begin(), passed.end(), "15"), 0) << "the new-tool page";
    // Only the bonus was taken: its value, counted once more by the tally's doubling pass, and
    // nothing from the levels where the player was caught.
    EXPECT_EQ(campaignTotal, 2 * bonus);
    EXPECT_EQ(std::count(passed.begin(), passed.end(), "50"), 3) << "a tally after the training and each level";
}

// Tools allowed together are each announced on a page of their own that names them: none is shown
// twice, none left out, and no page comes without its tool.
TEST_F(DemoPathsTest, EveryToolAllowedTogetherHasItsOwnPage) {
    toFirstCampaignLevel();
    if (play.playMessage != -1) soft(ce::VK_F1);
    announcedToolMask = allowedToolMask;
    const std::int32_t before = announcedToolMask;
    const std::int32_t added = 0x0E & ~allowedToolMask;  // the disguise, the sweep and the hourglass
    ASSERT_NE(added, 0);
    allowedToolMask |= added;
    onPlayerCaught();
    Strings passed, pages;
    for (int i = 0; i < 80 && currentScreen != 38; ++i) {
        if (currentScreen == 15) pages.push_back(utf8(unlockScreenText()));
        soft(ce::VK_F1);
        for (const std::string& s : runTo(38, 30))
            if (passed.empty() || passed.back() != s) passed.push_back(s);
    }
    ASSERT_EQ(currentScreen, 38);
    EXPECT_EQ(std::count(passed.begin(), passed.end(), "60"), 0) << "a popup of the last unlock's lowest tool";
    Strings named;
    for (std::int32_t tool = 0; tool < 8; ++tool)
        if ((allowedToolMask & ~before & (1 << tool)) != 0) named.push_back(utf8(getText(312 + tool)));
    ASSERT_EQ(pages.size(), named.size());
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_NE(pages[i].find(named[i]), std::string::npos) << pages[i];
    EXPECT_EQ(announcedToolMask, allowedToolMask);
}

// The harbour's first level is wider and taller than the portrait screen: it opens with the map
// over the whole band between the clock and the soft keys, and as the player walks no black shows
// left or right of it, nor inside that band.
TEST_F(DemoPathsTest, ACampaignLevelOpensWithItsMapOnTheScreen) {
    toFirstCampaignLevel();
    const std::int32_t top = playViewControlsInset, bottom = playViewControlsTop + playViewControlsInset;
    const std::int32_t mapHeight = level.mapHeight * 48;
    ASSERT_GE(mapHeight, 800);
    ASSERT_GT(level.mapWidth * 48, 480);
    if (play.playMessage != -1) soft(ce::VK_F1);
    for (int i = 0; i < 40; ++i) {
        EXPECT_GE(playView.viewOriginY, -top);
        EXPECT_LE(playView.viewOriginY + bottom, mapHeight);
        EXPECT_GE(playView.viewOriginX, 0);
        EXPECT_LE(playView.viewOriginX + 480, level.mapWidth * 48);
        ce::SendMessageW(mainWindow, ce::WM_KEYDOWN, i < 20 ? 0x27 : 0x28, 0);  // right, then down
        frame();
    }
}

// The guide's "Your turn!" and the message after it, in the real fonts: the message box keeps its
// fixed size for a two-line text, and the bubble, measured by its text's height, stays clear of it.
TEST_F(DemoPathsTest, TheGuidesBubbleAndTheMessageBoxKeepApart) {
    toTheGuidesSpyglass();
    for (int i = 0; i < 60 && play.playMessage == -1; ++i) frame();
    ASSERT_EQ(play.playMessage, 345) << "the guide says how to take the spyglass";
    std::vector<LayoutPair> boxes;
    auto& border = playScreenLinks().paintTiledBorder;
    const auto drawn = border;
    border = [&](LayoutPair area) {
        boxes.push_back(area);
        drawn(area);
    };
    frame();
    border = drawn;
    ASSERT_EQ(boxes.size(), 2u) << "the bubble, then the message box over it";
    const LayoutPair bubble = boxes[0], box = boxes[1];
    EXPECT_EQ(box.size, messageBoxArea.size);
    EXPECT_EQ(box.position, messageBoxArea.position);
    EXPECT_LT(bubble.height(), 100);
    EXPECT_TRUE(bubble.y() >= box.y() + box.height() || bubble.y() + bubble.height() <= box.y())
        << "bubble " << bubble.y() << ".." << bubble.y() + bubble.height() << ", box to " << box.y() + box.height();
}

// The first words of a level dim the map under the message box at the top of the view: the
// player, and in the training the guide the welcome asks to follow, stand below the box, where
// they are seen.
TEST_F(DemoPathsTest, TheFiguresStandBelowTheMessageBoxAtALevelsStart) {
    const struct {
        const char* name;
        std::function<void()> reach;
        std::int32_t figures;
    } cases[] = {
        {"the training's welcome",
         [&] {
             toMainMenu();
             soft(ce::VK_F1);  // play
             ASSERT_EQ(runTo(54, 60).back(), "54");
             soft(ce::VK_F1);  // the mode: a new campaign
             toTraining();
         },
         2},
        {"the harbour's first tip",
         [&] {
             toFirstCampaignLevel();
             ASSERT_EQ(level.run.world, 0);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newDevice();
        c.reach();
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < 60 && play.playMessage == -1; ++i) frame();
        ASSERT_NE(play.playMessage, -1);
        const std::int32_t boxBottom = messageBoxArea.y() + messageBoxArea.height();
        std::int32_t seen = 0;
        for (std::int32_t s = 0; s < kObjectSlots; ++s) {
            if (objectType(s) != kTypePlayer && objectType(s) != kTypeGuide) continue;
            ++seen;
            // The top of the cell the figure stands in (its middle is the cell's).
            const std::int32_t top = fixedToPixels(objY(s)) - playView.viewOriginY - kTilePixels / 2;
            EXPECT_GE(top, boxBottom) << "type " << objectType(s);
        }
        EXPECT_EQ(seen, c.figures);
    }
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

// The main menu's training starts as the new campaign's does, whatever the last level left: after
// a campaign level the player was caught in, and after a start of the game that found a stale run
// in its record. Its guide is there, the player walks, and quitting it leads to the main menu with
// the campaign as it was (without the note that the training opens the campaign).
TEST_F(DemoPathsTest, TheMainMenusTrainingStartsAsTheTrainingDoes) {
    toFirstCampaignLevel();
    if (play.playMessage != -1) soft(ce::VK_F1);
    frames(20);
    onPlayerCaught();
    softTo(38, 40);  // the tally and the results, then the level list
    ASSERT_EQ(caughtFlag, 1) << "the run that was caught stands until the next one";
    const std::int32_t stage = campaignStage, played = hintCounter;
    for (const char* way : {"after a caught level", "with a stale run"}) {
        SCOPED_TRACE(way);
        if (currentScreen == 38) {
            soft(ce::VK_F2);  // back to the worlds
            ASSERT_EQ(runTo(9, 100).back(), "9");
            soft(ce::VK_F2);  // back to the main menu
            ASSERT_EQ(runTo(31, 100).back(), "31");
        } else {
            // What a start of the game reads back from its record: the run of the last level.
            caughtFlag = 1;
            sessionWorld = 1;
            levelClock = 0;
        }
        frames(30);
        if (std::string(way) != "with a stale run") tap(kDown);  // from play to the training; the menu keeps it
        soft(ce::VK_F1);
        ASSERT_EQ(runTo(26, 200).back(), "26");
        EXPECT_TRUE(isTrainingLevel());
        EXPECT_EQ(caughtFlag, 0);
        EXPECT_EQ(levelClock, kLevelCountdown);
        EXPECT_GE(level.tutorialGuardSlot, 0);
        bool guide = false;
        for (std::int32_t slot = 0; slot < 170; ++slot) guide = guide || objectType(slot) == kTypeGuide;
        EXPECT_TRUE(guide) << "the guide stands by the player";
        for (int i = 0; i < 400 && play.TutorialState < 2; ++i) {
            if (play.playMessage != -1) soft(ce::VK_F1);
            frame();
        }
        EXPECT_GE(play.TutorialState, 2) << "the lessons go on";
        backend.shoot(std::string("main-menu-training-") + (currentScreen == 26 && caughtFlag == 0 ? way : "odd"));
        const std::int32_t x = objX(level.playerSlot), y = objY(level.playerSlot);
        for (ce::WPARAM key : {0x27, 0x28, 0x25, 0x26}) {
            for (int i = 0; i < 10; ++i) {
                ce::SendMessageW(mainWindow, ce::WM_KEYDOWN, key, 0);
                frame();
            }
            ce::SendMessageW(mainWindow, ce::WM_KEYUP, key, 0);
            frame();
        }
        EXPECT_TRUE(objX(level.playerSlot) != x || objY(level.playerSlot) != y) << "the player walks";
        quitFromPause();
        // The training was finished once: no note that it opens the campaign.
        ASSERT_EQ(runTo(31, 200), (Strings{"13", "97", "31"}));
        EXPECT_EQ(campaignStage, stage);
        EXPECT_EQ(hintCounter, played) << "the campaign is as it was";
        EXPECT_EQ(ChallengeMode, 0);
    }
}

// A level's tips show once: quitting the level saves the campaign, so that the next start of the
// game (which reads the record back) does not show them again.
TEST_F(DemoPathsTest, TheTipsOfAQuitLevelStayShownInTheRecord) {
    toFirstCampaignLevel();
    for (int i = 0; i < 40 && play.playMessage == -1; ++i) frame();
    ASSERT_NE(play.playMessage, -1) << "a tip at the level's start";
    const std::int32_t shown = shownMessageMask;
    ASSERT_NE(shown, 0);
    soft(ce::VK_F1);
    frames(5);
    quitFromPause();
    ASSERT_EQ(runTo(38, 200).back(), "38");
    shownMessageMask = 0;
    loadRecord(progressStoreSuffix.ref());
    EXPECT_EQ(shownMessageMask, shown);
}

// The spyglass the guide hands over counts as announced in the record too: a training quit after
// the handover, and the game started again, brings no "New tool" page for it.
TEST_F(DemoPathsTest, TheHandedOverSpyglassStaysAnnouncedAfterTheTrainingIsQuit) {
    toTheGuidesSpyglass();
    ASSERT_GE(level.toolSlot, 0) << "the guide handed it over";
    quitFromPause();
    ASSERT_EQ(runTo(102, 200).back(), "102");
    announcedToolMask = 0;
    loadRecord(progressStoreSuffix.ref());
    EXPECT_EQ(announcedToolMask & 1, 1);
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
        newDevice();
        ASSERT_FALSE(HasFatalFailure());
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
    campaignStage = 2;  // the training was played: the challenge is open
    chooseMode(true);
    enter(96, 91);  // what the mode is, the world, its first level, its first goal
    EXPECT_EQ(passed, (Strings{"96", "99", "85", "91"})) << "the level's load, then the challenge world's levels";
    expectRefused(0);
}

}  // namespace
}  // namespace gild::test
