/*
 * Checks the two stages that turn a level chunk into a playable map: validateLevel, which judges
 * the raw bytes, and the loader, which fills the shared map, object and guard arrays. The check's
 * tests edit a RawLevel byte by byte and look for a message or null. The loader's tests mostly
 * compile a small text level, load it with a chosen LevelRun and read the globals back. Several
 * load more than once on purpose, because a load must also clear what the previous one left
 * behind.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/LevelFile.h"
#include "game/play/LevelLoader.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "tests/game/frame/TestResources.h"
#include "tests/game/play/LevelSource.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

using test::compileLevel;
using test::loadChunk;
using test::regularRun;

// A raw chunk for the check's table: W × H cells of plain floor with a player start at (0, 0)
// and room to set any byte.
struct RawLevel {
    // Kept beside the two size bytes of the chunk, so a test can falsify the header without
    // disturbing the index arithmetic in set.
    std::int32_t w, h;
    std::vector<std::uint8_t> bytes;
    // The chunk is two size bytes followed by four bytes per cell, row by row: an 8 × 20 map takes
    // 2 + 160 × 4 = 642 bytes.
    RawLevel(std::int32_t w_, std::int32_t h_) : w(w_), h(h_), bytes(2 + w_ * h_ * 4, 0) {
        bytes[0] = static_cast<std::uint8_t>(w);
        bytes[1] = static_cast<std::uint8_t>(h);
        for (std::int32_t i = 0; i < w * h; ++i) bytes[2 + i * 4] = 1;
        set(0, 0, 1, 0, 0, 1);
    }
    // Writes all four bytes of the cell, so arguments left out clear what was there; set(0, 0, 1)
    // thereby removes the player start. In an 8-wide map cell (2, 1) begins at byte 2 + (1 × 8 +
    // 2) × 4 = 42. The position is not range-checked, so callers must stay inside the map.
    void set(std::int32_t c, std::int32_t r, std::int32_t code, std::int32_t object = 0, std::int32_t param = 0,
             std::int32_t marker = 0) {
        std::uint8_t* cell = &bytes[2 + (r * w + c) * 4];
        cell[0] = static_cast<std::uint8_t>(code);
        cell[1] = static_cast<std::uint8_t>(object);
        cell[2] = static_cast<std::uint8_t>(param);
        cell[3] = static_cast<std::uint8_t>(marker);
    }
    // Null means the level is accepted; otherwise the result is the text of the reason.
    const char* check() const { return validateLevel(bytes.data(), static_cast<std::int32_t>(bytes.size())); }
};

// Walls all round the map, the player start moved inside: a map with no way out until an edit
// makes one.
void wallIn(RawLevel& l) {
    // Walling cell (0, 0) also wipes the start marker put there by the constructor, so the start
    // set below is the only one. The map must be at least 3 × 3 for (1, 1) to lie inside the
    // border.
    for (std::int32_t r = 0; r < l.h; ++r)
        for (std::int32_t c = 0; c < l.w; ++c)
            if (r == 0 || c == 0 || r == l.h - 1 || c == l.w - 1) l.set(c, r, 17);
    l.set(1, 1, 1, 0, 0, 1);
}

class LevelLoaderTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        // A load positions the camera, so the view is put back to its defaults before each test,
        // after the base fixture is ready.
        playView = PlayView{};
    }

    std::int32_t countType(std::int32_t type) {
        std::int32_t n = 0;
        for (std::int32_t s = 0; s < kObjectSlots; ++s) n += objectType(s) == type;
        return n;
    }
    std::int32_t firstOfType(std::int32_t type) {
        for (std::int32_t s = 0; s < kObjectSlots; ++s)
            if (objectType(s) == type) return s;
        return -1;
    }
};

// No fixture is needed, since the check works on bytes alone. Each row makes one kind of mistake
// in an otherwise valid map and names a fragment of the expected message, so a refusal for some
// other reason fails too.
TEST(LevelCheckTest, RefusesWhatTheLoaderCannotBuild) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing, and it lets
        // wallIn stand in the table directly.
        void (*edit)(RawLevel&);
        const char* message;
    };
    // Wall is 17, the upper and lower door pieces are 32 and 33, the left and right ones 34 and
    // 35. The counted cases go just past a limit: 17 guards against 16 slots, or 128 '<' items,
    // which take four object numbers each and so need 512 where 510 are allowed.
    const Case cases[] = {
        {"two player starts", [](RawLevel& l) { l.set(1, 1, 1, 0, 0, 1); }, "exactly one player start"},
        {"no player start", [](RawLevel& l) { l.set(0, 0, 1); }, "exactly one player start"},
        {"player start on a wall", [](RawLevel& l) { l.set(0, 0, 17, 0, 0, 1); }, "plain floor"},
        {"code past the doors", [](RawLevel& l) { l.set(2, 2, 36); }, "wall/floor code"},
        {"lower piece alone", [](RawLevel& l) { l.set(2, 2, 33); }, "upper piece above"},
        {"upper piece in the top row", [](RawLevel& l) { l.set(2, 0, 32); l.set(2, 1, 33); }, "wall above"},
        {"upper piece under a floor", [](RawLevel& l) { l.set(2, 2, 32); l.set(2, 3, 33); }, "wall above"},
        {"left piece without its right piece", [](RawLevel& l) { l.set(1, 2, 17); l.set(2, 2, 34); }, "right piece"},
        {"right piece alone", [](RawLevel& l) { l.set(2, 2, 35); }, "left piece beside"},
        {"floor letter not defined", [](RawLevel& l) { l.set(2, 2, 1, 'A'); }, "floor's object letter"},
        {"wall letter not defined", [](RawLevel& l) { l.set(2, 2, 17, 'm'); }, "wall's object letter"},
        {"door letter not defined", [](RawLevel& l) { l.set(2, 1, 17); l.set(2, 2, 32, 'v'); l.set(2, 3, 33); }, "lock letter"},
        {"contents letter on plain floor", [](RawLevel& l) { l.set(2, 2, 1, 0, 'a'); }, "parameter"},
        {"bonus on a wall", [](RawLevel& l) { l.set(2, 2, 17, 0, 'r'); }, "parameter"},
        {"marker code 22", [](RawLevel& l) { l.set(2, 2, 1, 0, 0, 22); }, "marker"},
        {"marker 200", [](RawLevel& l) { l.set(2, 2, 1, 0, 0, 200); }, "marker"},
        {"something outside the map", [](RawLevel& l) { l.set(2, 2, 0, 0, 0, 3); }, "outside the map"},
        {"two bonuses", [](RawLevel& l) { l.set(2, 2, 1, 0, 'r'); l.set(3, 2, 1, 0, 'r'); }, "one level bonus"},
        {"17 watcher spots", [](RawLevel& l) { for (int i = 0; i < 17; ++i) l.set(i % 8, 1 + i / 8, 1, 0, 0, 2); }, "watcher spots"},
        {"17 guards", [](RawLevel& l) { for (int i = 0; i < 17; ++i) l.set(1 + i % 7, 1 + i / 7, 1, 0, 0, 3); }, "guards"},
        {"numbers past 510", [](RawLevel& l) { for (int i = 0; i < 128; ++i) l.set(i % 8, 1 + i / 8, 1, '<'); }, "510"},
        {"wall valuable past 'q'", [](RawLevel& l) { l.set(2, 2, 17, 'r'); }, "past the last valuable"},
        {"wall valuable 'z'", [](RawLevel& l) { l.set(2, 2, 17, 'z'); }, "past the last valuable"},
        // A guard stands on its cell's lower-left corner, touching the four cells around it.
        {"guard on the bottom border wall", [](RawLevel& l) { l.set(3, 19, 17, 0, 0, 3); }, "guard starts in a wall or off"},
        {"guard on the bottom row's floor", [](RawLevel& l) { l.set(3, 19, 1, 0, 0, 4); }, "guard starts in a wall or off"},
        {"guard in the left column", [](RawLevel& l) { l.set(0, 5, 1, 0, 0, 3); }, "guard starts in a wall or off"},
        {"guard beside a wall", [](RawLevel& l) { l.set(3, 5, 1, 0, 0, 3); l.set(2, 6, 17); }, "guard starts in a wall or off"},
        {"patrol into a wall", [](RawLevel& l) { l.set(2, 5, 1, 0, 0, 8); l.set(6, 5, 17); }, "going right from this mark"},
        {"patrol off the map", [](RawLevel& l) { l.set(2, 5, 1, 0, 0, 7); }, "going up from this mark"},
        {"a junction's one bad way", [](RawLevel& l) { l.set(2, 5, 1, 0, 0, 11); l.set(2, 8, 1, 0, 0, 7); }, "going up"},
        {"patrol along a wall", [](RawLevel& l) { l.set(2, 5, 1, 0, 0, 9); l.set(2, 9, 1, 0, 0, 7); l.set(1, 7, 17); }, "going down"},
        // A level is ended by leaving the map; walled in, the player never can.
        {"walled in without a door", wallIn, "cannot leave the map"},
        {"walled in, its only door between two rooms",
         [](RawLevel& l) {
             // Row 8 is walled from side to side and the door pieces then replace two of its
             // cells. Both sides of the door are floor inside the map, so the level has a door and
             // still no way out.
             wallIn(l);
             for (std::int32_t c = 1; c < 7; ++c) l.set(c, 8, 17);
             l.set(3, 8, 34);
             l.set(4, 8, 35);
         },
         "cannot leave the map"},
    };
    for (const Case& c : cases) {
        RawLevel level(8, 20);
        c.edit(level);
        const char* message = level.check();
        // Has to stop the test on null, because the next line builds a string from the pointer.
        ASSERT_NE(message, nullptr) << c.name;
        EXPECT_NE(std::string(message).find(c.message), std::string::npos) << c.name << ": " << message;
    }
    // The unedited map passes, which shows that the refusals above come from the edits. Its floor
    // reaches the edge of the map, and that already counts as a way out.
    EXPECT_EQ(RawLevel(8, 20).check(), nullptr);
}

// What the check lets through of walls, guards and patrols: a level the game can play.
TEST(LevelCheckTest, PlayableGuardsPatrolsAndWallValuablesPass) {
    RawLevel level(8, 20);
    // Wall valuables sit on wall cells; 'q' is the last letter accepted, as 'r' is refused in the
    // table above.
    level.set(6, 0, 17, 'n');
    level.set(7, 0, 17, 'q');
    level.set(4, 19, 17);
    level.set(4, 4, 1, 0, 0, 3);  // its corner (4, 5) touches floor only
    // A loop: right, down, left, up; the mark half way down (mode 1) stops the guard and sends it on.
    level.set(2, 5, 1, 0, 0, 8);
    // The loop runs from (2, 5) right to (6, 5), down through (6, 8) to (6, 12), left to (2, 12)
    // and up to the beginning. Each straight stretch has to meet the next mark before a wall or
    // the map's edge.
    level.set(6, 5, 1, 0, 0, 9);
    // The mode sits above the low five bits of the marker byte, so 0x20 | 9 is mode 1 with code 9,
    // going down.
    level.set(6, 8, 1, 0, 0, 0x20 | 9);
    level.set(6, 12, 1, 0, 0, 10);
    level.set(2, 12, 1, 0, 0, 7);
    // Each of the junction's four ways reaches a mark, which sends the guard back.
    level.set(4, 14, 1, 0, 0, 21);
    // These marks point back at the junction at (4, 14): the left one sends the guard right, the
    // right one left, the top one down and the bottom one up.
    level.set(1, 14, 1, 0, 0, 8);
    level.set(7, 14, 1, 0, 0, 10);
    level.set(4, 1, 1, 0, 0, 9);
    level.set(4, 18, 1, 0, 0, 7);
    EXPECT_EQ(level.check(), nullptr);

    // Without the mark below it, the way down runs into the bottom wall.
    std::int32_t at = -1;
    // Replacing the mark with bare floor leaves nothing to turn the guard before the wall at (4,
    // 19).
    level.set(4, 18, 1);
    const char* refused = validateLevel(level.bytes.data(), static_cast<std::int32_t>(level.bytes.size()), nullptr, &at);
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(std::string(refused).find("going down"), std::string::npos) << refused;
    // The reported position is row × width + column, here 116. It names the mark where the bad
    // stretch begins, not the wall the guard would hit.
    EXPECT_EQ(at, 14 * 8 + 4) << "the junction's cell is named";
}

// The ways out of a walled map: a door that opens out of it, or a floor that meets a cell
// outside the map, at its edge or within it.
TEST(LevelCheckTest, AWayOutIsADoorOutOrAFloorMeetingTheOutside) {
    const struct {
        const char* name;
        void (*edit)(RawLevel&);
    } cases[] = {
        {"a door in the left border", [](RawLevel& l) { l.set(0, 4, 17); l.set(0, 5, 32); l.set(0, 6, 33); }},
        {"a door in the top border", [](RawLevel& l) { l.set(3, 0, 34); l.set(4, 0, 35); }},
        {"a door onto a cell outside the map", [](RawLevel& l) {
             // The door's two pieces stand in column 5 beneath their wall, and the cells to their
             // right are made empty. The door is well inside the map's rectangle but still opens
             // onto the outside.
             l.set(5, 4, 17);
             l.set(5, 5, 32);
             l.set(5, 6, 33);
             l.set(6, 5, 0);
             l.set(6, 6, 0);
         }},
        {"a gap in the border wall", [](RawLevel& l) { l.set(7, 10, 0); }},
        {"a hole inside the map", [](RawLevel& l) { l.set(3, 10, 0); }},
        {"a floor in the border", [](RawLevel& l) { l.set(3, 19, 1); }},
    };
    for (const auto& c : cases) {
        RawLevel level(8, 20);
        // The walls have to come first, since wallIn rewrites the whole border and would erase an
        // opening made there.
        wallIn(level);
        c.edit(level);
        EXPECT_EQ(level.check(), nullptr) << c.name << ": " << level.check();
    }
    // No where to name: the whole map has no way out.
    RawLevel closed(8, 20);
    wallIn(closed);
    // Starts at 0, a valid cell index, so the -1 expected below must have been written by the
    // check.
    std::int32_t at = 0;
    EXPECT_NE(validateLevel(closed.bytes.data(), static_cast<std::int32_t>(closed.bytes.size()), nullptr, &at), nullptr);
    EXPECT_EQ(at, -1);
}

TEST(LevelCheckTest, RefusesBadSizesAndLengths) {
    // The limit is on the number of cells: 40 × 40 = 1600 is accepted and 41 × 40 = 1640 is not.
    RawLevel good(40, 40);
    EXPECT_EQ(good.check(), nullptr);
    // The length must match the size bytes exactly. One byte short is refused, and so is a surplus
    // of four bytes, a whole cell.
    EXPECT_NE(validateLevel(good.bytes.data(), static_cast<std::int32_t>(good.bytes.size()) - 1), nullptr);
    EXPECT_NE(validateLevel(good.bytes.data(), static_cast<std::int32_t>(good.bytes.size()) + 4), nullptr);
    EXPECT_NE(validateLevel(good.bytes.data(), 1), nullptr);
    EXPECT_NE(validateLevel(nullptr, 0), nullptr);
    RawLevel tooBig(41, 40);
    EXPECT_NE(std::string(tooBig.check()).find("1600"), std::string::npos);
    RawLevel empty(1, 1);
    // With width 0 the expected length is just the two size bytes, and that is what is passed. The
    // length therefore agrees and the refusal must come from the empty size.
    empty.bytes[0] = 0;
    EXPECT_NE(validateLevel(empty.bytes.data(), 2), nullptr);
}

TEST(LevelCheckTest, SixtyFourDoorsFitAndSixtyFiveDoNot) {
    // Columns of stacked vertical doors, each under its own wall.
    auto doors = [](std::int32_t n) {
        RawLevel level(33, 9);
        for (std::int32_t i = 0; i < n; ++i) {
            // Thirty-two doors fill columns 1 to 32, leaving column 0 to the player start, and
            // each layer is three rows high. Door 33 (i = 32) starts the second layer at (1, 3)
            // and door 65 (i = 64) the third at (1, 6), which is why the map has nine rows.
            std::int32_t c = 1 + i % 32, r = (i / 32) * 3;
            level.set(c, r, 17);
            level.set(c, r + 1, 32);
            level.set(c, r + 2, 33);
        }
        return level;
    };
    EXPECT_EQ(doors(64).check(), nullptr);
    EXPECT_NE(std::string(doors(65).check()).find("64 doors"), std::string::npos);
}

TEST_F(LevelLoaderTest, RefusedLevelLeavesAnEmptyMapAndReportsWhy) {
    // A good level is loaded first so that there is something to clear; otherwise the empty map
    // expected below could simply be the initial state.
    ASSERT_TRUE(loadChunk(compileLevel("level ok\nplane code\nfff\n" + test::codeLegend() +
                                       "plane marker\n.P.\nlegend marker\nP 1\nend\n"),
                          regularRun()));
    EXPECT_GT(objectTable.objectCount, 0);
    RawLevel bad(1, 1);
    // Overwrites the whole cell, so the floor and the start marker go together.
    bad.set(0, 0, 0);  // one empty cell: no player start
    EXPECT_FALSE(loadChunk(bad.bytes, regularRun()));
    EXPECT_NE(lastLevelError(), nullptr);
    EXPECT_EQ(mapWidth(), 0);
    EXPECT_EQ(objectTable.objectCount, 0);
    EXPECT_EQ(cellAt(0, 0), 0);
    EXPECT_EQ(level.playerSlot, -1);
}

TEST_F(LevelLoaderTest, RefusedLevelEmptiesEveryArrayWhole) {
    // Every entry of every per-cell, per-door, per-slot and per-guard array set, then a load that
    // fails its check: each array is back to its empty value to the last entry.
    IntArray* ints[] = {cellMap.get(), LightMap.get(), drawOrder.get(), drawOrderIndex.get(), guardPathLengths.get(),
                        guardPathSteps.get(), guardAlertMemory.get(), guardMemoryCells.get(), guardWaypoints.get(), GuardPath.get()};
    ByteArray* bytes[] = {patrolCodes.get(), lockLevels.get(), objectTypes.get(), guardMarks.get()};
    // The filler is not zero, so an entry the load skips keeps a value that shows up in the
    // comparison.
    for (IntArray* a : ints)
        for (std::int32_t i = 0; i < a->length; ++i) (*a)[i] = 0x5A5A5A5A;
    for (ByteArray* a : bytes)
        for (std::int32_t i = 0; i < a->length; ++i) (*a)[i] = 0x5A;
    RawLevel bad(1, 1);
    bad.set(0, 0, 0);  // no player start
    ASSERT_FALSE(loadChunk(bad.bytes, regularRun()));

    // Takes either array type, since it needs only a length and indexing. Mismatches are counted
    // and reported once per array, so one uncleared array does not flood the output with a message
    // per entry.
    auto expectAll = [](const auto& array, std::int32_t length, std::int32_t value, const char* name) {
        ASSERT_EQ(array.length, length) << name;
        std::int32_t wrong = 0;
        for (std::int32_t i = 0; i < array.length; ++i) wrong += array[i] != value;
        EXPECT_EQ(wrong, 0) << name;
    };
    expectAll(*cellMap.get(), kMapCells, 0, "cellMap");
    expectAll(*patrolCodes.get(), kMapCells, 0, "patrolCodes");
    expectAll(*LightMap.get(), kMapCells, 0, "LightMap");
    expectAll(*lockLevels.get(), kDoorNumbers, 0, "lockLevels");
    // Empty is not zero everywhere: types go back to kFreeSlot, while the draw order and the
    // guards' path steps go back to -1. Code that looks for unused entries has to compare with the
    // right value for each array.
    expectAll(*objectTypes.get(), kObjectSlots, kFreeSlot, "objectTypes");
    expectAll(*drawOrder.get(), kObjectSlots, -1, "drawOrder");
    expectAll(*drawOrderIndex.get(), kObjectSlots, 0, "drawOrderIndex");
    expectAll(*guardPathLengths.get(), kMaxGuards, 0, "guardPathLengths");
    expectAll(*guardPathSteps.get(), kMaxGuards, -1, "guardPathSteps");
    expectAll(*guardAlertMemory.get(), kMaxGuards, 0, "guardAlertMemory");
    expectAll(*guardMemoryCells.get(), kMaxGuards, 0, "guardMemoryCells");
    expectAll(*guardWaypoints.get(), kMaxGuards, 0, "guardWaypoints");
    expectAll(*guardMarks.get(), kMaxGuards, 0, "guardMarks");
    expectAll(*GuardPath.get(), GuardPath->length, 0, "GuardPath");
    for (std::int32_t s = 0; s < kObjectSlots; ++s) EXPECT_EQ(objectType(s), kFreeSlot) << s;
}

TEST_F(LevelLoaderTest, MissingChunkIsNotPlayed) {
    test::FakePack pack;
    std::vector<tools::LevelChunk> levels;
    std::string error;
    ASSERT_TRUE(tools::compileLevels("level a\nplane code\nfff\n" + test::codeLegend() +
                                         "plane marker\n.P.\nlegend marker\nP 1\nend\n",
                                     levels, error))
        << error;
    // The world number in the run selects the resource by name, world 1 being /levels1, and the
    // level number selects the chunk within it.
    pack.files["/levels1"] = tools::levelPackEntry(levels);

    LevelRun run = regularRun();
    run.world = 1;
    run.level = 0;
    EXPECT_TRUE(loadLevel(run));
    EXPECT_EQ(mapWidth(), 3);
    // The earlier load succeeded, so the width of 0 expected afterwards shows that a failed lookup
    // clears the old map and does not leave it in play.
    run.level = 1;  // the pack holds only chunk 0
    EXPECT_FALSE(loadLevel(run));
    EXPECT_EQ(mapWidth(), 0);
    run.world = 2;  // no such resource
    EXPECT_FALSE(loadLevel(run));
}

TEST_F(LevelLoaderTest, TrainingLevelIsChunkZeroOfTheLastPack) {
    LevelRun run;
    run.training = true;
    // Training overrides the world and level in the run, so world 1 still gives 12. A regular run
    // counts three levels to a world: world 3, level 2 gives 3 × 3 + 2 = 11, the number just
    // before training.
    run.world = 1;
    EXPECT_EQ(levelNumber(run), 12);
    run.training = false;
    run.world = 3;
    run.level = 2;
    EXPECT_EQ(levelNumber(run), 11);
}

TEST_F(LevelLoaderTest, DoorOnTheLeftBorderMakesAnExitAndFramesItsWall) {
    // The lower-case d is the upper door piece and D the lower one. The lock letter t is given on
    // the lower piece only.
    auto chunk = compileLevel("level door\nplane code\n####\ndfff\nDfff\n####\n" + test::codeLegend() +
                              "plane object\n....\n....\nt...\n....\n"
                              "plane marker\n....\n..P.\n....\n....\nlegend marker\nP 1\nend\n");
    ASSERT_TRUE(loadChunk(chunk, regularRun()));
    std::int32_t above = cellAt(0, 0), upper = cellAt(0, 1), lower = cellAt(0, 2), below = cellAt(0, 3);
    // The wall above the door becomes its frame, variant 1, and carries the door's number, which
    // is 0 for the first door.
    EXPECT_EQ(cellVariant(above), 1);
    EXPECT_EQ(cellObjectNumber(above), 0);
    EXPECT_EQ(cellKind(upper), kKindDoor);
    EXPECT_EQ(cellTileType(upper), 0);
    EXPECT_EQ(cellTileType(lower), 1);
    EXPECT_EQ(cellObjectNumber(lower), cellObjectNumber(upper));
    EXPECT_EQ(cellVariant(below), 2);  // the frame under the lower piece
    EXPECT_EQ(lockLevelOf(0), 2);      // the lower piece's letter decides
    EXPECT_EQ(cellCollisionClass(upper), kClassSolid);

    ASSERT_EQ(countType(kTypeExit), 1);
    std::int32_t exit = firstOfType(kTypeExit);
    // The exit lies half a cell outside the map, to the left of column 0, so the player has to
    // pass through the door to reach it.
    EXPECT_EQ((*objectX.get())[exit], -32768);
    EXPECT_EQ((*objectY.get())[exit], 2 * 65536);  // the seam between the two pieces
    EXPECT_EQ(level.exitCount, 1);
    // Exit cells are packed as column in the high half and row in the low half. This is the door's
    // upper piece at (0, 1).
    EXPECT_EQ(level.exitCells[0], 0 << 16 | 1);
}

TEST_F(LevelLoaderTest, DoorsAreNumberedInScanOrderAndFramesTakeTheirNumbers) {
    // The scan goes row by row, so the pair h and H in row 1 becomes door 0 and the vertical door
    // at column 4 becomes door 1. The frame at (4, 0) is scanned before its door and must still
    // end up with number 1.
    auto chunk = compileLevel("level doors\nplane code\n######\n#hH#d#\nffffDf\nffff#f\n" + test::codeLegend() +
                              "plane object\n......\n.s....\n....u.\n......\n"
                              "plane marker\n......\n......\n......\nP.....\nlegend marker\nP 1\nend\n");
    ASSERT_TRUE(loadChunk(chunk, regularRun()));
    struct Expect {
        std::int32_t c, r, kind, variant, number;
    };
    const Expect cells[] = {
        {0, 1, kKindWall, 3, 0},  // left of the left piece
        {1, 1, kKindDoor, 0, 0},  {2, 1, kKindDoor, 0, 0},
        {3, 1, kKindWall, 4, 0},  // right of the right piece
        {4, 0, kKindWall, 1, 1},  // above the upper piece
        {4, 1, kKindDoor, 0, 1},  {4, 2, kKindDoor, 0, 1},
        {4, 3, kKindWall, 2, 1},  // below the lower piece
        {5, 1, kKindWall, 0, 0},
    };
    for (const Expect& e : cells) {
        std::int32_t w = cellAt(e.c, e.r);
        EXPECT_EQ(cellKind(w), e.kind) << e.c << "," << e.r;
        EXPECT_EQ(cellVariant(w), e.variant) << e.c << "," << e.r;
        EXPECT_EQ(cellObjectNumber(w), e.number) << e.c << "," << e.r;
    }
    // The left piece does carry a lock letter, s, but the door's second piece overwrites what the
    // first one set. A letter has to be on the right or lower piece to count.
    EXPECT_EQ(lockLevelOf(0), 0);  // the right piece, read last, has no letter
    EXPECT_EQ(lockLevelOf(1), 3);
    // Both doors lie inside the map with no outside cell next to them, so neither produces an
    // exit.
    EXPECT_EQ(level.exitCount, 0);
}

TEST_F(LevelLoaderTest, LampLightsTheWindowAroundItsOwnCell) {
    // A 'C' lamp in column 0 is centred on column 1 but lights only columns 0..4.
    std::string code = "level lamp\nplane code\n";
    // Only row 3 begins with a wall, which is the cell the lamp hangs on. The map is ten columns
    // wide so that columns 5 to 9 can show where the light ends.
    for (int r = 0; r < 7; ++r) code += r == 3 ? "#fffffffff\n" : "ffffffffff\n";
    code += test::codeLegend() + "plane object\n";
    for (int r = 0; r < 7; ++r) code += r == 3 ? "C.........\n" : "..........\n";
    code += "plane marker\n";
    for (int r = 0; r < 7; ++r) code += r == 6 ? ".........P\n" : "..........\n";
    code += "legend marker\nP 1\nend\n";
    ASSERT_TRUE(loadChunk(compileLevel(code), regularRun()));
    // q = isqrt(4 × distance²): 0 → 192, 2 → 120 (distance 1), 4 → 69 (distance 2), 6 → 33.
    const std::int32_t row3[10] = {120, 192, 120, 69, 33, 0, 0, 0, 0, 0};
    // Columns 0 and 2 are equally far from the centre at column 1 and equally bright. Column 4,
    // three cells away, has q = isqrt(4 × 9) = 6 and is the last one lit.
    for (int c = 0; c < 10; ++c) EXPECT_EQ(lightAt(c, 3), row3[c]) << "column " << c;
    EXPECT_EQ(lightAt(2, 2), 120);  // q = isqrt(4 × 2) = 2
    EXPECT_EQ(lightAt(3, 1), 51);   // q = isqrt(4 × 8) = 5
    EXPECT_EQ(lightAt(0, 8), 0);    // past the last row
}

}  // namespace
}  // namespace gild

namespace gild {
namespace {


// A marker at (2, 1) of a 6 × 3 floor: a guard there stands on the corner (2, 2), inside the map.
std::string markerLevel(char marker, std::int32_t value) {
    // The value is written in decimal, so a full marker byte with its mode bits can be passed:
    // 0x45 becomes 69. The letter must not be P, which the legend already uses for the player
    // start.
    return "level m\nplane code\nffffff\nffffff\nffffff\n" + test::codeLegend() + "plane marker\nP.....\n.." + marker +
           "...\n......\nlegend marker\nP 1\n" + marker + " " + std::to_string(value) + "\nend\n";
}

TEST_F(LevelLoaderTest, GuardStartsFollowTheDifficulty) {
    struct Case {
        std::int32_t marker, difficulty;
        bool challenge;
        std::int32_t guards;
    };
    // The marker codes 3 to 6 name the lowest difficulty at which the guard appears, as code minus
    // 3; 0x45 is code 5 with mode 2, so it needs difficulty 2. In a challenge codes 3 and 4
    // appear, while code 5 stays away even at difficulty 3.
    const Case cases[] = {
        {3, 0, false, 1}, {4, 0, false, 0}, {0x45, 2, false, 1}, {0x45, 1, false, 0}, {6, 3, false, 1},
        {6, 2, false, 0}, {3, 1, true, 1},  {4, 1, true, 1},     {0x45, 1, true, 0},  {0x45, 3, true, 0},
    };
    for (const Case& c : cases) {
        LevelRun run = regularRun(c.difficulty);
        run.challengeMode = c.challenge;
        ASSERT_TRUE(loadChunk(compileLevel(markerLevel('g', c.marker)), run));
        EXPECT_EQ(countType(kTypeGuard), c.guards) << "marker " << c.marker << " d " << c.difficulty;
        // The count is per level: a guard kept from the previous round of the loop would show up
        // here.
        EXPECT_EQ(level.guardCount, c.guards);
        if (c.guards == 1) {
            std::int32_t g = firstOfType(kTypeGuard);
            EXPECT_EQ((*objectX.get())[g], 2 * 65536);  // the cell's left and bottom edges
            EXPECT_EQ((*objectY.get())[g], 2 * 65536);
            EXPECT_EQ((*objectPathSlots.get())[g], 0);
        }
    }
}

TEST_F(LevelLoaderTest, PatrolMarksKeepTheWholeMarkerByte) {
    // Up (code 7, mode 3) to a mark that sends the guard back down (code 9).
    ASSERT_TRUE(loadChunk(compileLevel("level m\nplane code\nffffff\nffffff\nffffff\n" + test::codeLegend() +
                                       "plane marker\nP.....\n..d...\n..k...\nlegend marker\nP 1\nk 103\nd 9\nend\n"),
                          regularRun()));
    // 103 is 0x67, which is mode 3 (3 × 32) plus code 7. The cell must return the whole byte and
    // not just the direction code.
    EXPECT_EQ(cellMarkAt(2, 2), 0x67);
    EXPECT_EQ(cellMarkAt(2, 1), 9);
    // Marker 2 is a watcher spot. Like the player start it places something but is no patrol mark,
    // so the cell reports 0.
    ASSERT_TRUE(loadChunk(compileLevel(markerLevel('k', 2)), regularRun()));
    EXPECT_EQ(cellMarkAt(2, 1), 0);
    EXPECT_EQ(cellMarkAt(0, 0), 0);  // the player start
}

TEST_F(LevelLoaderTest, PlayerStartsFacingRightWithItsToolOrGuide) {
    // Marker value 0 places nothing, which leaves the level with only the player and whatever the
    // loader adds to him.
    auto chunk = compileLevel(markerLevel('k', 0));
    ASSERT_TRUE(loadChunk(chunk, regularRun()));
    std::int32_t p = level.playerSlot;
    ASSERT_EQ(objectType(p), kTypePlayer);
    // 32768 is half a cell, so the player starts in the middle of cell (0, 0). The tool's 98304 is
    // one and a half cells, exactly one cell to his right.
    EXPECT_EQ((*objectX.get())[p], 32768);
    EXPECT_EQ((*objectY.get())[p], 32768);
    EXPECT_EQ((*objectFacing.get())[p] & 15, 2);
    ASSERT_EQ(objectType(level.toolSlot), kTypeTool);
    EXPECT_EQ((*objectX.get())[level.toolSlot], 98304);
    EXPECT_EQ(countType(kTypeGuide), 0);
    // The camera jumped to the start, but a map narrower than the screen is shown whole, centred.
    EXPECT_EQ(playView.cameraX, level.mapExtentX / 2);

    LevelRun training = regularRun(0);
    training.training = true;
    ASSERT_TRUE(loadChunk(chunk, training));
    // In training there is no tool object, so toolSlot is -1 and must be tested before it is used
    // as an index. The guide exists only in this mode.
    EXPECT_EQ(level.toolSlot, -1);
    std::int32_t guide = firstOfType(kTypeGuide);
    ASSERT_GE(guide, 0);
    EXPECT_EQ((*objectFacing.get())[guide], 8);
}

TEST_F(LevelLoaderTest, WatchersTakeRandomSpotsOncePerDifficultyStep) {
    auto chunk = compileLevel("level w\nplane code\nffffff\nffffff\n" + test::codeLegend() +
                              "plane marker\nP.....\n.w.w.w\nlegend marker\nP 1\nw 2\nend\n");
    for (std::int32_t d : {0, 1, 2, 3}) {
        ASSERT_TRUE(loadChunk(chunk, regularRun(d)));
        // The number of watchers is the difficulty plus one, but never more than there are spots.
        // At difficulty 0 one spot is used and two remain; difficulty 3 asks for four and gets
        // three.
        EXPECT_EQ(countType(kTypeWatcher), std::min(d + 1, 3)) << "d " << d;
        EXPECT_EQ(level.watcherSpotCount, 3 - std::min(d + 1, 3));
    }
    // All three spots used: one watcher on each.
    std::map<std::int32_t, int> at;
    // This reads the last load, at difficulty 3. Counting by column shows both faults at once: a
    // spot drawn twice would give a 2, and a skipped one would be absent.
    for (std::int32_t s = 0; s < kObjectSlots; ++s)
        if (objectType(s) == kTypeWatcher) {
            ++at[(*objectX.get())[s] >> 16];
            EXPECT_EQ((*objectFacing.get())[s], 4);
        }
    EXPECT_EQ(at, (std::map<std::int32_t, int>{{1, 1}, {3, 1}, {5, 1}}));
}

TEST_F(LevelLoaderTest, CollectedThingsKeepTheNumberingOfLaterCells) {
    auto chunk = compileLevel("level n\nplane code\nfffffff\n#ffffff\n" + test::codeLegend() +
                              "plane object\n;I$Z<=.\nn......\nplane param\n..a....\n.......\n"
                              "plane marker\n.......\n......P\nlegend marker\nP 1\nend\n");
    struct Expect {
        std::int32_t c, r, kind, subType, number, variant;
    };
    // Nothing collected: chest 1 (+2), valuable 3, contents 4, valuable 5, '<' 6 (+4), '=' 10 (+3), wall 13.
    auto expectCells = [](const std::vector<Expect>& cells) {
        for (const Expect& e : cells) {
            std::int32_t w = cellAt(e.c, e.r);
            EXPECT_EQ(cellKind(w), e.kind) << e.c;
            EXPECT_EQ(cellSubType(w), e.subType) << e.c;
            EXPECT_EQ(cellObjectNumber(w), e.number) << e.c;
            EXPECT_EQ(cellVariant(w), e.variant) << e.c;
        }
    };
    ASSERT_TRUE(loadChunk(chunk, regularRun()));
    // The variants are letter offsets: 'a' - 93 is 4 for the contents of the furniture and 'n' -
    // 109 is 1 for the wall valuable.
    expectCells({{0, 0, 2, 23, 1, 0},
                 {1, 0, 1, 2, 3, 0},
                 {2, 0, 2, 0, 4, 'a' - 93},
                 {3, 0, 1, 19, 5, 0},
                 {4, 0, 2, 24, 6, 0},
                 {5, 0, 2, 25, 10, 0},
                 {0, 1, 0, 'n' - 109, 13, 0}});
    // Everything collected: the chest is open, the valuables gone, the contents shown as taken,
    // and the large items and the wall keep their numbers.
    for (std::int32_t n : {1, 3, 4, 5, 13}) setObjectCollected(0, 0, n);
    ASSERT_TRUE(loadChunk(chunk, regularRun()));
    // Collected cells show number 0, yet the counter still advances over them: '<' stays at 6 and
    // '=' at 10. If it did not, the record would point at the wrong things on the next visit.
    expectCells({{0, 0, 2, 26, 0, 0},
                 {1, 0, 1, 1, 0, 0},
                 {2, 0, 2, 0, 0, 17 + 1},
                 {3, 0, 1, 0, 0, 0},
                 {4, 0, 2, 24, 6, 0},
                 {5, 0, 2, 25, 10, 0},
                 {0, 1, 0, 'n' - 109, 0, 0}});
    // With its valuable gone, the cell is ordinary free floor that can be walked on.
    EXPECT_EQ(cellClass(cellAt(1, 0)), kClassFree);
    EXPECT_FALSE(cellBlocking(cellAt(1, 0)));
    // In a challenge nothing counts as collected and the chest is plain floor.
    LevelRun challenge = regularRun(1);
    challenge.challengeMode = true;
    ASSERT_TRUE(loadChunk(chunk, challenge));
    EXPECT_EQ(cellKind(cellAt(0, 0)), kKindFloor);
    // The chest takes no numbers when it is left out, so the valuable that was number 3 in a
    // regular run is number 1 here.
    EXPECT_EQ(cellObjectNumber(cellAt(1, 0)), 1);
}

TEST_F(LevelLoaderTest, BonusSpawnsOnlyInRegularMode) {
    auto chunk = compileLevel("level b\nplane code\nfff\n" + test::codeLegend() +
                              "plane param\n..r\nplane marker\nP..\nlegend marker\nP 1\nend\n");
    ASSERT_TRUE(loadChunk(chunk, regularRun()));
    ASSERT_EQ(objectType(level.bonusSlot), kTypeBonus);
    // The bonus is placed at its cell's left edge, x = 2, and not at the centre at 2.5.
    EXPECT_EQ((*objectX.get())[level.bonusSlot], 2 * 65536);
    EXPECT_TRUE(level.bonusPending);
    // The bonus is recorded under a fixed number of its own and not one from the cell scan. Once
    // that is set, a new load no longer reports the bonus as pending.
    setObjectCollected(0, 0, kBonusObjectNumber);
    ASSERT_TRUE(loadChunk(chunk, regularRun()));
    EXPECT_FALSE(level.bonusPending);
    LevelRun challenge = regularRun(1);
    challenge.challengeMode = true;
    ASSERT_TRUE(loadChunk(chunk, challenge));
    EXPECT_EQ(countType(kTypeBonus), 0);
}

TEST_F(LevelLoaderTest, EdgeShapesFollowTheEmptyNeighbours) {
    // A notch of empty cells under the middle: inner corners beside it.
    auto chunk = compileLevel("level e\nplane code\nfffff\nfffff\nff.ff\n" + test::codeLegend() +
                              "plane marker\nP....\n.....\n.....\nlegend marker\nP 1\nend\n");
    ASSERT_TRUE(loadChunk(chunk, regularRun()));
    // Cells beyond the map count as empty, so the left column gets 1 and the right column 2, while
    // the top edge makes no shape. In the middle row 3 has the hole directly below it, and 5 and 4
    // have it diagonally. In the bottom row 6 and 7 are empty below and to the left or right.
    const std::int32_t shapes[3][5] = {{1, 0, 0, 0, 2}, {1, 5, 3, 4, 2}, {6, 7, 0, 6, 7}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(cellEdgeShape(cellAt(c, r)), shapes[r][c]) << c << "," << r;
    // The shape's highest bit is the sign bit of the cell word. A filled cell can therefore be
    // negative, and a test such as "greater than zero" would take it for an empty one.
    EXPECT_LT(cellAt(0, 2), 0);  // shapes 4..7 make the word negative
}

TEST_F(LevelLoaderTest, LoadingForgetsThePreviousLevelsGuards) {
    auto chunk = compileLevel(markerLevel('g', 3));
    // All sixteen slots are dirtied although the level has one guard, so clearing only the slots
    // in use would not pass.
    for (std::int32_t p = 0; p < 16; ++p) {
        (*guardPathSteps.get())[p] = 5;
        (*guardPathLengths.get())[p] = 6;
        (*guardMemoryCells.get())[p] = 0x1234;
        (*guardWaypoints.get())[p] = 0x50005;
        (*guardAlertMemory.get())[p] = 16;
    }
    ASSERT_TRUE(loadChunk(chunk, regularRun()));
    for (std::int32_t p = 0; p < 16; ++p) {
        EXPECT_EQ((*guardPathSteps.get())[p], -1);
        EXPECT_EQ((*guardPathLengths.get())[p], 0);
        EXPECT_EQ((*guardMemoryCells.get())[p], 0);
        EXPECT_EQ((*guardWaypoints.get())[p], 0);
        EXPECT_EQ((*guardAlertMemory.get())[p], 0);
    }
}

TEST_F(LevelLoaderTest, DemoLevelsLoadFromTheirSources) {
    for (int i = 0; i < 5; ++i) {
        std::string path = std::string(GILD_SOURCE_DIR) + "/content/levels/levels" + std::to_string(i) + ".lvl";
        tools::Bytes text;
        ASSERT_TRUE(tools::readFile(path, text)) << path;
        std::vector<tools::LevelChunk> levels;
        std::string error;
        ASSERT_TRUE(tools::compileLevels(std::string(text.begin(), text.end()), levels, error)) << error;
        for (const auto& l : levels) {
            // The highest difficulty brings in the guards of each marker code, so the guard count
            // below does not depend on which codes a level uses.
            LevelRun run = regularRun(3);
            // The last of the five sources holds the training level, so it is loaded in the mode
            // it is played in.
            run.training = i == 4;
            // The error text may be null, and streaming a null string is not allowed, hence the
            // fallback to an empty one.
            EXPECT_TRUE(loadChunk(l.bytes, run)) << l.name << ": " << (lastLevelError() ? lastLevelError() : "");
            EXPECT_GE(level.playerSlot, 0);
            EXPECT_GE(level.exitCount, 1) << l.name;
            EXPECT_GE(level.guardCount, 1) << l.name;
        }
    }
}

}  // namespace
}  // namespace gild
