/*
 * Replays a level from scripted keys and folds the play state into one number per tick, so that
 * two runs can be compared tick by tick. runReplay compiles the level source, prepares clocks,
 * layout and a paint target, loads the level, then repeats runLevelTick and levelStateDigest until
 * the ticks run out or the script says it is done. The state lives in globals, so a run starts
 * from known values only after RulesTest::SetUp.
 */
#include "tests/game/play/ReplayHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/ScreenLayout.h"
#include "game/ui/Viewport.h"
#include "graphics/Image.h"
#include "game/play/LevelLoader.h"
#include "game/play/LockGame.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayScreen.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "graphics/Graphics.h"
#include "platform/TickCount.h"
#include "tests/game/play/RulesFixture.h"
#include "tools/LevelWriter.h"

namespace gild {

namespace {

constexpr std::int32_t kTickMs = 60;

struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    // Takes the value as eight bytes, low byte first, with the xor before the multiply, so the
    // order of values counts as well as the values. 258 goes in as 2, 1 and six zeros; -1 goes in
    // as eight 0xFF bytes because the shift keeps the sign.
    void add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    template <class A>
    void addArray(const A& a) {
        for (std::int32_t i = 0; i < a.length; ++i) add(a[i]);
    }
};

std::vector<std::uint8_t> demoChunk(const std::string& name, std::int32_t index) {
    std::ifstream in(std::string(GILD_SOURCE_DIR) + "/content/levels/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<tools::LevelChunk> levels;
    std::string error;
    if (!tools::compileLevels(text.str(), levels, error) || index >= static_cast<std::int32_t>(levels.size())) {
        // ADD_FAILURE records the failure but does not return. The empty vector below is what
        // makes runReplay stop.
        ADD_FAILURE() << name << ": " << error;
        return {};
    }
    return levels[index].bytes;
}

}  // namespace

std::uint64_t levelStateDigest() {
    Digest d;
    const PlayRules& p = play;
    // The order of the fields is part of the result: adding, dropping or moving one changes the
    // digests and with them the golden values of the recorded replays.
    for (std::int64_t v :
         {std::int64_t{p.playTicks}, std::int64_t{playFrame}, std::int64_t{levelEndFrame},
          std::int64_t{escapedFlag}, std::int64_t{levelClock}, std::int64_t{holdCounter}, std::int64_t{p.timeUp},
          std::int64_t{p.guardsIgnorePlayer}, std::int64_t{p.seenThisTick}, std::int64_t{p.seenLastTick},
          std::int64_t{p.lookMode}, std::int64_t{popupHead}, std::int64_t{popupCount}, std::int64_t{shownPopup},
          std::int64_t{p.playMessage}, std::int64_t{p.hintText}, std::int64_t{p.tutorialTip},
          std::int64_t{p.TutorialState}, std::int64_t{p.tutorialFrame}, std::int64_t{p.tutorialCount},
          std::int64_t{p.valuePopupTimer}, std::int64_t{p.pickupBlock}, std::int64_t{p.lastTouchedCell},
          std::int64_t{p.touchCount}, std::int64_t{p.noiseDeadline}, std::int64_t{p.guideCaught},
          std::int64_t{p.selectedTool}, std::int64_t{p.swingAngle}, std::int64_t{p.toolActorDirection},
          std::int64_t{p.toolActorArrived}}) {
        d.add(v);
    }
    const PlayerState& q = player;
    // A braced list in a range-for needs one element type, so a field of another type is converted
    // in place before add widens it to 64 bits.
    for (std::int64_t v : {q.playerSpeed, q.strideDistance, q.doorPushTicks, std::int32_t{q.doorPushed}, q.walkSpeed,
                           q.glideTicks, q.lastMoveDirection, q.cameraLeadX, q.cameraLeadY, q.lookTargetX,
                           q.lookTargetY}) {
        d.add(v);
    }
    const LockGame& g = lockGame;
    for (std::int64_t v : {lockGameState, g.lockPins, g.pinsSet, g.pinPhase, g.pinDelay, g.lockFeedback}) d.add(v);
    for (std::int64_t v : {playView.cameraX, playView.cameraY, keyLatchState.keyLatchHeld,
                           keyLatchState.keyLatchDirection, std::int32_t{objectTable.chaseFlag},
                           objectTable.objectCount}) {
        d.add(v);
    }
    for (std::int64_t v : {std::int32_t{caughtFlag}, std::int32_t{challengeCaughtFlag}, std::int32_t{bonusTakenFlag},
                           std::int32_t{levelDoneFlag}, carriedCount, challengeAmount, shownMessageMask}) {
        d.add(v);
    }
    const std::int32_t cells = level.mapWidth * level.mapHeight;
    for (std::int32_t i = 0; i < cells; ++i) d.add(cellWordAt(i));
    d.addArray(*ObjectStateSet.get());
    d.addArray(*lockLevels.get());
    for (std::int32_t s = 0; s < kObjectSlots; ++s) {
        d.add(objectType(s));
        // The type is already folded, so freeing a slot still shows. The other arrays are left out
        // for it, so leftovers there cannot make two otherwise equal states differ.
        if (objectType(s) == kFreeSlot) continue;
        for (const auto* array : {&objectX, &objectY, &objectFacing, &objectStates, &objectStateStarts, &objectParams}) {
            d.add((*array->get())[s]);
        }
    }
    d.addArray(*drawOrder.get());
    for (const auto* array : {&guardAlertMemory, &guardMemoryCells, &guardWaypoints, &guardPathSteps,
                              &guardPathLengths}) {
        d.addArray(*array->get());
    }
    d.addArray(*guardMarks.get());
    d.addArray(*GuardPath.get());
    d.addArray(*classValues.get());
    d.addArray(*classCounts.get());
    d.addArray(*sessionCollectedBits.get());
    d.addArray(*challengeTakenBits.get());
    // The count marks where the list ends. The log is not emptied between ticks, so one different
    // sound also feeds into the digests of the later ticks.
    d.add(static_cast<std::int64_t>(neighbourLog.effects.size()));
    for (std::int32_t e : neighbourLog.effects) d.add(e);
    return d.h;
}

void runLevelTick(ce::ManualTicks& clock, std::int64_t actions, Ref<Graphics> screen) {
    // Time moves before the clocks are updated, and they are updated before the rules run, so the
    // tick works with the new time.
    clock.advance(kTickMs);
    gameClock->update();
    playStopwatch->update();
    actionsHeld = actions;
    // The play screen's tick runs only while no message is open; the player closes one at once.
    if (play.playMessage != -1 && !play.guideCaught) {
        showMessage(-1);
    } else {
        playTick();
    }
    // The paint pass: effects expire, the lock game takes its step.
    if (screen) {
        beginPaint(std::move(screen));
        paintPlayScreen();
        endPaint();
        return;
    }
    // These calls are needed even with nothing to draw on, because the paint pass also changes
    // state that the digest covers.
    visibleObjectRange();
    drawObjects(nullptr);
    if (lockGameState != -1) paintLockGame(nullptr);
}

ReplayResult runReplay(const Replay& replay) {
    ReplayResult result;
    // Created before the clocks are reset and started, so that they begin on this fake time, at
    // 1000 ms.
    ce::ManualTicks clock(1000);
    gameClock->reset();
    gameClock->start();
    playStopwatch->reset();
    playStopwatch->start();
    const std::vector<std::uint8_t> chunk = demoChunk(replay.source, replay.chunk);
    // Returns before the links are replaced, so nothing has to be put back. The result then has no
    // digests and zero ticks.
    if (chunk.empty()) return result;
    // A portrait screen with its play view: every tick is painted as the play screen paints it.
    layoutWidth = 480;
    layoutHeight = 800;
    computeLayout(layoutWidth, layoutHeight);
    PlayScreenLinks& links = playScreenLinks();
    const PlayScreenLinks kept = links;
    links.placeMenuColumns = [](std::int32_t) {};
    initDungeonView();
    Ref<Image> screen = Image::createMutableImage(layoutWidth, layoutHeight);
    links.paintTextBlock = [](Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t) {};
    links.paintTiledBorder = [](LayoutPair) {};
    links.goalText = [](std::int32_t) { return StringRef(); };
    // Has to come before startLevel, which asks levelDifficulty() while it prepares the load.
    if (replay.worldState >= 0) (*worldStates.get())[replay.world] = replay.worldState;
    startLevel(chunk, replay.world, replay.level, false, replay.world == 4, replay.seed);
    // Runs after startLevel because that ends with resetLevelState; the script's own settings go
    // on top of the reset state.
    if (replay.setUp) replay.setUp();
    for (std::int32_t tick = 0; tick < replay.ticks; ++tick) {
        std::int64_t actions = 0;
        for (std::int32_t a : replay.keys ? replay.keys(tick) : std::vector<std::int32_t>{}) {
            // Keys 2 and 8 together give 4 + 256 = 260. A replay without a key script holds
            // nothing.
            actions |= std::int64_t{1} << a;
        }
        runLevelTick(clock, actions, screen->getGraphics());
        const std::uint64_t digest = levelStateDigest();
        result.digests.push_back(digest);
        // The multiply before the xor makes the order of ticks count. This happens before done is
        // asked, so the tick that ends a replay is included.
        result.chain = result.chain * 1099511628211ull ^ digest;
        ++result.ticksRun;
        if (replay.done && replay.done()) break;
    }
    links = kept;
    return result;
}

}  // namespace gild
