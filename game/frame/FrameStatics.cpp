/*
 * Defines the frame's shared state as plain globals that start at zero and are read and written
 * directly, with no accessors or locking. The three functions work on that state: one puts it back
 * for another start in the same process, one looks up an element in the fixed slots, and one
 * raises the repaint flags. A variable added here keeps its old value across such a restart unless
 * resetFrameStatics gets a line for it.
 */
#include "game/frame/FrameStatics.h"

#include "game/frame/PresentationStatics.h"

namespace gild {

std::int8_t noAutoPause = 0;
std::int8_t startLoadDone = 0;
std::int32_t frameCounter = 0;

std::int64_t actionsPressed = 0;
std::int64_t actionsReleasePending = 0;
std::int32_t lastKeyPressTime = 0;
std::int32_t lastKeyReleaseTime = 0;
std::int32_t playState = kPlayStopped;

std::int32_t pointerState = 0;
std::int32_t pointerX = 0;
std::int32_t pointerY = 0;
std::int32_t rawPointerX = 0;
std::int32_t rawPointerY = 0;

std::int32_t keypadStep = 0;
std::int32_t keypadStepTime = 0;

std::int32_t listItemCount = 0;
std::int32_t listCursor = 0;
std::int32_t listElementCount = 0;
std::int32_t screenEntryTime = 0;
std::int32_t frameTime = 0;
std::int8_t screenPainted = 0;
std::int8_t firstPaintDone = 0;
std::int8_t timerSlotDone = 0;
std::int8_t repaintRequested = 0;
std::int8_t fullRepaintRequested = 0;
std::int8_t fullRepaintInProgress = 0;

std::int32_t pageIndex = 0;
std::int32_t topicIndex = 0;
std::int32_t languageListSelection = 0;
std::int32_t selectedLevel = 0;
std::int32_t selectedGoal = 0;
std::int32_t ChallengeMode = 0;

std::int32_t pressKey[2] = {};
std::int32_t pressRect[2] = {};
std::int32_t pressTarget[2] = {};
std::int8_t activateOnRelease = 0;
std::int8_t autoRepeat = 0;
std::int32_t lastRepeatTime = 0;
std::int32_t lastDrawnSelection = 0;
std::int32_t firstVisibleRow = 0;

void resetFrameStatics() {
    noAutoPause = 0;
    startLoadDone = 0;
    frameCounter = 0;
    actionsPressed = 0;
    actionsReleasePending = 0;
    lastKeyPressTime = 0;
    lastKeyReleaseTime = 0;
    pointerState = 0;
    pointerX = pointerY = rawPointerX = rawPointerY = 0;
    keypadStep = 0;
    keypadStepTime = 0;
    listItemCount = 0;
    listCursor = 0;
    listElementCount = 0;
    screenEntryTime = 0;
    frameTime = 0;
    screenPainted = firstPaintDone = timerSlotDone = 0;
    // The requests and the in-progress mark are cleared together, so a repaint asked for before
    // the reset does not carry over.
    repaintRequested = fullRepaintRequested = fullRepaintInProgress = 0;
    pageIndex = topicIndex = languageListSelection = selectedLevel = selectedGoal = ChallengeMode = 0;
    pressKey[0] = pressKey[1] = pressRect[0] = pressRect[1] = pressTarget[0] = pressTarget[1] = 0;
    activateOnRelease = autoRepeat = 0;
    lastRepeatTime = 0;
    lastDrawnSelection = 0;
    firstVisibleRow = 0;
}

// The second slot is only a fallback: with (0, 5), slot 5 is read only when slot 0 holds -128. The
// result can still be -128, so callers have to test for it.
std::int32_t fixedSlotElement(std::int32_t first, std::int32_t second) {
    if (!fixedElementSlots) return kNoElement;
    std::int32_t e = (*fixedElementSlots.get())[first];
    return e != kNoElement ? e : (*fixedElementSlots.get())[second];
}

// Requests add up: a call with 0 after a forced one leaves the full repaint pending. The return
// value is force itself, not the state of the flags.
std::int32_t requestRepaint(std::int32_t force) {
    repaintRequested = 1;
    if (force != 0) fullRepaintRequested = 1;
    return force;
}

}  // namespace gild
