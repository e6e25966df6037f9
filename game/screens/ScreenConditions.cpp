/*
 * Answers numbered yes-or-no questions about the game's state, which decide among other things
 * whether an element is shown. answersScreenCondition tells which numbers belong here, and
 * testScreenCondition works out the answer from the shared statics and screenLinks. Some cases
 * build on others through ask, which goes out to the general evaluator and may come back in. These
 * references must not form a circle, or the evaluation would not end. Since the elements are
 * compared with these answers again and again, a test must not change any state.
 */
#include "game/screens/ScreenConditions.h"

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/LevelTally.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SavedRecords.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/ScreenLinks.h"
#include "game/screens/ScreenTexts.h"

namespace gild {

namespace {

constexpr std::int32_t kEndingSequence = 112;

// Predicates written in terms of others ask them through ScreenCallbacks, as the data does.
bool ask(std::int32_t n) { return evaluateConditionCode(n); }

// Without a running app the count is 0, so condition 21 fails and no language choice is offered.
std::int32_t offeredLanguages() {
    Ref<GameMidlet> app = gameInstance();
    return app ? app->languageCount() : 0;
}

std::int32_t currentLanguage() {
    Ref<GameMidlet> app = gameInstance();
    return app ? app->languageIndex() : -1;
}

// The same test with which playTickAction stops the game, so the elements on screen agree with
// whether play is moving.
bool messageHoldsGame() { return screenLinks().playMessage() != -1 && !screenLinks().guideCaught(); }

// Condition 6: the selected entry of the element list is a settings entry.
bool settingsEntrySelected() {
    if (currentScreen < 0 || currentScreen >= listSelections->length) return false;
    // Looks the entry up as applySettingsItem does, so the condition holds exactly when that
    // action has something to act on.
    const std::int32_t i = (*listSelections.get())[currentScreen];
    if (i < 0 || i >= listElementCount) return false;
    const std::int32_t e = (*listElements.get())[i];
    return e == kApplySoundEntry || e == kMusicEntry || e == kEffectsEntry;
}

std::int32_t collectedPieces() {
    std::int32_t n = 0;
    for (std::int32_t c = 0; c < classCounts->length; ++c) n += (*classCounts.get())[c];
    return n;
}

}  // namespace

bool answersScreenCondition(std::int32_t n) {
    // The numbers listed first are answered elsewhere. The final range test includes both ends, so
    // 0 and 55 are refused as well.
    switch (n) {
        case 9:   // the world pages' own
        case 10:
        case 39:
        case 40:
        case 29:  // the menu effects'
        case 45:  // the language screen's
        case 54:  // the start-up's
            return false;
        default: return n >= 1 && n <= 54;
    }
}

bool testScreenCondition(std::int32_t n) {
    switch (n) {
        case 1:
        case 11:
        case 18:
        case 47:
        case 50:
        case 53: return true;
        case 2: return ChallengeMode == 0 && hintCounter >= 2 && sessionWorld != kTrainingWorld;
        case 3:
        case 51: return ChallengeMode != 0;
        // Needs a resting world page, and a world whose bonus is still open.
        case 4: return ask(5) && !hasWorldBonus(selectedWorld);
        case 5: return worldPageSlide == 0;
        case 6: return settingsEntrySelected();
        case 7: return isTrainingLevel();
        case 8: return ChallengeMode == 0;
        // A training hint shows while the level is still going and no message holds the game.
        case 15: return isTrainingLevel() && screenLinks().hintText() >= 0 && levelEndFrame == -1 && !ask(17);
        // Conditions 16 and 17 cannot both hold. Once levelEndFrame has left -1 and no message
        // holds the game, neither does.
        case 16: return !messageHoldsGame() && levelEndFrame == -1;
        case 17: return messageHoldsGame();
        case 19: return isChallengeGoalReached();
        case 20: return countCompleted() == kGoalCount && !isAllCompletedShown();
        case 21: return offeredLanguages() >= 2;
        case 22: return selectedItem() != currentLanguage();
        // Holds when all goals are completed and that has not been shown yet.
        case 23: return isProgressBitSet(selectedWorld, selectedLevel, 0);
        case 24: return isProgressBitSet(selectedWorld, selectedLevel, selectedGoal);
        // The same limit as in playRankMusic: the first counted level is left out.
        case 25: return ChallengeMode == 0 && hintCounter > 1;
        case 26: return ask(33) || levelDoneFlag != 0;
        case 27: return toolUnlockFlags != 0;
        case 28: return campaignStage < 2;
        case 30: return selectedWorld == kTrainingWorld;
        case 31: return isLevelOpen(selectedLevel);
        case 32: return collectedPieces() >= 1;
        case 33: return hintCounter == 0;
        case 34: return hintCounter == 1;
        // Turns false as soon as markGameCompleted has set stage 3.
        case 35: return hasAllWorldBonuses() && campaignStage != 3;
        // Conditions 36, 37 and 38 exclude one another: 38 goes first, 37 gives way to it, and 36
        // holds at stage 3 when neither of them does.
        case 36: return campaignStage == 3 && !ask(37) && !ask(38);
        case 37: return isObjectCollected(kTrainingWorld, 0, kBonusObject) && !ask(38);
        case 38: return sequenceFirstText == kEndingSequence;
        case 41: return sequenceHasMore();
        case 42: return sequencePageInRange();
        case 43: return campaignStage != 0;
        case 44: return tallyStepType == kTallyFinished;
        case 46: return settingsChanged;
        default: return false;  // 12, 52 never hold; 13, 14, 48, 49 have no test
    }
}

}  // namespace gild
