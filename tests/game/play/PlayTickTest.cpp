/*
 * Drives the play rules tick by tick without a screen, setting shared globals by hand and reading
 * back what a tick leaves in them. Most tests first start a small room, which queues a popup and
 * readies a tool, then arrange a clock, flag or tool state and call playTick. The two popup queue
 * tests need no level and call pushPopup and servicePopups directly. Since the state is global, a
 * test that runs several cases sets the fixture up again for each.
 */
#include <gtest/gtest.h>

#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/Tools.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

const std::vector<std::string> kRoom = {
    "#######",
    "#.....#",
    "#.P...#",
    "#.....#",
    "##### #",
};

class PlayTickTest : public RulesTest {
protected:
    void startRoom(bool challenge = false) { startLevel(chunkFromRows(kRoom), 0, 0, challenge); }
    // Lists the waiting popups oldest first without removing them. The queue is a ring, so the
    // index wraps: with the head on the last slot, the second entry is read from slot 0.
    std::vector<std::int32_t> queued() {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < popupCount; ++i) {
            out.push_back((*popupValues.get())[(popupHead + i) % kPopupSlots]);
        }
        return out;
    }
    // The popup painter's part: the drop text runs its frames, then reports it is done.
    void finishDropText() { play.dropTextFrame = -1; }
};

