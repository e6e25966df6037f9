#pragma once
// Guard paths on the lattice of cell corners: a best-first fill that keeps away from walls, traced
// back from the goal into at most 64 nodes per guard (GuardPath, row | column << 8, entry 0 the goal
// end). A guard's path length is guardPathLengths, the next node to walk to guardPathSteps (-1 none),
// and the goal of each good plan goes into the low half of guardMemoryCells (its last-seen word).

#include <cstdint>

#include "game/play/PlayState.h"

namespace gild {

inline constexpr std::int32_t kPathNodes = 64;
inline constexpr std::int32_t kPathQueueSize = 128;
inline constexpr std::int32_t kUnvisited = 0x7FFF;

inline std::int32_t packNode(std::int32_t column, std::int32_t row) { return row | column << 8; }

void startChase(std::int32_t slot);
void planGuardPath(std::int32_t slot, std::int32_t goalColumn, std::int32_t goalRow);
bool canExpandNode(std::int32_t column, std::int32_t row, std::int32_t direction, std::int32_t cost);
void enqueuePathNode(std::int32_t column, std::int32_t row, std::int32_t cost);
void traceGuardPath(std::int32_t slot);
bool edgePassable(std::int32_t column, std::int32_t row, std::int32_t nextColumn, std::int32_t nextRow);

// The guard's path slot, kept inside 0..15.
std::int32_t guardPathSlot(std::int32_t slot);

}  // namespace gild
