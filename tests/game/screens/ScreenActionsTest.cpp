// The screen flow's actions on prepared statics: each branch once, as tables where cases repeat.

#include <gtest/gtest.h>

#include <functional>

#include "ScreenFlowFixture.h"

namespace gild::test {
namespace {

using Calls = std::vector<std::string>;

// The tests set the game's statics by hand, call an action, and compare both the statics and the
// log of calls it made to the engine, sound and display hooks. take() returns the calls logged
// since the previous take(), so a test that reads it step by step sees what each step added, in
// order. Statics live on from one table row to the next, which is why the loops set the inputs
// again before each call.
class ScreenActionsTest : public ScreenFlowTest {};

// The stopwatch runs from 1000 to 1400 and from 5000 to 5100, so it must read 400 + 100 = 500
// although the game clock moved 4100.
TEST_F(ScreenActionsTest, PlayStopwatchLeavesOutPausesAndStopResetsIt) {
    playStopwatch = GameClock::construct(gameClock.ref());
    gameClock->elapsed = 1000;
    // Held on purpose: starting and resuming must use up action 8, or the press that chose them
    // would still be held once play runs.
    press(8);
    startPlay();
    EXPECT_EQ(playState, kPlayRunning);
    EXPECT_FALSE(isActionHeld(8));
    EXPECT_EQ(take(), (Calls{"reset level", "hud slide 0"}));
    gameClock->elapsed = 1400;
    pausePlay();
    EXPECT_EQ(playState, kPlayPaused);
    EXPECT_EQ(take(), (Calls{"pause time 1400"}));
    gameClock->elapsed = 5000;  // paused for 3600 ms
    press(8);
    resumePlay();
    EXPECT_EQ(playState, kPlayRunning);
    EXPECT_FALSE(isActionHeld(8));
    gameClock->elapsed = 5100;
    playStopwatch->update();
    EXPECT_EQ(playStopwatch->elapsed, 500);
    stopPlay();
    EXPECT_EQ(playState, kPlayStopped);
    EXPECT_EQ(playStopwatch->elapsed, 0);
    EXPECT_EQ(playStopwatch->state, GameClock::kReset);
    // The reset clears the time and the state but keeps the clock the stopwatch reads, so it can
    // be started again.
    EXPECT_EQ(playStopwatch->timeSource.get(), gameClock.get());
}

// World 4 changes to 0 only when the session world is -1 and no challenge runs; either condition
// alone leaves the selection as it was.
TEST_F(ScreenActionsTest, StopPlayLeavesTheTrainingLevelForWorldZero) {
    struct Case {
        std::int8_t session;
        std::int32_t challenge;
        std::int32_t world;
    } cases[] = {{-1, 0, 0}, {-1, 1, 4}, {2, 0, 4}};
    for (const Case& c : cases) {
        sessionWorld = c.session;
        ChallengeMode = c.challenge;
        selectedWorld = 4;
        stopPlay();
        EXPECT_EQ(selectedWorld, c.world) << int(c.session) << " " << c.challenge;
    }
}

// A message of -1 means none is shown. Under message 348 without the guide, the tick is skipped
// and the stopwatch is not updated either, so elapsed stays 0 although 300 ms went by. The level
// music is asked for in all four rows.
TEST_F(ScreenActionsTest, PlayTickStandsStillUnderAMessageUnlessTheGuideWasCaught) {
    struct Case {
        std::int32_t message;
        bool guide;
        Calls calls;
        std::int32_t elapsed;
    } cases[] = {
        {-1, false, {"level music", "tick"}, 300},
        {-1, true, {"level music", "tick"}, 300},
        {348, false, {"level music"}, 0},
        {348, true, {"level music", "tick"}, 300},
    };
    for (const Case& c : cases) {
        // A fresh stopwatch for each row, started at 100 and read at 400, so a tick that updates
        // it gives exactly 300.
        playStopwatch = GameClock::construct(gameClock.ref());
        gameClock->elapsed = 100;
        playStopwatch->start();
        gameClock->elapsed = 400;
        message = c.message;
        guideCaught = c.guide;
        playTickAction();
        EXPECT_EQ(take(), c.calls) << c.message << " " << c.guide;
        EXPECT_EQ(playStopwatch->elapsed, c.elapsed) << c.message << " " << c.guide;
    }
}

// The selection is an index into the four entries shown, not an entry's id. Entry 3 has no sound
// action, and 4 and -1 lie outside the list; all three must do nothing.
TEST_F(ScreenActionsTest, SettingsEntryActsOnlyOnSelectedSoundEntries) {
    struct Case {
        std::int32_t selected;
        Calls calls;
    } cases[] = {
        {0, {"apply sound"}}, {1, {"toggle music"}}, {2, {"toggle effects"}}, {3, {}}, {4, {}}, {-1, {}},
    };
    for (const Case& c : cases) {
        showList(31, {27, 28, 29, 30}, c.selected);
        applySettingsItem();
        EXPECT_EQ(take(), c.calls) << c.selected;
    }
}

// A tool of -1 means none is held and becomes tool 0, while tool 5 survives the second call. The
// log is compared in order, so moving a step inside beginLevel shows up here.
TEST_F(ScreenActionsTest, BeginLevelHandsTheFirstToolOnlyWhenNoneIsHeld) {
    escapedFlag = 1;
    tool = -1;
    beginLevel();
    EXPECT_EQ(tool, 0);
    EXPECT_EQ(escapedFlag, 0);
    EXPECT_EQ(take(), (Calls{"facing 2", "pose 8", "music choice 0", "music running 0", "world music", "hud 1"}));
    tool = 5;
    beginLevel();
    EXPECT_EQ(tool, 5);
}

// Action 5 steps forward and action 2 back; held together they cancel out, and action 1 is no
// sideways key. The tool action passes on its step even when it is 0, whereas the page action does
// nothing at all then.
TEST_F(ScreenActionsTest, SidewaysKeysStepToolsPagesAndClick) {
    struct Case {
        std::vector<std::int32_t> keys;
        std::int32_t step;
    } cases[] = {{{}, 0}, {{5}, 1}, {{2}, -1}, {{2, 5}, 0}, {{1}, 0}};
    for (const Case& c : cases) {
        // An ignored key stays held, so without this the keys of one row would leak into the next.
        actionsHeld = 0;
        for (std::int32_t k : c.keys) press(k);
        cycleToolAction();
        EXPECT_EQ(take(), (Calls{"tool " + std::to_string(c.step)}));

        pageIndex = 0;
        pendingEvent = -1;
        // Pressed again so that the page action sees the keys whatever the tool action did with
        // them.
        for (std::int32_t k : c.keys) press(k);
        flipInfoPage();
        // There are three pages and the index wraps: from page 0 a step of -1 gives (3 - 1) % 3 =
        // 2.
        EXPECT_EQ(pageIndex, (3 + c.step) % 3);
        // A page turned uses the key up; an ignored key stays held.
        EXPECT_EQ(pressedDirections(0) != 0, c.step == 0 && !c.keys.empty());
        EXPECT_EQ(pendingEvent, c.step != 0 ? 61 : -1);
        EXPECT_EQ(take(), c.step != 0 ? Calls{"effect 0"} : Calls{});
    }
    // Paused play turns the page without the click.
    playState = kPlayPaused;
    // The last row ignored its key and left the page at 0, so one step forward gives 1.
    press(5);
    flipInfoPage();
    EXPECT_EQ(pageIndex, 1);
    EXPECT_EQ(take(), Calls{});
}

// Entry 0 is selected in every row, so a lastSelection of 1 means the selection has moved. On
// screen 12 a single sideways key clicks too, while both keys together do not, and paused play
// silences both causes. In the calls column "select" marks rows that reach the refresh.
TEST_F(ScreenActionsTest, SelectionClicksAndRefreshesOnTheListsThatAskForIt) {
    struct Case {
        std::int32_t screen;
        std::int32_t lastSelection;
        std::int32_t state;
        std::vector<std::int32_t> keys;
        Calls calls;
    } cases[] = {
        {31, 0, kPlayStopped, {}, {}},
        {31, 1, kPlayStopped, {}, {"effect 0"}},
        {31, 1, kPlayPaused, {}, {}},
        {1, 1, kPlayStopped, {5}, {"select"}},
        {12, 1, kPlayStopped, {}, {"effect 0", "select"}},
        {12, 0, kPlayStopped, {2}, {"effect 0"}},
        {12, 0, kPlayStopped, {2, 5}, {}},
        {12, 0, kPlayPaused, {2}, {}},
    };
    for (const Case& c : cases) {
        showList(c.screen, {}, 0);
        listPanelLastSelection = c.lastSelection;
        playState = c.state;
        actionsHeld = 0;
        for (std::int32_t k : c.keys) press(k);
        screenChanging = 1;  // the refresh is reached but blocked
        clickOnSelectionChange();
        Calls calls = take();
        // The blocked refresh leaves nothing in the log, so "select" is taken out of the
        // expectation before comparing.
        Calls expected;
        for (const std::string& call : c.calls)
            if (call != "select") expected.push_back(call);
        EXPECT_EQ(calls, expected) << c.screen << " " << c.lastSelection;
    }
    // Lifted again so that the flag does not block what follows.
    screenChanging = 0;
    playState = kPlayRunning;
    clickUnlessPaused();
    playState = kPlayPaused;
    clickUnlessPaused();
    // Two calls but one click: the running one sounds, the paused one stays silent.
    EXPECT_EQ(take(), (Calls{"effect 0"}));
}

// The press or tap that closes the message must be used up with it, or play would go on with
// action 8 and the pointer still active.
TEST_F(ScreenActionsTest, ClosingTheMessageReleasesFireAndThePointer) {
    message = 162;
    pointerState = 2;
    press(8);
    closePlayMessage();
    EXPECT_EQ(message, -1);
    EXPECT_EQ(pointerState, 0);
    EXPECT_FALSE(isActionHeld(8));
}

TEST_F(ScreenActionsTest, MusicCuesKeepTheRunningFlag) {
    startTrack14();
    EXPECT_EQ(take(), (Calls{"music 14", "music running 1"}));
    // With one level played the rank music stays silent and the running flag is not touched; from
    // the second level the track starts.
    hintCounter = 1;
    playRankMusic();
    EXPECT_EQ(take(), Calls{});
    hintCounter = 2;
    playRankMusic();
    EXPECT_EQ(take(), (Calls{"music 25", "music running 1"}));
    sessionWorld = 2;
    returnToRunWorld();
    EXPECT_EQ(selectedWorld, 2);
    EXPECT_EQ(take(), (Calls{"menu music 1"}));
}

// An uncaught run raises the old state by one up to 3, and a caught run lowers it by one down to
// 0. The total adds up the class values, or is 0 when caught.
TEST_F(ScreenActionsTest, ComputeWorldStateByOutcome) {
    struct Case {
        std::int32_t challenge, state, caught, bonus;
        std::int32_t newState, total;
    } cases[] = {
        {0, 2, 0, 0, 3, 60},  // one up, the level's values counted
        {0, 3, 0, 0, 3, 60},  // never above 3
        {0, 0, 0, 1, 3, 60},  // the bonus gives 3 whatever the old state
        {0, 2, 1, 0, 1, 0},   // caught: one down, nothing counted
        {0, 0, 1, 0, 0, 0},   // never below 0
        {1, 3, 0, 0, 2, 60},  // challenge runs count as state 1
    };
    for (const Case& c : cases) {
        selectedWorld = 1;
        ChallengeMode = c.challenge;
        (*worldStates.get())[1] = c.state;
        caughtFlag = static_cast<std::int8_t>(c.caught);
        bonusTakenFlag = static_cast<std::int8_t>(c.bonus);
        // Values in classes 2 and 7 give 50 + 10 = 60; class 7 is the last, so a sum that stopped
        // short of it would show 50.
        for (std::int32_t k = 0; k < 8; ++k) (*classValues.get())[k] = k == 2 ? 50 : k == 7 ? 10 : 0;
        revealDone = 0;
        computeWorldState();
        EXPECT_EQ(resultWorldState, c.newState) << c.state << " " << c.caught << " " << c.bonus;
        EXPECT_EQ(resultTotal, c.total);
        EXPECT_EQ(revealDone, 1);
    }
}

// The session world takes resultWorldState and loses resultTotal from its value, stopping at 0:
// 1000 - 300 = 700, but 200 - 300 gives 0. Its bonus bit is 1 << 1 = 2 and is earned either by the
// value running out or by a full set of bonus objects.
TEST_F(ScreenActionsTest, CommitWorldStateStoresAgesAndEarnsTheBonus) {
    struct Case {
        std::int32_t value, total, caught;
        bool fullyCollected;
        std::int32_t value1, bonusBits;
        std::vector<std::int32_t> states;
    } cases[] = {
        {1000, 300, 0, false, 700, 0, {1, 3, 1, 2, 1}},  // the others age, none below 1
        {1000, 300, 1, false, 700, 0, {2, 3, 1, 3, 2}},  // caught: the others stay
        {200, 300, 0, false, 0, 2, {1, 3, 1, 2, 1}},     // the value runs out: bonus
        {1000, 300, 0, true, 700, 2, {1, 3, 1, 2, 1}},   // every level's bonus taken
    };
    for (const Case& c : cases) {
        // Bonus bits and collected objects last beyond a commit, so each row starts from a reset
        // campaign.
        resetCampaign();
        // World 1 is the session world and goes from 0 to 3. The others drop by one but not below
        // 1, so 2, 1, 3, 2 become 1, 1, 2, 1.
        const std::int32_t before[] = {2, 0, 1, 3, 2};
        for (std::int32_t w = 0; w < 5; ++w) (*worldStates.get())[w] = before[w];
        sessionWorld = 1;
        (*worldValues.get())[1] = c.value;
        resultTotal = c.total;
        resultWorldState = 3;
        caughtFlag = static_cast<std::int8_t>(c.caught);
        if (c.fullyCollected)
            for (std::int32_t l = 0; l < 3; ++l) setObjectCollected(1, l, kBonusObject);
        commitWorldState();
        EXPECT_EQ((*worldValues.get())[1], c.value1);
        EXPECT_EQ(worldBonusBits, c.bonusBits);
        std::vector<std::int32_t> states;
        for (std::int32_t w = 0; w < 5; ++w) states.push_back((*worldStates.get())[w]);
        EXPECT_EQ(states, c.states) << c.value << " " << c.caught;
    }
}

// The session world is used as an index, so values outside 0 to 4 must be turned away before any
// array is written: -1 for the training level, 5 just past the end, and -128 as the lowest an int8
// holds.
TEST_F(ScreenActionsTest, CommitWorldStateNamesNoWorldOutsideTheFive) {
    for (std::int8_t w : {std::int8_t{-1}, std::int8_t{5}, std::int8_t{-128}}) {
        resetCampaign();
        sessionWorld = w;
        resultWorldState = 3;
        // A total this large would bring any world's value down to 0, so a stray write could not
        // go unnoticed.
        resultTotal = 1 << 30;
        commitWorldState();
        for (std::int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ((*worldStates.get())[i], 1) << int(w);
            EXPECT_EQ((*worldValues.get())[i], 1000 * (i + 1));
        }
        EXPECT_EQ(worldBonusBits, 0);
    }
}

// What a finished level books depends on the mode, the session world and whether the player was
// caught. A session world of -1 stops everything, even with the bonus taken, while a challenge
// still checks the unlocks but opens no level.
TEST_F(ScreenActionsTest, RecordLevelOutcomeByMode) {
    struct Case {
        std::int32_t challenge;
        std::int8_t session;
        std::int32_t caught, bonus;
        std::int32_t openLevels;
        bool extraTool, unlocksChecked;
    } cases[] = {
        {0, -1, 0, 1, 0, false, false},  // the training level books nothing
        {0, 2, 0, 0, 1, false, true},
        {0, 2, 1, 0, 0, false, true},   // caught: no level opens
        {0, 4, 0, 1, 0, true, true},    // the training world's bonus
        {1, 2, 0, 1, 0, false, true},   // challenge: only the unlocks
    };
    for (const Case& c : cases) {
        resetCampaign();
        resetProgress();
        // Starts empty so that a bit set afterwards proves the unlock check ran.
        allowedToolMask = 0;
        campaignTotal = 10000;  // enough for tool 2 whenever the unlocks are checked
        ChallengeMode = c.challenge;
        sessionWorld = c.session;
        sessionLevel = 0;
        caughtFlag = static_cast<std::int8_t>(c.caught);
        bonusTakenFlag = static_cast<std::int8_t>(c.bonus);
        extraToolFlag = false;
        recordLevelOutcome();
        // Level counters are compared for worlds 0 to 3 only; for sessions -1 and 4 the two flags
        // below carry the check.
        if (c.session >= 0 && c.session < 4) {
            EXPECT_EQ((*worldLevelCounters.get())[c.session], c.openLevels) << c.challenge << " " << int(c.session);
        }
        EXPECT_EQ(extraToolFlag, c.extraTool);
        EXPECT_EQ(allowedToolMask != 0, c.unlocksChecked) << c.challenge << " " << int(c.session);
    }
}

// Flag bit 0 covers all the awards in newToolMask, and a call removes one award. Awards 1010
// therefore take two calls: the first leaves 1000 with the flag still set, the second clears both.
// Without bit 0, the lowest of bits 1 to 4 goes.
TEST_F(ScreenActionsTest, DismissNoticeTakesTheLowestFirst) {
    struct Case {
        std::int32_t flags, awards;
        std::int32_t flagsAfter, awardsAfter;
    } cases[] = {
        {0b1, 0b1010, 0b1, 0b1000},   // one award of two
        {0b1, 0b1000, 0b0, 0b0},      // the last award clears bit 0
        {0b1, 0b0, 0b0, 0b0},         // bit 0 without awards
        {0b10100, 0, 0b10000, 0},     // bits 1..4: the lowest
        {0b100000, 0, 0b100000, 0},   // none of bits 0..4: nothing
    };
    for (const Case& c : cases) {
        toolUnlockFlags = c.flags;
        newToolMask = c.awards;
        dismissNotice();
        EXPECT_EQ(toolUnlockFlags, c.flagsAfter) << c.flags << " " << c.awards;
        EXPECT_EQ(newToolMask, c.awardsAfter);
    }
}

// Lower numbers are better ranks, and a total must be above a threshold to reach its rank: 600
// gives rank 3 but exactly 500 gives 4. A worse result never replaces a better one, so 500 leaves
// rank 2 alone, while kNoRank gives way even to rank 4.
TEST_F(ScreenActionsTest, BestRankFollowsTheTotalAndKeepsTheBest) {
    struct Case {
        std::int32_t total, rankBefore, rankAfter;
    } cases[] = {{5001, kNoRank, 0}, {2500, kNoRank, 1}, {600, 3, 3}, {500, kNoRank, 4}, {500, 2, 2}, {1500, 4, 2}};
    for (const Case& c : cases) {
        campaignTotal = c.total;
        bestRank = c.rankBefore;
        updateBestRank();
        EXPECT_EQ(bestRank, c.rankAfter) << c.total << " " << c.rankBefore;
    }
}

TEST_F(ScreenActionsTest, CampaignChoices) {
    struct Case {
        const char* name;
        std::function<void()> action;
        std::int32_t world, level, challenge;
        std::int32_t session;
    } cases[] = {
        {"new game", startNewGame, 4, 0, 0, -1},
        {"training", selectTrainingWorld, 4, 0, 0, -1},
        {"challenge", startChallenge, 0, 0, 1, 3},
    };
    for (const Case& c : cases) {
        // Every static starts at a value that differs from most expected results, so an action
        // that forgets to set one is caught. The challenge is the one choice that leaves the
        // session world at 3.
        selectedWorld = 2;
        selectedLevel = 2;
        selectedGoal = 2;
        ChallengeMode = 1;
        sessionWorld = 3;
        c.action();
        EXPECT_EQ(selectedWorld, c.world) << c.name;
        EXPECT_EQ(selectedLevel, c.level) << c.name;
        EXPECT_EQ(ChallengeMode, c.challenge) << c.name;
        EXPECT_EQ(sessionWorld, c.session) << c.name;
    }
    // Checked after the loop, so these lines describe the challenge, which ran last.
    EXPECT_EQ(selectedGoal, 0);
    EXPECT_EQ(challengeTarget, 120);  // row 0: 40 of kind 2
    EXPECT_TRUE(isTrainingLevel() == false);

    // World 0 comes up only when exactly one level has been played; 0 and 2 both give world 4. The
    // session world follows the selection.
    for (auto [played, world] : {std::pair{1, 0}, std::pair{0, 4}, std::pair{2, 4}}) {
        hintCounter = played;
        selectedLevel = 2;
        chooseFirstLevel();
        EXPECT_EQ(selectedWorld, world) << played;
        EXPECT_EQ(selectedLevel, 0);
        EXPECT_EQ(sessionWorld, world);
    }
}

// Starts from a used campaign in challenge mode, so the new game has to undo the mode, the count
// and the stage. The stage goes to 1, not 0.
TEST_F(ScreenActionsTest, NewGameStartsAtTheTrainingLevel) {
    ChallengeMode = 1;
    hintCounter = 5;
    campaignStage = 3;
    startNewGame();
    EXPECT_TRUE(isTrainingLevel());
    EXPECT_EQ(hintCounter, 0);
    EXPECT_EQ(campaignStage, 1);
}

TEST_F(ScreenActionsTest, LevelResultAndScoreBookkeeping) {
    for (std::int32_t challenge : {0, 1}) {
        ChallengeMode = challenge;
        tallyTotal = 70;
        levelDoneFlag = 1;
        clearLevelResult();
        // A challenge keeps its tally when the level result is cleared; the campaign starts again
        // from 0. The done flag is cleared in both.
        EXPECT_EQ(tallyTotal, challenge ? 70 : 0);
        EXPECT_EQ(levelDoneFlag, 0);
    }
    hintCounter = 3;
    campaignTotal = 100;
    tallyTotal = 45;
    countLevelScore();
    EXPECT_EQ(hintCounter, 4);
    EXPECT_EQ(campaignTotal, 145);
}

// The class and the two animation counters reset to -1, meaning none, because 0 is a valid class
// and a valid frame.
TEST_F(ScreenActionsTest, TallyResetsAndRunsToItsEnd) {
    tallyShownValue = 9;
    tallyTotal = 9;
    tallyClass = 4;
    tallyStepType = 3;
    playFrame = 7;
    animFrame = animLength = 3;
    resetTally();
    EXPECT_EQ(tallyShownValue, 0);
    EXPECT_EQ(tallyTotal, 0);
    EXPECT_EQ(tallyClass, -1);
    EXPECT_EQ(tallyStepType, 0);
    EXPECT_EQ(playFrame, 0);
    EXPECT_EQ(animFrame, -1);
    EXPECT_EQ(animLength, -1);

    // An empty hook takes the sounds the tally may queue on its way.
    gameHooks().sound.queueEffect = [](std::int32_t) {};
    (*classCounts.get())[0] = 3;
    (*classValues.get())[0] = 30;
    sessionWorld = 1;
    // One call must reach the same end as watching the steps: the 30 for the three pieces is
    // banked, the step is marked finished and the done event is posted.
    finishTally();
    EXPECT_EQ(tallyStepType, kTallyFinished);
    EXPECT_EQ(pendingEvent, kTallyDoneEvent);
    EXPECT_EQ(tallyTotal, 30);
}

TEST_F(ScreenActionsTest, SmallMenuChores) {
    pageIndex = 2;
    resetPageIndex();
    EXPECT_EQ(pageIndex, 0);

    splashLeft = 0;
    splashImage = Ref<Image>(Image::createMutableImage(2, 2));
    startListSlideIn();
    EXPECT_EQ(splashLeft, 1);
    // Starting the slide also lets go of the splash image, so the list does not keep it in memory.
    EXPECT_FALSE(splashImage);

    campaignStage = 0;
    startCampaignStage();
    EXPECT_EQ(campaignStage, 1);
    // No world bonus is earned yet, so the stage must stay at 1; with bits 0 to 3 all set the same
    // call moves it to 3.
    markGameCompleted();
    EXPECT_EQ(campaignStage, 1);
    worldBonusBits = 0b1111;
    markGameCompleted();
    EXPECT_EQ(campaignStage, 3);

    // The list's cursor is set to the index of the language in use, so the list opens on it.
    language = 3;
    currentScreen = 36;
    selectCurrentLanguage();
    EXPECT_EQ(languageListSelection, 3);
}

}  // namespace
}  // namespace gild::test
