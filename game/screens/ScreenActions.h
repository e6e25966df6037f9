#pragma once
// The screen actions whose work belongs to the screen flow: starting, pausing, resuming and
// stopping play, the play tick, the bookkeeping after a level (outcome, world state, tally, score
// and rank), the choice of world and mode, the settings list, music cues and small menu chores.
// The screen engine reaches them by number through ScreenCallbacks; game/GameWiring.cpp puts
// them there beside the actions whose bodies live in other parts of the game.

#include <cstdint>

#include "game/frame/FrameStatics.h"

namespace gild {

// Set once action 52 has worked out the world's new state; the result pages clear and set it
// again to tell whether their soft keys may show.
extern std::int8_t revealDone;
// Direction of the running world-page slide: -1, +1, or 0 when none runs.
extern std::int32_t worldPageSlide;

// The settings list's entries: 27 applies the sound settings, 28 switches music, 29 effects.
inline constexpr std::int32_t kApplySoundEntry = 27;
inline constexpr std::int32_t kMusicEntry = 28;
inline constexpr std::int32_t kEffectsEntry = 29;

// Action 8: acts on the selected entry of the settings list.
void applySettingsItem();
// Action 9: the start of a level: tool in hand, the player's facing and pose, world music, HUD.
void beginLevel();
// Action 10: right or left (alone) steps the selected tool.
void cycleToolAction();
// Actions 18 to 21: play state and the play stopwatch.
void startPlay();
void pausePlay();
void resumePlay();
void stopPlay();
// Action 22: level music and one play tick, unless a message holds the game.
void playTickAction();
// Action 23.
void closePlayMessage();
// Actions 26 and 34.
void startTrack14();
// Action 27.
void resetPageIndex();
// Action 28: the next list panel slides in; the splash image is released.
void startListSlideIn();
// Action 29: click and element refresh when the list selection moved.
void clickOnSelectionChange();
// Action 31.
void clickUnlessPaused();
// Action 33: the language list starts on the current language.
void selectCurrentLanguage();
// Action 38: campaign bookkeeping after a level.
void recordLevelOutcome();
// Action 40.
void returnToRunWorld();
// Action 42: removes the lowest pending notice.
void dismissNotice();
// Action 43.
void playRankMusic();
// Action 47: a new campaign, starting at the training level.
void startNewGame();
// Action 49.
void chooseFirstLevel();
// Action 50.
void clearLevelResult();
// Action 52: the new state of the world just played and the value the level took from it.
void computeWorldState();
// Action 53: stores the new state and ages the other worlds.
void commitWorldState();
// Action 54.
void startCampaignStage();
// Action 55.
void selectTrainingWorld();
// Action 66: runs the level-end tally to its end.
void finishTally();
// Action 67.
void countLevelScore();
// Action 68.
void markGameCompleted();
// Action 69: one step of the tally.
void tallyStep();
// Action 70.
void resetTally();
// Action 71: the rank of the campaign total.
void updateBestRank();
// Action 75.
void startChallenge();

// -1, 0 or +1 from the right and left keys among directions (pressedDirections' bits); both or
// neither give 0.
std::int32_t sidewaysStep(std::int32_t directions);

// The rank of a total: the first of the four thresholds (falling) below it, else 4.
std::int32_t rankOfTotal(std::int32_t total);

}  // namespace gild
