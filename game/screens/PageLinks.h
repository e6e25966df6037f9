#pragma once
// What the menu pages draw of gameplay: the play screen under the pause and tool pages, its fade,
// the level clock's text and a tool's picture. Gameplay sits beside the screens, so the program
// installs each operation here when it starts (game/GameWiring.cpp); until then a call stops the
// program naming it. Tests install their own.

#include <cstdint>

#include "game/frame/Hook.h"
#include "runtime/String.h"

namespace gild {

struct PageLinks {
    Hook<void()> paintPlayScreen{"Gameplay.paintPlayScreen"};
    Hook<void()> paintPauseFade{"Gameplay.paintPauseFade"};
    // Set when a level begins and the heads-up display is shown.
    Hook<bool()> hudShown{"Gameplay.hudShown"};
    // The level clock in ticks as text.
    Hook<StringRef(std::int32_t ticks)> formatTime{"Gameplay.formatTime"};
    Hook<void(std::int32_t tool, std::int32_t x, std::int32_t y)> paintToolActor{"Gameplay.paintToolActor"};

    void clearAll() { *this = PageLinks{}; }
};

PageLinks& pageLinks();

}  // namespace gild
