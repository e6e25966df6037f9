#pragma once
// Calls from the toolkit up into the key handling. The game fills these at start; until then a
// call stops the program naming what is missing. Repaint requests and the last key press go
// straight to the frame (FrameStatics.h), the rebuild of the shown elements through GameHooks.h.

#include <cstdint>

namespace gild {

struct UiHooks {
    // Game-clock time of the last key release.
    std::int32_t (*lastKeyReleaseTime)() = nullptr;
};

extern UiHooks uiHooks;

std::int32_t lastKeyReleaseTime();

// The game clock's current milliseconds (0 while the clock does not exist).
std::int32_t gameNow();

}  // namespace gild
