#pragma once
// The game object's AudioFactory operations, in slot order, as plain functions the application
// object forwards to.

#include <cstdint>

#include "sound/SoundPlayer.h"
#include "sound/SoundResource.h"

namespace gild {

// Slot 0.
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
