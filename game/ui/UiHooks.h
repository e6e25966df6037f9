#pragma once
// Calls from the toolkit up into the screen engine and the key state, which sit above it. The
// higher layer fills these at start; until then a call stops the program naming what is missing.

#include <cstdint>

namespace gild {

struct UiHooks {
    // Asks for a full repaint of the current screen in the next frame.
    void (*requestRepaint)() = nullptr;
    // Rebuilds the shown elements of the current screen when they changed (unless rebuilding is
    // blocked), runs the change hook and asks for a full repaint.
    void (*refreshScreenElements)() = nullptr;
    // Game-clock times of the last key press and the last key release.
    std::int32_t (*lastKeyPressTime)() = nullptr;
    std::int32_t (*lastKeyReleaseTime)() = nullptr;
};

extern UiHooks uiHooks;

void requestRepaint();
void refreshScreenElements();
std::int32_t lastKeyPressTime();
std::int32_t lastKeyReleaseTime();

// The game clock's current milliseconds (0 while the clock does not exist).
std::int32_t gameNow();

}  // namespace gild
