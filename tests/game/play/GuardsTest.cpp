/*
 * Checks how guards and watchers see, hear, remember and change state by calling single rule
 * functions on a small loaded level. startHall loads a 20 × 20 room and fixes its guard at (10,
 * 10); playerAt places the player relative to that guard, so it has to come after startHall.
 * Positions are 16.16 fixed point with y growing downwards. The rules read and write shared
 * globals such as play, level, playFrame and the per-guard arrays, so the tests set what they
 * depend on and advance playFrame by hand where time matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/frame/GameClock.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/MathRoutines.h"
#include "game/play/ActorRoutines.h"
#include "game/play/Guards.h"
#include "game/play/Movement.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PathFinder.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

// An open hall 20 × 20 with the player in a corner and one guard.
std::vector<std::string> hall() {
    std::vector<std::string> rows(20, std::string(20, '.'));
    rows[0] = rows[19] = std::string(20, '#');
    for (auto& r : rows) r.front() = r.back() = '#';
    rows[1][1] = 'P';
    rows[10][10] = 'G';
    rows[19][18] = ' ';  // the way out
    return rows;
}

// Gives the lowest slot holding the type, or -1 when there is none; callers assert on the result
// before using it as an index.
std::int32_t firstOfType(std::int32_t type) {
    for (std::int32_t s = 0; s < kObjectSlots; ++s) {
        if (objectType(s) == type) return s;
    }
    return -1;
}

class GuardsTest : public RulesTest {
protected:
    // The extra cells are keyed by (column, row) and go into the chunk before loading. The guard
    // is moved afterwards to exactly (10, 10), because a loaded guard stands on the lower edge of
    // its cell, which would be y = 11 here.
    void startHall(std::map<std::pair<int, int>, CellBytes> extra = {}) {
        startLevel(chunkFromRows(hall(), extra));
        guard = firstOfType(kTypeGuard);
        ASSERT_GE(guard, 0);
        objX(guard) = toFixed16(10);
        objY(guard) = toFixed16(10);
    }
    // Puts the player at an offset in cells (16.16) from the guard.
    void playerAt(std::int32_t dx, std::int32_t dy) {
        // Reads the guard's present position, so moving the guard later does not carry the player
        // along.
        objX(level.playerSlot) = objX(guard) + dx;
        objY(level.playerSlot) = objY(guard) + dy;
    }
    std::int32_t guard = -1;
};

// One cell in 16.16 fixed point, so C / 2 is half a cell and adding 1 is the smallest possible
// step.
constexpr std::int32_t C = 65536;

// The cone is bounded by |dx| = |dy|, edge included: with dy = -3 cells, dx = 3 cells is seen and
// one 65536th more is not. Range and width depend on the state: state 1 stops at six cells, state
// 10 still sees at seven, and state 9 accepts a player exactly level with the guard.
TEST_F(GuardsTest, VisionByFacingRangeAndState) {
    struct Case {
        const char* name;
        std::int32_t facing, state, dx, dy;
        bool sees;
    } cases[] = {
        {"straight above", kUp, 1, 0, -3 * C, true},
        {"on the 45-degree edge", kUp, 1, 3 * C, -3 * C, true},
        {"just outside the cone", kUp, 1, 3 * C + 1, -3 * C, false},
        {"below a guard facing up", kUp, 1, 0, 3 * C, false},
        {"six cells is in range", kUp, 1, 0, -6 * C, true},
        {"beyond six cells", kUp, 1, 0, -6 * C - C / 2, false},
        {"searching sees fourteen cells", kUp, 10, 0, -7 * C, true},
        {"chasing sees the half plane", kUp, 9, 5 * C, 0, true},
        {"chasing never sees behind", kUp, 9, 0, C, false},
        {"facing right", kRight, 1, 2 * C, C, true},
        {"facing right, player left", kRight, 1, -2 * C, 0, false},
        {"facing down", kDown, 1, -C, 2 * C, true},
        {"facing left", kLeft, 1, -2 * C, -2 * C, true},
        {"facing left, player right", kLeft, 1, 2 * C, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest runs SetUp only once per test, so it is repeated here to give each row of the
        // table a fresh fixture and level.
        SetUp();
        startHall();
        setFacing(guard, c.facing);
        objState(guard) = c.state;
        playerAt(c.dx, c.dy);
        EXPECT_EQ(guardSeesPlayer(guard), c.sees);
        // The flag has to agree for unseen cases too, so a true left over from the row before
        // would fail here.
        EXPECT_EQ(play.seenThisTick, c.sees);
    }
}

TEST_F(GuardsTest, SightIsBlockedByWallsShutDoorsAndTallItems) {
    struct Case {
        const char* name;
        CellBytes between;
        bool sees;
    } cases[] = {
        {"floor", {1, 0, 0, 0}, true},
        {"wall", {17, 0, 0, 0}, false},
        {"no cell", {0, 0, 0, 0}, false},
        {"closed chest", {1, ';', 0, 0}, true},
        {"large item '<'", {1, '<', 0, 0}, false},
        {"large item '='", {1, '=', 0, 0}, false},
        {"furniture", {1, '$', 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startHall({{{10, 8}, c.between}});
        setFacing(guard, kUp);
        // The guard is at (10, 10) and the player at (10.5, 7.5), an offset of half a cell across
        // and two and a half up. That is inside both cone and range, so only the cell between them
        // can change the answer.
        playerAt(C / 2, -3 * C + C / 2);  // player in cell (10, 7); the ray crosses (10, 8)
        EXPECT_EQ(guardSeesPlayer(guard), c.sees);
    }
}

TEST_F(GuardsTest, NothingIsSeenWhileTheRulesHideThePlayer) {
    startHall();
    setFacing(guard, kUp);
    playerAt(0, -2 * C);
    // Each hiding rule is switched on alone and the one before it is undone first, so a false
    // answer can only come from the rule being tried.
    play.guardsIgnorePlayer = true;
    EXPECT_FALSE(guardSeesPlayer(guard));
    play.guardsIgnorePlayer = false;
    caughtFlag = 1;
    EXPECT_FALSE(guardSeesPlayer(guard));
    caughtFlag = 0;
    play.selectedTool = kToolHide;
    objState(level.toolSlot) = kToolInUse;
    EXPECT_FALSE(guardSeesPlayer(guard));
    play.selectedTool = kToolDisguise;
    EXPECT_FALSE(guardSeesPlayer(guard));
    objState(level.toolSlot) = kToolReady;
    // With the tool merely ready, the same position is seen. This proves that the earlier refusals
    // came from the rules and not from where the player stands.
    EXPECT_TRUE(guardSeesPlayer(guard));
}

TEST_F(GuardsTest, BeingSeenEndsTheLookAround) {
    startHall();
    allowedToolMask = 1;
    play.selectedTool = kToolLook;
    ASSERT_TRUE(useSelectedTool());
    ASSERT_TRUE(play.lookMode);
    setFacing(guard, kUp);
    // The look tool is already running when the player comes into view. No tool update is called
    // in between, so guardSeesPlayer itself must end the look mode and put the tool into cooling.
    playerAt(0, -2 * C);
    EXPECT_TRUE(guardSeesPlayer(guard));
    EXPECT_FALSE(play.lookMode);
    EXPECT_EQ(objState(level.toolSlot), kToolCooling);
}

TEST_F(GuardsTest, WatcherThatWalksIntoAWallStandsEightyOneFrames) {
    // The gap at column 7 of the bottom row is the level's way out; a fully walled map would be
    // refused on loading.
    startLevel(chunkFromRows({"#########", "#P......#", "#...W...#", "#.......#", "####### #"}));
    const std::int32_t watcher = firstOfType(kTypeWatcher);
    ASSERT_GE(watcher, 0);
    objX(level.playerSlot) = toFixed16(7) + C / 2;  // out of the watcher's reach
    objY(level.playerSlot) = toFixed16(1) + C / 2;
    setFacing(watcher, kDown);
    setObjectStateFields(watcher, 1, playFrame, playFrame);
    std::int32_t stopped = -1;
    // The walk is capped at 60 frames so that a watcher which fails to stop ends the test instead
    // of hanging it. The frame number is raised before each update, so stopped holds the frame in
    // which state 0 was first seen.
    for (std::int32_t i = 0; i < 60 && stopped < 0; ++i) {
        ++playFrame;
        updateWatcher(watcher);
        if (objState(watcher) == 0) stopped = playFrame;
    }
    ASSERT_GE(stopped, 0);
    // If the watcher stopped in frame f, it must still stand in frames f + 1 to f + 80 and walk
    // again in f + 81. Checking each frame catches a pause that ends early as well as one that
    // runs long.
    for (std::int32_t i = 0; i < 80; ++i) {
        ++playFrame;
        updateWatcher(watcher);
        EXPECT_EQ(objState(watcher), 0);
    }
    ++playFrame;
    updateWatcher(watcher);
    EXPECT_EQ(objState(watcher), 1);
    EXPECT_EQ(playFrame - stopped, 81);
}

TEST_F(GuardsTest, AlarmNoiseReachesTwelveCellsWhateverTheFacing) {
    startHall({{{10, 12}, {17, 0, 0, 0}}});
    setFacing(guard, kUp);
    play.noiseDeadline = playFrame + 10;
    playerAt(0, 8 * C);  // behind the guard, behind a wall, out of range
    EXPECT_TRUE(guardSeesPlayer(guard));
    // Hearing the alarm also fills the guard's alert memory. The per-guard arrays are indexed by
    // path slot, not by object slot, hence guardPathSlot.
    EXPECT_EQ((*guardAlertMemory.get())[guardPathSlot(guard)], 16);
    playerAt(0, 12 * C - 1);
    EXPECT_TRUE(guardSeesPlayer(guard));
    playerAt(0, 12 * C);
    // Exactly twelve cells is already out of hearing, while one 65536th less was still heard. The
    // player is now above a guard that faces down, so ordinary sight cannot answer instead.
    objY(level.playerSlot) = objY(guard) - 12 * C;
    setFacing(guard, kDown);
    EXPECT_FALSE(guardSeesPlayer(guard));
    // A deadline equal to the current frame counts as over. The player is close but behind the
    // guard, so only the noise could have given him away.
    play.noiseDeadline = playFrame;
    playerAt(0, 3 * C);
    setFacing(guard, kUp);
    EXPECT_FALSE(guardSeesPlayer(guard));
}

TEST_F(GuardsTest, SeeingThePlayerAlertsATalkingGuard) {
    startHall();
    setFacing(guard, kUp);
    objState(guard) = kGuardTalkMet;
    objStateStart(guard) = playFrame;
    playerAt(0, -2 * C);
    // Loading may have logged sounds of its own; the log is emptied so that the comparison below
    // sees only what updateGuard plays.
    neighbourLog.effects.clear();
    updateGuard(guard);
    EXPECT_EQ(objState(guard), kGuardAlerted);
    EXPECT_EQ(neighbourLog.effects, std::vector<std::int32_t>{8});
    // The remembered cell is packed with the row in the low byte and the column in the next, both
    // rounded to the nearest whole cell. Here the player is at (10, 8), so the low 16 bits are
    // 0x0A08.
    const std::int32_t seen = (*guardMemoryCells.get())[guardPathSlot(guard)];
    EXPECT_EQ(seen & 0xFF, (objY(level.playerSlot) + 0x8000) >> 16);
    EXPECT_EQ((seen >> 8) & 0xFF, (objX(level.playerSlot) + 0x8000) >> 16);
}

// A diagonal step counts as one, so four across and four down is still within reach. The path from
// (3, 2) to (7, 6) passes (4, 3), (5, 4) and (6, 5) and so misses the wall at (5, 5).
TEST_F(GuardsTest, ClearPathWithinFourSteps) {
    startHall({{{5, 5}, {17, 0, 0, 0}}});
    struct Case {
        std::int32_t c0, r0, c1, r1;
        bool clear;
    } cases[] = {
        {3, 3, 3, 3, true},  // same cell
        {3, 3, 7, 7, false},  // the diagonal crosses the wall at (5, 5)
        {3, 2, 7, 6, true},   // diagonal beside it
        {2, 2, 7, 2, false},  // five steps away
        {2, 2, 6, 2, true},   // four steps
        {4, 5, 6, 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clearPathWithin4(toFixed16(c.c0), toFixed16(c.r0), toFixed16(c.c1), toFixed16(c.r1)), c.clear)
            << c.c0 << "," << c.r0 << " -> " << c.c1 << "," << c.r1;
    }
}

TEST_F(GuardsTest, WatcherRaisesTheAlarmWithinTwoCells) {
    startLevel(chunkFromRows({"#########", "#P......#", "#...W...#", "#.......#", "####### #"}));
    const std::int32_t watcher = firstOfType(kTypeWatcher);
    ASSERT_GE(watcher, 0);
    objX(level.playerSlot) = objX(watcher) + C;
    objY(level.playerSlot) = objY(watcher) - C;
    updateWatcher(watcher);
    EXPECT_EQ(objState(watcher), kWatcherAlarm);
    // This deadline is what guards listen for, so one watcher's sighting can reach guards that
    // have no view of the player.
    EXPECT_EQ(play.noiseDeadline, playFrame + 10);
    EXPECT_EQ(std::count(neighbourLog.effects.begin(), neighbourLog.effects.end(), 8), 1);
    updateWatcher(watcher);  // already alarmed: no second sound
    EXPECT_EQ(std::count(neighbourLog.effects.begin(), neighbourLog.effects.end(), 8), 1);
    play.selectedTool = kToolHide;
    objState(level.toolSlot) = kToolInUse;
    // The state is reset by hand while the player stays one cell away, so remaining in state 0 can
    // only be due to the hiding tool.
    setObjectStateFields(watcher, 0, playFrame, 0);
    updateWatcher(watcher);
    EXPECT_EQ(objState(watcher), 0);
}

TEST_F(GuardsTest, FrozenGuardKeepsItsStateClock) {
    startHall();
    play.selectedTool = kToolFreeze;
    objState(level.toolSlot) = kToolInUse;
    setObjectStateFields(guard, kGuardTalkMet, playFrame, kDown);
    const std::int32_t x = objX(guard);
    for (int i = 0; i < 300; ++i) {
        ++playFrame;
        updateGuard(guard);
    }
    EXPECT_EQ(objState(guard), kGuardTalkMet);
    // While frozen, the state's start frame moves along with playFrame. After 300 updates the talk
    // is therefore as old as when it began, and it does not run out during the freeze.
    EXPECT_EQ(playFrame - objStateStart(guard), 0);
    EXPECT_EQ(objX(guard), x);
    // Once the tool leaves its in-use state the clock runs again, although the tool is still
    // selected. The talk then ends within 130 frames, with the guard facing the direction given as
    // its state parameter.
    objState(level.toolSlot) = kToolCooling;
    for (int i = 0; i < 130; ++i) {
        ++playFrame;
        updateGuard(guard);
    }
    EXPECT_EQ(objState(guard), kGuardIdle);
    EXPECT_EQ(facingOf(guard), kDown);
}

TEST_F(GuardsTest, PatrollingGuardsThatMeetStopToTalk) {
    auto rows = hall();
    rows[10][13] = 'G';
    startLevel(chunkFromRows(rows));
    std::int32_t a = -1, b = -1;
    for (std::int32_t s = 0; s < kObjectSlots; ++s) {
        if (objectType(s) != kTypeGuard) continue;
        (a < 0 ? a : b) = s;
    }
    ASSERT_GE(b, 0);
    objX(a) = toFixed16(10);
    objX(b) = toFixed16(11);
    objY(a) = objY(b) = toFixed16(10);
    setFacing(a, kRight);
    setFacing(b, kLeft);
    setObjectStateFields(a, kGuardPatrol, 0, 0);
    setObjectStateFields(b, kGuardPatrol, 0, 0);
    // Eight cells away on both axes from the nearer guard, the player is out of sight and cannot
    // turn the meeting into an alert.
    objX(level.playerSlot) = toFixed16(2);
    objY(level.playerSlot) = toFixed16(18);
    // Only the first guard is updated, yet both must change: the one that bumps also puts the
    // other into its talk state. Each parameter holds the direction opposite to the way that guard
    // was walking; for the first guard only the low 16 bits carry it.
    updateGuard(a);
    EXPECT_EQ(objState(a), kGuardTalkBumped);
    EXPECT_EQ(objState(b), kGuardTalkMet);
    EXPECT_EQ(objParam(b), kRight);
    EXPECT_EQ(objParam(a) & 0xFFFF, kLeft);
}

TEST_F(GuardsTest, GuardMemoryDoesNotSurviveALevelLoad) {
    startHall();
    // The hall has a single guard, so its path slot is the same after the reload and the old index
    // still points at its entries.
    const std::int32_t p = guardPathSlot(guard);
    (*guardAlertMemory.get())[p] = 9;
    (*guardWaypoints.get())[p] = 0x50005;
    (*guardPathSteps.get())[p] = 12;
    (*guardMemoryCells.get())[p] = 0x30303;
    startHall();
    EXPECT_EQ((*guardAlertMemory.get())[p], 0);
    EXPECT_EQ((*guardWaypoints.get())[p], 0);
    EXPECT_EQ((*guardPathSteps.get())[p], -1);
    EXPECT_EQ((*guardMemoryCells.get())[p], 0);
}

TEST_F(GuardsTest, TurnsAndTheMostNegativeDraw) {
    EXPECT_EQ(turnClockwise(kUp), kRight);
    EXPECT_EQ(turnClockwise(kLeft), kUp);
    EXPECT_EQ(turnClockwise(0), kUp);
    // A generator whose every draw is the most negative integer.
    class Extreme : public Random {
    public:
        std::int32_t nextInt() override { return INT32_MIN; }
    };
    gameRandom = new Extreme();
    // INT32_MIN has no positive counterpart in 32 bits, so taking its absolute value before the
    // remainder would not make it positive. Divisors such as 3, 7 and 1000 expose this, as 2^31
    // leaves 2, 2 and 648; for 1 and 4 the remainder is 0 and hides the sign.
    for (std::int32_t n : {1, 3, 4, 6, 7, 1000}) {
        const std::int32_t r = randomMod(n);
        EXPECT_GE(r, 0) << n;
        EXPECT_LT(r, n) << n;
    }
    EXPECT_EQ(randomTurn(kUp), kRight);  // 2^31 mod 4 is 0: a clockwise turn
}

}  // namespace
}  // namespace gild
