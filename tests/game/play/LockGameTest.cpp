/*
 * Plays the lock-picking game on a three-by-three level whose single door, object 0, has a lock of
 * level 2. A press is one bit in actionsHeld; pickPin judges it against the current pin phase, and
 * lockTick advances the phase, handles the press and ends the game by putting lockGameState at -1.
 * The tests share global game state, so SetUp rebuilds the view and the level and sets
 * lockGameState back to 0 before each one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "game/frame/KeyInput.h"
#include "game/play/LockGame.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "tests/game/play/LevelSource.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

class LockGameTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        playView = PlayView{};
        ASSERT_TRUE(test::loadChunk(test::compileLevel("level l\nplane code\nf#f\nfdf\nfDf\n" + test::codeLegend() +
                                                       "plane object\n...\n...\n.t.\nplane marker\n...\n...\nP..\n"
                                                       "legend marker\nP 1\nend\n"),
                                    test::regularRun()));
        lockGameState = 0;
    }
    void fire(bool held) { actionsHeld = held ? std::int64_t{1} << 8 : 0; }
};

TEST_F(LockGameTest, APressSetsThePinOnlyWhileItIsHigh) {
    struct Case {
        std::int32_t phase;
        bool set;
    };
    // Both edges of the window are probed: 3 and 13 miss while 4 and 12 still count. -2 stands for
    // a press during the wait before the rise.
    for (const Case& c : {Case{3, false}, Case{4, true}, Case{8, true}, Case{12, true}, Case{13, false}, Case{-2, false}}) {
        lockGameState = 0;
        lockGame = LockGame{3, 0, c.phase, 2, 0};
        fire(true);
        pickPin();
        EXPECT_EQ(lockGame.pinsSet, c.set ? 1 : 0) << "phase " << c.phase;
        EXPECT_EQ(lockGame.lockFeedback, c.set ? 1 : -13) << "phase " << c.phase;
        if (c.set) {
            EXPECT_GE(lockGame.pinDelay, 2);
            // A set pin hands over to a new wait of four phases per unit of delay, so a delay of 2
            // restarts the phase at -8.
            EXPECT_EQ(lockGame.pinPhase, -4 * lockGame.pinDelay);
        } else {
            EXPECT_EQ(lockGame.pinDelay, -1);
        }
        EXPECT_EQ(actionsHeld, 0) << "a press counts once";
    }
}

TEST_F(LockGameTest, TimedPressesOpenTheDoorAndClearItsLock) {
    ASSERT_EQ(lockLevelOf(0), 2);
    // One pin more than the lock level: 2 + 1 gives the three pins expected below.
    startLockGame(lockLevelOf(0) + 1);
    std::int32_t ticks = 0;
    std::int32_t lastSet = -1;
    while (lockGameState != -1 && ticks < 400) {
        fire(lockGame.pinPhase == 7);  // the tick moves it to 8, the top of the rise
        std::int32_t before = lockGame.pinsSet;
        lockTick();
        if (lockGame.pinsSet != before) lastSet = ticks;
        ++ticks;
    }
    EXPECT_EQ(lockGame.pinsSet, 3);
    EXPECT_TRUE(isObjectStateSet(0));
    EXPECT_EQ(lockLevelOf(0), 0);
    EXPECT_EQ(neighbourLog.effects, (std::vector<std::int32_t>{10, 10, 11}));
    // The counter is raised after every tick, so ticks - 1 is the index of the closing tick. With
    // the last pin set on tick 50 and the close on tick 57, the loop leaves ticks at 58, and 58 -
    // 1 - 50 is 7.
    EXPECT_EQ(ticks - 1 - lastSet, 7) << "closes seven frames after the last pin";
}

TEST_F(LockGameTest, AMissClosesTheGameOnTheThirteenthFrame) {
    for (bool training : {false, true}) {
        level.run.training = training;
        play.playMessage = -1;
        // The first pass leaves the state at -1, so the training pass has to put it back.
        lockGameState = 0;
        startLockGame(2);
        fire(true);
        lockTick();  // the pin is still waiting: a miss
        ASSERT_EQ(lockGame.lockFeedback, -13);
        fire(false);
        for (int i = 0; i < 12; ++i) lockTick();
        EXPECT_EQ(lockGameState, 0);
        lockTick();
        EXPECT_EQ(lockGameState, -1);
        EXPECT_FALSE(isObjectStateSet(0));
        EXPECT_EQ(play.playMessage, training ? 342 : -1);
        if (training) {
            EXPECT_EQ(play.TutorialState, 6);
        }
    }
}

TEST_F(LockGameTest, AnUnpressedPinCyclesWithANewDelay) {
    startLockGame(2);
    EXPECT_GE(lockGame.pinPhase, -20);
    EXPECT_LE(lockGame.pinPhase, -8);
    fire(false);
    std::int32_t ticks = 0;
    // The longest wait starts at -20 and needs 36 ticks to reach 16 at one phase a tick, so 40 is
    // enough and still ends a stuck loop.
    while (lockGame.pinPhase != 16 && ticks < 40) {
        lockTick();
        ++ticks;
    }
    ASSERT_EQ(lockGame.pinPhase, 16);
    lockTick();  // past the fall: a new wait
    EXPECT_EQ(lockGame.pinsSet, 0);
    EXPECT_GE(lockGame.pinPhase, -20);
    EXPECT_LE(lockGame.pinPhase, -8);
    EXPECT_EQ(lockGame.pinPhase % 4, 0);
}

TEST(LockGameMathTest, DelaysAndLifts) {
    initGameStatics();  // the lift's jiggle reads the sine table
    for (std::int32_t ms = 0; ms < 5000; ms += 37) {
        std::int32_t d = pinDelayFromClock(ms);
        EXPECT_GE(d, 2);
        EXPECT_LE(d, 5);
    }
    // The lift peaks at phase 8 and is equal at 4 and 12, the two ends of the window in which a
    // press sets the pin.
    const std::int32_t lifts[][2] = {{0, 0}, {1, 9}, {2, 19}, {4, 49}, {6, 56}, {8, 61}, {12, 49}, {16, 0}, {-1, 3}, {-2, 0}, {-4, 0}};
    for (const auto& l : lifts) EXPECT_EQ(pinLift(l[0]), l[1]) << "phase " << l[0];
}

}  // namespace
}  // namespace gild
