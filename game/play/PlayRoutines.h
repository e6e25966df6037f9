#pragma once
// Routines of the rules of play that the map, the object table, movement and the lock game call;
// their bodies live with the rules they belong to.

#include <cstdint>

namespace gild {

// Pick-ups and contacts of the player with a cell: 0 when the cell no longer blocks.
std::int32_t pickUpAt(std::int32_t slot, std::int32_t cellIndex, std::int32_t word);
bool canPickUp();
void showHint(std::int32_t n);
void showMessage(std::int32_t textId);

}  // namespace gild
