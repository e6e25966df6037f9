#pragma once
// The per-type routines the object table dispatches to: each actor's update, run once a play tick,
// and each type's painter, run by the draw pass. Their bodies live with the actor they move or draw.

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Graphics;

void updatePlayer(std::int32_t slot);
void updateGuard(std::int32_t slot);
void updateWatcher(std::int32_t slot);
void updateToolActor(std::int32_t slot);
void updateTutorialGuide(std::int32_t slot);

void paintPlayer(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py);
void paintGuard(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py);
void paintWatcher(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py);
void paintBonus(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py);
void paintToolActor(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py, std::int32_t tool);
void paintTutorialGuide(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py);
void paintExit(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py);
void paintType10Actor(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py);

}  // namespace gild
