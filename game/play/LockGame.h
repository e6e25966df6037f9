#pragma once
// Picking a door's lock: a row of pins, one more than the lock level, each rising and sinking in a
// cycle; fire while the active pin is high sets it, a mistimed press ends the attempt. It runs one
// step per painted frame over the running level; the state is `lockGame`.

#include <cstdint>

#include "game/play/PlayState.h"
#include "runtime/Object.h"

namespace gild {

class Graphics;

void startLockGame(std::int32_t pins);
void lockTick();
void pickPin();
void newPinCycle();
void closeLockGame();
void paintLockGame(Ref<Graphics> g);
void paintLockButton(Ref<Graphics> g);

// The pin's lift in pixels at a phase (a jiggle while waiting, one rise and fall over 0..16).
std::int32_t pinLift(std::int32_t phase);
// The waiting delay 2..5 drawn from the game clock's milliseconds.
std::int32_t pinDelayFromClock(std::int32_t elapsedMs);

}  // namespace gild
