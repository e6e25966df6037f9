#pragma once
// What play reaches outside its own folder before those pieces exist: the campaign and level
// session of the frame layer, the sound queue, the screen engine, the texts and the play view's
// cell pictures. State lives here as plain statics under the names the frame layer gives them;
// operations go through `neighbours`, whose defaults stop the program naming the missing
// operation. Tests and the replay harness install their own. When a piece lands, its entry here
// points at it.

#include <cstdint>

#include "runtime/String.h"

namespace gild {

// Campaign selection and session flags (the frame layer owns their saving).
extern std::int32_t selectedWorld;
extern std::int32_t selectedLevel;
extern std::int32_t selectedGoal;
extern std::int8_t ChallengeMode;
extern std::int8_t sessionWorld;  // -1: the training level
extern std::int8_t caughtFlag;
extern std::int8_t bonusTakenFlag;
extern std::int8_t levelDoneFlag;
extern std::int32_t allowedToolMask;
extern std::int8_t extraToolFlag;       // the look-around tool toggles
extern std::int32_t shownMessageMask;   // one-shot messages already shown
extern std::int32_t worldBonusBits;
extern std::int32_t hintCounter;
extern std::int32_t campaignStage;
extern std::int8_t numberCodeUsed;

// Session values that the session starts set and play adds to.
extern std::int32_t carriedCount;     // pick-ups so far; slows the player
extern std::int32_t challengeKind;    // the goal's row of wanted kinds
extern std::int32_t challengeTarget;
extern std::int32_t challengeAmount;
extern std::int8_t challengeCaughtFlag;

// Screen engine and input state that play reads.
extern std::int32_t playState;  // 0 stopped, 1 playing, 2 paused
extern std::int32_t pointerState;

// Music choice of the level.
extern std::int8_t levelMusicChoice;
extern std::int8_t musicRunning;

struct Neighbours {
    // Level session and campaign.
    bool (*isTrainingLevel)();
    std::int32_t (*levelDifficulty)();
    bool (*isObjectCollected)(std::int32_t world, std::int32_t level, std::int32_t n);
    void (*onPlayerCaught)();
    void (*queueLevelEndMessage)();
    void (*endLevelAndRefresh)();
    void (*finishLevel)();
    void (*commitCollectedObjects)();
    void (*resetCountdown)();
    std::int32_t (*worldState)(std::int32_t world);
    void (*setProgressBit)(std::int32_t world, std::int32_t level, std::int32_t goal);
    void (*setCurrentProgressBit)();
    void (*submitBestValue)(std::int32_t world, std::int32_t level, std::int32_t goal, std::int32_t value);
    std::int32_t (*countBonusLevels)();
    // Sound.
    void (*queueEffect)(std::int32_t sound);
    void (*playRandomSound)(std::int32_t group);
    void (*playLevelEndMusic)();
    void (*playWorldMusic)();
    // Screens, input and texts.
    void (*refreshScreenElements)();
    void (*clearPointerState)();
    void (*releaseDirection)(std::int32_t d);
    StringRef (*getText)(std::int32_t id);
    StringRef (*getAppProperty)(StringRef key);
    // Play view.
    std::int32_t (*tileLetterFrame)(std::int32_t letter);
};

extern Neighbours neighbours;

// The defaults: every entry stops the program naming its operation.
Neighbours missingNeighbours();

}  // namespace gild
