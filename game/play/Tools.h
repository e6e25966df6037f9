#pragma once
// The tool in hand: selection, the start and end of a use, the sweep and the jump, the tool
// object's update, and the small questions other rules ask about the tool in use.

#include <cstdint>

#include "game/frame/CampaignProgress.h"
#include "runtime/String.h"

namespace gild {

inline constexpr std::int32_t kToolLook = 0;
inline constexpr std::int32_t kToolDisguise = 1;
inline constexpr std::int32_t kToolSweep = 2;
inline constexpr std::int32_t kToolSlowTime = 3;
inline constexpr std::int32_t kToolJump = 4;
inline constexpr std::int32_t kToolFreeze = 5;
inline constexpr std::int32_t kToolHide = 6;
inline constexpr std::int32_t kToolLockOpener = 7;

// Tool object states.
inline constexpr std::int32_t kToolReady = 0;
inline constexpr std::int32_t kToolInUse = 1;
inline constexpr std::int32_t kToolCooling = 2;
inline constexpr std::int32_t kToolBlocked = 3;

std::int32_t cycleTool(std::int32_t step);
StringRef toolNameText(std::int32_t t);
StringRef toolInfoText(std::int32_t t);
bool useSelectedTool();
bool canOfferToolUse();
void endToolUse();
bool isToolActive();
bool isToggleTool();
bool isDisguised();
bool isHidden();
std::int32_t slowTimeScale(std::int32_t v);
void sweepValuables();
void jumpToSafeSpot();

// The level goal: the challenge target collected, or the regular countdown run out.
bool isGoalMet();

}  // namespace gild
