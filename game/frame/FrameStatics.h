#pragma once
// Statics of the running frame: the life cycle, the key and pointer state with the hidden keypad,
// the screen engine's per-visit and repaint flags, the list selections and the widgets' hit-test
// memory. resetFrameStatics (run by initGameStatics) gives each its starting value.

#include <cstdint>

namespace gild {

inline constexpr std::int32_t kNoElement = -128;
inline constexpr std::int32_t kNoEvent = -1;

// Life cycle: 0 not started, 1 running, 2 suspended (gameState, GameStatics.h).
inline constexpr std::int32_t kNotStarted = 0;
inline constexpr std::int32_t kRunning = 1;
inline constexpr std::int32_t kSuspended = 2;
extern std::int8_t noAutoPause;
extern std::int8_t startLoadDone;
extern std::int32_t frameCounter;

// Keys (actionsHeld is in KeyInput.h).
extern std::int64_t actionsPressed;
extern std::int64_t actionsReleasePending;
// Game-clock times of the last key press and release; the text panels' key repeat reads them.
extern std::int32_t lastKeyPressTime;
extern std::int32_t lastKeyReleaseTime;

// Pointer: 0 none, 1 pressed in this frame, 2 held, 3 released in this frame. pointerX/Y are
// relative to the current viewport; rawPointerX/Y are the last recorded screen pixels.
extern std::int32_t pointerState;
extern std::int32_t pointerX;
extern std::int32_t pointerY;
extern std::int32_t rawPointerX;
extern std::int32_t rawPointerY;

// Hidden keypad: 0..3 while its opening gesture is under way, 4 while it is open.
extern std::int32_t keypadStep;
extern std::int32_t keypadStepTime;

// The level's play state, which the screen actions set: 0 stopped, 1 running, 2 paused.
inline constexpr std::int32_t kPlayStopped = 0;
inline constexpr std::int32_t kPlayRunning = 1;
inline constexpr std::int32_t kPlayPaused = 2;
extern std::int32_t playState;

// Screen engine.
extern std::int32_t listItemCount;
extern std::int32_t listCursor;
extern std::int32_t listElementCount;
extern std::int32_t screenEntryTime;
extern std::int32_t frameTime;
extern std::int8_t screenPainted;
extern std::int8_t firstPaintDone;
extern std::int8_t timerSlotDone;
extern std::int8_t repaintRequested;
extern std::int8_t fullRepaintRequested;
extern std::int8_t fullRepaintInProgress;

// Lists whose selection has a static of its own.
extern std::int32_t pageIndex;              // screen 5
extern std::int32_t topicIndex;             // screen 18
extern std::int32_t languageListSelection;  // screen 36
extern std::int32_t selectedLevel;          // screens 38 and 91
extern std::int32_t selectedGoal;           // screen 39
extern std::int32_t ChallengeMode;          // screen 120

// Widgets' hit-test memory: rectangles as (size word, position word).
extern std::int32_t pressKey[2];
extern std::int32_t pressRect[2];
extern std::int32_t pressTarget[2];
extern std::int8_t activateOnRelease;
extern std::int8_t autoRepeat;
extern std::int32_t lastRepeatTime;
extern std::int32_t lastDrawnSelection;
extern std::int32_t firstVisibleRow;

void resetFrameStatics();

// The element of fixed slot first, else of slot second; -128 when both are empty. The left soft
// key is (0, 5), the right one (1, 3).
std::int32_t fixedSlotElement(std::int32_t first, std::int32_t second);

// Sets repaintRequested, and fullRepaintRequested when force is non-zero (never clears it).
std::int32_t requestRepaint(std::int32_t force);

}  // namespace gild
