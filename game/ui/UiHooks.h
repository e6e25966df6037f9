#pragma once
// Calls from the toolkit up into the screen engine and the key handling, which sit above it. The
// higher layer fills these at start; until then a call stops the program naming what is missing.
// Repaint requests and the last key press go straight to the frame (FrameStatics.h).

#include <cstdint>

namespace gild {

struct UiHooks {
    // Rebuilds the shown elements of the current screen when they changed (unless rebuilding is
    // blocked), runs the change hook and asks for a full repaint.
    void (*refreshScreenElements)() = nullptr;
    // Game-clock time of the last key release.
    std::int32_t (*lastKeyReleaseTime)() = nullptr;
};

extern UiHooks uiHooks;

void refreshScreenElements();
std::int32_t lastKeyReleaseTime();

// The game clock's current milliseconds (0 while the clock does not exist).
std::int32_t gameNow();

}  // namespace gild
