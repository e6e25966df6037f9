/*
 * A level run goes from its start through its end to the booking of its result. resetLevelSession
 * prepares a campaign session and startLevelSession a challenge run; ChallengeMode decides which
 * set of flags the later steps use. Being caught or escaping sets those flags and queues the
 * message, and finishLevel then reads them to keep or drop the result and posts kLevelEndedEvent.
 * Objects taken during play stay in the session's own bits until commitCollectedObjects merges
 * them into the campaign. World bonuses and states depend on the saved values and on two
 * conditions installed from elsewhere.
 */
#include "game/frame/LevelSession.h"

#include <bit>

#include "game/frame/CampaignProgress.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/SavedRecords.h"

namespace gild {

std::int8_t sessionWorld = 0;
std::int8_t sessionLevel = 0;
// Set when the player is caught in the campaign; finishLevel then drops all that was collected.
std::int8_t caughtFlag = 0;
std::int8_t bonusTakenFlag = 0;
std::int8_t levelDoneFlag = 0;

namespace {

constexpr std::int32_t kLevelTable = 11;
constexpr std::int32_t kTimedPopup = 1;
constexpr std::int32_t kCaughtPopup = 162;
constexpr std::int32_t kEscapedPopup = 163;
constexpr std::int32_t kGoalMissedPopup = 165;
constexpr std::int32_t kTrainingCaughtMessage = 348;

void fill(IntArray& array, std::int32_t value) {
    for (std::int32_t i = 0; i < array.length; ++i) array[i] = value;
}

// The bit of object n of a level in collectedBits, or -1 for a level or object it does not cover.
std::int32_t collectedBit(std::int32_t world, std::int32_t level, std::int32_t n) {
    std::int32_t index = world * kLevelsPerWorld + level;
    // The negative level is tested by itself because the index alone would hide it: world 1, level
    // -1 gives index 2, which belongs to world 0. For a covered object the bits lie level after
    // level: world 2, level 1 is index 7, so its object 5 is bit 7 × 512 + 5 = 3589.
    if (world < 0 || level < 0 || index >= kCollectedLevels || n < 0 || n >= kObjectsPerLevel) return -1;
    return index * kObjectsPerLevel + n;
}

// A condition not yet installed is reported by number rather than called empty.
bool condition(std::int32_t n) {
    const auto& body = gameHooks().conditions[n];
    if (!body) missingNumbered("ScreenCallbacks.condition", n);
    return body();
}

// State 1 is the starting state, the same one worldState gives for a world it has no entry for.
void resetWorlds() {
    for (std::int32_t w = 0; w < kWorldCount; ++w) {
        (*worldLevelCounters.get())[w] = 0;
        (*worldStates.get())[w] = 1;
        (*worldValues.get())[w] = dbValue(kWorldTable, w, 1);
    }
}

}  // namespace

// The popups form a ring of four: popupHead is the oldest entry and new ones go popupCount places
// after it. With head 3 and four entries, the head moves to 0, the count drops to 3 and the new
// entry lands in slot 3, where the oldest was.
void pushPopup(std::int32_t type, std::int32_t value) {
    // A full ring gives up its oldest entry, so the count never passes four and the head never
    // points past the entries.
    if (popupCount >= 4) {
        popupHead = static_cast<std::int8_t>((popupHead + 1) % 4);
        popupCount = 3;
    }
    std::int32_t slot = (popupHead + popupCount) % 4;
    // The remainder keeps the sign of a negative head: -1 with no entries gives -1, which becomes
    // slot 3.
    if (slot < 0) slot += 4;
    (*popupTypes.get())[slot] = static_cast<std::int8_t>(type);
    (*popupValues.get())[slot] = value;
    popupCount = static_cast<std::int8_t>(popupCount + 1);
}

void resetLevelSession() {
    // A session in a world from kChallengeWorlds on leaves the flag of the last regular level as
    // it was.
    if (selectedWorld < kChallengeWorlds) levelDoneFlag = 0;
    caughtFlag = 0;
    bonusTakenFlag = 0;
    // The session keeps its own copy of the selection, so changing the menu choice later does not
    // change which level is being played.
    sessionWorld = static_cast<std::int8_t>(selectedWorld);
    sessionLevel = static_cast<std::int8_t>(selectedLevel);
    clearSessionCollection();
    carriedCount = 0;
    levelClock = kLevelCountdown;
    shownPopup = -1;
    lockGameState = -1;
}

void startLevelSession() {
    // The goal page comes after the run's start: it shows this goal's best, not the time the last
    // run replaced (of whichever goal that was), so it agrees with the goal list.
    lastBestValue = -1;
    carriedCount = 0;
    // A challenge run starts its clock at 1, not at the countdown, and finishLevel submits this
    // clock as the run's value.
    levelClock = 1;
    shownPopup = -1;
    lockGameState = -1;
    // The goal table is flat: the goals of a level lie next to each other, and the levels follow
    // in world order.
    const std::int32_t row = (selectedWorld * kLevelsPerWorld + selectedLevel) * kGoalsPerLevel + selectedGoal;
    challengeKind = dbValue(kGoalTable, row, 1);
    std::int32_t amount = dbValue(kGoalTable, row, 0);
    // The table's amount is scaled for two kinds, so that challengeAmount can be compared with the
    // target directly: 5 becomes 15 for kind 2, and 2 becomes 70 for kind 11.
    if (challengeKind == 2) amount *= 3;
    if (challengeKind == 11) amount *= 35;
    challengeTarget = amount;
    challengeAmount = 0;
    holdCounter = 0;
    challengeCaughtFlag = 0;
    escapedFlag = 0;
    fill(*challengeTakenBits.get(), 0);
}

void resetCountdown() { levelClock = kLevelCountdown; }

// The objects and the per-class values and counts describe the same haul, so they are emptied
// together; the level tally reads the last two.
void clearSessionCollection() {
    fill(*sessionCollectedBits.get(), 0);
    fill(*classValues.get(), 0);
    fill(*classCounts.get(), 0);
}

bool isTrainingLevel() { return ChallengeMode == 0 && sessionWorld == -1; }

// Training is 0 and a challenge is 1 whatever the world; only a campaign level follows its world's
// state.
std::int32_t levelDifficulty() {
    if (isTrainingLevel()) return 0;
    if (ChallengeMode != 0) return 1;
    return worldState(selectedWorld);
}

std::int32_t levelParameter(std::int32_t world, std::int32_t level) {
    return dbValue(kLevelTable, world * kLevelsPerWorld + level, 0);
}

// Training shows its message at once, while elsewhere a popup is queued. The flags are set before
// the level ends, because finishLevel judges the run by them.
void onPlayerCaught() {
    if (isTrainingLevel()) {
        callHook(gameHooks().gameplay.showMessage, "Gameplay.showMessage", kTrainingCaughtMessage);
    } else {
        pushPopup(kTimedPopup, kCaughtPopup);
    }
    if (ChallengeMode == 0) {
        caughtFlag = 1;
        // Being caught also forfeits the bonus, so a session in the kChallengeWorlds world no
        // longer counts as done.
        bonusTakenFlag = 0;
    } else {
        challengeCaughtFlag = 1;
    }
    lockGameState = -1;
    endLevelAndRefresh();
}

void queueLevelEndMessage() {
    escapedFlag = 1;
    std::int32_t popup = kEscapedPopup;
    // Escaping a challenge without meeting the goal gets its own text; a campaign level has no
    // goal to miss.
    if (ChallengeMode != 0 && !isChallengeGoalReached()) popup = kGoalMissedPopup;
    pushPopup(kTimedPopup, popup);
    endLevelAndRefresh();
}

// Being caught fails the goal however much was gathered. The target itself is enough: with 15, an
// amount of 14 fails and 15 passes.
bool isChallengeGoalReached() { return challengeCaughtFlag == 0 && challengeAmount >= challengeTarget; }

void endLevelAndRefresh() {
    levelEndFrame = playFrame;
    callHook(gameHooks().engine.refreshScreenElements, "ScreenEngine.refreshScreenElements", 0);
    callHook(gameHooks().sound.playLevelEndMusic, "Sound.playLevelEndMusic");
}

// A challenge is booked only if its goal was reached, but the closing event is posted in every
// case.
void finishLevel() {
    if (ChallengeMode != 0) {
        if (isChallengeGoalReached()) {
            setCurrentProgressBit();
            submitBestValue(selectedWorld, selectedLevel, selectedGoal, levelClock);
        }
    } else {
        // Has to come before the commit below: with the session bits empty, the commit adds
        // nothing, though the level still counts as done.
        if (caughtFlag != 0) clearSessionCollection();  // everything collected is lost
        if (sessionWorld == -1) {
            // The training can be played again from the main menu: it never takes back a later stage.
            if (campaignStage < 2) campaignStage = 2;
            selectedLevel = 0;
        } else if (sessionWorld != kChallengeWorlds || bonusTakenFlag != 0) {
            // A regular level is done even without the bonus, but the kChallengeWorlds world needs
            // it.
            levelDoneFlag = 1;
            commitCollectedObjects();
        }
    }
    pendingEvent = kLevelEndedEvent;
}

bool isObjectCollected(std::int32_t world, std::int32_t level, std::int32_t n) {
    return bitInArray(collectedBits.ref(), collectedBit(world, level, n));
}

void setObjectCollected(std::int32_t world, std::int32_t level, std::int32_t n) {
    std::int32_t bit = collectedBit(world, level, n);
    // A level or object outside the covered range gives -1 and must not reach the write.
    if (bit >= 0) setBitInArray(collectedBits.ref(), bit);
}

// Only the bonus object of each level counts here; ordinary objects may still be missing.
bool isWorldFullyCollected(std::int32_t world) {
    for (std::int32_t level = 0; level < kLevelsPerWorld; ++level)
        if (!isObjectCollected(world, level, kBonusObject)) return false;
    return true;
}

// Adds to what earlier sessions collected and never removes anything. The counts are derived from
// the bits, so they are rebuilt afterwards.
void commitCollectedObjects() {
    for (std::int32_t n = 0; n < kObjectsPerLevel; ++n)
        if (bitInArray(sessionCollectedBits.ref(), n)) setObjectCollected(selectedWorld, selectedLevel, n);
    recountCollected();
}

void recountCollected() {
    // 512 objects make 16 words of 32 bits per level, so level index 7 owns words 112 to 127. The
    // words are cast because std::popcount takes only unsigned types.
    constexpr std::int32_t kWordsPerLevel = kObjectsPerLevel / 32;
    for (std::int32_t i = kCollectedLevels - 1; i >= 0; --i) {
        std::int32_t count = 0;
        for (std::int32_t k = 0; k < kWordsPerLevel; ++k)
            count += std::popcount(static_cast<std::uint32_t>((*collectedBits.get())[i * kWordsPerLevel + k]));
        (*levelCollectedCounts.get())[i] = count;
    }
}

bool hasWorldBonus(std::int32_t world) {
    // The bonus bits are one 32-bit word, and shifting by 32 or more would be undefined.
    if (world < 0 || world >= 32) return false;
    return condition(kRegularModeCondition) && !condition(kEndingReachedCondition) &&
           ((static_cast<std::uint32_t>(worldBonusBits) >> world) & 1u) != 0;
}

// False as well outside the regular mode and once the ending is reached, since hasWorldBonus is.
bool hasAllWorldBonuses() {
    for (std::int32_t w = 0; w < kChallengeWorlds; ++w)
        if (!hasWorldBonus(w)) return false;
    return true;
}

// The conditions outrank the stored state: outside the regular mode each world is 1, and after the
// ending each is 3. The array is read only when neither applies.
std::int32_t worldState(std::int32_t world) {
    if (!condition(kRegularModeCondition)) return 1;
    if (condition(kEndingReachedCondition)) return 3;
    if (world < 0 || world >= worldStates->length) return 1;
    return (*worldStates.get())[world];
}

// A world bonus lowers the state to 0, below the starting state of 1.
std::int32_t worldStateFor(std::int32_t world) { return hasWorldBonus(world) ? 0 : worldState(world); }

std::int32_t currentBestValue() { return bestValue(selectedWorld, selectedLevel, selectedGoal); }

void resetCampaign() {
    fill(*collectedBits.get(), 0);
    resetWorlds();
    hintCounter = 0;
    worldBonusBits = 0;
    campaignTotal = 0;
    // Only lowered: a campaign still at stage 0 stays there.
    if (campaignStage > 1) campaignStage = 1;
    // Menus read the per-level counts and the last level's pieces: nothing stale may remain.
    fill(*classCounts.get(), 0);
    // Must follow the clearing of collectedBits, so that each level's count comes out as zero.
    recountCollected();
}

}  // namespace gild
