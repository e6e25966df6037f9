/*
 * The end-of-level count is a chain of timed steps moved on by runTallyStep, one tick per call.
 * Each class that has objects goes through 1, 4, 5 and 7, with a detour over 2, 8 and 3 that
 * triples its value if it is the hinted one. nextTallyClass then adds the shown value to the total
 * and looks for the next class. After the last class finishTallyClasses may insert the bonus step,
 * and then rests in kTallyFinished.
 */
#include "game/frame/LevelTally.h"

#include <algorithm>

#include "game/frame/CampaignProgress.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/PresentationStatics.h"

namespace gild {

std::int32_t tallyStepType = 0;
std::int32_t tallyClass = -1;
std::int32_t tallyShownValue = 0;
std::int32_t tallyTotal = 0;

namespace {

constexpr std::int32_t kMaxCountTicks = 30;
constexpr std::int32_t kStepSound = 9;
constexpr std::int32_t kHintAnimationLength = 40;

// tallyClass runs from -1 to past the last class, so an index outside the array counts as empty.
std::int32_t classCount(std::int32_t c) {
    if (c < 0 || c >= classCounts->length) return 0;
    return (*classCounts.get())[c];
}

// The hint names classes 1 to 6: a hintCounter of 8 gives index 2 and so class 3.
bool isHintedClass() { return hintCounter > 1 && sessionWorld < kChallengeWorlds && tallyClass == hintIndex() + 1; }

}  // namespace

std::int32_t hintIndex() { return hintCounter % 6; }

void setTallyStep(std::int32_t type) {
    tallyStepType = type;
    playFrame = 0;
}

std::int32_t tallyStepCount(std::int32_t type) {
    switch (type) {
        case 0:
        case 3:
        case 5:
        case 6:
        case 7:
            return 10;
        case 1:
            // One tick per object but at most 30: 12 objects take 12 ticks, 45 take 30.
            return std::min(classCount(tallyClass), kMaxCountTicks);
        case 2:
            return 2;
        case 4:
            return 1;
        case 8:
            return 13;
        case 10:
            return 5;
        default:
            return -1;  // step 9 and anything unknown end at once
    }
}

// skip ends the current step at once, but only that one, so each call leaves at most one step.
void runTallyStep(bool skip) {
    playFrame += 1;
    if (!skip && playFrame < tallyStepCount(tallyStepType)) return;
    switch (tallyStepType) {
        case 0:
        case 7:
            nextTallyClass();
            break;
        case 1:
            setTallyStep(isHintedClass() ? 2 : 4);
            break;
        case 2:
            animLength = kHintAnimationLength;
            animFrame = 0;
            setTallyStep(8);
            break;
        case 8:
            setTallyStep(3);
            // Tripled only after the animation of step 8: 40 becomes 120, and that is what gets
            // added to the total.
            tallyShownValue *= 3;
            break;
        case 3:
        case 10:
            setTallyStep(4);
            break;
        case 4:
            if (!skip) callHook(gameHooks().sound.queueEffect, "Sound.queueEffect", kStepSound);
            setTallyStep(5);
            break;
        case 5:
            setTallyStep(7);
            break;
        case 6:
            pendingEvent = kTallyDoneEvent;  // posted again on every later call
            break;
        default:
            break;
    }
}

// The value is added before the class changes and then zeroed, so a repeated call cannot add it
// twice. Classes without objects are passed over.
void nextTallyClass() {
    tallyClass += 1;
    if (tallyShownValue > 0) tallyTotal += tallyShownValue;
    tallyShownValue = 0;
    while (tallyClass < kValuableClasses && classCount(tallyClass) <= 0) tallyClass += 1;
    if (tallyClass >= kValuableClasses) {
        finishTallyClasses();
        return;
    }
    tallyStepType = 1;
    playFrame = 0;
    tallyShownValue = (*classValues.get())[tallyClass];
}

// The first arrival only moves the class one further, and the nested call comes back here to
// decide on the bonus. After the bonus step the class is higher still, so the bonus cannot repeat:
// a total of 300 shows 300 and ends at 600.
void finishTallyClasses() {
    if (tallyClass == kValuableClasses) {
        nextTallyClass();
    } else if (tallyClass == kValuableClasses + 1 && bonusTakenFlag != 0) {
        setTallyStep(10);
        tallyShownValue = tallyTotal;  // banked again by the next class step: the total doubles
    } else {
        setTallyStep(kTallyFinished);
        callHook(gameHooks().engine.refreshScreenElements, "ScreenEngine.refreshScreenElements", 0);
    }
}

}  // namespace gild
