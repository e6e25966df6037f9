#pragma once
// What play reaches beside the frame: the music choices, the texts, the application's properties
// and the play view's cell pictures. Operations go through `neighbours`, whose defaults are the
// landed pieces (or stop the program naming what is missing); tests and the replay harness
// install their own. The frame's own operations (level sessions, campaign, keys) are called
// directly, and the sound effects and screen refreshes go through the frame's hook table as the
// frame's own calls do.

#include <cstdint>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/SavedRecords.h"
#include "game/sound/MusicSettings.h"
#include "runtime/String.h"

namespace gild {

struct Neighbours {
    // Music: a random pick-up sound of one of the two sets, and the current world's music.
    void (*playRandomSound)(std::int32_t set);
    void (*playWorldMusic)();
    // Texts and the application.
    StringRef (*getText)(std::int32_t id);
    StringRef (*getAppProperty)(StringRef key);
    // Play view.
    std::int32_t (*tileLetterFrame)(std::int32_t letter);
};

extern Neighbours neighbours;

// The defaults: the landed pieces; what has not landed stops the program naming it.
Neighbours missingNeighbours();

// A sound effect at full volume, through the frame's hook.
void soundEffect(std::int32_t sound);
// The shown screen elements follow a changed state, through the frame's hook.
void refreshShownElements();

// Installs play's operations and readers that the frame and the sound call up into.
void installPlayHooks();

}  // namespace gild
