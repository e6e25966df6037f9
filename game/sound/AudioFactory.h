#pragma once
// The game object's AudioFactory operations, in slot order, as plain functions the application
// object forwards to.

#include <cstdint>

#include "game/sound/SoundPlayer.h"
#include "game/sound/SoundResource.h"

namespace gild {

// Slot 0: reads the sound table "/audio" once; start-up loading step 4 runs it, before any content
// load counts sounds. Reading stops at the first row the file cannot hold (a count over 34, a
// size below 0 or past the file, a row cut short, a shared row that is not an earlier defined
// row); that row and the rest stay undefined.
void loadSoundTable();
// Slot 1: a new channel.
Ref<SoundPlayer> newSoundPlayer();
// Slot 2: a new definition with data size 0.
Ref<SoundResource> newSoundResource(std::int32_t id, std::int32_t soundClass, std::int32_t mediaType,
                                    std::int32_t priority, bool repeat, bool flag, std::int32_t dataOwner,
                                    std::int32_t dataOffset);
// Slot 3.
bool isAnySoundPlaying();

}  // namespace gild
