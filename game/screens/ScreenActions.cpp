/*
 * Carries out the work behind the screen actions, mostly by changing shared statics and calling
 * into the rest of the game through screenLinks. Play moves between running, paused and stopped,
 * with playStopwatch following each change. After a level the steps build on one another:
 * computeWorldState prepares the results that commitWorldState stores, and the tally fills
 * tallyTotal before countLevelScore adds it to the campaign. The best rank is worked out from that
 * new total, and clearLevelResult must come after everything that still reads the level's score.
 */
#include "game/screens/ScreenActions.h"

#include <algorithm>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/GameHooks.h"
#include "game/frame/LevelSession.h"
#include "game/frame/LevelTally.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SavedRecords.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/ScreenLinks.h"
#include "graphics/Image.h"

namespace gild {

std::int8_t revealDone = 0;
std::int32_t worldPageSlide = 0;

namespace {

constexpr std::int32_t kClickSound = 0;
constexpr std::int32_t kTrack14 = 14;
constexpr std::int32_t kRankTrack = 25;
constexpr std::int32_t kRankTable = 13;
// Serves both as the number of thresholds and as the lowest rank, given when no threshold is
// passed.
constexpr std::int32_t kRankThresholds = 4;
constexpr std::int32_t kMaxWorldState = 3;
// Directions as pressedDirections gives them.
constexpr std::int32_t kRight = 2;
constexpr std::int32_t kLeft = 8;
constexpr std::int32_t kFacingRight = 2;
constexpr std::int32_t kPoseLeft = 8;
constexpr std::int32_t kFireDirection = 4;
// The tally reaches its end in a few hundred skipped steps; a bound keeps bad data from hanging.
constexpr std::int32_t kMaxTallySteps = 100000;

void click() { callHook(gameHooks().sound.queueEffect, "Sound.queueEffect", kClickSound); }

// Every key counts as released, so the next screen does not act on the same press.
void dropPressedKeys() { clearKeyState(); }

// Gives a reference into the array, so assigning to the result changes the stored value. The
// caller checks w first.
std::int32_t& worldEntry(const Static<Ref<IntArray>>& array, std::int32_t w) { return (*array.get())[w]; }

}  // namespace

void applySettingsItem() {
    if (currentScreen < 0 || currentScreen >= listSelections->length) return;
    // The selection is an index into the elements now shown and not an entry number. It can be out
    // of range when the list is empty, and then nothing happens.
    const std::int32_t i = (*listSelections.get())[currentScreen];
    if (i < 0 || i >= listElementCount) return;
    switch ((*listElements.get())[i]) {
        case kApplySoundEntry: screenLinks().applySoundSettings(); break;
        case kMusicEntry: screenLinks().toggleMusic(); break;
        case kEffectsEntry: screenLinks().toggleEffects(); break;
        default: break;
    }
}

void beginLevel() {
    ScreenLinks& links = screenLinks();
    escapedFlag = 0;
    if (links.selectedTool() == -1) links.setSelectedTool(0);
    links.setPlayerFacing(kFacingRight);
    links.setPlayerPose(kPoseLeft);
    links.setLevelMusicChoice(0);
    links.setMusicRunning(false);
    links.playWorldMusic();
    links.setHudShown(true);
}

void cycleToolAction() { screenLinks().cycleTool(sidewaysStep(pressedDirections(2))); }

// Starts play afresh: the level state is reset as well, which is what sets it apart from
// resumePlay.
void startPlay() {
    playStopwatch->start();
    playState = kPlayRunning;
    screenLinks().resetLevelState();
    screenLinks().setHudSlide(0);
    dropPressedKeys();
}

void pausePlay() {
    playStopwatch->pause();
    playState = kPlayPaused;
    screenLinks().setPauseTime(gameClock->elapsed);
}

void resumePlay() {
    // The key press that ended the pause is dropped before play runs again, so the player does not
    // act on it.
    dropPressedKeys();
    playStopwatch->start();
    playState = kPlayRunning;
}

void stopPlay() {
    playStopwatch->reset();
    playState = kPlayStopped;
    if (isTrainingLevel()) selectedWorld = 0;
}

void playTickAction() {
    ScreenLinks& links = screenLinks();
    // Comes before the message test, so the music is looked after even while a message holds the
    // game. The stopwatch update comes after it and is skipped during a message.
    links.playLevelMusic();
    // A message holds the game, except once a guard has touched the tutorial guide: then the
    // level's end goes on under the message.
    if (links.playMessage() != -1 && !links.guideCaught()) return;
    playStopwatch->update();
    links.playTick();
}

void closePlayMessage() {
    // Has to precede the refresh, because conditions 15, 16 and 17 depend on whether a message is
    // up. Releasing direction 4 afterwards keeps the closing press from also acting in the game.
    screenLinks().setPlayMessage(-1);
    pointerState = 0;
    refreshScreenElements(0);
    releaseDirection(kFireDirection);
}

void startTrack14() {
    screenLinks().queueMusic(kTrack14);
    screenLinks().setMusicRunning(true);
}

void resetPageIndex() { pageIndex = 0; }

void startListSlideIn() {
    splashLeft = 1;
    splashImage.ref().clear();
}

void clickOnSelectionChange() {
    const std::int32_t selected = selectedItem();
    // Compares with the remembered selection but does not update it here.
    const bool moved = selected != listPanelLastSelection;
    if (moved && currentScreen != 1 && playState != kPlayPaused) click();
    if (currentScreen != 1 && currentScreen != 12) return;
    if (moved) refreshScreenElements(0);
    // On screen 12 a sideways press clicks too, even if the selection stayed where it was. Screen
    // 1 is silent in this function.
    if (sidewaysStep(pressedDirections(0)) != 0 && currentScreen != 1 && playState != kPlayPaused) click();
}

void clickUnlessPaused() {
    if (playState != kPlayPaused) click();
}

void selectCurrentLanguage() {
    if (Ref<GameMidlet> app = gameInstance()) selectItem(app->languageIndex());
}

void recordLevelOutcome() {
    if (ChallengeMode == 0 && sessionWorld == -1) return;  // the training level books nothing
    if (ChallengeMode == 0) {
        // In the campaign, the extra tool needs the bonus and a world numbered kTrainingWorld or
        // above. The next level opens after any run that was not caught. A challenge run skips
        // both and just checks the tool unlocks.
        if (bonusTakenFlag != 0 && sessionWorld >= kTrainingWorld) extraToolFlag = true;
        if (caughtFlag == 0) openNextLevel(sessionWorld, sessionLevel);
    }
    checkToolUnlocks();
}

void returnToRunWorld() {
    screenLinks().playMenuMusic(true);
    selectedWorld = sessionWorld;
}

void dismissNotice() {
    if ((toolUnlockFlags & 1) != 0) {
        // Clears the lowest set bit, one new tool per call: 0110 becomes 0100. Bit 0 of the flags
        // stays up until the last tool has been dismissed, so the notice comes back for each of
        // them.
        newToolMask &= newToolMask - 1;
        if (newToolMask == 0) toolUnlockFlags &= ~1;
        return;
    }
    const std::int32_t notices = toolUnlockFlags & 0x1E;
    // notices & -notices isolates the lowest bit. Flags 0x14 lose 0x04 and keep 0x10 for the next
    // call; with no notice left nothing changes.
    toolUnlockFlags &= ~(notices & -notices);
}

void playRankMusic() {
    if (hintCounter <= 1) return;
    screenLinks().queueMusic(kRankTrack);
    screenLinks().setMusicRunning(true);
}

void startNewGame() {
    resetLevelSession();
    // Written after the reset so that -1 stands whatever the reset leaves. recordLevelOutcome and
    // commitWorldState take -1 as a run that books nothing.
    sessionWorld = -1;
    selectedWorld = kTrainingWorld;
    selectedLevel = 0;
    ChallengeMode = 0;
    resetCampaign();
}

void chooseFirstLevel() {
    // A count of exactly 1 leads to world 0; any other count leads to the training world.
    selectedWorld = hintCounter == 1 ? 0 : kTrainingWorld;
    selectedLevel = 0;
    resetLevelSession();
}

void clearLevelResult() {
    // A challenge keeps its tallyTotal from level to level; in the campaign it has already gone
    // into campaignTotal.
    if (ChallengeMode == 0) tallyTotal = 0;
    levelDoneFlag = 0;
}

void computeWorldState() {
    resultTotal = 0;
    // Read from selectedWorld, while commitWorldState stores under sessionWorld, so both must name
    // the same world when these two run.
    const std::int32_t s = worldState(selectedWorld);
    if (caughtFlag != 0) {
        resultWorldState = std::max(s - 1, 0);
    } else {
        // The state moves within 0 to 3. From 1, being caught gives 0, a normal finish gives 2 and
        // the bonus gives 3 directly. A caught run also leaves resultTotal at 0, so it takes no
        // value from the world.
        resultWorldState = bonusTakenFlag != 0 ? kMaxWorldState : std::min(s + 1, kMaxWorldState);
        std::int32_t total = 0;
        for (std::int32_t c = 0; c < classValues->length; ++c) total += (*classValues.get())[c];
        resultTotal = total;
    }
    revealDone = 1;
}

void commitWorldState() {
    const std::int32_t w = sessionWorld;
    // The training run's -1 names no world.
    if (w < 0 || w >= kWorldCount) return;
    worldEntry(worldStates, w) = resultWorldState;
    // A world worth 1000 that loses 1200 ends at 0 with its bonus bit set. Landing on exactly 0
    // sets the bit just when the world is fully collected. Each call subtracts again, so this may
    // run once per level.
    std::int32_t v = worldEntry(worldValues, w) - resultTotal;
    if (v < 0) {
        worldBonusBits |= 1 << w;
        v = 0;
    } else if (isWorldFullyCollected(w)) {
        worldBonusBits |= 1 << w;
    }
    worldEntry(worldValues, w) = v;
    if (caughtFlag != 0) return;
    for (std::int32_t i = 0; i < kWorldCount; ++i) {
        if (i == w) continue;
        const std::int32_t u = worldState(i);
        // The other worlds drop one state after a successful run but stop at 1, so ageing alone
        // does not bring a world to 0.
        if (u > 1) worldEntry(worldStates, i) = u - 1;
    }
}

void startCampaignStage() { campaignStage = 1; }

// The main menu's training: a training run of its own, as a new game starts it, but the campaign
// stays. Without it the run left by the last level (its clock, its caught flag, its world) went on.
void selectTrainingWorld() {
    selectedWorld = kTrainingWorld;
    selectedLevel = 0;
    ChallengeMode = 0;
    resetLevelSession();
    sessionWorld = -1;
}

void finishTally() {
    // Takes the same steps as the animated tally with skipping on, so the totals come from the
    // same routine. A tally already finished takes no step but still posts its event.
    for (std::int32_t n = 0; tallyStepType != kTallyFinished && n < kMaxTallySteps; ++n) runTallyStep(true);
    pendingEvent = kTallyDoneEvent;
    refreshScreenElements(0);
}

void countLevelScore() {
    hintCounter += 1;
    // Not repeatable: a second call would count the level and its score twice. tallyTotal is left
    // in place because the total page needs it to find the old total.
    campaignTotal += tallyTotal;
}

void markGameCompleted() {
    // Stage 3 also turns condition 35 off, so the completion is offered once.
    if (hasAllWorldBonuses()) campaignStage = 3;
}

void tallyStep() { runTallyStep(false); }

void resetTally() {
    tallyShownValue = 0;
    tallyTotal = 0;
    tallyClass = -1;
    tallyStepType = 0;
    playFrame = 0;
    // A negative frame keeps the tally page from drawing its heading before the letter drop
    // starts.
    animFrame = -1;
    animLength = -1;
}

std::int32_t sidewaysStep(std::int32_t directions) {
    const bool right = (directions & kRight) != 0;
    const bool left = (directions & kLeft) != 0;
    if (right == left) return 0;
    return right ? 1 : -1;
}

std::int32_t rankOfTotal(std::int32_t total) {
    for (std::int32_t i = 0; i < kRankThresholds; ++i)
        if (dbValue(kRankTable, i, 0) < total) return i;
    return kRankThresholds;
}

void updateBestRank() {
    const std::int32_t rank = rankOfTotal(campaignTotal);
    // Smaller numbers are better ranks, so the stored value can fall here but not rise.
    if (rank < bestRank) bestRank = rank;
}

void startChallenge() {
    // While this is set, recordLevelOutcome opens no campaign level and clearLevelResult leaves
    // tallyTotal alone.
    ChallengeMode = 1;
    selectedLevel = 0;
    selectedGoal = 0;
    selectedWorld = 0;
    startLevelSession();
}

}  // namespace gild
