/*
 * Advances the level by one tick and keeps the rules around the objects: the clocks, the delayed
 * ending, queued popups, one-time hints and the scripted training steps. playTick drives it: it
 * moves the clocks, finishes the level once the ending's wait is over, runs updateObjects, then
 * services popups and the tutorial, so both see that tick's outcome. The functions meet through
 * shared state in play, level and the frame statics. resetLevelState must run after the load has
 * set the tool and player slots, and before the first tick.
 */
#include "game/play/PlayTick.h"

#include "game/frame/GameplayStatics.h"
#include "game/play/Guards.h"
#include "game/frame/KeyInput.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"

namespace gild {

namespace {

// Both waits are counted in play frames from levelEndFrame, so slow time stretches them.
constexpr std::int32_t kPopupCaughtOrEscapeWait = 90;
constexpr std::int32_t kEscapeWait = 64;
constexpr std::int32_t kDropTextFrames = 33;
constexpr std::int32_t kTutorialToolCount = 20;

void refreshTexts() {
    pointerState = 0;  // a tap that opened this goes no further
    refreshShownElements();
}

void setTip(std::int32_t textId) { play.tutorialTip = textId; }

}  // namespace

bool isRegularMode() { return !level.run.challengeMode; }

// Drops the head popup; the count must be above zero. The head index moves on, wrapping at
// kPopupSlots, when another popup waits behind it; removing the last one leaves the index where it
// is.
void advancePopups() {
    if (popupCount > 1) popupHead = (popupHead + 1) % kPopupSlots;
    --popupCount;
}

// Starts the head popup, then waits until dropTextFrame is back at -1, which the painter sets when
// the text has run out. That tick just clears shownPopup, so the next popup starts one tick later.
void servicePopups() {
    if (shownPopup == -1) {
        shownPopup = (*popupValues.get())[popupHead];
        play.dropTextDuration = kDropTextFrames;
        play.dropTextFrame = 0;
    } else if (play.dropTextFrame == -1) {
        shownPopup = -1;
        advancePopups();
    }
}

bool isHintShown(std::int32_t n) { return n >= 0 && n < 32 && ((shownMessageMask >> n) & 1) != 0; }

// Hint n uses bit n of shownMessageMask but entry n - 1 of the text table: hint 1 sets mask value
// 2 and reads entry 0. While its bit stays set, repeated calls do nothing.
void showHint(std::int32_t n) {
    if (isTrainingLevel() || n < 1 || n > 6 || isHintShown(n)) return;
    shownMessageMask |= 1 << n;
    showMessage((*messageTextIds.get())[n - 1]);
}

void showMessage(std::int32_t textId) {
    play.playMessage = textId;
    refreshTexts();
}

void showTutorialHint(std::int32_t textId) {
    play.hintText = textId;
    refreshTexts();
}

void stopToolUse() {
    // Training ignores the call before step 13; from there on it raises the flag that lets
    // tutorialTick leave that step.
    if (isTrainingLevel()) {
        if (play.TutorialState < 13) return;
        play.tutorialToolEnded = true;
    }
    if (level.toolSlot >= 0) setObjectStateFields(level.toolSlot, kToolCooling, playFrame, 0);
    play.lookMode = false;
    for (std::int32_t d = 0; d <= 4; ++d) releaseDirection(d);
    keyLatchState = KeyLatch{};
    soundEffect(7);
}

bool canPickUp() {
    if (isTrainingLevel() && play.TutorialState < 2) return false;
    if (play.pickupBlock || play.timeUp) return false;
    return !isDisguised();
}

// Order matters here: playFrame is zeroed before it becomes the start time of the tutorial step or
// the tool, and the popup ring is emptied before the opening popup is pushed. The selected tool is
// cleared in training alone.
void resetLevelState() {
    escapedFlag = 0;
    shownPopup = -1;
    player.playerSpeed = 0;
    player.strideDistance = 0;
    player.doorPushTicks = 0;
    play.valuePopupTimer = 0;
    keyLatchState = KeyLatch{};
    play.swingAngle = kNoSwing;
    popupHead = 0;
    popupCount = 0;
    playFrame = 0;
    play.playTicks = 0;
    levelEndFrame = -1;
    play.lastTouchedCell = -1;
    play.touchCount = 0;
    player.doorPushed = false;
    play.timeUp = false;
    play.pickupBlock = false;
    lockGameState = -1;
    showMessage(-1);
    showTutorialHint(-1);
    play.tutorialTip = -1;
    play.dropTextDuration = -1;
    play.dropTextFrame = -1;
    if (isTrainingLevel()) {
        play.tutorialFrame = playFrame;
        play.selectedTool = -1;
        play.TutorialState = 0;
        play.tutorialCount = 0;
        play.tutorialToolStarted = false;
        play.tutorialToolAimed = false;
        play.tutorialToolEnded = false;
        levelMusicChoice = 0;
        musicRunning = 0;
        neighbours.playWorldMusic();
    } else {
        if (level.toolSlot >= 0) setObjectStateFields(level.toolSlot, kToolReady, playFrame, level.playerSlot);
        if (isRegularMode()) pushPopup(1, 161);
    }
    player.walkSpeed = 18350;
    play.guideCaught = false;
    play.noiseDeadline = 0;
    play.lookMode = false;
}

void enterTutorialState(std::int32_t state) {
    play.TutorialState = state;
    play.tutorialFrame = playFrame;
}

void tutorialTick() {
    // d is the age of the current step in play frames. quiet is sampled before the switch, so it
    // still reads true on the tick a message opens; step exits therefore wait one frame more. Step
    // 0 opens its message at d 15 and can end from 16 on, once playMessage is -1 again.
    const std::int32_t d = playFrame - play.tutorialFrame;
    const bool quiet = play.playMessage == -1;
    switch (play.TutorialState) {
        case 0:
            if (d == 15) {
                showMessage(338);
                setTip(354);
            }
            if (d >= 16 && quiet) {
                enterTutorialState(1);
                showMessage(339);
            }
            break;
        case 1:
            if (quiet) {
                enterTutorialState(2);
                setTip(-1);
                showTutorialHint(349);
            }
            break;
        case 2:
            if (d == 5) setTip(355);
            if (play.tutorialCount == kTutorialToolCount) {
                enterTutorialState(3);
                showTutorialHint(-1);
                setTip(-1);
            }
            break;
        case 3:
            if (d == 5) showMessage(340);
            if (d >= 6 && quiet) enterTutorialState(4);
            break;
        case 5:
            if (d == 5) showMessage(341);
            if (d >= 6 && quiet) {
                // showTutorialHint also clears the pointer, so calling it every tick would swallow
                // taps.
                if (play.hintText != 350) showTutorialHint(350);
                setTip(lockGameState != -1 ? 357 : 356);
            }
            if (isObjectStateSet(1)) {
                enterTutorialState(7);
                showTutorialHint(-1);
                setTip(-1);
            }
            break;
        case 6:
            // Re-entering step 5 restarts its delay, so message 341 opens again five frames later.
            if (quiet || lockGameState != -1) enterTutorialState(5);
            break;
        case 7:
            if (d == 5) showMessage(343);
            if (d >= 6 && quiet) enterTutorialState(8);
            break;
        case 9:
            if (d == 5) showMessage(344);
            if (d >= 6 && quiet) {
                enterTutorialState(10);
                showMessage(-1);
            }
            break;
        case 10:
            if (d == 25) showMessage(345);
            if (d >= 26 && quiet) enterTutorialState(11);
            break;
        case 11:
            if (d == 5) {
                showTutorialHint(351);
                setTip(358);
            }
            if (d >= 6 && play.tutorialToolStarted) {
                enterTutorialState(12);
                showTutorialHint(352);
                setTip(359);
            }
            break;
        case 12:
            if (d > 10 && play.tutorialToolAimed) {
                enterTutorialState(13);
                setTip(360);
            }
            break;
        case 13:
            if (d > 10 && play.tutorialToolEnded) {
                enterTutorialState(14);
                setTip(-1);
                showTutorialHint(-1);
            }
            break;
        case 14:
            if (d == 35) showMessage(346);
            if (d >= 36 && quiet) enterTutorialState(15);
            break;
        case 16:
            if (d == 5) showMessage(347);
            if (isObjectStateSet(3)) {
                enterTutorialState(18);
                if (objectType(level.tutorialGuardSlot) == kTypeGuard) objState(level.tutorialGuardSlot) = 13;
            }
            break;
        default:  // 4, 8, 15 and 18 are driven by the guide, 17 is never entered
            break;
    }
}

void playTick() {
    if (isRegularMode() && !isTrainingLevel() && playFrame == 20) showHint(sessionWorld == 4 ? 6 : 1);
    play.seenThisTick = false;
    // Slow time splits ticks by parity: playFrame advances on even playTicks, the level clock on
    // odd ones. From 100 on both counters, four slow ticks bring playFrame to 102; the first
    // normal tick then sets it straight to 105.
    const bool slow = play.selectedTool == kToolSlowTime && isToolActive();
    ++play.playTicks;
    if (!slow) {
        playFrame = play.playTicks;
    } else if ((play.playTicks & 1) == 0) {
        ++playFrame;
    }
    // With levelEndFrame at 100, an escape finishes at frame 165, any other ending at 191. Moving
    // levelEndFrame up restarts the wait, so finishLevel is not repeated on the next tick.
    if (levelEndFrame != -1 &&
        playFrame - levelEndFrame > ((escapedFlag != 0) ? kEscapeWait : kPopupCaughtOrEscapeWait)) {
        levelEndFrame = playFrame;
        finishLevel();
        return;
    }
    // Needing a clock of at least 1 makes the countdown's zero branch run once; a challenge's
    // count-up must likewise start above zero to move.
    const bool clockRuns = !play.guardsIgnorePlayer && levelClock >= 1 && !(escapedFlag != 0) && !isPlayerCaught() &&
                           level.run.world != 4;
    if (clockRuns && (!slow || (play.playTicks & 1) != 0)) {
        if (!isRegularMode()) {
            if (holdCounter > 0) {
                --holdCounter;
            } else {
                ++levelClock;
            }
        } else {
            --levelClock;
            if (levelClock == 0) {
                pushPopup(1, 164);
                if (objectType(level.playerSlot) == kTypePlayer) objStateStart(level.playerSlot) = play.playTicks;
                play.timeUp = true;
                showHint(4);
                soundEffect(8);
                if (play.lookMode) stopToolUse();
            }
        }
    }
    if (play.valuePopupTimer >= 0) --play.valuePopupTimer;
    updateObjects();
    if (popupCount != 0) servicePopups();
    // Copied after updateObjects, so the next object update can still read this tick's result once
    // seenThisTick is cleared.
    play.seenLastTick = play.seenThisTick;
    if (isTrainingLevel()) tutorialTick();
}

}  // namespace gild
