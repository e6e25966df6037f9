#pragma once
// The map of the current level: one packed cell word per cell, the open doors, the doors' lock
// levels and the light at each cell corner. The arrays are the game statics cellMap, patrolCodes
// (the cells' patrol marks), ObjectStateSet, lockLevels and LightMap; every read here goes through
// a checked index, so a cell off the map reads as 0.

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Graphics;

inline constexpr std::int32_t kDoorNumbers = 64;
inline constexpr std::int32_t kCellSize = 65536;  // one cell in 16.16 fixed point

// Cell kinds.
inline constexpr std::int32_t kKindWall = 0;
inline constexpr std::int32_t kKindFloor = 1;
inline constexpr std::int32_t kKindFloorItem = 2;
inline constexpr std::int32_t kKindDoor = 3;

// Collision classes.
inline constexpr std::int32_t kClassFree = 0;
inline constexpr std::int32_t kClassSolid = 4;
inline constexpr std::int32_t kClassDoor = 5;

// The fields of one cell word, unpacked.
struct CellFields {
    std::int32_t kind = 0;
    std::int32_t tileType = 0;
    std::int32_t subType = 0;
    std::int32_t variant = 0;
    std::int32_t collisionClass = 0;
    std::int32_t objectNumber = 0;
    std::int32_t blocking = 0;
    std::int32_t edgeShape = 0;
};

std::int32_t packCell(const CellFields& f);
CellFields unpackCell(std::int32_t word);

inline std::int32_t cellKind(std::int32_t w) { return w & 3; }
inline std::int32_t cellTileType(std::int32_t w) { return (w >> 2) & 15; }
inline std::int32_t cellSubType(std::int32_t w) { return (w >> 6) & 31; }
inline std::int32_t cellVariant(std::int32_t w) { return (w >> 11) & 31; }
inline std::int32_t cellClass(std::int32_t w) { return (w >> 16) & 7; }
inline std::int32_t cellObjectNumber(std::int32_t w) { return (w >> 19) & 511; }
inline bool cellBlocking(std::int32_t w) { return ((w >> 28) & 1) != 0; }
inline std::int32_t cellEdgeShape(std::int32_t w) { return (w >> 29) & 7; }

inline std::int32_t toFixed16(std::int32_t n) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) << 16); }

// The map's size in cells (the level loader sets it).
std::int32_t mapWidth();
std::int32_t mapHeight();
bool isOnMap(std::int32_t column, std::int32_t row);
// The cell word at (column, row); 0 off the map.
std::int32_t cellAt(std::int32_t column, std::int32_t row);
// The cell word at a cell index; 0 outside the map.
std::int32_t cellWordAt(std::int32_t index);
// Stores a cell word; nothing off the map.
void setCellWord(std::int32_t index, std::int32_t word);
// The patrol mark of a cell; 0 off the map.
std::int32_t cellMarkAt(std::int32_t column, std::int32_t row);
// The light at the top-left corner of (column, row); 0 off the map.
std::int32_t lightAt(std::int32_t column, std::int32_t row);

// The class field; a door answers 0 when open and 4 when shut.
std::int32_t cellCollisionClass(std::int32_t word);

// Door states, one bit per door number 0..63; numbers outside that range are never set.
bool isObjectStateSet(std::int32_t n);
void setObjectState(std::int32_t n);
void clearObjectState(std::int32_t n);
// The lock level 0..3 of a door number; 0 outside 0..63.
std::int32_t lockLevelOf(std::int32_t n);
void setLockLevel(std::int32_t n, std::int32_t level);

// The 48 × 48 base of a floor cell shaded from its four corner lights.
void drawLitTile(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t cellIndex, std::int32_t floorType);
// The colour of light v on the checkerboard's two square kinds.
std::int32_t checkerRampA(std::int32_t v);
std::int32_t checkerRampB(std::int32_t v);

}  // namespace gild
