#pragma once
// The state of the level being played, in one place: a record per concern, each with its reset
// point. loadLevel refills `level`, the map statics and the object table, and empties the guards'
// memory; resetLevelState resets `play`, `player`, the key latch and the lock game; the session
// starts of the campaign set what a whole run keeps. The big per-cell and per-slot arrays are the
// game statics of game/frame/GameplayStatics.h: cellMap (cell words), patrolCodes (patrol marks),
// LightMap, ObjectStateSet, lockLevels, positionList (watcher spots), the object arrays, guardSlots
// (the update pass's guard list), directionChoices (junction choices), and per guard path slot:
// GuardPath, guardPathLengths (path length), guardPathSteps (path index), guardAlertMemory (alert
// memory), guardMemoryCells (last seen), guardWaypoints (home node), guardMarks (moving this tick),
// with pathQueue and PathCosts as the path finder's scratch.

#include <cstdint>

#include "game/frame/GameplayStatics.h"

namespace gild {

// What is played: the campaign's choice at the moment of the load.
struct LevelRun {
    std::int32_t world = 0;  // 0..4
    std::int32_t level = 0;  // 0..2
    bool challengeMode = false;
    bool training = false;
    std::int32_t difficulty = 0;  // 0 training, 1 challenge, else the world's state
};

// The level statics the loader fills. The watcher spots are the game static positionList.
struct LevelState {
    std::int32_t mapWidth = 0;
    std::int32_t mapHeight = 0;
    std::int32_t mapExtentX = 0;  // mapWidth cells in 16.16
    std::int32_t mapExtentY = 0;
    std::int32_t watcherSpotCount = 0;
    std::int32_t exitCells[16] = {};  // column << 16 | row
    std::int32_t exitCount = 0;
    std::int32_t guardCount = 0;
    std::int32_t playerSlot = -1;
    std::int32_t toolSlot = -1;
    std::int32_t tutorialGuardSlot = -1;
    std::int32_t bonusSlot = -1;
    bool bonusPending = false;
    // The run being played.
    LevelRun run;
};

extern LevelState level;

// The camera and the play view's window and flags.
struct PlayView {
    // The point shown at the screen centre, 16.16 cells; the lower limits may be raised by the player.
    std::int32_t cameraX = 0;
    std::int32_t cameraY = 0;
    std::int32_t cameraMinX = 0;
    std::int32_t cameraMinY = 0;
    // Pixel position of the screen's top-left corner on the map.
    std::int32_t viewOriginX = 0;
    std::int32_t viewOriginY = 0;
    // Screen size the view follows, pixels.
    std::int32_t width = 480;
    std::int32_t height = 800;
    // The window of cells the back buffer holds; 0 × 0 until a view has been set up.
    std::int32_t viewColumns = 0;
    std::int32_t viewRows = 0;
    std::int32_t windowFirstRow = 0;
    std::int32_t windowFirstColumn = 0;
    bool fullRedraw = false;
    bool viewChanged = false;
};

extern PlayView playView;

// The table's shared scalars. The guard list is the game static guardSlots.
struct ObjectTableState {
    std::int32_t freeSlotHint = 0;
    std::int32_t objectCount = 0;
    std::int32_t visibleCount = 0;
    std::int32_t firstVisible = 0;
    std::int32_t guardListCount = 0;
    std::int32_t frontCellCount = 0;
    std::int32_t frontCells[64] = {};  // one per view column at most
    bool chaseFlag = false;
};

extern ObjectTableState objectTable;

// The level's clocks, popups, messages and tutorial; reset by resetLevelState. The level sessions
// of the frame reset and read the rest of it, so those are frame statics (GameplayStatics.h):
// playFrame, levelEndFrame, escapedFlag (left the map), levelClock (time left, or the challenge's
// count-up), holdCounter, the popup ring's popupHead, popupCount and shownPopup, lockGameState (the
// door being picked), carriedCount and the challenge's kind, target and amount.
struct PlayRules {
    std::int32_t playTicks = 0;
    bool timeUp = false;
    bool guardsIgnorePlayer = false;
    bool seenThisTick = false;
    bool seenLastTick = false;
    bool lookMode = false;
    std::int32_t dropTextDuration = -1;
    std::int32_t dropTextFrame = -1;
    std::int32_t playMessage = -1;
    std::int32_t hintText = -1;
    std::int32_t tutorialTip = -1;
    std::int32_t TutorialState = 0;
    std::int32_t tutorialFrame = 0;
    std::int32_t tutorialCount = 0;
    bool tutorialToolStarted = false;
    bool tutorialToolAimed = false;
    bool tutorialToolEnded = false;
    std::int32_t valuePopupTimer = 0;
    bool pickupBlock = false;
    std::int32_t lastTouchedCell = -1;
    std::int32_t touchCount = 0;
    std::int32_t noiseDeadline = 0;
    bool guideCaught = false;
    // The tool in hand (kept across levels; the training level starts without one) and its sweep.
    std::int32_t selectedTool = -1;
    std::int32_t swingAngle = 0x7FFFFFFF;  // no swing running
    std::int32_t toolActorDirection = 0;
    std::int32_t toolActorArrived = -1;
};

extern PlayRules play;

// The player's walking; reset by resetLevelState.
struct PlayerState {
    std::int32_t playerSpeed = 0;
    std::int32_t strideDistance = 0;
    std::int32_t doorPushTicks = 0;
    bool doorPushed = false;
    std::int32_t walkSpeed = 18350;  // lowered by the haul
    std::int32_t glideTicks = 0;
    std::int32_t lastMoveDirection = 0;
    std::int32_t cameraLeadX = 0;
    std::int32_t cameraLeadY = 0;
    std::int32_t lookTargetX = 0;
    std::int32_t lookTargetY = 0;
};

extern PlayerState player;

// Turning held keys into one walking direction; cleared by resetLevelState and stopToolUse.
struct KeyLatch {
    std::int32_t keyLatchHeld = 0;
    std::int32_t keyLatchDirection = 0;
};

extern KeyLatch keyLatchState;

// The path finder's queue counters and goal, valid during one plan.
struct PathSearch {
    std::int32_t queueHead = 0;
    std::int32_t queueCount = 0;
    std::int32_t goalColumn = 0;
    std::int32_t goalRow = 0;
};

extern PathSearch pathSearch;

// The lock game; the door being picked is the frame static lockGameState, -1 while it is closed.
struct LockGame {
    std::int32_t lockPins = 0;
    std::int32_t pinsSet = 0;
    std::int32_t pinPhase = 0;
    std::int32_t pinDelay = 0;
    std::int32_t lockFeedback = 0;
};

extern LockGame lockGame;

}  // namespace gild
