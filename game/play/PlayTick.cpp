#include "game/play/PlayTick.h"

#include "game/frame/GameplayStatics.h"
#include "game/play/Guards.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"

namespace gild {

namespace {

constexpr std::int32_t kPopupCaughtOrEscapeWait = 90;
constexpr std::int32_t kEscapeWait = 64;
constexpr std::int32_t kDropTextFrames = 33;
constexpr std::int32_t kTutorialToolCount = 20;

void refreshTexts() {
    neighbours.clearPointerState();
    neighbours.refreshScreenElements();
}

void setTip(std::int32_t textId) { play.tutorialTip = textId; }

}  // namespace

bool isTrainingRun() { return level.run.training; }

bool isRegularMode() { return !level.run.challengeMode; }

void pushPopup(std::int32_t /*type*/, std::int32_t textId) {
    // A full ring gives up its oldest entry so that the count never passes four.
    if (play.popupCount >= kPopupSlots) {
        play.popupHead = (play.popupHead + 1) % kPopupSlots;
        play.popupCount = kPopupSlots - 1;
    }
    std::int32_t slot = (play.popupHead + play.popupCount) % kPopupSlots;
    (*popupTypes.get())[slot] = 1;
    (*popupValues.get())[slot] = textId;
    ++play.popupCount;
}

void advancePopups() {
    if (play.popupCount > 1) play.popupHead = (play.popupHead + 1) % kPopupSlots;
    --play.popupCount;
}

void servicePopups() {
    if (play.popupText == -1) {
        play.popupText = (*popupValues.get())[play.popupHead];
        play.dropTextDuration = kDropTextFrames;
        play.dropTextFrame = 0;
    } else if (play.dropTextFrame == -1) {
        play.popupText = -1;
        advancePopups();
    }
}

bool isHintShown(std::int32_t n) { return n >= 0 && n < 32 && ((shownMessageMask >> n) & 1) != 0; }

void showHint(std::int32_t n) {
    if (isTrainingRun() || n < 1 || n > 6 || isHintShown(n)) return;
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
    if (isTrainingRun()) {
        if (play.TutorialState < 13) return;
        play.tutorialToolEnded = true;
    }
    if (level.toolSlot >= 0) setObjectStateFields(level.toolSlot, kToolCooling, play.playFrame, 0);
    play.lookMode = false;
    for (std::int32_t d = 0; d <= 4; ++d) neighbours.releaseDirection(d);
    keyLatchState = KeyLatch{};
    neighbours.queueEffect(7);
}

bool canPickUp() {
    if (isTrainingRun() && play.TutorialState < 2) return false;
    if (play.pickupBlock || play.timeUp) return false;
    return !isDisguised();
}

void resetLevelState() {
    play.levelEnding = false;
    play.popupText = -1;
    player.playerSpeed = 0;
    player.strideDistance = 0;
    player.doorPushTicks = 0;
    play.valuePopupTimer = 0;
    keyLatchState = KeyLatch{};
    play.swingAngle = kNoSwing;
    play.popupHead = 0;
    play.popupCount = 0;
    play.playFrame = 0;
    play.playTicks = 0;
    play.levelEndFrame = -1;
    play.lastTouchedCell = -1;
    play.touchCount = 0;
    player.doorPushed = false;
    play.timeUp = false;
    play.pickupBlock = false;
    lockGame.lockDoor = -1;
    showMessage(-1);
    showTutorialHint(-1);
    play.tutorialTip = -1;
    play.dropTextDuration = -1;
    play.dropTextFrame = -1;
    if (isTrainingRun()) {
        play.tutorialFrame = play.playFrame;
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
        if (level.toolSlot >= 0) setObjectStateFields(level.toolSlot, kToolReady, play.playFrame, level.playerSlot);
        if (isRegularMode()) pushPopup(1, 161);
    }
    player.walkSpeed = 18350;
    play.guideCaught = false;
    play.noiseDeadline = 0;
    play.lookMode = false;
}

void enterTutorialState(std::int32_t state) {
    play.TutorialState = state;
    play.tutorialFrame = play.playFrame;
}

void tutorialTick() {
    const std::int32_t d = play.playFrame - play.tutorialFrame;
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
                if (play.hintText != 350) showTutorialHint(350);
                setTip(lockGame.lockDoor != -1 ? 357 : 356);
            }
            if (isObjectStateSet(1)) {
                enterTutorialState(7);
                showTutorialHint(-1);
                setTip(-1);
            }
            break;
        case 6:
            if (quiet || lockGame.lockDoor != -1) enterTutorialState(5);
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
    if (isRegularMode() && !isTrainingRun() && play.playFrame == 20) showHint(sessionWorld == 4 ? 6 : 1);
    play.seenThisTick = false;
    const bool slow = play.selectedTool == kToolSlowTime && isToolActive();
    ++play.playTicks;
    if (!slow) {
        play.playFrame = play.playTicks;
    } else if ((play.playTicks & 1) == 0) {
        ++play.playFrame;
    }
    if (play.levelEndFrame != -1 &&
        play.playFrame - play.levelEndFrame > (play.levelEnding ? kEscapeWait : kPopupCaughtOrEscapeWait)) {
        play.levelEndFrame = play.playFrame;
        neighbours.finishLevel();
        return;
    }
    const bool clockRuns = !play.guardsIgnorePlayer && play.timeLeft >= 1 && !play.levelEnding && !isPlayerCaught() &&
                           level.run.world != 4;
    if (clockRuns && (!slow || (play.playTicks & 1) != 0)) {
        if (!isRegularMode()) {
            if (play.holdTicks > 0) {
                --play.holdTicks;
            } else {
                ++play.timeLeft;
            }
        } else {
            --play.timeLeft;
            if (play.timeLeft == 0) {
                pushPopup(1, 164);
                if (objectType(level.playerSlot) == kTypePlayer) objStateStart(level.playerSlot) = play.playTicks;
                play.timeUp = true;
                showHint(4);
                neighbours.queueEffect(8);
                if (play.lookMode) stopToolUse();
            }
        }
    }
    if (play.valuePopupTimer >= 0) --play.valuePopupTimer;
    updateObjects();
    if (play.popupCount != 0) servicePopups();
    play.seenLastTick = play.seenThisTick;
    if (isTrainingRun()) tutorialTick();
}

}  // namespace gild
