#pragma once
// The held-key state as directions, and the list step that the menus' lists use.

#include <cstdint>

namespace gild {

// Bit n is set while game action n is held (1 up, 2 left, 5 right, 6 down, 8 fire).
extern std::int64_t actionsHeld;

// d: 0 up, 1 down, 2 left, 3 right, anything larger fire.
bool isDirectionHeld(std::int32_t d);
// Modes 0 and 2: the held directions as bits (up 1, right 2, down 4, left 8); other modes: 1
// while fire is held.
std::int32_t pressedDirections(std::int32_t mode);
// Empties the held actions and keys; the per-frame sets stay.
void clearKeyState();
// Moves index one step down or up, wrapping within count, and consumes the key so that a held key
// moves it once. With no count there is nothing to step through: the index stays.
std::int32_t stepIndex(std::int32_t index, std::int32_t count);

}  // namespace gild
