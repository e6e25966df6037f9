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

bool wallObjectDefined(std::int32_t object) {
    return object == 0 || (object >= 'B' && object <= 'H') || (object >= 'n' && object <= 'z');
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

}  // namespace

std::int32_t collectableNumbersTaken(std::int32_t code, std::int32_t object, std::int32_t parameter) {
    if (isWall(code)) return (object >= 'n' && object <= 'z') ? 1 : 0;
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
    *at = -1;
    if (players != 1) return "the level needs exactly one player start";
    s.lastObjectNumber = next - 1;
    // Player and tool (or guide), guards, bonus, lamps, exits and at most four watchers.
    s.staticSpawns = 2 + s.guards + bonuses + s.lamps + s.exits + std::min(s.watcherSpots, 4);
    if (s.staticSpawns > 170 - kPlaySpawnReserve) return "the level's objects leave no room for play";
    if (summary != nullptr) *summary = s;
    return nullptr;
}

}  // namespace gild
