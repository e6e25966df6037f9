#pragma once
// Pieces of the per-type painters (ActorRoutines.h) that the heads-up display and the tests use.

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Graphics;

// The player's picture: the world's watcher when disguised, the ghost when hidden, else the player.
std::int32_t playerSprite(bool disguised, bool ghost);
// The frame of the player's picture for the pose (disguised) and the walk.
std::int32_t playerFrame(bool pose, bool ghost, bool walking);
// Cuts the shadow at the wall below the player's cell.
void clipPlayerToWalls(Ref<Graphics> g, std::int32_t px, std::int32_t py);
// Cuts a guard's shadow at the walls around it; nothing outside the map.
void clipGuardToWalls(Ref<Graphics> g, std::int32_t px, std::int32_t py);
// A sprite rising from behind the line y and sinking back as t runs 0..256.
void paintRisingSprite(Ref<Graphics> g, std::int32_t sprite, std::int32_t x, std::int32_t y, std::int32_t t);
// A text in a bordered bubble above (x, y), kept on the screen.
void paintSpeechBubble(std::int32_t x, std::int32_t y, std::int32_t textId);

}  // namespace gild
