#pragma once
// Moving objects one axis at a time against the map: each cell is free, solid, or partly solid by
// its collision class. Also the player's corner slide and unsticking, the key latch that turns held
// keys into one walking direction, and a patrolling guard's choice at a patrol mark.

#include <cstdint>

#include "game/play/PlayState.h"

namespace gild {

inline constexpr std::int32_t kHalfBox = 0x4000;  // half the side of a moving object's box

inline constexpr std::int32_t kUp = 1;
inline constexpr std::int32_t kRight = 2;
inline constexpr std::int32_t kDown = 4;
inline constexpr std::int32_t kLeft = 8;

// The blocked rectangle of a cell of effective class `cls` at (column, row), in 16.16 cells:
// [left, right) × [top, bottom). False for class 0 (nothing blocked).
struct BlockedArea {
    std::int32_t left, top, right, bottom;
};
bool blockedArea(std::int32_t cls, std::int32_t column, std::int32_t row, BlockedArea& out);

// The collision class a cell has for an object of the type (doors by their state; a watcher never
// passes a door).
std::int32_t effectiveClass(std::int32_t word, std::int32_t type);

bool moveObject(std::int32_t slot, std::int32_t dx, std::int32_t dy);
std::int32_t cornerSlide(std::int32_t slot, std::int32_t dx, std::int32_t dy);
bool unstickObject(std::int32_t slot);
std::int32_t keyLatch(std::int32_t held);
std::int32_t pointerDirection(std::int32_t direction);
// The quarter of a width × height box, cut by its two diagonals, that holds (x, y).
std::int32_t pointerQuarter(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
void patrolJunction(std::int32_t slot, std::int32_t mark);
std::int32_t dropDoorDirections(std::int32_t count, std::int32_t slot);

// One step of a direction: dx, dy in cells (0 for anything but the four directions).
std::int32_t directionDx(std::int32_t d);
std::int32_t directionDy(std::int32_t d);

}  // namespace gild
