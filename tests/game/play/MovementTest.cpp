/*
 * Exercises movement on small maps built from text rows: collision of an object's box, sliding
 * round corners, freeing stuck objects, steering by keys or pointer, and the turns guards take at
 * patrol marks. Objects are addressed by slot into parallel tables for position, facing, state and
 * parameters, which the tests write directly to set a scene and read back afterwards. A level has
 * to be loaded before anything is spawned or placed. Directions are single bits throughout: 1 up,
 * 2 right, 4 down, 8 left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/ScreenLayout.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/Movement.h"
#include "game/play/ObjectTable.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/Viewport.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "tests/game/play/LevelSource.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

// One cell in 16.16 fixed point, so C / 2 is the middle of a cell and 0x4000 a quarter of one, the
// distance from an object's centre to the side of its box.
constexpr std::int32_t C = 65536;

class MovementTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        playView = PlayView{};
    }
    // The player comes from the marker plane, in the bottom-right cell, so tests that need it
    // elsewhere overwrite its position after this call.
    void loadRows(const std::vector<std::string>& code, const std::vector<std::string>& objects = {}) {
        ASSERT_TRUE(test::loadChunk(test::compileLevel(test::sourceFromRows(code, objects)), test::regularRun()));
        resetLevelState();
    }
    // Returns the slot, which indexes all the object tables.
    std::int32_t put(std::int32_t type, std::int32_t x, std::int32_t y) { return spawnObject(type, x, y, 0, 0, 0, 0); }
    std::int32_t x(std::int32_t s) { return (*objectX.get())[s]; }
    std::int32_t y(std::int32_t s) { return (*objectY.get())[s]; }
};

TEST_F(MovementTest, BlockedAreasStopTheBoxAtTheirEdges) {
    struct Case {
        const char* name;
        char item;  // object letter at cell (3, 2)
        std::int32_t type, x0, y0, dx, dy;
        bool collided;
        std::int32_t x1, y1;
        bool doorOpen = false;
    };
    // A third and two thirds of a cell, rounded down as the fixed-point edges are; the expected
    // stops are exact to the unit.
    const std::int32_t third = 21845, twoThirds = 43690;
    // A blocked box stops with its side on the obstacle's edge. Moving 0.4 right from 2.5 would
    // put the right side at 2.9 + 0.25 = 3.15, past the solid cell at 3, so the centre ends at
    // 2.75. Against the right two thirds, which begin at 3.333, the same step passes but 0.6
    // reaches 3.35 and is stopped. Below the top third, a centre at 2.6 has its upper side at 2.35
    // and clears 2.333. The map's bottom edge differs: the step is dropped and the object stays
    // where it was.
    const Case cases[] = {
        {"solid from the left", '$', kTypeCoin, 2 * C + C / 2, 2 * C + C / 2, 4 * C / 10, 0, true, 3 * C - 0x4000, 2 * C + C / 2},
        {"top third at its height", '-', kTypeCoin, 2 * C + C / 2, 2 * C + C / 2, 4 * C / 10, 0, true, 3 * C - 0x4000, 2 * C + C / 2},
        {"top third passed below", '-', kTypeCoin, 2 * C + C / 2, 2 * C + 6 * C / 10, 4 * C / 10, 0, false, 2 * C + C / 2 + 4 * C / 10, 2 * C + 6 * C / 10},
        {"top third from below", '-', kTypeCoin, 3 * C + C / 2, 3 * C, 0, -C / 2, true, 3 * C + C / 2, 2 * C + third + 0x4000},
        {"left two thirds from the left", '0', kTypeCoin, 2 * C + C / 2, 2 * C + C / 2, 4 * C / 10, 0, true, 3 * C - 0x4000, 2 * C + C / 2},
        {"left two thirds from the right", '0', kTypeCoin, 4 * C + C / 5, 2 * C + C / 2, -4 * C / 10, 0, true, 3 * C + twoThirds + 0x4000, 2 * C + C / 2},
        {"right two thirds not reached", '3', kTypeCoin, 2 * C + C / 2, 2 * C + C / 2, 4 * C / 10, 0, false, 2 * C + C / 2 + 4 * C / 10, 2 * C + C / 2},
        {"right two thirds reached", '3', kTypeCoin, 2 * C + C / 2, 2 * C + C / 2, 6 * C / 10, 0, true, 3 * C + third - 0x4000, 2 * C + C / 2},
        {"free cell", '.', kTypeCoin, 2 * C + C / 2, 2 * C + C / 2, 6 * C / 10, 0, false, 3 * C + C / 10, 2 * C + C / 2},
        {"shut door", '.', kTypeCoin, 4 * C + C / 2, 2 * C + C / 2, 4 * C / 10, 0, true, 5 * C - 0x4000, 2 * C + C / 2},
        {"open door", '.', kTypeCoin, 4 * C + C / 2, 2 * C + C / 2, 4 * C / 10, 0, false, 4 * C + 9 * C / 10, 2 * C + C / 2, true},
        {"watcher at an open door", '.', kTypeWatcher, 4 * C + C / 2, 2 * C + C / 2, 4 * C / 10, 0, true, 5 * C - 0x4000, 2 * C + C / 2, true},
        {"inside the bottom row", '.', kTypeCoin, C / 2, 4 * C + C / 2, 0, C / 10, false, C / 2, 4 * C + 6 * C / 10},
        {"across the bottom edge", '.', kTypeCoin, C / 2, 4 * C + C / 2, 0, 3 * C / 10, true, C / 2, 4 * C + C / 2},
        {"no move", '$', kTypeCoin, 2 * C + C / 2, 2 * C + C / 2, 0, 0, false, 2 * C + C / 2, 2 * C + C / 2},
    };
    for (const Case& c : cases) {
        std::string items(7, '.');
        items[3] = c.item;
        // The door fills column 5 in rows 1 and 2, and the item under test sits two rows down in
        // column 3, so neither disturbs the other's cases.
        loadRows({"fffff#f", "fffffdf", "fffffDf", "fffffff", "fffffff"}, {".......", ".......", items, ".......", "......."});
        if (c.doorOpen) setObjectState(0);
        std::int32_t s = put(c.type, c.x0, c.y0);
        EXPECT_EQ(moveObject(s, c.dx, c.dy), c.collided) << c.name;
        EXPECT_EQ(x(s), c.x1) << c.name;
        EXPECT_EQ(y(s), c.y1) << c.name;
    }
}

TEST_F(MovementTest, GuardRunningIntoAShutDoorStartsOpeningIt) {
    loadRows({"fffff#f", "fffffdf", "fffffDf", "fffffff"});
    // A frame number other than zero shows that the state's start was really stamped by the
    // collision.
    playFrame = 77;
    std::int32_t g = put(kTypeGuard, 4 * C + C / 2, 2 * C + C / 2);
    EXPECT_TRUE(moveObject(g, 4 * C / 10, 0));
    EXPECT_EQ((*objectStates.get())[g], 3);
    EXPECT_EQ((*objectStateStarts.get())[g], 77);
    EXPECT_EQ((*objectParams.get())[g], 0);
}

TEST_F(MovementTest, OnlyThePlayerWalksOffTheMap) {
    loadRows({"fff", "fff"});
    std::int32_t p = level.playerSlot;
    (*objectX.get())[p] = C / 3;
    // The centre goes from 0.333 to 0.133 of a cell, which puts the left side of the box beyond
    // the map. The player keeps the step although a collision is reported; the coin below, given
    // the same step, stays put.
    EXPECT_TRUE(moveObject(p, -C / 5, 0));
    EXPECT_EQ(x(p), C / 3 - C / 5);
    std::int32_t coin = put(kTypeCoin, C / 3, C / 2);
    EXPECT_TRUE(moveObject(coin, -C / 5, 0));
    EXPECT_EQ(x(coin), C / 3);
}

TEST_F(MovementTest, CornerSlideAnswersByTheFirstFreeCorner) {
    // The player stands on the corner shared by cells (1, 1), (2, 1), (1, 2) and (2, 2); each case
    // leaves some of them free ('f') and walls the others.
    struct Case {
        const char* upper;  // cells (1, 1) and (2, 1)
        const char* lower;  // cells (1, 2) and (2, 2)
        std::int32_t dx, dy, answer;
    };
    // The answer is the direction to slide in, across the wanted move, or 0 for none. Only the two
    // cells ahead matter: with just the upper left free, moving left answers up, moving up answers
    // left, and moving right answers 0 because the free cell lies behind. With everything free,
    // down is tried before up and right before left.
    const Case cases[] = {
        {"f#", "##", -1, 0, 1}, {"f#", "##", 0, -1, 8}, {"f#", "##", 1, 0, 0},
        {"#f", "##", 1, 0, 1},  {"#f", "##", 0, -1, 2}, {"##", "#f", 1, 0, 4},
        {"##", "#f", 0, 1, 2},  {"##", "f#", -1, 0, 4}, {"##", "f#", 0, 1, 8},
        {"##", "##", 1, 0, 0},  {"ff", "ff", 1, 0, 4},  {"ff", "ff", 0, -1, 2},
    };
    for (const Case& c : cases) {
        loadRows({"ffff", std::string("f") + c.upper + "f", std::string("f") + c.lower + "f", "ffff"});
        std::int32_t p = level.playerSlot;
        // A missing player would give a negative slot, which must not be used as an index below.
        ASSERT_GE(p, 0);
        (*objectX.get())[p] = 2 * C;
        (*objectY.get())[p] = 2 * C;
        EXPECT_EQ(cornerSlide(p, c.dx, c.dy), c.answer) << c.upper << "/" << c.lower << " " << c.dx << "," << c.dy;
    }
}

TEST_F(MovementTest, CornerSlideTreatsValuablesAsFreeWhilePickUpsAreAllowed) {
    loadRows({"ffff", "ff#f", "f##f", "ffff"}, {"....", ".M..", "....", "...."});
    ASSERT_GE(level.playerSlot, 0);
    std::int32_t p = level.playerSlot;
    (*objectX.get())[p] = 2 * C;
    (*objectY.get())[p] = 2 * C;
    // The cell at (1, 1) is floor holding the object M. It counts as free here, and as blocked
    // once time is up.
    EXPECT_EQ(cornerSlide(p, -1, 0), 1);
    play.timeUp = true;
    EXPECT_EQ(cornerSlide(p, -1, 0), 0);
    // A corner off the map ends the search.
    (*objectX.get())[p] = 0;
    EXPECT_EQ(cornerSlide(p, 1, 0), 0);
}

TEST_F(MovementTest, UnstickMovesToTheFirstFreeNeighbour) {
    struct Case {
        std::vector<std::string> rows;
        bool moved;
        std::int32_t x, y;  // where the object ends, in half cells
    };
    // The cases fix the search order above, below, right: in the second the left cell is free too
    // but below wins, and in the third right is taken although left is also open.
    const Case cases[] = {
        {{"fff", "f#f", "fff"}, true, 3, 1},   // above
        {{"f#f", "f##", "fff"}, true, 3, 5},   // above and right walls: below
        {{"f#f", "f#f", "f#f"}, true, 5, 3},   // right
        {{"###", "###", "###", "fff"}, false, 3, 3},
    };
    for (const Case& c : cases) {
        loadRows(c.rows);
        std::int32_t s = put(kTypeCoin, C + C / 2, C + C / 2);
        EXPECT_EQ(unstickObject(s), c.moved);
        // Positions are in half cells, so 3 means 3 * C / 2, the middle of cell 1.
        EXPECT_EQ(x(s), c.x * C / 2);
        EXPECT_EQ(y(s), c.y * C / 2);
    }
    // In the top row the missing cell above is not free.
    loadRows({"f##", "fff"});
    std::int32_t s = put(kTypeCoin, C + C / 2, C / 2);
    EXPECT_TRUE(unstickObject(s));
    EXPECT_EQ(y(s), C + C / 2);
}

TEST_F(MovementTest, KeyLatchPrefersTheNewestPress) {
    // The latch remembers earlier calls, so these steps are one sequence and their order matters.
    // Holding 3 gives up because up is the new key, while 0xF after a full release has no newest
    // key and falls back on the fixed order.
    const std::int32_t steps[][2] = {
        {2, 2},      // right
        {3, 1},      // right, then up too: up wins
        {2, 2},      // up released: back to right without a new press
        {0, 0},      //
        {0xF, 1},    // all at once: up, down, right, left in that order
        {0xE, 4},    // up released: down
        {0xA, 2},    // down released: right
        {8, 8},
    };
    for (const auto& s : steps) EXPECT_EQ(keyLatch(s[0]), s[1]) << "held " << s[0];
}

TEST(PointerDirectionTest, TheQuarterUnderThePointerGivesTheDirection) {
    // The quarters are cut by the screen's diagonals, not by pixel distance. At (100, 100) the
    // point is 100 / 480 = 0.21 across but only 100 / 800 = 0.13 down, so the top is nearer; at
    // (100, 250) it is 0.31 down and the left side wins.
    const std::int32_t cases[][3] = {
        {240, 10, 1}, {470, 400, 2}, {240, 790, 4}, {10, 400, 8},  // the four quarters of 480 × 800
        {100, 100, 1}, {100, 250, 8}, {400, 700, 4}, {400, 250, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(pointerQuarter(c[0], c[1], 480, 800), c[2]) << c[0] << "," << c[1];
}

TEST(PointerDirectionTest, KeysPassThroughWithoutAPressedPointerOrOnTheSoftKeyStrip) {
    pointerState = 0;
    EXPECT_EQ(pointerDirection(4), 4);
    pointerState = 3;  // released this frame
    EXPECT_EQ(pointerDirection(2), 2);
    pointerState = 1;
    // The strip includes its top row, so a pointer exactly on it leaves the keys in charge.
    pointerY = softKeyStripTop;
    EXPECT_EQ(pointerDirection(8), 8);
    // These tests have no fixture, so the pointer is put back to unpressed by hand for whatever
    // runs next.
    pointerState = 0;
}

TEST(PointerDirectionTest, APressAboveTheStripSteersUnlessAButtonIsUnderIt) {
    softKeyStripTop = 760;
    viewportWidth = 480, viewportHeight = 800;
    pointerState = 2;  // held
    pointerX = 240, pointerY = 10;
    softKeyPointerOver = false;
    EXPECT_EQ(pointerDirection(4), 1) << "the top quarter: up, whatever the keys";
    softKeyPointerOver = true;
    EXPECT_EQ(pointerDirection(4), 4) << "a button under the pointer: the keys";
    softKeyPointerOver = false;
    pointerState = 0;
}

TEST_F(MovementTest, PatrolJunctionNeverOffersTheWayBack) {
    loadRows({"ffffff", "ffffff", "ffffff"});
    struct Case {
        std::int32_t mark, facing;
        std::set<std::int32_t> allowed;  // the facings it may end with
    };
    // The way back is the opposite of the facing: 1 against 4, 2 against 8. Mark 11 offers up and
    // down, so a guard facing up can only go on up, while one facing left may take either. Mark 7
    // offers up alone; a guard facing down has nothing else left and turns round.
    const Case cases[] = {
        {11, 1, {1}},     {11, 4, {4}},    {11, 8, {4, 1}}, {11, 2, {4, 1}},
        {7, 4, {1}},      {10, 8, {8}},    {21, 2, {1, 4, 2}}, {12, 8, {8}},
        {22, 2, {8}},     {31, 4, {1}},   // no choice: turn back
    };
    for (const Case& c : cases) {
        // Where several ways remain the pick is random, so fixed seeds try a few draws repeatably.
        for (std::int64_t seed : {1, 2, 3, 4}) {
            gameRandom->setSeed(seed);
            std::int32_t g = put(kTypeGuard, 2 * C, 2 * C);
            (*objectFacing.get())[g] = c.facing | 0x100;
            patrolJunction(g, c.mark);
            // The direction fills the low four bits of the facing; a turn must leave the bits
            // above them alone.
            EXPECT_EQ((*objectFacing.get())[g] & ~15, 0x100);
            EXPECT_TRUE(c.allowed.count((*objectFacing.get())[g] & 15)) << "mark " << c.mark << " facing " << c.facing;
            EXPECT_EQ((*objectStates.get())[g], 0);
            // Frees the slot, so that the repeated spawns do not pile up in the object table.
            removeObject(g);
        }
    }
}

TEST_F(MovementTest, PatrolModesWaitLookOrTurn) {
    loadRows({"ffffff", "ffffff", "ffffff"});
    playFrame = 40;
    std::int32_t g = put(kTypeGuard, 2 * C, 2 * C);
    (*objectFacing.get())[g] = 1;
    patrolJunction(g, 7 | 1 << 5);  // look around, then up
    EXPECT_EQ((*objectStates.get())[g], 6);
    EXPECT_EQ((*objectParams.get())[g], 1);
    EXPECT_EQ((*objectStateStarts.get())[g], 40);
    EXPECT_EQ((*objectFacing.get())[g], 1);

    (*objectStates.get())[g] = 0;
    levelClock = 10;
    // The low five bits of a mark are the direction code and the bits above them the mode: 0x4D is
    // 2 * 32 + 13, mode 2 with code 13, just as 7 | 1 << 5 above is mode 1 with code 7.
    patrolJunction(g, 0x4D);  // code 13 (up, right), wait while time is left
    EXPECT_EQ((*objectStates.get())[g], 5);
    (*objectStates.get())[g] = 0;
    levelClock = 0;
    patrolJunction(g, 0x4D);  // no time left: turn at once
    EXPECT_EQ((*objectStates.get())[g], 0);
    EXPECT_TRUE(((*objectFacing.get())[g] & 15) == 1 || ((*objectFacing.get())[g] & 15) == 2);
    // A mark of 0 is no junction, and the guard's state stays as it was.
    patrolJunction(g, 0);
    EXPECT_EQ((*objectStates.get())[g], 0);
}

TEST_F(MovementTest, DoorModeDropsWaysThroughShutDoors) {
    // A shut door two cells right of the guard's cell; the way up is open.
    loadRows({"ffffff", "fff#ff", "fffdff", "fffDff", "ffffff"});
    std::int32_t g = put(kTypeGuard, C, 2 * C);  // its cell is (1, 2)
    (*objectFacing.get())[g] = 8;                // from the right: right would be the way back anyway
    (*directionChoices.get())[0] = 2;
    (*directionChoices.get())[1] = 1;
    // The count passed in says how many entries of directionChoices are valid, and the result is
    // the count that remains. Kept entries move to the front, so up lands in entry 0 once right is
    // dropped, and the list has to be filled again before each further call.
    EXPECT_EQ(dropDoorDirections(2, g), 1);
    EXPECT_EQ((*directionChoices.get())[0], 1);
    // With the door open both ways stay. The door's number is looked up through its cell rather
    // than assumed.
    setObjectState(cellObjectNumber(cellAt(3, 2)));
    (*directionChoices.get())[0] = 2;
    (*directionChoices.get())[1] = 1;
    EXPECT_EQ(dropDoorDirections(2, g), 2);
    // A patrol mark on the way ends the walk before the door.
    clearObjectState(cellObjectNumber(cellAt(3, 2)));
    (*patrolCodes.get())[2 * 6 + 2] = 7;
    (*directionChoices.get())[0] = 2;
    // The codes are stored row by row, six to a row here, so 2 * 6 + 2 is cell (2, 2), between the
    // guard and the door. The way right is kept although the door is shut again.
    EXPECT_EQ(dropDoorDirections(1, g), 1);
}

}  // namespace
}  // namespace gild
