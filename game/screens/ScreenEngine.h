#pragma once
// The screen engine: every screen is a row of the game database. It keeps the current screen,
// turns keys, button hits, time-outs and the game's notifications into screen events, looks each
// up in the transition table, tests its condition, runs its action and moves on; it keeps the back
// history, arms time-outs, runs each screen's tick and loading step, and decides every frame
// whether the screen is painted. Events are element numbers 0..63 or the codes below.

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Graphics;
class TextPanel;

inline constexpr std::int32_t kFirstScreen = 107;
inline constexpr std::int32_t kLastScreen = 125;
inline constexpr std::int32_t kTimeoutEvent = 59;
// Calls that nest (navigation -2, branch lists naming branch lists) stop this deep.
inline constexpr std::int32_t kMaxNesting = 16;

// Navigation codes.
inline constexpr std::int32_t kNavQuit = -1;
inline constexpr std::int32_t kNavActivateSelection = -2;
inline constexpr std::int32_t kNavStay = -3;
inline constexpr std::int32_t kNavBack = -4;
inline constexpr std::int32_t kFirstBranchList = 126;

// Database tables the engine reads.
inline constexpr std::int32_t kScreenTable = 0;
inline constexpr std::int32_t kElementTable = 1;
inline constexpr std::int32_t kBranchHeadTable = 2;
inline constexpr std::int32_t kBranchRowTable = 3;
inline constexpr std::int32_t kTransitionTable = 4;

// 1 when the event was handled.
std::int32_t handleScreenEvent(std::int32_t event);
std::int32_t handleSoftKey(std::int32_t action);
std::int32_t activateFixedSlot(std::int32_t slot);
// 0 for code 0 (and anything that names nothing), else 1.
std::int32_t navigate(std::int32_t code);
void goToScreen(std::int32_t screen, bool back);
void enterScreen();
void leaveScreen();
// Column 1 of the current screen's transition for the event, 0 when none.
std::int32_t findTransition(std::int32_t event);
bool evaluateCondition(std::int32_t code);
std::int32_t runAction(std::int32_t code);
void armScreenTimeout();
void tickScreen();
std::int32_t updateGameClock(std::int32_t value);
void paintScreen(Ref<Graphics> g);
// Milliseconds since the screen was entered, at most until its deadline; never negative.
std::int32_t screenElapsed();
StringRef leftSoftKeyLabel();
StringRef rightSoftKeyLabel();
std::int32_t leftSoftKeyElement();
StringRef listElementText(std::int32_t index);
std::int32_t setScreenSelection(std::int32_t index);
std::int32_t cycleScreenSelection();
void setScreenWidget(Ref<TextPanel> widget);
void refreshWidgetElements();
Ref<ByteArray> loadingScreenMask(Ref<ByteArray> mask);
Ref<ByteArray> addWorldContentTags(Ref<ByteArray> mask);

// Elements: which of a screen's element set it shows, in six fixed slots and one list.
void buildScreenElementSets();
void rebuildScreenElements();
std::int32_t refreshScreenElements(std::int32_t value);
std::int32_t screenElementsChanged();
void clearScreenElements();
std::int32_t addScreenElement(std::int32_t element);
void removeScreenElement(std::int32_t element);
bool isElementShown(std::int32_t element);
// The slot of an element from its record, -1 when the record names none of the six.
std::int32_t elementSlot(std::int32_t element);
bool isInElementSet(std::int32_t screen, std::int32_t element);

// Puts the engine's operations into the frame's hooks.
void installScreenEngine();

}  // namespace gild
