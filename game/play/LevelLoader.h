#pragma once
// Loading a level: the chunk of the level being played becomes the cell words, the level's objects,
// the light map, the watchers and exits. What the load fills lives in `level`; the per-level play
// state of the rules is reset by resetLevelState, around the load.

#include <cstdint>

#include "game/play/PlayState.h"

namespace gild {



// Level number 0..12 (12 the training level), its resource "/levels<n / 3>" and chunk n mod 3.
std::int32_t levelNumber(const LevelRun& run);

// The load of the level the campaign has chosen. False when the level is not played: the player
// has been shown why in the error box, and standard error says which level.
bool loadLevel();
// Loads the level of the run. False, with the map left empty and no objects, when the chunk is
// missing or fails the level check: the caller reports it and does not play.
bool loadLevel(const LevelRun& run);
// Builds the level from a chunk in memory (the same steps, without the resource read).
bool loadLevelChunk(const LevelRun& run, const std::uint8_t* chunk, std::int32_t length);

// The message of the last load that failed; nullptr after a good one.
const char* lastLevelError();

// Watchers, exits and edge shapes, after the cell scan.
void postProcessLevel(const LevelRun& run);

// Spawns an object of the type at the cell as the level's objects are placed; its slot.
std::int32_t spawnAtCell(std::int32_t type, std::int32_t column, std::int32_t row);

// Empties every per-guard memory (path, last seen, home, alert) so nothing of a previous level's
// guards survives.
void resetGuardMemory();

}  // namespace gild
