/*
 * Runs the training level's script, a chain of numbered states that show messages, hints and tips
 * and move on when the player or the guide has done something. Tests enter a state directly,
 * arrange the condition for leaving it and run play ticks, then compare the state and its texts,
 * where -1 stands for no text. A level must be started before a state is entered, and an open
 * message holds the script until closeMessage is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/frame/GameplayStatics.h"
#include "game/play/ActorRoutines.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

const std::vector<std::string> kTrainingRoom = {
    "##########",
    "#........#",
    "#.P......#",
    "#........#",
    "######## #",
};

class TutorialTest : public RulesTest {
protected:
    void startTraining() { startLevel(chunkFromRows(kTrainingRoom), 4, 0, false, true); }
    // Runs play ticks as the play screen does: none while a message is open.
    void ticks(std::int32_t n) {
        // The count is of passes, not of ticks played: once a message opens, the remaining passes
        // do nothing unless the guide has caught the player. A test may thus ask for more ticks
        // than the message needs without running past it.
        for (std::int32_t i = 0; i < n; ++i) {
            if (play.playMessage == -1 || play.guideCaught) playTick();
        }
    }
    void closeMessage() { showMessage(-1); }
};

TEST_F(TutorialTest, TrainingStartsWithoutAToolAndWithTheWorldMusic) {
    startTraining();
    EXPECT_EQ(level.toolSlot, -1);
    EXPECT_EQ(play.selectedTool, -1);
    EXPECT_EQ(play.TutorialState, 0);
    EXPECT_EQ(neighbourLog.worldMusic, 1);
    EXPECT_EQ(popupCount, 0);
    EXPECT_FALSE(canPickUp());  // not before the second state
}

// Each row: the state, what arranges its exit, and the state it leads to with the texts it shows.
TEST_F(TutorialTest, StatesFollowTheScript) {
    struct Case {
        const char* name;
        std::int32_t state;
        // Called after the state is entered, so that nothing done on entry can undo the condition
        // it sets.
        std::function<void()> arrange;
        std::int32_t ticksToRun;
        std::int32_t next;
        std::int32_t message, hint, tip;
    };
    const std::vector<Case> cases = {
        {"0: first message at 15, then the second", 0, [] {}, 16, 0, 338, -1, 354},
        {"1: quiet leads to 2 with its hint", 1, [] {}, 1, 2, -1, 349, -1},
        {"2: twenty pick-ups in the room", 2, [] { play.tutorialCount = 20; }, 1, 3, -1, -1, -1},
        {"3: message at 5", 3, [] {}, 5, 3, 340, -1, -1},
        {"5: door 1 open leads to 7", 5, [] { setObjectState(1); }, 1, 7, -1, -1, -1},
        {"6: back to 5 when quiet", 6, [] {}, 1, 5, -1, -1, -1},
        {"10: message at 25", 10, [] {}, 25, 10, 345, -1, -1},
        {"11: hint and tip at 5", 11, [] {}, 5, 11, -1, 351, 358},
        {"11: the tool used leads to 12", 11, [] { play.tutorialToolStarted = true; }, 6, 12, -1, 352, 359},
        {"12: aimed leads to 13", 12, [] { play.tutorialToolAimed = true; }, 11, 13, -1, -1, 360},
        {"13: ended leads to 14", 13, [] { play.tutorialToolEnded = true; }, 11, 14, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so statics and level are made again for each row; flags
        // such as tutorialToolStarted would otherwise reach the next one.
        SetUp();
        startTraining();
        enterTutorialState(c.state);
        c.arrange();
        ticks(c.ticksToRun);
        EXPECT_EQ(play.TutorialState, c.next);
        EXPECT_EQ(play.playMessage, c.message);
        EXPECT_EQ(play.hintText, c.hint);
        EXPECT_EQ(play.tutorialTip, c.tip);
    }
}

TEST_F(TutorialTest, ClosingTheSecondMessageStartsThePickUps) {
    startTraining();
    ticks(16);
    ASSERT_EQ(play.playMessage, 338);
    closeMessage();
    // Closing a message does not change the state by itself. The next tick finds no message open
    // and moves the script on, so each step here takes a close and then a tick.
    ticks(1);
    EXPECT_EQ(play.TutorialState, 1);
    EXPECT_EQ(play.playMessage, 339);
    closeMessage();
    ticks(1);
    EXPECT_EQ(play.TutorialState, 2);
    EXPECT_TRUE(canPickUp());
}

// Ending a tool use does nothing in the training level before the step that teaches it.
TEST_F(TutorialTest, StopToolUseWaitsForItsStep) {
    startTraining();
    enterTutorialState(9);
    // Moves the start of the state six frames into the past, so that its waiting time is over and
    // a single tick is enough.
    play.tutorialFrame = playFrame - 6;
    ticks(1);  // the guide hands over the tool
    // Training starts with slot -1, and the lines below use the slot as an index, so the test must
    // stop here if no tool was handed over.
    ASSERT_GE(level.toolSlot, 0);
    EXPECT_EQ(play.selectedTool, kToolLook);
    EXPECT_EQ(play.TutorialState, 10);
    // The use is set up by hand, state and look mode together, so that the same running use can be
    // tried in state 12, where stopping is ignored, and in state 13, where it works.
    objState(level.toolSlot) = kToolInUse;
    play.lookMode = true;
    enterTutorialState(12);
    stopToolUse();
    EXPECT_TRUE(play.lookMode);
    EXPECT_EQ(objState(level.toolSlot), kToolInUse);
    enterTutorialState(13);
    stopToolUse();
    EXPECT_FALSE(play.lookMode);
    EXPECT_TRUE(play.tutorialToolEnded);
    EXPECT_EQ(objState(level.toolSlot), kToolCooling);
}

TEST_F(TutorialTest, GuideWalksOpensTheFirstDoorAndHandsOver) {
    startTraining();
    std::int32_t guide = -1;
    for (std::int32_t s = 0; s < kObjectSlots; ++s) {
        if (objectType(s) == kTypeGuide) guide = s;
    }
    ASSERT_GE(guide, 0);
    const std::int32_t x = objX(guide);
    // The player is moved before the walk begins, since the expected distance allows for no halt
    // on the way.
    objX(level.playerSlot) = toFixed16(8);  // out of the guide's way
    objY(level.playerSlot) = toFixed16(1) + 0x8000;
    enterTutorialState(4);
    ticks(67);
    EXPECT_EQ(play.TutorialState, 5);
    EXPECT_TRUE(isObjectStateSet(0));
    // The guide moves 9830 / 65536, about 0.15 of a cell, in one step. The net shift is 33 + 12 =
    // 45 steps, or roughly 6.75 cells, so the other 22 of the 67 ticks add no distance.
    EXPECT_EQ(objX(guide), x + (33 + 12) * 9830);
    // The sound must be logged once for the whole walk, not again on each tick after the door has
    // opened.
    EXPECT_EQ(std::count(neighbourLog.effects.begin(), neighbourLog.effects.end(), 12), 1);
}

}  // namespace
}  // namespace gild
