#pragma once
// What play reaches outside the frame layer before those pieces exist: the music choices, the
// texts, the application's properties and the play view's cell pictures. Operations go through
// `neighbours`, whose defaults stop the program naming the missing operation; tests and the
// replay harness install their own. When a piece lands, its entry here points at it. The frame's own operations (level sessions, campaign, keys) are called directly,
// and its calls up into play, sound and the screens go through its layer hooks.

#include <cstdint>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LayerHooks.h"
#include "game/frame/LevelSession.h"
#include "game/frame/SavedRecords.h"
#include "runtime/String.h"

namespace gild {

// Screen engine state that play reads: 0 stopped, 1 playing, 2 paused.
extern std::int32_t playState;

// Music choice of the level.
extern std::int8_t levelMusicChoice;
extern std::int8_t musicRunning;

struct Neighbours {
    // Sound.
    void (*playRandomSound)(std::int32_t group);
    void (*playWorldMusic)();
    // Texts and the application.
    StringRef (*getText)(std::int32_t id);
    StringRef (*getAppProperty)(StringRef key);
    // Play view.
    std::int32_t (*tileLetterFrame)(std::int32_t letter);
};

extern Neighbours neighbours;

// The defaults: every entry but the properties stops the program naming its operation.
Neighbours missingNeighbours();

// A sound effect at full volume through the frame's hook.
void queueEffect(std::int32_t sound);

// Installs play's operations that the frame calls up into (the message box).
void installPlayHooks();

}  // namespace gild