TEST_F(PlayTickTest, FullPopupQueueDropsItsOldestAndKeepsFour) {
    for (std::int32_t id : {1, 2, 3, 4}) pushPopup(1, id);
    EXPECT_EQ(queued(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    pushPopup(1, 5);
    EXPECT_EQ(popupCount, 4);
    EXPECT_EQ(queued(), (std::vector<std::int32_t>{2, 3, 4, 5}));
    pushPopup(1, 6);
    EXPECT_EQ(queued(), (std::vector<std::int32_t>{3, 4, 5, 6}));
}

// Taking a finished popup down and showing the next are separate steps. After 161 ends, one
// servicePopups call only clears shownPopup to -1, and it takes another call to bring up 162.
TEST_F(PlayTickTest, PopupsShowOneAfterAnother) {
    pushPopup(1, 161);
    pushPopup(1, 162);
    servicePopups();
    EXPECT_EQ(shownPopup, 161);
    EXPECT_EQ(play.dropTextDuration, 33);
    EXPECT_EQ(play.dropTextFrame, 0);
    servicePopups();  // still running
    EXPECT_EQ(shownPopup, 161);
    finishDropText();
    servicePopups();
    EXPECT_EQ(shownPopup, -1);
    servicePopups();
    EXPECT_EQ(shownPopup, 162);
    finishDropText();
    servicePopups();
    EXPECT_EQ(popupCount, 0);
    // With one entry left the head stays; the next push lands behind it.
    pushPopup(1, 163);
    servicePopups();
    EXPECT_EQ(shownPopup, 163);
}

TEST_F(PlayTickTest, RegularLevelStartsWithItsPopupAndAReadyTool) {
    startRoom();
    EXPECT_EQ(queued(), std::vector<std::int32_t>{161});
    ASSERT_GE(level.toolSlot, 0);
    EXPECT_EQ(objState(level.toolSlot), 0);
    EXPECT_EQ(objParam(level.toolSlot), level.playerSlot);
    EXPECT_EQ(player.walkSpeed, 18350);
}

// While the tool is in use, ten ticks move playTicks from 100 to 110 but playFrame only to 105.
// Once the tool is cooling, the next tick brings playFrame level with playTicks again, so it jumps
// from 105 to 111.
TEST_F(PlayTickTest, SlowTimeAdvancesThePlayFrameEveryOtherTick) {
    startRoom();
    play.selectedTool = kToolSlowTime;
    play.playTicks = 100;
    playFrame = 100;
    objState(level.toolSlot) = kToolInUse;
    objStateStart(level.toolSlot) = 100;
    for (int i = 0; i < 10; ++i) playTick();
    EXPECT_EQ(play.playTicks, 110);
    EXPECT_EQ(playFrame, 105);
    objState(level.toolSlot) = kToolCooling;
    playTick();
    EXPECT_EQ(playFrame, 111);
}

TEST_F(PlayTickTest, CountdownRunsOutOnce) {
    startRoom();
    levelClock = 1;
    // Emptied so that the exact comparison below sees only the effects of the time-up tick.
    neighbourLog.effects.clear();
    playTick();
    EXPECT_EQ(levelClock, 0);
    EXPECT_TRUE(play.timeUp);
    EXPECT_EQ(queued().back(), 164);
    EXPECT_EQ(play.playMessage, 365);  // one-shot message 4
    EXPECT_EQ(neighbourLog.effects, std::vector<std::int32_t>{8});
    EXPECT_TRUE(isGoalMet());
    play.playMessage = -1;
    playTick();
    EXPECT_EQ(levelClock, 0);
    EXPECT_EQ(neighbourLog.effects.size(), 1u);
    // Message 4 stays shown once per campaign.
    startRoom();
    levelClock = 1;
    playTick();
    EXPECT_EQ(play.playMessage, -1);
}

// A countdown set to 0 from outside (the number code) meets the goal at once; the time-up step of
// the clock never runs for it, because the clock stops below 1.
TEST_F(PlayTickTest, CountdownSetToZeroMeetsTheGoalWithoutTheTimeUpStep) {
    startRoom();
    levelClock = 0;
    // Taken after the start because a regular level has already queued its own popup.
    const std::int32_t before = popupCount;
    playTick();
    EXPECT_TRUE(isGoalMet());
    EXPECT_FALSE(play.timeUp);
    EXPECT_EQ(popupCount, before);
}

TEST_F(PlayTickTest, ChallengeClockHoldsThenCountsUp) {
    startRoom(true);
    holdCounter = 3;
    const std::int32_t start = levelClock;
    // Three ticks use up the hold of 3 while the clock stands; the fourth is the first to count.
    for (int i = 0; i < 3; ++i) playTick();
    EXPECT_EQ(levelClock, start);
    EXPECT_EQ(holdCounter, 0);
    playTick();
    EXPECT_EQ(levelClock, start + 1);
}

TEST_F(PlayTickTest, ClockStandsForEveryStopReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"ghost code", [] { play.guardsIgnorePlayer = true; }},
        {"left the map", [] { escapedFlag = 1; }},
        {"caught", [] { caughtFlag = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, so it is called here to keep one case's flags
        // out of the next.
        SetUp();
        startRoom();
        c.arrange();
        playTick();
        EXPECT_EQ(levelClock, kCountdownStart);
    }
}

TEST_F(PlayTickTest, LevelEndWaitsLongerWhenNotEscaped) {
    for (bool escaped : {true, false}) {
        SetUp();
        startRoom();
        levelEndFrame = playFrame;
        escapedFlag = escaped ? 1 : 0;
        const std::int32_t wait = escaped ? 64 : 90;
        // The wait itself must pass without an event: an escape ends the level on tick 65,
        // anything else on tick 91.
        for (std::int32_t i = 0; i < wait; ++i) playTick();
        EXPECT_EQ(pendingEvent, -1);
        playTick();
        EXPECT_EQ(pendingEvent, 64) << (escaped ? "escaped" : "caught");  // the level has ended
    }
}

TEST_F(PlayTickTest, FirstHintComesAtFrameTwentyOfARegularLevel) {
    startRoom();
    // Twenty ticks leave the message empty; the hint appears during the twenty-first.
    for (int i = 0; i < 20; ++i) playTick();
    EXPECT_EQ(play.playMessage, -1);
    playTick();
    EXPECT_EQ(play.playMessage, 362);
}

TEST_F(PlayTickTest, PickUpGate) {
    startRoom();
    EXPECT_TRUE(canPickUp());
    play.pickupBlock = true;
    EXPECT_FALSE(canPickUp());
    // Each block is lifted before the next is set, so every refusal has a single cause.
    play.pickupBlock = false;
    play.timeUp = true;
    EXPECT_FALSE(canPickUp());
    play.timeUp = false;
    play.selectedTool = kToolDisguise;
    objState(level.toolSlot) = kToolInUse;
    EXPECT_FALSE(canPickUp());
}

}  // namespace
}  // namespace gild
