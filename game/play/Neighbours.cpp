#include "game/play/Neighbours.h"

#include "runtime/Missing.h"

namespace gild {

std::int32_t selectedWorld = 0;
std::int32_t selectedLevel = 0;
std::int32_t selectedGoal = 0;
std::int8_t ChallengeMode = 0;
std::int8_t sessionWorld = -1;
std::int8_t caughtFlag = 0;
std::int8_t bonusTakenFlag = 0;
std::int8_t levelDoneFlag = 0;
std::int32_t allowedToolMask = 1;
std::int8_t extraToolFlag = 0;
std::int32_t shownMessageMask = 0;
std::int32_t worldBonusBits = 0;
std::int32_t hintCounter = 0;
std::int32_t campaignStage = 0;
std::int8_t numberCodeUsed = 0;

std::int32_t carriedCount = 0;
std::int32_t challengeKind = 0;
std::int32_t challengeTarget = 0;
std::int32_t challengeAmount = 0;
std::int8_t challengeCaughtFlag = 0;

std::int32_t playState = 0;
std::int32_t pointerState = 0;
std::int8_t levelMusicChoice = 0;
std::int8_t musicRunning = 0;

Neighbours missingNeighbours() {
    Neighbours n{};
    n.isTrainingLevel = [] () -> bool { missing("LevelSession.isTrainingLevel"); };
    n.levelDifficulty = [] () -> std::int32_t { missing("LevelSession.levelDifficulty"); };
    n.isObjectCollected = [](std::int32_t, std::int32_t, std::int32_t) -> bool {
        missing("LevelSession.isObjectCollected");
    };
    n.onPlayerCaught = [] { missing("LevelSession.onPlayerCaught"); };
    n.queueLevelEndMessage = [] { missing("LevelSession.queueLevelEndMessage"); };
    n.endLevelAndRefresh = [] { missing("LevelSession.endLevelAndRefresh"); };
    n.finishLevel = [] { missing("LevelSession.finishLevel"); };
    n.commitCollectedObjects = [] { missing("LevelSession.commitCollectedObjects"); };
    n.resetCountdown = [] { missing("LevelSession.resetCountdown"); };
    n.worldState = [](std::int32_t) -> std::int32_t { missing("LevelSession.worldState"); };
    n.setProgressBit = [](std::int32_t, std::int32_t, std::int32_t) { missing("CampaignProgress.setProgressBit"); };
    n.setCurrentProgressBit = [] { missing("CampaignProgress.setCurrentProgressBit"); };
    n.submitBestValue = [](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
        missing("CampaignProgress.submitBestValue");
    };
    n.countBonusLevels = [] () -> std::int32_t { missing("CampaignProgress.countBonusLevels"); };
    n.queueEffect = [](std::int32_t) { missing("SoundQueue.queueEffect"); };
    n.playRandomSound = [](std::int32_t) { missing("MusicSettings.playRandomSound"); };
    n.playLevelEndMusic = [] { missing("MusicSettings.playLevelEndMusic"); };
    n.playWorldMusic = [] { missing("MusicSettings.playWorldMusic"); };
    n.refreshScreenElements = [] { missing("ScreenElements.refreshScreenElements"); };
    n.clearPointerState = [] { missing("ScreenEngine.clearPointerState"); };
    n.releaseDirection = [](std::int32_t) { missing("GameFrame.releaseDirection"); };
    n.getText = [](std::int32_t) -> StringRef { missing("TextTable.getText"); };
    n.getAppProperty = [](StringRef) -> StringRef { missing("MIDlet.getAppProperty"); };
    n.tileLetterFrame = [](std::int32_t) -> std::int32_t { missing("PlayView.tileLetterFrame"); };
    return n;
}

Neighbours neighbours = missingNeighbours();

}  // namespace gild
