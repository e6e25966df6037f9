#pragma once
// The splash sequence: three full-screen images one after the other, two seconds each, over the
// menu backdrop (screen 124 with actions 80 and 81 and condition 54). The last image stays loaded
// for the screens that show it later.

#include <cstdint>

#include "runtime/String.h"

namespace gild {

// How long a step shows only the backdrop, and how long it lasts, in game-clock milliseconds.
inline constexpr std::int32_t kSplashImageDelay = 300;
inline constexpr std::int32_t kSplashStepMillis = 2000;
inline constexpr std::int32_t kLastSplashStep = 2;
inline constexpr std::int32_t kSplashBackdrop = 0x142229;
// The backdrop's sparkles show from this splash frame on, once their sprite (63) is loaded.
inline constexpr std::int32_t kSparkleFrames = 16;

extern std::int32_t splashStep;       // 0, 1, 2; only grows
extern std::int32_t splashStepStart;  // game-clock ms when the step began
extern std::int8_t splashDone;        // the last step has had its full time

// Resets the sequence (class initialisation).
void resetSplashSequence();

// Actions 80 and 81.
void beginSplashStep();
void endSplashStep();
// The painter of screen 124.
void paintSplash();
// One frame of a step t ms after it began; true once it has been shown long enough.
bool paintSplashStep(std::int32_t t);
// Condition 54: the start-up load and the splash sequence are both done.
bool isStartupComplete();

// The steps' begin and end operations.
void showPublisherSplash();
void showStudioSplash();
void showGameSplash();
void releaseSplashImage();
// Loads the named image resource into splashImage, replacing the one there.
void showSplashImage(StringRef name);
// splashImage at the centre of the current viewport; nothing when there is none.
void drawSplashImage();
// SplashSteps slots 0..8 (begin, paint, end of each step) and 9 (the painter of screen 125).
void runSplashSlot(std::int32_t slot);

}  // namespace gild
