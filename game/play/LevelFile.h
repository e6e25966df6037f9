#pragma once
// The level chunk: width and height bytes, then four bytes per cell (wall/floor code, object code,
// parameter, marker), row by row. validateLevel is the one check that both the level writer and
// the loader apply, so a level that loads is one the writer would have made.

#include <cstdint>

namespace gild {

inline constexpr std::int32_t kMaxLevelCells = 1600;
inline constexpr std::int32_t kMaxDoors = 64;
inline constexpr std::int32_t kMaxWatcherSpots = 16;
inline constexpr std::int32_t kMaxExits = 16;
inline constexpr std::int32_t kMaxGuards = 16;
inline constexpr std::int32_t kBonusObjectNumber = 511;
inline constexpr std::int32_t kMaxObjectNumber = 510;
// Slots a level leaves free for what play spawns: coins from chests and short effects.
inline constexpr std::int32_t kPlaySpawnReserve = 40;

// Marker meanings by the marker's low five bits.
inline constexpr std::int32_t kMarkPlayerStart = 1;
inline constexpr std::int32_t kMarkWatcherSpot = 2;
inline constexpr std::int32_t kMarkFirstGuard = 3;
inline constexpr std::int32_t kMarkLastGuard = 6;
inline constexpr std::int32_t kMarkFirstPatrol = 7;
inline constexpr std::int32_t kMarkLastPatrol = 21;

// The last letter that names a valuable (a kind, a value and a class to tally).
inline constexpr std::int32_t kLastValuableLetter = 'q';

// Wall/floor codes.
inline constexpr std::int32_t kFirstFloorCode = 1;
inline constexpr std::int32_t kLastFloorCode = 16;
inline constexpr std::int32_t kFirstWallCode = 17;
inline constexpr std::int32_t kLastWallCode = 31;
inline constexpr std::int32_t kDoorUpper = 32;  // ' '
inline constexpr std::int32_t kDoorLower = 33;  // '!'
inline constexpr std::int32_t kDoorLeft = 34;   // '"'
inline constexpr std::int32_t kDoorRight = 35;  // '#'

// What a chunk holds when it passes the check (counts over the most that any mode spawns).
struct LevelSummary {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t doors = 0;
    std::int32_t watcherSpots = 0;
    std::int32_t exits = 0;
    std::int32_t guards = 0;
    std::int32_t lamps = 0;
    std::int32_t lastObjectNumber = 0;  // highest collectable number handed out, 0 for none
    std::int32_t staticSpawns = 0;      // objects the load itself puts in the table, at most
};

// nullptr when the chunk is a level the game can play, else what is wrong with it. `at` (when not
// null) receives the index of the cell at fault, or -1. Besides the bytes and the limits it checks
// that every guard starts where it can stand (the four cells around its corner inside the map and
// free of walls), that every way a patrol mark offers reaches another mark without meeting a
// wall or the map's edge, and that the map has a way out (an exit door, or a floor on its edge or
// beside an empty cell).
const char* validateLevel(const std::uint8_t* chunk, std::int32_t length, LevelSummary* summary = nullptr,
                          std::int32_t* at = nullptr);

// How far a cell moves the next collectable number: the same whether or not its contents were
// collected, so the numbering never depends on what a player took.
std::int32_t collectableNumbersTaken(std::int32_t code, std::int32_t object, std::int32_t parameter);

// The way an exit faces, from a door piece's tile type (0 upper, 2 left; the others never make
// exits) at (column, row) of a W × H map; isEmpty(c, r) tells a cell with no word. 1 up, 4 down,
// 8 left, 2 right, 0 no exit.
template <class Empty>
std::int32_t exitFacing(std::int32_t doorTileType, std::int32_t column, std::int32_t row, std::int32_t w,
                        std::int32_t h, Empty isEmpty) {
    if (doorTileType == 2) {
        if (row == 0) return 1;
        if (row == h - 1) return 4;
        if (isEmpty(column, row + 1)) return 4;
        if (isEmpty(column, row - 1)) return 1;
        return 0;
    }
    if (doorTileType == 0) {
        if (column == 0) return 8;
        if (column == w - 1) return 2;
        if (isEmpty(column + 1, row)) return 2;
        if (isEmpty(column - 1, row)) return 8;
        return 0;
    }
    return 0;
}

}  // namespace gild
