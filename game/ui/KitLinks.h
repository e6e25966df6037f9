#pragma once
// What the interface kit reaches above the toolkit: the menu pages' backdrops and the play camera
// (the play view's set-up is the frame's hook, GameplayHooks.initDungeonView).
// Those parts sit higher, so the program installs each operation here when it starts
// (game/GameWiring.cpp); until then a call stops the program naming the operation. Tests install
// their own.

#include <cstdint>

#include "game/frame/Hook.h"

namespace gild {

struct KitLinks {
    // Backdrop type 0..8 of the menu pages.
    Hook<void(std::int32_t type)> paintBackdrop{"MenuPages.paintBackdrop"};
    // Whether a level has begun since the level state was last reset.
    Hook<bool()> levelBegun{"Gameplay.levelBegun"};
    // Moves the play camera towards a point in 16.16 cells; speed 256 puts it there at once.
    Hook<void(std::int32_t x, std::int32_t y, std::int32_t speed)> updateCamera{"PlayView.updateCamera"};

    void clearAll() { *this = KitLinks{}; }
};

KitLinks& kitLinks();

// Puts the toolkit's bodies into the frame's hooks: the viewport stack, texts and fonts, the debug
// views with the text-fit check, the play view's refresh after a size change, and screen
// condition 29 (the title slide is over).
void wireToolkit();

}  // namespace gild
