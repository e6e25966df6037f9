#pragma once
// The fireworks of the celebration and final rank pages: two streams of bursts, each burst a
// shrinking white core, a short coloured flash and 21 sinking sparks, all recomputed every frame
// from the time on the screen, so the show starts over whenever the screen is entered.

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Graphics;

inline constexpr std::int32_t kSparkSprite = 81;
inline constexpr std::int32_t kSparksPerBurst = 21;

// The spark generator's state: each visible burst sets it before its sparks advance it.
extern std::uint32_t sparkState;

void paintFireworks(Ref<Graphics> g);
// The whole viewport in the colour at alpha phase (rising to 128, then falling).
void paintBurstFlash(Ref<Graphics> g, std::int32_t phase, std::int32_t colour);
void paintBurst(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t colourIndex, std::int32_t phase);

}  // namespace gild
