/*
 * Checks the table of live objects: handing out and freeing slots, the draw order sorted by y, and
 * the searches that rely on that order. spawnObject() and removeObject() keep drawOrder and
 * drawOrderIndex in step, while a test that writes objectY itself must call resortObject()
 * afterwards. findNearObject() and visibleObjectRange() both leave their answers in the shared
 * queryResults, so these are read before the next search. Positions are 16.16 fixed point, with
 * 65536 to a cell.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/frame/GameClock.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayView.h"
#include "graphics/Graphics.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

class ObjectTableTest : public RulesTest {
protected:
    // The table is emptied after the base set-up so that slots are handed out from 0, and a fresh
    // PlayView drops any position cached by an earlier search.
    void SetUp() override {
        RulesTest::SetUp();
        clearObjectTable();
        level.mapWidth = level.mapHeight = 20;
        playView = PlayView{};
    }
    // Copies only the first objectCount entries, the live part of the draw order, as slot numbers
    // from the smallest y to the largest.
    std::vector<std::int32_t> order() {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < objectTable.objectCount; ++i) out.push_back((*drawOrder.get())[i]);
        return out;
    }
    // drawOrderIndex must be the inverse of drawOrder: if drawOrder[2] is slot 7,
    // drawOrderIndex[7] is 2. An insertion or removal that shifts entries has to update both.
    void checkOrderIndex() {
        for (std::int32_t i = 0; i < objectTable.objectCount; ++i)
            EXPECT_EQ((*drawOrderIndex.get())[(*drawOrder.get())[i]], i);
    }
};

TEST_F(ObjectTableTest, FullTableRefusesUntilASlotIsFreed) {
    // Slots come out in rising order from an empty table. With y equal to i, each new coin also
    // belongs at the end of the draw order.
    for (std::int32_t i = 0; i < kObjectSlots; ++i) ASSERT_EQ(spawnObject(kTypeCoin, 0, i, 0, 0, 0, 0), i);
    EXPECT_EQ(objectTable.freeSlotHint, kObjectSlots);
    EXPECT_EQ(spawnObject(kTypeCoin, 0, 0, 0, 0, 0, 0), -1);
    removeObject(5);
    EXPECT_EQ(objectTable.objectCount, kObjectSlots - 1);
    // The freed slot 5 is the only one left, so it is reused, and y 99 places it in the middle of
    // the draw order. The table is then full again and the next spawn gives -1.
    EXPECT_EQ(spawnObject(kTypeCoin, 0, 99, 0, 0, 0, 0), 5);
    EXPECT_EQ(spawnObject(kTypeCoin, 0, 0, 0, 0, 0, 0), -1);
    checkOrderIndex();
    // Removing a free or impossible slot changes nothing.
    removeObject(5);
    // Counted after the first removal, which still found a live coin in slot 5. The removals below
    // must leave this number alone.
    std::int32_t count = objectTable.objectCount;
    removeObject(5);
    removeObject(-1);
    removeObject(170);
    EXPECT_EQ(objectTable.objectCount, count);
}

TEST_F(ObjectTableTest, DrawOrderFollowsYAndKeepsTiesInArrivalOrder) {
    // With y values of 300, 100, 200 and 200 the order is b, c, d, a; c stays before d because it
    // was spawned first.
    std::int32_t a = spawnObject(kTypeCoin, 0, 300, 0, 0, 0, 0);
    std::int32_t b = spawnObject(kTypeCoin, 0, 100, 0, 0, 0, 0);
    std::int32_t c = spawnObject(kTypeCoin, 0, 200, 0, 0, 0, 0);
    std::int32_t d = spawnObject(kTypeCoin, 0, 200, 0, 0, 0, 0);
    EXPECT_EQ(order(), (std::vector<std::int32_t>{b, c, d, a}));
    (*objectY.get())[a] = 200;
    resortObject(a);
    EXPECT_EQ(order(), (std::vector<std::int32_t>{b, c, d, a}));  // equal y never swaps
    (*objectY.get())[b] = 250;
    // At 250, b has to pass c, d and a, all at 200, so one call moves an object over several
    // places.
    resortObject(b);
    EXPECT_EQ(order(), (std::vector<std::int32_t>{c, d, a, b}));
    removeObject(d);
    EXPECT_EQ(order(), (std::vector<std::int32_t>{c, a, b}));
    // Removal closes the gap, and the entry past the new end is reset to -1 instead of keeping an
    // old slot number.
    EXPECT_EQ((*drawOrder.get())[3], -1);
    checkOrderIndex();
}

// Extents of both objects are added and the distance must be strictly smaller: for a guard across,
// 25942 + 32768 = 58710, so 58709 is found and 58710 is not. Down it is 0x4000 + 0x8000 = 0xC000.
// The bonus rows change at 0x6000, which leaves 0x2000 for the bonus itself.
TEST_F(ObjectTableTest, ProximityUsesBothExtentsAndTheTypeMask) {
    const std::int32_t cell = 65536;
    struct Case {
        std::int32_t type, dx, dy, mask;
        bool found;
    };
    // Player extents: 25942 by 0x4000; a guard adds 0x8000 by 0x8000, a watcher 0x4000 by 0x4000.
    const Case cases[] = {
        {kTypeGuard, 58709, 0, 1 << kTypeGuard, true},
        {kTypeGuard, 58710, 0, 1 << kTypeGuard, false},
        {kTypeGuard, cell * 9 / 10, -cell / 10, 1 << kTypeGuard, false},  // 0.9 cells: past 58710
        {kTypeGuard, cell * 7 / 10, -cell / 10, 1 << kTypeGuard, true},
        {kTypeGuard, 0, 0xBFFF, 1 << kTypeGuard, true},
        {kTypeGuard, 0, 0xC000, 1 << kTypeGuard, false},
        {kTypeGuard, 0, -0xBFFF, 1 << kTypeGuard, true},
        {kTypeGuard, 0, 0, 1 << kTypeWatcher, false},
        {kTypeWatcher, 42325, 0, 1 << kTypeWatcher, true},
        {kTypeWatcher, 42326, 0, 1 << kTypeWatcher, false},
        {kTypeBonus, 0, 0x5FFF, 1 << kTypeBonus, true},
        {kTypeBonus, 0, 0x6000, 1 << kTypeBonus, false},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the object of that row is the only candidate and the count can
        // be just 0 or 1.
        clearObjectTable();
        std::int32_t p = spawnObject(kTypePlayer, 5 * cell, 5 * cell, 0, 0, 0, 0);
        std::int32_t o = spawnObject(c.type, 5 * cell + c.dx, 5 * cell + c.dy, 0, 0, 0, 0);
        // The mask has one bit per type number. A guard standing exactly on the player is still
        // skipped when only the watcher's bit is set.
        std::int32_t n = findNearObject(p, c.mask);
        EXPECT_EQ(n, c.found ? 1 : 0) << "type " << c.type << " dx " << c.dx << " dy " << c.dy;
        if (n == 1) {
            EXPECT_EQ((*queryResults.get())[0], o);
        }
    }
}

// The search walks the draw order from the player towards smaller y first, then towards larger y.
// Nearest first therefore holds within each direction only: the coin 200 above comes before the
// one 100 below.
TEST_F(ObjectTableTest, ProximityAnswersNearestFirstBackwardsBeforeForwards) {
    const std::int32_t cell = 65536;
    std::int32_t p = spawnObject(kTypePlayer, 5 * cell, 5 * cell, 0, 0, 0, 0);
    std::int32_t above = spawnObject(kTypeCoin, 5 * cell, 5 * cell - 100, 0, 0, 0, 0);
    std::int32_t further = spawnObject(kTypeCoin, 5 * cell, 5 * cell - 200, 0, 0, 0, 0);
    std::int32_t below = spawnObject(kTypeCoin, 5 * cell, 5 * cell + 100, 0, 0, 0, 0);
    spawnObject(kTypeCoin, 5 * cell, 6 * cell + 1, 0, 0, 0, 0);  // a cell below: the walk stops
    ASSERT_EQ(findNearObject(p, 1 << kTypeCoin), 3);
    EXPECT_EQ((*queryResults.get())[0], above);
    EXPECT_EQ((*queryResults.get())[1], further);
    EXPECT_EQ((*queryResults.get())[2], below);
}

TEST_F(ObjectTableTest, EffectsExpireInTheDrawPassOnlyWhenVisible) {
    const std::int32_t cell = 65536;
    // The map must be large enough to hold the ring at cell 39, far outside the view around the
    // player at cell 5.
    level.mapWidth = level.mapHeight = 40;
    std::int32_t p = spawnObject(kTypePlayer, 5 * cell, 5 * cell, 0, 0, 0, 0);
    level.playerSlot = p;
    updateCamera(5 * cell, 5 * cell, 256);
    playStopwatch->start();
    std::int32_t ring = spawnMarkerEffect();
    ASSERT_GE(ring, 0);
    std::int32_t far = spawnObject(kTypeSparkleRing, 39 * cell, 39 * cell, 0, 0, 0, 0);
    std::int32_t spawned = (*objectSpawnTimes.get())[ring];

    // Headless: the pass draws nothing but still ends the effects whose time is up.
    auto runPassAt = [&](std::int32_t ms) {
        // The clock is set directly and paused, so the time read during the pass is exactly ms. A
        // running clock could drift over the one millisecond that separates the two checks.
        playStopwatch->elapsed = ms;
        playStopwatch->state = GameClock::kPaused;  // hold the time where the test put it
        drawObjects(Ref<Graphics>());
    };
    // A ring lasts 2500 ms from its spawn time: it survives at 2499 and its slot is free at 2500.
    runPassAt(spawned + 2499);
    EXPECT_EQ(objectType(ring), kTypeSparkleRing);
    runPassAt(spawned + 2500);
    EXPECT_EQ(objectType(ring), kFreeSlot);
    EXPECT_EQ(objectType(far), kTypeSparkleRing);  // never in view, never ends
    EXPECT_EQ(objectType(p), kTypePlayer);
}

// The limits are exclusive. A coin may be under 5.5 cells away across, so 54 tenths is seen and 55
// is not; a lamp may be under 7. Down, 119 tenths is seen and 120 is not.
TEST_F(ObjectTableTest, VisibleRangeTakesWhatIsNearTheCamera) {
    const std::int32_t cell = 65536;
    level.mapWidth = level.mapHeight = 40;
    playView.width = 480;  // 10 cells
    playView.height = 480;
    playView.cameraX = 20 * cell;
    playView.cameraY = 20 * cell;
    struct Case {
        std::int32_t type, dx, dy;  // from the camera, in 1/10 cells
        bool visible;
    };
    // Across: within (10 + 1) / 2 cells, lamps (10 + 4) / 2. Down: the taking test allows 12 cells.
    const Case cases[] = {
        {kTypeCoin, 0, 0, true},      {kTypeCoin, 54, 0, true},    {kTypeCoin, 55, 0, false},
        {kTypeCoin, -54, 0, true},    {kTypeLamp, 69, 0, true},    {kTypeLamp, 70, 0, false},
        {kTypeCoin, 0, 80, true},     {kTypeCoin, 0, -80, true},   {kTypeCoin, 0, 119, true},
        {kTypeCoin, 0, -120, false},
    };
    std::vector<std::int32_t> slots;
    for (const Case& c : cases) {
        // Multiplying before dividing keeps the tenths: 55 * 65536 / 10 is 360448, exactly 5.5
        // cells. Dividing the offset first would round it to whole cells.
        slots.push_back(spawnObject(c.type, 20 * cell + c.dx * cell / 10, 20 * cell + c.dy * cell / 10, 0, 0, 0, 0));
    }
    for (int pass = 0; pass < 2; ++pass) {  // the second pass starts from the cached position
        visibleObjectRange();
        std::vector<bool> seen(slots.size(), false);
        for (std::int32_t i = 0; i < objectTable.visibleCount; ++i)
            for (std::size_t k = 0; k < slots.size(); ++k) seen[k] = seen[k] || (*queryResults.get())[i] == slots[k];
        for (std::size_t k = 0; k < slots.size(); ++k)
            EXPECT_EQ(seen[k], cases[k].visible) << "case " << k << " pass " << pass;
    }
}

// Ten cells are 655360 units. A difference of 655359 shows the hint and 655360 does not, on either
// side and on both axes.
TEST_F(ObjectTableTest, BonusHintNeedsThePlayerWithinTenWholeCells) {
    const std::int32_t cell = 65536;
    struct Case {
        std::int32_t dx, dy;  // player minus bonus, 16.16
        bool shown;
    };
    const Case cases[] = {
        {10 * cell - 1, 0, true},  {10 * cell, 0, false},      {-10 * cell + 1, 0, true},
        {-10 * cell, 0, false},    {0, 10 * cell - 1, true},   {0, -10 * cell, false},
    };
    for (const Case& c : cases) {
        clearObjectTable();
        // The hint leaves its bit set in the mask, so without this reset a row that expects no
        // hint would see the bit of an earlier one.
        shownMessageMask = 0;
        level.playerSlot = spawnObject(kTypePlayer, 20 * cell + c.dx, 20 * cell + c.dy, 0, 0, 0, 0);
        std::int32_t bonus = spawnObject(kTypeBonus, 20 * cell, 20 * cell, 0, 0, 0, 0);
        updateBonus(bonus);
        EXPECT_EQ((shownMessageMask & 4) != 0, c.shown) << c.dx << "," << c.dy;
    }
}

// Expected values are computed unsigned, where overflow wraps instead of being undefined. For 1:
// 0x247C46CB + 11 = 0x247C46D6, shifted right by 4 gives 0x247C46D. The 27-bit mask keeps results
// non-negative, even for the extreme inputs in the loop.
TEST(EffectHashTest, StepAndHashStayIn32Bits) {
    EXPECT_EQ(effectStep(0), static_cast<std::int32_t>(138805u ^ 0x36728AE2u));
    EXPECT_EQ(effectHash(0), 0);
    EXPECT_EQ(effectHash(1), static_cast<std::int32_t>((0x247C46CBu + 11u) >> 4 & 0x7FFFFFF));
    for (std::int32_t s : {-1, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)}) {
        EXPECT_GE(effectHash(s), 0);
        EXPECT_LE(effectHash(s), 0x7FFFFFF);
    }
}

}  // namespace
}  // namespace gild
