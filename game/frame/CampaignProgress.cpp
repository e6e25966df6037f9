/*
 * Keeps the player's progress: which challenge goals are open or completed, the best value for
 * each goal, how far each campaign world has been opened, and which tools are unlocked. World,
 * level and goal are folded into one goal number, which indexes both the goal bits and the best
 * values. The create functions make those arrays, and resetProgress relies on the bit arrays being
 * there. Reading a bit or a best value outside its array gives a default, and writing one does
 * nothing.
 */
#include "game/frame/CampaignProgress.h"

#include "game/frame/GameStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/SavedRecords.h"

namespace gild {

std::int32_t selectedWorld = 0;

// The value replaced by the latest improvement, or -1 when the last accepted goal brought none.
std::int32_t lastBestValue = -1;
// Bit n stands for tool n. Creation and reset both leave 1, which is tool 0 alone.
std::int32_t allowedToolMask = 0;
// Holds the tools gained by the latest checkToolUnlocks, which clears it first.
std::int32_t newToolMask = 0;
std::int32_t announcedToolMask = 0;
std::int32_t toolUnlockFlags = 0;
bool extraToolFlag = false;
std::int32_t campaignTotal = 0;
std::int32_t bestRank = kNoRank;
std::int32_t worldBonusBits = 0;
std::int32_t hintCounter = 0;
std::int32_t shownMessageMask = 0;

namespace {

// Goals are numbered without gaps, level after level and world after world. With 3 levels of 5
// goals, world 2, level 1, goal 4 would be 2 * 15 + 5 + 4 = 39. Nothing is checked here.
std::int32_t goalNumber(std::int32_t world, std::int32_t level, std::int32_t goal) {
    return world * (kLevelsPerWorld * kGoalsPerLevel) + level * kGoalsPerLevel + goal;
}

// The goal number of a real challenge goal, else -1.
std::int32_t challengeGoal(std::int32_t world, std::int32_t level, std::int32_t goal) {
    // Each part is checked by itself because a level or goal that is too large would otherwise
    // yield the valid number of a different goal.
    if (world < 0 || world >= kChallengeWorlds || level < 0 || level >= kLevelsPerWorld || goal < 0 ||
        goal >= kGoalsPerLevel)
        return -1;
    return goalNumber(world, level, goal);
}

// The remainder of a negative number is negative in C++, so -1 with n = 4 gives -1 and is lifted
// to 3. n has to be positive.
std::int32_t floorMod(std::int32_t a, std::int32_t n) {
    std::int32_t r = a % n;
    return r < 0 ? r + n : r;
}

bool toolCondition(std::int32_t tool) {
    switch (tool) {
        case 1:
            return campaignTotal >= 100000;
        case 2:
            return campaignTotal >= 10000;
        case 3:
            return campaignTotal >= 400000;
        case 4:
            // The count cannot exceed kGoalCount, so this asks for every goal.
            return countCompleted() >= kGoalCount;
        case 5:
            return campaignTotal >= 700000;
        case 6:
            return countWorldBonuses() >= 4;
        case 7:
            return extraToolFlag;
        default:
            return false;  // tool 0 comes with every reset
    }
}

}  // namespace

void setBitInArray(Ref<IntArray> array, std::int32_t n) {
    // The sign needs its own test: -5 / 32 is 0 and would pass the length check. For n = 37 the
    // bit is number 5 of word 1.
    if (!array || n < 0 || n / 32 >= array->length) return;
    (*array)[n / 32] |= static_cast<std::int32_t>(1u << (n % 32));
}

bool bitInArray(const Ref<IntArray>& array, std::int32_t n) {
    if (!array || n < 0 || n / 32 >= array->length) return false;
    return ((static_cast<std::uint32_t>((*array)[n / 32]) >> (n % 32)) & 1u) != 0;
}

bool isProgressBitSet(std::int32_t world, std::int32_t level, std::int32_t goal) {
    return bitInArray(openBits.ref(), goalNumber(world, level, goal));
}

void setProgressBit(std::int32_t world, std::int32_t level, std::int32_t goal) {
    std::int32_t t = goalNumber(world, level, goal);
    // The limit is the goal count and not the array's length, because openBits also carries
    // kAllCompletedShownBit.
    if (t >= 0 && t < kGoalCount) setBitInArray(openBits.ref(), t);
}

void setCurrentProgressBit() {
    std::int32_t b = goalNumber(selectedWorld, selectedLevel, selectedGoal);
    // Opens the goal after the selected one. As the numbers run on, the last goal of a level opens
    // the first of the next level, even across worlds; the very last goal has no successor.
    if (b >= 0 && b < kGoalCount - 1) setBitInArray(openBits.ref(), b + 1);
}

void setCompletedBit(std::int32_t world, std::int32_t level, std::int32_t goal) {
    std::int32_t t = goalNumber(world, level, goal);
    if (t >= 0 && t < kGoalCount) setBitInArray(completedBits.ref(), t);
}

std::int32_t countCompleted() {
    std::int32_t n = 0;
    for (std::int32_t t = 0; t < kGoalCount; ++t) n += bitInArray(completedBits.ref(), t) ? 1 : 0;
    return n;
}

// The mark shares openBits with the goals, so resetProgress clears it along with them.
bool isAllCompletedShown() { return bitInArray(openBits.ref(), kAllCompletedShownBit); }
void setAllCompletedShown() { setBitInArray(openBits.ref(), kAllCompletedShownBit); }

std::int32_t bestValue(std::int32_t world, std::int32_t level, std::int32_t goal) {
    std::int32_t t = challengeGoal(world, level, goal);
    if (t < 0 || !bestValues || t >= bestValues->length) return kNoBestValue;
    return (*bestValues.get())[t];
}

void setBestValue(std::int32_t world, std::int32_t level, std::int32_t goal, std::int32_t value) {
    std::int32_t t = challengeGoal(world, level, goal);
    if (t < 0 || !bestValues || t >= bestValues->length) return;
    (*bestValues.get())[t] = value;
}

bool submitBestValue(std::int32_t world, std::int32_t level, std::int32_t goal, std::int32_t value) {
    // For anything but a challenge goal nothing changes, lastBestValue included.
    if (challengeGoal(world, level, goal) < 0) return false;
    setCompletedBit(world, level, goal);
    std::int32_t old = bestValue(world, level, goal);
    // Lower is better and a tie does not count. With 90 stored, 85 is kept, lastBestValue becomes
    // 90 and the answer is true; a second 85 gives false and -1. A first value counts as an
    // improvement only if it is below kNoBestValue.
    if (value < old) {
        setBestValue(world, level, goal, value);
        lastBestValue = old;
        return true;
    }
    lastBestValue = -1;
    return false;
}

bool isWorldOpen(std::int32_t world) {
    if (ChallengeMode != 0) return world < kChallengeWorlds;
    return world < kChallengeWorlds || isFinalCampaignStage();
}

bool isLevelOpen(std::int32_t level) {
    // In challenge mode a level is open once its first goal is.
    if (ChallengeMode != 0) return isProgressBitSet(selectedWorld, level, 0);
    if (selectedWorld < 0 || selectedWorld >= worldLevelCounters->length) return false;
    // The counter is the highest open level, so 0 after a reset still leaves level 0 open.
    return level <= (*worldLevelCounters.get())[selectedWorld];
}

std::int32_t nextOpenWorld(std::int32_t step) {
    if (ChallengeMode != 0) return floorMod(selectedWorld + step + kChallengeWorlds, kChallengeWorlds);
    std::int32_t w = selectedWorld;
    // Worlds 0..3 are always open, so a step of ±1 ends within five tries.
    for (std::int32_t tries = 0; tries < kWorldCount; ++tries) {
        // Each try goes on from the last candidate. With five worlds and the last one closed, a
        // step of -1 from world 0 tries 4 and then settles on 3.
        w = floorMod(w + step + kWorldCount, kWorldCount);
        if (isWorldOpen(w)) return w;
    }
    return 0;
}

std::int32_t levelNumber(std::int32_t world, std::int32_t level) { return world * kLevelsPerWorld + level; }

void openNextLevel(std::int32_t world, std::int32_t level) {
    if (world < 0 || world >= worldLevelCounters->length) return;
    std::int32_t& counter = (*worldLevelCounters.get())[world];
    // Only the highest open level moves the counter: at 1, level 1 raises it to 2, while replaying
    // level 0 changes nothing. The last level has none after it to open.
    if (level < kLevelsPerWorld - 1 && level == counter) counter += 1;
}

void checkToolUnlocks() {
    newToolMask = 0;
    for (std::int32_t n = kToolCount - 1; n >= 0; --n) {
        const std::int32_t bit = 1 << n;
        // Tools already held are skipped, so they stay even if their condition no longer holds. If
        // only the total counts, 120000 with mask 1 adds tools 1 and 2: newToolMask is 6 and
        // allowedToolMask 7.
        if ((allowedToolMask & bit) != 0) continue;
        if (!toolCondition(n)) continue;
        allowedToolMask |= bit;
        newToolMask |= bit;
        toolUnlockFlags |= 1;
    }
}

std::int32_t countWorldBonuses() {
    std::int32_t n = 0;
    for (std::int32_t w = 0; w < kWorldCount; ++w) n += hasWorldBonus(w) ? 1 : 0;
    return n;
}

std::int32_t countBonusLevels() {
    std::int32_t n = 0;
    // Each level owns a run of kObjectsPerLevel bits, and the bonus object sits at the same offset
    // in each run.
    for (std::int32_t i = 0; i < kCollectedLevels; ++i)
        n += bitInArray(collectedBits.ref(), i * kObjectsPerLevel + kBonusObject) ? 1 : 0;
    return n;
}

void createProgressBits() {
    openBits = Ref<IntArray>(new IntArray(kProgressWords));
    completedBits = Ref<IntArray>(new IntArray(kProgressWords));
    extraToolFlag = false;
    allowedToolMask = 1;
}

void createBestValues() {
    Ref<IntArray> values(new IntArray(kGoalCount));
    for (std::int32_t t = 0; t < kGoalCount; ++t) (*values)[t] = kNoBestValue;
    bestValues = std::move(values);
}

void resetProgress() {
    // Best values, campaignTotal and worldBonusBits are not touched by this reset.
    for (std::int32_t k = 0; k < openBits->length; ++k) {
        (*openBits.get())[k] = 0;
        if (k < completedBits->length) (*completedBits.get())[k] = 0;
    }
    announcedToolMask = 0;
    // Has to follow the clearing loop, which would wipe these bits again. It leaves the first goal
    // of each challenge world open.
    for (std::int32_t w = 0; w < kChallengeWorlds; ++w) setProgressBit(w, 0, 0);
    for (std::int32_t w = 0; w < worldLevelCounters->length; ++w) (*worldLevelCounters.get())[w] = 0;
    extraToolFlag = false;
    bestRank = kNoRank;
    campaignStage = 0;
    allowedToolMask = 1;
}

}  // namespace gild
