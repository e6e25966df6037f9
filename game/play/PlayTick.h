#pragma once
// The play tick: the level's clocks, the end wait, the update pass, the popup queue and, in the
// training level, the tutorial script. Also the per-level reset, the message box, the one-shot
// messages and the gate that allows pick-ups.

#include <cstdint>

namespace gild {

inline constexpr std::int32_t kCountdownStart = 2000;  // ticks of a regular level
inline constexpr std::int32_t kPopupSlots = 4;
inline constexpr std::int32_t kNoSwing = 0x7FFFFFFF;  // swingAngle while no sweep swings

void playTick();
void resetLevelState();

// Timed popups (pushPopup, with the level sessions): the head entry is shown, then dropped.
void servicePopups();
void advancePopups();

bool isHintShown(std::int32_t n);
void showTutorialHint(std::int32_t textId);
bool isRegularMode();
void stopToolUse();
void tutorialTick();

// The tutorial's states are entered here, with their start frame.
void enterTutorialState(std::int32_t state);

}  // namespace gild
