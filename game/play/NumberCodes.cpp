/*
 * Turns typed numbers into changes of the campaign or the running level. readCodeSwitch sets the
 * switch from an application property, applyNumberCode does nothing while it is off, and apply
 * carries out one code. A code that takes effect also sets numberCodeUsed, which is not cleared
 * here.
 */
#include "game/play/NumberCodes.h"

#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/Guards.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/Player.h"
#include "game/play/Tools.h"

namespace gild {

namespace {

constexpr std::int32_t kAllTools = 0xFF;

void setWorldState(std::int32_t state) {
    const std::int32_t w = selectedWorld;
    if (w < 0 || w >= worldStates->length) return;
    // Only a world whose state is already above zero is changed; the code that asked still counts
    // as applied.
    if (worldState(w) > 0) (*worldStates.get())[w] = state;
}

// Applies a code that takes effect; false for an unknown code or a failed condition.
bool apply(std::int32_t code) {
    switch (code) {
        case 0x5037:
            // Several codes work only on one screen. There the false answer leaves both the game
            // and numberCodeUsed unchanged.
            if (currentScreen != kLevelListScreen) return false;
            setCurrentProgressBit();
            submitBestValue(selectedWorld, selectedLevel, selectedGoal, 100);
            return true;
        case 0x5041:
            worldBonusBits |= 0xF;
            for (std::int32_t w = 0; w < 4 && w < worldValues->length; ++w) (*worldValues.get())[w] = 0;
            hintCounter = 3;
            campaignStage = 3;
            return true;
        case 0x5043: setWorldState(3); return true;
        case 0x5053: setWorldState(1); return true;
        case 0x5059:
            if (currentScreen != kPlayScreen) return false;
            onPlayerCaught();
            return true;
        case 0x5061:
            if (selectedWorld < 0 || selectedWorld > 4) return true;
            worldBonusBits |= 1 << selectedWorld;
            (*worldValues.get())[selectedWorld] = 0;
            return true;
        case 0x5071:
            if (currentScreen != kPlayScreen || ChallengeMode) return false;
            if (selectedWorld == 4) {
                takeLevelBonus(0);
            } else {
                addLevelBonusValue();
                // Bit 511 is the last of a 512-bit set. It is set before the level ends, so that
                // the ending already sees it.
                setBit(*sessionCollectedBits.get(), 511);
                bonusTakenFlag = 1;
                endLevelAndRefresh();
            }
            return true;
        case 0x5091: play.guardsIgnorePlayer = !play.guardsIgnorePlayer; return true;
        case 0x5102:
            if (currentScreen != kPlayScreen) return false;
            // In challenge mode the amount is raised to the target first, so the level ends with
            // the target met.
            if (ChallengeMode) challengeAmount = challengeTarget;
            endLevelAndRefresh();
            return true;
        case 0x5117: resetCountdown(); return true;
        case 0x5119:
            // The stage is only lifted from 0 to 1, never lowered; the loops then set 4 × 3 × 3 =
            // 36 progress bits.
            if (campaignStage == 0) campaignStage = 1;
            for (std::int32_t w = 0; w < 4; ++w) {
                for (std::int32_t l = 0; l < 3; ++l) {
                    for (std::int32_t c = 0; c < 3; ++c) setProgressBit(w, l, c);
                }
            }
            return true;
        case 0x5137: allowedToolMask = kAllTools; return true;
        case 0x5139:
            // Stepping needs a tool in hand; with none the code's condition fails.
            if (play.selectedTool < 0) return false;
            play.selectedTool = (play.selectedTool + 1) % kToolCount;
            return true;
        case 0x5190:
            if (play.selectedTool < 0) return false;
            // Tool 0 wraps to the last one by an explicit test, because -1 % kToolCount would stay
            // -1 and mean no tool.
            play.selectedTool = play.selectedTool == 0 ? kToolCount - 1 : play.selectedTool - 1;
            return true;
        case 0x5193: levelClock = 0; return true;
        default: return false;
    }
}

}  // namespace

void readCodeSwitch() {
    StringRef value = neighbours.getAppProperty(cheatsPropertyKey.ref());
    // Cleared before the property is examined, so a missing property turns the codes off even if
    // they were on.
    numberCodeSwitch = 0;
    if (!value) return;
    StringRef trimmed = value->trim();
    numberCodeSwitch = trimmed->equalsString(trueText.ref()) ? 1 : 0;
}

void applyNumberCode(std::int32_t code) {
    if (!numberCodeSwitch) return;
    if (apply(code)) numberCodeUsed = true;
}

}  // namespace gild
