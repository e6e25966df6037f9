/*
 * Checks how the player object behaves when the rules run tick by tick without a screen. The tests
 * build a small map from text rows, load it with startLevel, set the held keys with holdActions
 * and call playTick, then read the shared globals that the rules write. The coin and bonus tests
 * skip the tick and call the pickup routine directly. Tests with two variants call SetUp before
 * each one, since those globals outlive a level.
 */
#include <gtest/gtest.h>

#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/ActorRoutines.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/Player.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/TileMap.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

constexpr std::int32_t kRightAction = 5;
constexpr std::int32_t kLeftAction = 2;

class PlayerTest : public RulesTest {
protected:
    std::int32_t px() { return objX(level.playerSlot); }
};

TEST_F(PlayerTest, ReleasedKeysStopThePlayerAndTheWalkWindsDown) {
    startLevel(chunkFromRows({"##########", "#P.......#", "######## #"}));
    holdActions({kRightAction});
    for (int i = 0; i < 3; ++i) playTick();
    EXPECT_EQ(player.playerSpeed, 18350);
    EXPECT_EQ(objState(level.playerSlot), 1);
    holdActions({});
    const std::int32_t x = px();
    // The loss grows by 2048 a tick: 18350 - 2048 = 16302, - 4096 = 12206, - 6144 = 6062, and the
    // next 8192 would pass zero, so the speed ends at 0. With no key held the leftover speed moves
    // nothing, so x stays put.
    const std::int32_t speeds[] = {18350, 16302, 12206, 6062, 0};
    for (std::int32_t expected : speeds) {
        playTick();
        EXPECT_EQ(player.playerSpeed, expected);
        EXPECT_EQ(px(), x);
    }
    EXPECT_EQ(objState(level.playerSlot), 0);
}

TEST_F(PlayerTest, WalkingOffTheMapEndsTheLevelAsEscaped) {
    startLevel(chunkFromRows({"######", "#P....", "######"}));
    holdActions({kRightAction});
    // The middle row is open at the right edge. The limit of 40 ticks turns a player who never
    // gets out into a failed assertion instead of an endless loop.
    for (int i = 0; i < 40 && !(escapedFlag != 0); ++i) playTick();
    ASSERT_TRUE((escapedFlag != 0));
    EXPECT_EQ(levelEndFrame, playFrame);
    const std::int32_t x = px();
    playTick();
    EXPECT_EQ(px(), x);  // the player is no longer updated
}

TEST_F(PlayerTest, WalkingIntoAGuardIsCaughtUnlessTheGuardsIgnoreThePlayer) {
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost ? "ghost" : "normal");
        SetUp();
        startLevel(chunkFromRows({"##########", "#P..G....#", "#........#", "######## #"}));
        // Set after SetUp, which replaces play with a fresh PlayRules and would wipe it.
        play.guardsIgnorePlayer = ghost;
        holdActions({kRightAction});
        for (int i = 0; i < 60 && !caughtFlag; ++i) playTick();
        EXPECT_EQ(caughtFlag != 0, !ghost);
        EXPECT_EQ(levelEndFrame != -1, !ghost);
    }
}

TEST_F(PlayerTest, CoinStackEmptiesOneCoinPerContact) {
    startLevel(chunkFromRows({"######", "#P...#", "#### #"}));
    // The parameter 3 stands for four coins: three contacts keep the object and the fourth frees
    // its slot. Each coin adds 100 to count 0, hence 400. The later stack with parameter 2 goes
    // whole in one call and adds 300.
    const std::int32_t coin = spawnObject(kTypeCoin, toFixed16(3), toFixed16(2), 0, 0, 3, 0);
    for (int i = 0; i < 3; ++i) {
        collectCoin(coin, false);
        EXPECT_EQ(objectType(coin), kTypeCoin);
    }
    collectCoin(coin, false);
    EXPECT_EQ(objectType(coin), kFreeSlot);
    EXPECT_EQ((*classCounts.get())[0], 4 * 100);
    const std::int32_t stack = spawnObject(kTypeCoin, toFixed16(3), toFixed16(2), 0, 0, 2, 0);
    collectCoin(stack, true);
    EXPECT_EQ(objectType(stack), kFreeSlot);
    EXPECT_EQ((*classCounts.get())[0], 7 * 100);
}

TEST_F(PlayerTest, BonusIsTakenOnceAndEndsOnlyTheTrainingLevel) {
    for (bool training : {false, true}) {
        SCOPED_TRACE(training ? "training" : "regular");
        SetUp();
        startLevel(chunkFromRows({"######", "#P.b.#", "#### #"}), 0, 0, false, training);
        if (training) {
            // The training level has no bonus spawned by the loader; one is placed for the test.
            level.bonusSlot = spawnObject(kTypeBonus, toFixed16(3), toFixed16(1), 0, 0, 0, 0);
            level.bonusPending = true;
        }
        ASSERT_GE(level.bonusSlot, 0);
        takeLevelBonus(level.bonusSlot);
        EXPECT_FALSE(level.bonusPending);
        EXPECT_EQ(bonusTakenFlag, 1);
        // Index 511 is the bonus's place in the collected bits. The session bit is set in both
        // variants, while isObjectCollected reports it here only for training.
        EXPECT_TRUE(testBit(*sessionCollectedBits.get(), 511));
        EXPECT_EQ((*classCounts.get())[7], 1);
        EXPECT_EQ(levelEndFrame != -1, training);
        EXPECT_EQ(isObjectCollected(selectedWorld, selectedLevel, 511), training);
        takeLevelBonus(level.bonusSlot);
        EXPECT_EQ((*classCounts.get())[7], 1);
    }
}

TEST_F(PlayerTest, TimeUpLeavesATrailAndSpeedsThePlayerUp) {
    startLevel(chunkFromRows({"##########", "#P.......#", "######## #"}));
    play.timeUp = true;
    holdActions({kLeftAction, kRightAction});
    playTick();
    // One tick gives 19660, about 0.3 in 16.16, above the 18350 that the first test sees after
    // three ticks without timeUp.
    EXPECT_EQ(player.playerSpeed, 19660);
    std::int32_t trails = 0;
    for (std::int32_t s = 0; s < kObjectSlots; ++s) trails += objectType(s) == kTypeFadingSprite;
    EXPECT_EQ(trails, 1);
}

}  // namespace
}  // namespace gild
