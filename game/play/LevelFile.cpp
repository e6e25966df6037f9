#include "game/play/LevelFile.h"

#include <algorithm>

namespace gild {

namespace {

constexpr std::int32_t kRecord = 4;

struct Chunk {
    const std::uint8_t* bytes;
    std::int32_t w, h;

    const std::uint8_t* cell(std::int32_t c, std::int32_t r) const { return bytes + 2 + (r * w + c) * kRecord; }
    std::int32_t code(std::int32_t c, std::int32_t r) const {
        if (c < 0 || r < 0 || c >= w || r >= h) return 0;
        return cell(c, r)[0];
    }
};

bool isFloor(std::int32_t code) { return code >= kFirstFloorCode && code <= kLastFloorCode; }
bool isWall(std::int32_t code) { return code >= kFirstWallCode && code <= kLastWallCode; }
bool isDoor(std::int32_t code) { return code >= kDoorUpper && code <= kDoorRight; }

bool isFurniture(std::int32_t object) { return object >= '$' && object <= ':'; }
bool isFloorValuable(std::int32_t object) { return object >= 'I' && object <= 'f'; }

// Wall valuables run from 'n' (sub-type 1) to the last valuable letter; a later letter has no
// kind, value or class to tally.
bool isWallValuable(std::int32_t object) { return object >= 'n' && object <= kLastValuableLetter; }

bool wallObjectDefined(std::int32_t object) {
    return object == 0 || (object >= 'B' && object <= 'H') || isWallValuable(object);
}

bool floorObjectDefined(std::int32_t object) {
    return object == 0 || (object >= '$' && object <= '=') || isFloorValuable(object);
}

bool parameterDefined(std::int32_t code, std::int32_t object, std::int32_t parameter) {
    if (parameter == 0) return true;
    if (!isFloor(code)) return false;
    if (parameter == 'r') return object == 0;
    return isFurniture(object) && parameter >= '^' && parameter <= 'z';
}

bool markerDefined(std::int32_t marker) {
    if (marker == 0) return true;
    if (marker > 127) return false;
    std::int32_t m = marker & 31;
    return m != 0 && m <= kMarkLastPatrol;
}

std::int32_t markCode(std::int32_t marker) { return marker >= 1 && marker <= 127 ? marker & 31 : 0; }

// A guard stands on a cell corner (a node) with a box half a cell wide, so it touches the four
// cells around the node: the node's own cell (column x, row y), the one to its left and the two
// above. It can stand there only when all four are in the map and none is a wall.
bool guardFits(const Chunk& map, std::int32_t x, std::int32_t y) {
    for (std::int32_t r = y - 1; r <= y; ++r)
        for (std::int32_t c = x - 1; c <= x; ++c)
            if (c < 0 || r < 0 || c >= map.w || r >= map.h || isWall(map.code(c, r))) return false;
    return true;
}

// The directions a patrol mark's code offers a guard (bits 1 up, 2 right, 4 down, 8 left).
std::int32_t patrolDirections(std::int32_t code) {
    static constexpr std::int32_t kDirections[kMarkLastPatrol - kMarkFirstPatrol + 1] = {
        1, 2, 4, 8, 4 | 1, 2 | 8, 1 | 2, 1 | 8, 4 | 2, 4 | 8, 1 | 4 | 2, 1 | 4 | 8, 1 | 8 | 2, 4 | 8 | 2, 15};
    return code >= kMarkFirstPatrol && code <= kMarkLastPatrol ? kDirections[code - kMarkFirstPatrol] : 0;
}

// Walks a guard from the mark's node in the direction, node by node, to the next node whose cell
// carries a patrol mark; false when on the way it would run into a wall or off the map, where it
// would stand for good.
bool patrolArrives(const Chunk& map, std::int32_t x, std::int32_t y, std::int32_t direction) {
    const std::int32_t dx = direction == 2 ? 1 : direction == 8 ? -1 : 0;
    const std::int32_t dy = direction == 4 ? 1 : direction == 1 ? -1 : 0;
    for (std::int32_t step = 0; step <= map.w + map.h; ++step) {
        x += dx;
        y += dy;
        if (!guardFits(map, x, y)) return false;
        if (markCode(map.cell(x, y)[3]) >= kMarkFirstPatrol) return true;
    }
    return false;
}

// Whether a floor cell lies on the map's edge or beside a cell with no code, where the player
// walks off the map.
bool floorReachesOutside(const Chunk& map) {
    for (std::int32_t r = 0; r < map.h; ++r)
        for (std::int32_t c = 0; c < map.w; ++c) {
            if (!isFloor(map.code(c, r))) continue;
            if (c == 0 || r == 0 || c == map.w - 1 || r == map.h - 1) return true;
            if (map.code(c - 1, r) == 0 || map.code(c + 1, r) == 0 || map.code(c, r - 1) == 0 || map.code(c, r + 1) == 0)
                return true;
        }
    return false;
}

}  // namespace

std::int32_t collectableNumbersTaken(std::int32_t code, std::int32_t object, std::int32_t parameter) {
    if (isWall(code)) return isWallValuable(object) ? 1 : 0;
    if (!isFloor(code) || parameter == 'r') return 0;
    if (isFurniture(object)) return parameter != 0 ? 1 : 0;
    if (object == '<') return 4;
    if (object == '=') return 3;
    if (object == ';') return 2;
    if (object >= 'I') return 1;
    return 0;
}

const char* validateLevel(const std::uint8_t* chunk, std::int32_t length, LevelSummary* summary, std::int32_t* at) {
    std::int32_t dummy = -1;
    if (at == nullptr) at = &dummy;
    *at = -1;
    if (chunk == nullptr || length < 2) return "the level is missing or shorter than its size bytes";
    Chunk map{chunk, chunk[0], chunk[1]};
    if (map.w < 1 || map.h < 1) return "the map needs at least one row and one column";
    if (map.w * map.h > kMaxLevelCells) return "the map has more than 1600 cells";
    if (length != 2 + map.w * map.h * kRecord) return "the level's length does not match its cells";

    LevelSummary s;
    s.width = map.w;
    s.height = map.h;
    std::int32_t players = 0;
    std::int32_t bonuses = 0;
    std::int32_t next = 1;
    for (std::int32_t r = 0; r < map.h; ++r) {
        for (std::int32_t c = 0; c < map.w; ++c) {
            *at = r * map.w + c;
            const std::uint8_t* cell = map.cell(c, r);
            std::int32_t code = cell[0], object = cell[1], parameter = cell[2], marker = cell[3];
            if (code > kDoorRight) return "a wall/floor code is not defined";
            if (code == 0) {
                if (object != 0 || parameter != 0 || marker != 0) return "a cell outside the map holds something";
                continue;
            }
            if (isWall(code) && object > kLastValuableLetter && object <= 'z')
                return "a wall valuable's letter is past the last valuable, 'q'";
            if (isWall(code) && !wallObjectDefined(object)) return "a wall's object letter is not defined";
            if (isFloor(code) && !floorObjectDefined(object)) return "a floor's object letter is not defined";
            if (isDoor(code) && object != 0 && (object < 's' || object > 'u')) return "a door's lock letter is not defined";
            if (!parameterDefined(code, object, parameter)) return "a parameter letter is not defined for its cell";
            if (!markerDefined(marker)) return "a marker is not defined";

            switch (code) {
            case kDoorUpper:
                if (!isWall(map.code(c, r - 1))) return "an upper door piece needs a wall above it";
                if (map.code(c, r + 1) != kDoorLower) return "an upper door piece needs its lower piece below it";
                ++s.doors;
                break;
            case kDoorLower:
                if (map.code(c, r - 1) != kDoorUpper) return "a lower door piece needs its upper piece above it";
                break;
            case kDoorLeft:
                if (!isWall(map.code(c - 1, r))) return "a left door piece needs a wall to its left";
                if (map.code(c + 1, r) != kDoorRight) return "a left door piece needs its right piece beside it";
                ++s.doors;
                break;
            case kDoorRight:
                if (map.code(c - 1, r) != kDoorLeft) return "a right door piece needs its left piece beside it";
                break;
            default:
                break;
            }
            if (code == kDoorUpper || code == kDoorLeft) {
                std::int32_t facing = exitFacing(code - kDoorUpper, c, r, map.w, map.h,
                                                 [&](std::int32_t x, std::int32_t y) { return map.code(x, y) == 0; });
                if (facing != 0) ++s.exits;
            }
            if (isWall(code) && object >= 'B' && object <= 'E') ++s.lamps;
            if (parameter == 'r') ++bonuses;
            next += collectableNumbersTaken(code, object, parameter);

            if (marker >= 1 && marker <= 127) {
                std::int32_t m = marker & 31;
                if (m == kMarkPlayerStart) {
                    if (!isFloor(code) || object != 0) return "the player must start on a plain floor";
                    ++players;
                } else if (m == kMarkWatcherSpot) {
                    ++s.watcherSpots;
                } else if (m >= kMarkFirstGuard && m <= kMarkLastGuard) {
                    // Spawned on the cell's lower-left corner.
                    if (!guardFits(map, c, r + 1)) return "a guard starts in a wall or off the map";
                    ++s.guards;
                }
            }
            if (s.doors > kMaxDoors) return "more than 64 doors";
            if (s.watcherSpots > kMaxWatcherSpots) return "more than 16 watcher spots";
            if (s.exits > kMaxExits) return "more than 16 exits";
            if (s.guards > kMaxGuards) return "more than 16 guards";
            if (next - 1 > kMaxObjectNumber) return "more than 510 collectable numbers";
            if (bonuses > 1) return "more than one level bonus";
        }
    }
    // Every way a patrol mark sends a guard must reach another mark.
    static const char* const kPatrolFaults[4] = {
        "a patrol going up from this mark runs into a wall or off the map",
        "a patrol going right from this mark runs into a wall or off the map",
        "a patrol going down from this mark runs into a wall or off the map",
        "a patrol going left from this mark runs into a wall or off the map"};
    for (std::int32_t r = 0; r < map.h; ++r) {
        for (std::int32_t c = 0; c < map.w; ++c) {
            const std::int32_t directions = patrolDirections(markCode(map.cell(c, r)[3]));
            for (std::int32_t i = 0; i < 4; ++i) {
                if ((directions & (1 << i)) == 0 || patrolArrives(map, c, r, 1 << i)) continue;
                *at = r * map.w + c;
                return kPatrolFaults[i];
            }
        }
    }
    *at = -1;
    if (players != 1) return "the level needs exactly one player start";
    // The player ends a level by leaving the map: through a door that opens out of it, or off a
    // floor at its edge or beside a cell outside it. Without either the level cannot be finished.
    if (s.exits == 0 && !floorReachesOutside(map))
        return "the player cannot leave the map: no door opens out of it and no floor reaches its edge or an empty cell";
    s.lastObjectNumber = next - 1;
    // Player and tool (or guide), guards, bonus, lamps, exits and at most four watchers.
    s.staticSpawns = 2 + s.guards + bonuses + s.lamps + s.exits + std::min(s.watcherSpots, 4);
    if (s.staticSpawns > 170 - kPlaySpawnReserve) return "the level's objects leave no room for play";
    if (summary != nullptr) *summary = s;
    return nullptr;
}

}  // namespace gild
