#include "game/ui/UiHooks.h"

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "runtime/Missing.h"

namespace gild {

UiHooks uiHooks;

void requestRepaint() {
    if (uiHooks.requestRepaint == nullptr) missing("ScreenEngine.requestRepaint");
    uiHooks.requestRepaint();
}

void refreshScreenElements() {
    if (uiHooks.refreshScreenElements == nullptr) missing("ScreenEngine.refreshScreenElements");
    uiHooks.refreshScreenElements();
}

std::int32_t lastKeyPressTime() {
    if (uiHooks.lastKeyPressTime == nullptr) missing("KeyState.lastKeyPressTime");
    return uiHooks.lastKeyPressTime();
}

std::int32_t lastKeyReleaseTime() {
    if (uiHooks.lastKeyReleaseTime == nullptr) missing("KeyState.lastKeyReleaseTime");
    return uiHooks.lastKeyReleaseTime();
}

std::int32_t gameNow() { return gameClock ? gameClock->elapsed : 0; }

}  // namespace gild
