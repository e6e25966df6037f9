#pragma once
// A level in play: starting a regular session or a challenge run, the player caught or leaving
// the map, booking the result into the campaign, the collected objects of each level, the world
// bonuses and states, and the reset of the regular campaign.

#include <cstdint>

namespace gild {

inline constexpr std::int32_t kLevelEndedEvent = 64;
inline constexpr std::int32_t kLevelCountdown = 2000;  // ticks of 60 ms: two minutes
inline constexpr std::int32_t kRegularModeCondition = 8;
inline constexpr std::int32_t kEndingReachedCondition = 37;
inline constexpr std::int32_t kEndingPagesCondition = 38;

// The regular session; saved with the campaign. sessionWorld -1 is the training level.
extern std::int8_t sessionWorld;
extern std::int8_t sessionLevel;
extern std::int8_t caughtFlag;
extern std::int8_t bonusTakenFlag;
extern std::int8_t levelDoneFlag;

void resetLevelSession();
void startLevelSession();
void resetCountdown();
void clearSessionCollection();
bool isTrainingLevel();
std::int32_t levelDifficulty();
std::int32_t levelParameter(std::int32_t world, std::int32_t level);

// Appends a timed popup (type 1, a text id) to the popup ring; the play tick shows them in turn.
void pushPopup(std::int32_t type, std::int32_t value);

// The level's end, called by the play tick.
void onPlayerCaught();
void queueLevelEndMessage();
bool isChallengeGoalReached();
void endLevelAndRefresh();
void finishLevel();

// Collected objects n (0..511) of level index world × 3 + level (0..12); anything else reads
// false and is not written.
bool isObjectCollected(std::int32_t world, std::int32_t level, std::int32_t n);
void setObjectCollected(std::int32_t world, std::int32_t level, std::int32_t n);
bool isWorldFullyCollected(std::int32_t world);
void commitCollectedObjects();
void recountCollected();

bool hasWorldBonus(std::int32_t world);
bool hasAllWorldBonuses();
std::int32_t worldState(std::int32_t world);
std::int32_t worldStateFor(std::int32_t world);
std::int32_t currentBestValue();

// Clears the regular campaign; leaves the challenge data, the tools and the best values.
void resetCampaign();

}  // namespace gild
