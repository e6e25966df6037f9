/*
 * Forwards the key-release query to the function the game installed, and reads the game clock
 * through a null check.
 */
#include "game/ui/UiHooks.h"

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "runtime/Missing.h"

namespace gild {

UiHooks uiHooks;

std::int32_t lastKeyReleaseTime() {
    if (uiHooks.lastKeyReleaseTime == nullptr) missing("KeyState.lastKeyReleaseTime");
    return uiHooks.lastKeyReleaseTime();
}

std::int32_t gameNow() { return gameClock ? gameClock->elapsed : 0; }

}  // namespace gild
