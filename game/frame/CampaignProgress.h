#pragma once
// The campaign's lasting state and its queries: challenge goals opened and completed with their
// best times, the regular levels opened per world, the tools earned, and the counts the progress
// pages show. Goal number t = world × 9 + level × 3 + goal (0..35); level index i = world × 3 +
// level (0..12, 12 being the training level's map). The "gf" record saves all of it.

#include <cstdint>

#include "game/frame/FrameStatics.h"
#include "runtime/Array.h"

namespace gild {

inline constexpr std::int32_t kWorldCount = 5;          // worlds 0..3 and the training world 4
inline constexpr std::int32_t kChallengeWorlds = 4;
inline constexpr std::int32_t kTrainingWorld = kChallengeWorlds;  // the training level counts as the world after the campaign's
inline constexpr std::int32_t kLevelsPerWorld = 3;
inline constexpr std::int32_t kGoalsPerLevel = 3;
inline constexpr std::int32_t kGoalCount = 36;
inline constexpr std::int32_t kProgressWords = 2;       // openBits and completedBits
inline constexpr std::int32_t kAllCompletedShownBit = 37;
inline constexpr std::int32_t kNoBestValue = 5000;      // no time recorded; lower is better
inline constexpr std::int32_t kCollectedLevels = 13;
inline constexpr std::int32_t kObjectsPerLevel = 512;
inline constexpr std::int32_t kBonusObject = 511;       // the level's bonus pickup
inline constexpr std::int32_t kCollectedWords = kCollectedLevels * kObjectsPerLevel / 32;
inline constexpr std::int32_t kToolCount = 8;
inline constexpr std::int32_t kNoRank = 5;

// What is chosen for play, set by the menus.
extern std::int32_t selectedWorld;  // the level and goal chosen beside it are in FrameStatics.h

extern std::int32_t lastBestValue;      // the best value the last submit replaced, -1 none
extern std::int32_t allowedToolMask;    // bit n: tool n may be used
extern std::int32_t newToolMask;        // tools granted by the last checkToolUnlocks
extern std::int32_t announcedToolMask;  // tools the new-tool popup has shown
extern std::int32_t toolUnlockFlags;    // bit 0 set whenever a tool is granted
extern bool extraToolFlag;
extern std::int32_t campaignTotal;
extern std::int32_t bestRank;  // 0 best .. 4; kNoRank none
extern std::int32_t worldBonusBits;
extern std::int32_t hintCounter;
extern std::int32_t shownMessageMask;

// Challenge goals. Goal numbers outside the arrays read false and set nothing.
bool isProgressBitSet(std::int32_t world, std::int32_t level, std::int32_t goal);
void setProgressBit(std::int32_t world, std::int32_t level, std::int32_t goal);
// Opens the goal after the selected one (the next goal, level or world); the last opens nothing.
void setCurrentProgressBit();
void setCompletedBit(std::int32_t world, std::int32_t level, std::int32_t goal);
std::int32_t countCompleted();
bool isAllCompletedShown();
void setAllCompletedShown();

// Best times of worlds 0..3; any other goal reads kNoBestValue and is never written.
std::int32_t bestValue(std::int32_t world, std::int32_t level, std::int32_t goal);
void setBestValue(std::int32_t world, std::int32_t level, std::int32_t goal, std::int32_t value);
// Marks the goal completed and keeps value when it beats the best (sets lastBestValue).
bool submitBestValue(std::int32_t world, std::int32_t level, std::int32_t goal, std::int32_t value);

// Sets bit n (word n / 32, bit n mod 32); a bit outside the array is not set.
void setBitInArray(Ref<IntArray> array, std::int32_t n);
// Bit n of the array; false outside it.
bool bitInArray(const Ref<IntArray>& array, std::int32_t n);

// Availability for the current mode and selection.
bool isWorldOpen(std::int32_t world);
bool isLevelOpen(std::int32_t level);
std::int32_t nextOpenWorld(std::int32_t step);
std::int32_t levelNumber(std::int32_t world, std::int32_t level);
void openNextLevel(std::int32_t world, std::int32_t level);

// Grants every tool whose condition now holds (highest first) into allowedToolMask.
void checkToolUnlocks();
std::int32_t countWorldBonuses();
std::int32_t countBonusLevels();

void createProgressBits();
void createBestValues();
// Back to a new campaign's goals, level counters and tools; leaves the best values, totals,
// world arrays and collected objects to the callers.
void resetProgress();

}  // namespace gild
