/*
 * Turns a level chunk into the running level: cell words, patrol codes, light, locks and the
 * objects spawned at the start. A load empties the shared level state, validates the bytes, scans
 * the cells row by row, and then makes a second pass for watchers, exits and edge shapes. The scan
 * order carries meaning, because door and collectable numbers are handed out as cells come up and
 * a cell reads the words above it and to its left. The second pass needs the finished map, since
 * it also looks right and down. A refused level leaves the state empty and a reason behind.
 */
#include "game/play/LevelLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/ResourceReads.h"
#include "game/play/LevelFile.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "graphics/Graphics.h"
#include "host/WinMain.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

namespace gild {

namespace {

// Null after a load that passed. Otherwise it points to a constant text, so nobody frees it.
const char* levelError = nullptr;

// Carried from cell to cell during one scan. Doors count from 0, but collectables count from 1,
// because an object number of 0 marks a cell with nothing left to collect.
struct ScanState {
    const LevelRun* run;
    std::int32_t doorCounter = 0;
    std::int32_t nextNumber = 1;
};

// Serves wall/floor codes and object letters alike: 17 to 31 are the wall codes, 36 to 58 the
// furniture letters '$' to ':'.
bool inBlockingRange(std::int32_t v) { return (v >= 17 && v <= 31) || (v >= 36 && v <= 58); }

// Challenge mode ignores what was taken before, so everything is there again.
bool collected(const LevelRun& run, std::int32_t n) {
    if (run.challengeMode) return false;
    return isObjectCollected(run.world, run.level, n);
}

// Expects a furniture letter; those outside the three ranges, '$' to ',' and '6' to ':', fall to
// class 4.
std::int32_t furnitureClass(std::int32_t object) {
    if (object >= '-' && object <= '/') return 1;
    if (object >= '0' && object <= '2') return 2;
    if (object >= '3' && object <= '5') return 3;
    return 4;
}

// The floor's object code fills kind, sub-type, class, number and variant; `yes` says the row sets
// the blocking bit.
void floorObject(ScanState& scan, std::int32_t object, std::int32_t parameter, CellFields& f, bool& yes) {
    const LevelRun& run = *scan.run;
    if (object >= '$' && object <= ':') {
        f.kind = kKindFloorItem;
        // Runs from 0 for '$' to 22 for ':'; the special objects below use 23 to 26.
        f.subType = object - '$';
        f.collisionClass = furnitureClass(object);
        yes = true;
        // Furniture without a parameter holds nothing and uses up no number.
        if (parameter == 0) return;
        if (collected(run, scan.nextNumber)) {
            f.objectNumber = 0;
            f.variant = neighbours.tileLetterFrame(parameter) + 1;
        } else {
            f.objectNumber = scan.nextNumber;
            // Counts the letter from '^': '^' (94) gives 1 and 'z' (122) gives 29, so 0 stays free
            // for furniture that holds nothing.
            f.variant = parameter - 93;
        }
        // The number is used up even when the contents are gone; otherwise later objects would
        // shift and no longer match their stored collected flags. These steps must agree with
        // collectableNumbersTaken.
        scan.nextNumber += 1;
        return;
    }
    if (object == '<' || object == '=') {
        f.kind = kKindFloorItem;
        f.subType = object == '<' ? 24 : 25;
        f.collisionClass = kClassSolid;
        f.objectNumber = scan.nextNumber;
        yes = true;
        // The cell stores only the first of its numbers: a '<' numbered 10 reserves 10 to 13 and
        // the next collectable gets 14.
        scan.nextNumber += object == '<' ? 4 : 3;
        return;
    }
    if (object == ';') {
        // In challenge mode the cell stays plain floor and takes no number, though
        // collectableNumbersTaken counts two, so the check's total is an upper bound here.
        if (run.challengeMode) return;
        f.kind = kKindFloorItem;
        f.collisionClass = kClassSolid;
        yes = true;
        // Once collected, it still stands and blocks, but with another sub-type and no number.
        if (collected(run, scan.nextNumber)) {
            f.subType = 26;
        } else {
            f.subType = 23;
            f.objectNumber = scan.nextNumber;
        }
        scan.nextNumber += 2;
        return;
    }
    if (object >= 'I') {
        if (!collected(run, scan.nextNumber)) {
            // 'I' (73) gives sub-type 2. The kind stays that of a floor, unlike for the objects
            // above.
            f.subType = object - 71;
            f.collisionClass = kClassSolid;
            f.objectNumber = scan.nextNumber;
            yes = true;
        } else if (object <= 'U') {
            // A collected valuable no longer blocks. Letters up to 'U' leave sub-type 1 behind;
            // later ones leave bare floor.
            f.subType = 1;
        }
        scan.nextNumber += 1;
    }
}

// Adds to the light already there, so lamps overlap and the map must be zeroed before a scan. The
// cells visited lie around (column, row), while the brightness depends on the distance to (cx,
// cy).
void addLight(std::int32_t column, std::int32_t row, std::int32_t cx, std::int32_t cy) {
    std::int32_t w = level.mapWidth, h = level.mapHeight;
    for (std::int32_t y = std::max(row - 5, 0); y < std::min(row + 5, h); ++y) {
        for (std::int32_t x = std::max(column - 5, 0); x < std::min(column + 5, w); ++x) {
            // The factor 4 under the root makes q the distance in half cells, so light ends beyond
            // five and a half cells.
            std::int32_t q = isqrt(4 * ((cx - x) * (cx - x) + (cy - y) * (cy - y)));
            if (q > 11) continue;
            std::int32_t& light = (*LightMap.get())[y * w + x];
            // At the centre q is 0 and the sum adds 3 * 64 = 192; at q = 5 it adds 3 * 17 = 51. A
            // second lamp on the same centre would give 384, hence the cap at 255.
            light = std::min(light + 3 * ((((11 - q) * (11 - q) / 11) * 64) / 11), 255);
        }
    }
}

// Takes only 'B' to 'E', since the letter indexes the table unchecked. The lamp object sits in the
// middle of its wall cell, while dx and dy move the light's centre off it: 'C' shines from one
// column to the right.
void placeLamp(std::int32_t object, std::int32_t column, std::int32_t row) {
    struct Lamp {
        std::int32_t dx, dy, e, f, s;
    };
    static constexpr Lamp kLamps[4] = {{0, 1, 0, 0, 0}, {1, 0, 1, 12, 24}, {-1, 0, 2, -12, -24}, {0, -3, 0, 0, 0}};
    const Lamp& lamp = kLamps[object - 'B'];
    spawnObject(kTypeLamp, toFixed16(column) + 32768, toFixed16(row) + 32768, lamp.f, lamp.s, lamp.e, 0);
    addLight(column, row, column + lamp.dx, row + lamp.dy);
}

std::int32_t lockLevelFromLetter(std::int32_t object) {
    return (object >= 's' && object <= 'u') ? object - 's' + 1 : 0;
}

// Builds the cell word of (column, row) and does what the cell's letters ask.
void scanCell(ScanState& scan, const std::uint8_t* record, std::int32_t column, std::int32_t row) {
    const LevelRun& run = *scan.run;
    std::int32_t w = level.mapWidth;
    std::int32_t index = row * w + column;
    std::int32_t code = record[0], object = record[1], parameter = record[2];
    // Read as signed, so marker bytes above 127 turn negative and are skipped with the zeros
    // below.
    std::int32_t marker = static_cast<std::int8_t>(record[3]);

    CellFields f;
    bool yes = false;
    std::int32_t word = 0;
    if (code != 0) {
        if (code >= kFirstFloorCode && code <= kLastFloorCode) {
            f.kind = kKindFloor;
            f.tileType = code - 1;
            // The bonus has its own fixed number, so it takes none from the running count and the
            // cell stays plain floor.
            if (parameter == 'r') {
                if (!run.challengeMode) {
                    level.bonusSlot = spawnObject(kTypeBonus, toFixed16(column), toFixed16(row), 0, 0, 0, 0);
                    // The object is spawned even if the bonus was taken earlier; this flag tells
                    // the two cases apart.
                    level.bonusPending = !isObjectCollected(run.world, run.level, kBonusObjectNumber);
                }
            } else {
                floorObject(scan, object, parameter, f, yes);
            }
        } else if (code >= kFirstWallCode && code <= kLastWallCode) {
            f.kind = kKindWall;
            f.tileType = code - 16;
            f.collisionClass = kClassSolid;
            yes = true;
            if (object >= 'F' && object <= 'H') {
                f.subType = object - 65;
            } else if (object != 0 && !(object >= 'B' && object <= 'E')) {
                f.subType = object - 109;
                // A collected wall valuable keeps its sub-type and merely goes without a number.
                if (!collected(run, scan.nextNumber)) f.objectNumber = scan.nextNumber;
                scan.nextNumber += 1;
            }
            // Door frames: below a lower piece, right of a right piece.
            std::int32_t above = cellAt(column, row - 1);
            // The wall under a lower piece (tile type 1) becomes part of the door's frame and
            // takes over the door's number; the piece above was scanned one row earlier.
            if (row > 0 && cellKind(above) == kKindDoor && cellTileType(above) == 1) {
                f.variant = 2;
                f.objectNumber = cellObjectNumber(above);
            }
            std::int32_t left = cellAt(column - 1, row);
            if (column > 0 && cellKind(left) == kKindDoor && cellTileType(left) == 3) {
                f.variant = 4;
                f.objectNumber = cellObjectNumber(left);
            }
        } else if (code >= kDoorUpper && code <= kDoorRight) {
            f.kind = kKindDoor;
            f.tileType = code - kDoorUpper;
            f.collisionClass = kClassDoor;
            yes = true;
            // For a first piece this is the wall above or to the left, for a second piece the
            // first one. Both are already scanned, and validateLevel has made sure they exist.
            std::int32_t partner = (code == kDoorUpper || code == kDoorLower) ? index - w : index - 1;
            if (code == kDoorUpper || code == kDoorLeft) {
                f.objectNumber = scan.doorCounter++;
                // The wall was stored before its door was known, so its word is unpacked, marked
                // as frame and written back.
                CellFields frame = unpackCell(cellWordAt(partner));
                frame.variant = code == kDoorUpper ? 1 : 3;
                frame.objectNumber = f.objectNumber;
                setCellWord(partner, packCell(frame));
            } else {
                f.objectNumber = cellObjectNumber(cellWordAt(partner));
            }
            // Called for both pieces under the door's one number, the lower or right piece last.
            setLockLevel(f.objectNumber, lockLevelFromLetter(object));
        }
        f.blocking = (yes || inBlockingRange(code) || inBlockingRange(object)) ? 1 : 0;
        word = packCell(f);
        // A wall/floor code past the defined ones keeps nothing but its blocking bit.
        if (code > kDoorRight) word = packCell({0, 0, 0, 0, 0, 0, f.blocking, 0});
    }
    (*cellMap.get())[index] = word;

    if (code >= kFirstWallCode && code <= kLastWallCode && object >= 'B' && object <= 'E') placeLamp(object, column, row);

    (*patrolCodes.get())[index] = 0;
    if (marker < 1) return;
    // The low five bits choose the meaning: marker 39 (32 + 7) is a patrol mark. Patrol cells
    // store the whole marker.
    std::int32_t m = marker & 31;
    if (m == kMarkPlayerStart) {
        updateCamera(toFixed16(column), toFixed16(row), 256);
        std::int32_t slot = spawnAtCell(kTypePlayer, column, row);
        // Replaces the low four bits only; the higher ones keep their value.
        if (slot >= 0) (*objectFacing.get())[slot] = ((*objectFacing.get())[slot] & ~15) | 2;
        level.playerSlot = slot;
    } else if (m == kMarkWatcherSpot) {
        // Only noted here; postProcessLevel draws the watchers from these spots once all are
        // known.
        if (level.watcherSpotCount < kMaxWatcherSpots) (*positionList.get())[level.watcherSpotCount++] = index;
    } else if (m >= kMarkFirstGuard && m <= kMarkLastGuard) {
        std::int32_t g = m - kMarkFirstGuard;
        // Outside challenge mode a higher guard mark needs a higher difficulty: mark 5 gives g = 2
        // and appears from difficulty 2 on. Challenge mode takes the first two marks only.
        bool spawn = run.challengeMode ? g <= 1 : run.difficulty >= g;
        if (spawn && level.guardCount < kMaxGuards) spawnAtCell(kTypeGuard, column, row);
    } else if (m >= kMarkFirstPatrol) {
        (*patrolCodes.get())[index] = static_cast<std::int8_t>(marker);
    }
}

// Slots become -1 because 0 is a valid slot. The scan relies on this reset: light is added up, and
// the counters run on from their old values.
void emptyLevel() {
    level.mapWidth = level.mapHeight = 0;
    level.mapExtentX = level.mapExtentY = 0;
    level.watcherSpotCount = level.exitCount = level.guardCount = 0;
    level.playerSlot = level.toolSlot = level.tutorialGuardSlot = level.bonusSlot = -1;
    level.bonusPending = false;
    clearObjectTable();
    (*ObjectStateSet.get())[0] = (*ObjectStateSet.get())[1] = 0;
    // Whole arrays at a time: a level is emptied before every load and every check of one.
    std::memset(cellMap->data, 0, sizeof(std::int32_t) * kMapCells);
    std::memset(patrolCodes->data, 0, kMapCells);
    std::memset(LightMap->data, 0, sizeof(std::int32_t) * kMapCells);
    std::memset(lockLevels->data, 0, kDoorNumbers);
    resetGuardMemory();
}

// Gives 0 for no edge, 1 left, 2 right, 3 bottom, 4 or 5 when only the cell diagonally below left
// or right is empty, and 6 or 7 for the bottom combined with left or right. The result must stay
// within 0 to 7, as it is stored in three bits.
std::int32_t edgeShape(std::int32_t c, std::int32_t r) {
    std::int32_t w = level.mapWidth, h = level.mapHeight;
    std::int32_t b;
    if (r == h - 1) b = 3;
    else if (r == 0) b = 0;
    else if (cellAt(c, r + 1) == 0) b = 3;
    else if (c > 0 && cellAt(c - 1, r) != 0 && cellAt(c - 1, r + 1) == 0) b = 4;
    else if (c < w - 1 && cellAt(c + 1, r) != 0 && cellAt(c + 1, r + 1) == 0) b = 5;
    else b = 0;
    if (c == 0) return b == 3 ? 6 : 1;
    if (c == w - 1) return b == 3 ? 7 : 2;
    std::int32_t a = b;
    if (cellAt(c - 1, r) == 0) a = b == 3 ? 6 : 1;
    // The right side is tested last and wins: a cell with empty cells on both sides ends as 2,
    // even if its bottom is open too.
    if (cellAt(c + 1, r) == 0) a = a == 3 ? 7 : 2;
    return a;
}

void placeExit(std::int32_t c, std::int32_t r, std::int32_t facing) {
    if (level.exitCount >= kMaxExits) return;
    // Column in the upper 16 bits, row in the lower.
    level.exitCells[level.exitCount++] = c << 16 | r;
    std::int32_t x = 0, y = 0;
    switch (facing) {
    // (c, r) is the door's left or upper piece, so c + 1 or r + 1 is the seam between the two
    // pieces. Across the door the offsets are 163840 for 2.5 cells, 98304 for 1.5 and 32768 for
    // half a cell.
    case 1: x = toFixed16(c + 1); y = toFixed16(r) - 1; break;
    case 4: x = toFixed16(c + 1); y = toFixed16(r) + 163840; break;
    case 2: x = toFixed16(c) + 98304; y = toFixed16(r + 1); break;
    default: x = toFixed16(c) - 32768; y = toFixed16(r + 1); break;
    }
    spawnObject(kTypeExit, x, y, 0, 0, 0, 0);
}

}  // namespace

// loadLevel splits this again into a resource (n / 3) and a chunk in it (n % 3): world 2, level 1
// gives 7, so resource 2, chunk 1. Training ignores both and gives resource 4, chunk 0.
std::int32_t levelNumber(const LevelRun& run) {
    if (run.training) return 12;
    return run.world * 3 + run.level;
}

const char* lastLevelError() { return levelError; }

void resetGuardMemory() {
    std::memset(guardPathLengths->data, 0, sizeof(std::int32_t) * kMaxGuards);
    std::memset(guardPathSteps->data, 0xFF, sizeof(std::int32_t) * kMaxGuards);  // -1: no path
    std::memset(guardAlertMemory->data, 0, sizeof(std::int32_t) * kMaxGuards);
    std::memset(guardMemoryCells->data, 0, sizeof(std::int32_t) * kMaxGuards);
    std::memset(guardWaypoints->data, 0, sizeof(std::int32_t) * kMaxGuards);
    std::memset(guardMarks->data, 0, kMaxGuards);
    std::memset(GuardPath->data, 0, sizeof(std::int32_t) * static_cast<std::size_t>(GuardPath->length));
}

// Returns the new slot, negative if none was made. Reads level.run, which must therefore be set
// before the scan.
std::int32_t spawnAtCell(std::int32_t type, std::int32_t column, std::int32_t row) {
    std::int32_t slot;
    if (type == kTypePlayer) {
        std::int32_t x = toFixed16(column) + 32768, y = toFixed16(row) + 32768;
        slot = spawnObject(kTypePlayer, x, y, 0, 0, 0, 0);
        // One cell to the right of the player: in column 4 the player stands at 4.5 and the tool
        // or guide at 5.5.
        std::int32_t beside = toFixed16(column) + 98304;
        if (level.run.training) {
            spawnObject(kTypeGuide, beside, y, 8, 0, 0, 0);
            level.toolSlot = -1;
        } else {
            level.toolSlot = spawnObject(kTypeTool, beside, y, 0, 0, 0, 0);
        }
    } else {
        // Everything but the player goes on the cell's lower-left corner, which is why
        // validateLevel tests a guard at row + 1.
        slot = spawnObject(type, toFixed16(column), toFixed16(row + 1), 0, 0, 0, 0);
        if (slot >= 0 && type == kTypeGuard) {
            (*objectPathSlots.get())[slot] = static_cast<std::int8_t>(level.guardCount);
            // Raised after the path slot is stored, so the first guard gets path slot 0.
            level.guardCount += 1;
            if (level.run.training) level.tutorialGuardSlot = slot;
        } else if (slot >= 0 && type == kTypeWatcher) {
            (*objectFacing.get())[slot] = 4;
        }
    }
    if (slot >= 0) (*objectStates.get())[slot] = 0;
    return slot;
}

void postProcessLevel(const LevelRun& run) {
    std::int32_t w = level.mapWidth, h = level.mapHeight;
    // Places difficulty + 1 watchers, or fewer when the spots run out.
    for (std::int32_t k = 0; k <= run.difficulty && level.watcherSpotCount > 0; ++k) {
        std::int32_t i = randomMod(level.watcherSpotCount);
        std::int32_t spot = (*positionList.get())[i];
        spawnAtCell(kTypeWatcher, spot % w, spot / w);
        // Closes the gap so that no spot is drawn twice: drawing index 1 from 7, 12, 30 leaves 7,
        // 30.
        for (std::int32_t j = i + 1; j < level.watcherSpotCount; ++j) (*positionList.get())[j - 1] = (*positionList.get())[j];
        level.watcherSpotCount -= 1;
    }
    for (std::int32_t r = 0; r < h; ++r) {
        for (std::int32_t c = 0; c < w; ++c) {
            std::int32_t word = cellAt(c, r);
            if (cellKind(word) == kKindDoor && word != 0) {
                // Gives 0 for lower and right pieces, so a door yields one exit at most.
                std::int32_t facing = exitFacing(cellTileType(word), c, r, w, h,
                                                 [](std::int32_t x, std::int32_t y) { return cellAt(x, y) == 0; });
                if (facing != 0) placeExit(c, r, facing);
            }
            std::int32_t shape = edgeShape(c, r);
            // The shape fills bits 29 to 31. From 4 up it sets the sign bit, hence the unsigned
            // shift. Words changed earlier in this loop stay non-zero, so the neighbours' tests
            // for empty cells still hold.
            if (word > 0) (*cellMap.get())[r * w + c] = word | static_cast<std::int32_t>(static_cast<std::uint32_t>(shape) << 29);
        }
    }
}

bool loadLevelChunk(const LevelRun& run, const std::uint8_t* chunk, std::int32_t length) {
    // Comes before the check, so a refused chunk never leaves the previous level half in place.
    emptyLevel();
    level.run = run;
    LevelSummary summary;
    std::int32_t at = -1;
    levelError = validateLevel(chunk, length, &summary, &at);
    if (levelError != nullptr) return false;

    std::int32_t w = chunk[0], h = chunk[1];
    // The sizes must be set before the scan, which uses them to index the cells and to bound the
    // light.
    level.mapWidth = w;
    level.mapHeight = h;
    level.mapExtentX = toFixed16(w);
    level.mapExtentY = toFixed16(h);
    ScanState scan{&run};
    for (std::int32_t r = 0; r < h; ++r)
        for (std::int32_t c = 0; c < w; ++c) scanCell(scan, chunk + 2 + (r * w + c) * 4, c, r);
    postProcessLevel(run);

    requestFullRedraw();
    if (playView.viewColumns > 0 && playView.viewRows > 0 && viewBufferGraphics) {
        Ref<Graphics> g = viewBufferGraphics.ref();
        g->setColor(0);
        g->fillRect(0, 0, playView.viewColumns * 48, playView.viewRows * 48);
        // Rounds down for negative origins too, where plain division would round towards zero: -1
        // gives -1, -48 gives -1 and -49 gives -2.
        std::int32_t r0 = playView.viewOriginY >= 0 ? playView.viewOriginY / 48 : -((47 - playView.viewOriginY) / 48);
        std::int32_t c0 = playView.viewOriginX >= 0 ? playView.viewOriginX / 48 : -((47 - playView.viewOriginX) / 48);
        drawTileWindow(r0, c0, r0 + playView.viewRows - 1, c0 + playView.viewColumns - 1);
        // The whole window has just been drawn, so the full redraw is no longer due; the two
        // origins record which tiles it shows.
        playView.fullRedraw = false;
        playView.windowFirstRow = r0;
        playView.windowFirstColumn = c0;
    }
    return true;
}

bool loadLevel(const LevelRun& run) {
    std::int32_t n = levelNumber(run);
    StringRef name = String::concatInt(levelResourceName.ref(), n / 3);
    std::int32_t length = readResourceChunk(name, n % 3);
    if (length <= 0) {
        emptyLevel();
        level.run = run;
        levelError = "the level's chunk is missing";
        return false;
    }
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(ResourceBuffer->data);
    return loadLevelChunk(run, bytes, length);
}

bool loadLevel() {
    LevelRun run;
    run.world = selectedWorld;
    run.level = selectedLevel;
    run.challengeMode = ChallengeMode != 0;
    run.training = isTrainingLevel();
    run.difficulty = levelDifficulty();
    if (loadLevel(run)) return true;
    // levelError is set on both ways a load can fail, so it can be printed here without a test.
    std::fprintf(stderr, "gild: level %d not played: %s\n", levelNumber(run), levelError);
    // The player is told here; the load then leads back to the menus (kLevelRefusedEvent).
    const std::string text = "Level " + std::to_string(levelNumber(run)) + " cannot be played: " + levelError + ".";
    ce::MessageBoxW(nullptr, ce::fromUtf8(text).c_str(), kStartFailureCaption, ce::MB_ICONWARNING);
    return false;
}

}  // namespace gild
