/*
 * Checks how valuables leave the map and reach the tallies. Contact enters through pickUpAt for a
 * known cell or touchCell for a point in fixed point, which changes the cell word, marks the
 * object as taken and adds to the carried count and the class tallies. Lower tests call addValue
 * or collectLetter directly to check speed, challenge and session bookkeeping without a map item.
 * Many tests touch the same place twice, because a taken item must not count again.
 */
#include <gtest/gtest.h>

#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"
#include "game/play/Valuables.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

class ValuablesTest : public RulesTest {
protected:
    std::int32_t index(std::int32_t column, std::int32_t row) { return row * mapWidth() + column; }
    std::int32_t touch(std::int32_t column, std::int32_t row) {
        // The cell word is read afresh on each call, since a pick-up rewrites it and an old copy
        // would still show the item. A result of 1 means that the cell blocks the player, 0 that
        // it lets the player through.
        return pickUpAt(level.playerSlot, index(column, row), cellAt(column, row));
    }
    std::int32_t countType(std::int32_t type) {
        std::int32_t n = 0;
        for (std::int32_t s = 0; s < kObjectSlots; ++s) n += objectType(s) == type;
        return n;
    }
};

TEST_F(ValuablesTest, LettersHaveKindsClassesAndSizes) {
    struct Row {
        char letter;
        // Early letters share kinds, as 'I' and 'N' do, while the rows from ']' to 'q' fit the
        // character code plus 127: 'g' is 103, giving 230. Letters without a kind give -1 for kind
        // and class but still have a size.
        std::int32_t kind, cls, size;
    } rows[] = {
        {'I', 216, 210, 0}, {'N', 216, 210, 0}, {'O', 217, 210, 1}, {'U', 218, 211, 2}, {'V', 219, 211, 0},
        {']', 220, 211, 1}, {'^', 221, 209, 2}, {'`', 223, 209, 2}, {'d', 227, 209, 1}, {'e', 228, 212, 0},
        {'g', 230, 212, 0}, {'j', 233, 212, 1}, {'k', 234, 214, 2}, {'m', 236, 214, 2}, {'n', 237, 210, 0},
        {'p', 239, 210, 0}, {'q', 240, 211, 2}, {'r', -1, -1, 2},   {'H', -1, -1, 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(valueKind(r.letter), r.kind) << r.letter;
        EXPECT_EQ(valueClass(r.letter), r.cls) << r.letter;
        EXPECT_EQ(sizeClass(r.letter), r.size) << r.letter;
    }
}

TEST_F(ValuablesTest, SmallValuablesNeedFourContactsOthersOne) {
    startLevel(chunkFromRows({"#######", "#P.Mw.#", "##### #"}));
    EXPECT_EQ(touch(3, 1), 1);
    EXPECT_EQ(touch(3, 1), 1);
    EXPECT_EQ(touch(3, 1), 1);
    EXPECT_EQ(touch(3, 1), 0);
    EXPECT_EQ(cellSubType(cellAt(3, 1)), 1);  // an emptied spot
    EXPECT_EQ(cellObjectNumber(cellAt(3, 1)), 0);
    EXPECT_EQ(cellCollisionClass(cellAt(3, 1)), 0);
    // A pick-up leaves this flag set. It is cleared so that the touch on the next cell is judged
    // by itself.
    play.pickupBlock = false;
    EXPECT_EQ(touch(4, 1), 0);
    EXPECT_EQ(cellSubType(cellAt(4, 1)), 0);  // letters after 'U' leave plain floor
    EXPECT_EQ(carriedCount, 2);
    EXPECT_EQ(neighbourLog.randomSounds, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(countType(kTypeBurst), 2);
}

TEST_F(ValuablesTest, ContactWithAnotherCellStartsTheCountAgain) {
    startLevel(chunkFromRows({"#######", "#P.MM.#", "##### #"}));
    touch(3, 1);
    touch(3, 1);
    touch(4, 1);
    touch(3, 1);
    // This is the second contact since the return to the cell but the fourth in all, so it would
    // already take the item if the earlier two still counted.
    EXPECT_EQ(touch(3, 1), 1);
    EXPECT_EQ(touch(3, 1), 1);
    EXPECT_EQ(touch(3, 1), 0);
}

TEST_F(ValuablesTest, HaulSlowsThePlayerDownToAFloor) {
    startLevel(chunkFromRows({"#####", "#P..#", "### #"}));
    struct Case {
        std::int32_t before, speed;
    } cases[] = {{0, 18350 - 5243 / 200}, {99, 15729}, {199, 13107}, {200, 13107}, {500, 13107}};
    for (const Case& c : cases) {
        carriedCount = c.before;
        addValue(-1, 216, 210, 1);
        EXPECT_EQ(player.walkSpeed, c.speed) << c.before;
        EXPECT_TRUE(play.pickupBlock);
    }
}

TEST_F(ValuablesTest, ChallengeAmountStopsAtTheTarget) {
    startLevel(chunkFromRows({"#####", "#P..#", "### #"}), 0, 0, true);
    challengeKind = 2;  // kinds 230 and 231: 'g' and 'h'
    challengeTarget = 10;
    challengeAmount = 9;
    collectLetter(-1, 'g');
    // One more item brings 9 to the target of 10, which ends the level at once; the popup and
    // sound below belong to that moment.
    EXPECT_EQ(challengeAmount, 10);
    EXPECT_TRUE(play.timeUp);
    EXPECT_TRUE(isGoalMet());
    EXPECT_EQ((*popupValues.get())[(popupHead + popupCount - 1) % kPopupSlots], 164);
    EXPECT_EQ(neighbourLog.effects, std::vector<std::int32_t>{8});
}

TEST_F(ValuablesTest, UnwantedChallengePickUpsHoldTheClock) {
    startLevel(chunkFromRows({"#####", "#P..#", "### #"}), 0, 0, true);
    challengeKind = 3;  // only 'q'
    challengeTarget = 5;
    collectLetter(7, 'I');
    collectLetter(8, 'J');
    // Two unwanted items bring the counter to 6. They add nothing to the challenge amount, yet
    // both are marked as taken.
    EXPECT_EQ(holdCounter, 6);
    EXPECT_EQ(challengeAmount, 0);
    EXPECT_TRUE(isObjectTaken(7));
    EXPECT_TRUE(isObjectTaken(8));
    EXPECT_FALSE(isObjectTaken(9));
}

TEST_F(ValuablesTest, ChestOpensOnceAndThrowsTwentyCoins) {
    startLevel(chunkFromRows({"#######", "#P.$..#", "#.....#", "#.....#", "##### #"}));
    const std::int32_t n = cellObjectNumber(cellAt(3, 1));
    EXPECT_EQ(touch(3, 1), 1);  // a chest always blocks
    EXPECT_EQ(cellSubType(cellAt(3, 1)), 26);
    EXPECT_EQ(countType(kTypeCoin), 20);
    EXPECT_TRUE(isObjectTaken(n));
    // The opened chest still blocks but is known by sub type 26, so a second touch must throw no
    // more coins.
    touch(3, 1);
    EXPECT_EQ(countType(kTypeCoin), 20);
    for (std::int32_t s = 0; s < kObjectSlots; ++s) {
        if (objectType(s) != kTypeCoin) continue;
        // The upper 16 bits of a position are its cell. Each coin must land where the class is 0,
        // or the player could not walk over it.
        const std::int32_t w = cellAt(objX(s) >> 16, objY(s) >> 16);
        EXPECT_EQ(cellCollisionClass(w), 0);
        EXPECT_GE(objStateStart(s), 3);
        EXPECT_LE(objStateStart(s), 5);
    }
}

// A chest walled in on all six coin cells opens without coins instead of drawing for ever.
TEST_F(ValuablesTest, ChestWithNoRoomForCoinsStillOpens) {
    startLevel(chunkFromRows({"# ###", "#P###", "###$#", "#####", "#####"}));
    // The touch names the cell directly, so the chest can be tried although walls cut the player
    // off from it.
    EXPECT_EQ(touch(3, 2), 1);
    EXPECT_EQ(cellSubType(cellAt(3, 2)), 26);
    EXPECT_EQ(countType(kTypeCoin), 0);
}

TEST_F(ValuablesTest, LargeItemPiecesAreTalliedOnceEach) {
    startLevel(chunkFromRows({"#######", "#P....#", "#.....#", "##### #"}, {{{3, 2}, {1, '<', 0, 0}}}));
    const std::int32_t x = toFixed16(3) + 0x8000;
    const std::int32_t y = toFixed16(2) + 0x8000;
    // Any angle other than kNoSwing counts as a sweep, including 0.
    play.swingAngle = 0;  // a sweep is swinging: every piece at once
    EXPECT_EQ(touchCell(x, y, true), 24 + 36);
    // Four pieces worth 3, 5, 4 and 8 make 20. The second touch must leave both this sum and the
    // carried count of 4 as they are.
    EXPECT_EQ((*classCounts.get())[5], 3 + 5 + 4 + 8);
    touchCell(x, y, true);
    EXPECT_EQ((*classCounts.get())[5], 20);
    EXPECT_EQ(carriedCount, 4);
}

TEST_F(ValuablesTest, LargeItemProbeTakesThePieceUnderThePoint) {
    startLevel(chunkFromRows({"#######", "#P....#", "#.....#", "##### #"}, {{{3, 2}, {1, '=', 0, 0}}}));
    play.swingAngle = kNoSwing;
    // The pieces have consecutive object numbers starting with the one in the cell, so each can be
    // marked as taken separately.
    const std::int32_t n = cellObjectNumber(cellAt(3, 2));
    touchCell(toFixed16(3) + 2, toFixed16(2) + 0x8000, false);  // no tally: nothing taken
    EXPECT_EQ(carriedCount, 0);
    touchCell(toFixed16(3) + 2, toFixed16(2) + 0x8000, true);  // pixel 0: probes 0, 6, 6
    EXPECT_TRUE(isObjectTaken(n));
    EXPECT_FALSE(isObjectTaken(n + 1));
    EXPECT_FALSE(isObjectTaken(n + 2));
    EXPECT_EQ((*classCounts.get())[5], 7);
}

// Furniture gives up its contents once; the emptied picture is not read as a letter again.
TEST_F(ValuablesTest, FurnitureContentsAreTakenOnce) {
    startLevel(chunkFromRows({"#######", "#P....#", "#.....#", "##### #"}, {{{3, 2}, {1, '$', 'a', 0}}}));
    const std::int32_t x = toFixed16(3) + 0x8000;
    const std::int32_t y = toFixed16(2) + 0x8000;
    touchCell(x, y, true);
    EXPECT_EQ(carriedCount, 1);
    EXPECT_EQ(cellVariant(cellAt(3, 2)), 17 + 1);
    touchCell(x, y, true);
    EXPECT_EQ(carriedCount, 1);
    EXPECT_EQ(neighbourLog.randomSounds, std::vector<std::int32_t>{0});
}

TEST_F(ValuablesTest, PartialFurnitureIsReachedOnlyInsideItsClass) {
    // '0' is class 2 (the left two thirds): a point in the right third reaches nothing.
    startLevel(chunkFromRows({"#######", "#P....#", "#.....#", "##### #"}, {{{3, 2}, {1, '0', 'a', 0}}}));
    // 0xF000 is 15/16 of a cell, pixel 45 of 48 and outside the left two thirds. The class is
    // still returned, but the contents stay. 0x1000 below is pixel 3, inside them.
    EXPECT_EQ(touchCell(toFixed16(3) + 0xF000, toFixed16(2) + 0x8000, true), 2);
    EXPECT_EQ(carriedCount, 0);
    touchCell(toFixed16(3) + 0x1000, toFixed16(2) + 0x8000, true);
    EXPECT_EQ(carriedCount, 1);
}

TEST_F(ValuablesTest, WallValuableIsTakenByTouchWithTally) {
    startLevel(chunkFromRows({"#######", "#P....#", "#.....#", "##### #"}, {{{3, 0}, {17, 'n', 0, 0}}}));
    const std::int32_t n = cellObjectNumber(cellAt(3, 0));
    // Object number 0 means that the cell holds nothing, and the check for 0 after the pick-up
    // would then prove nothing.
    ASSERT_NE(n, 0);
    touchCell(toFixed16(3) + 0x8000, toFixed16(0) + 0x8000, false);
    EXPECT_EQ(carriedCount, 0);
    touchCell(toFixed16(3) + 0x8000, toFixed16(0) + 0x8000, true);
    EXPECT_EQ(carriedCount, 1);
    EXPECT_EQ(cellObjectNumber(cellAt(3, 0)), 0);
    EXPECT_EQ(cellSubType(cellAt(3, 0)), 'n' - 109);
    EXPECT_TRUE(isObjectTaken(n));
}

TEST_F(ValuablesTest, RegularTallyAddsValueAndCountByClass) {
    startLevel(chunkFromRows({"#####", "#P..#", "### #"}));
    addValue(3, 230, 212, 3);
    // The tally index is the class less 208, so class 212 goes to index 4; the coin class uses
    // index 0.
    EXPECT_EQ((*classCounts.get())[4], 3);
    EXPECT_EQ(play.valuePopupTimer, 15);
    EXPECT_TRUE(floatingText.ref());
    EXPECT_TRUE(testBit(*sessionCollectedBits.get(), 3));
    // With -1 as the object number there is no map object to mark, and just the value is added.
    addValue(-1, kCoinKind, kCoinClass, 100);
    EXPECT_EQ((*classCounts.get())[0], 100);
}

}  // namespace
}  // namespace gild
