/*
 * Plays scripted runs of a demo level and compares their digests with each other and with recorded
 * values. Each factory function builds a Replay whose key script reads the live level state,
 * mostly through a Walker that steers from point to point, and may add a setup and a stop
 * condition. The main test runs every script twice from a fresh SetUp, which shows both that a run
 * repeats exactly and that the rules still give the recorded result. A last test shows that the
 * seed reaches the digest.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "game/frame/GameplayStatics.h"
#include "game/play/LockGame.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayState.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"
#include "tests/game/play/ReplayHarness.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

constexpr std::int32_t C = 65536;
constexpr std::int32_t kUpKey = 1, kLeftKey = 2, kRightKey = 5, kDownKey = 6, kFireKey = 8;

// A player that walks to each point in turn (16.16 cells), the longer axis first.
class Walker {
public:
    explicit Walker(std::vector<std::pair<std::int32_t, std::int32_t>> points) : points_(std::move(points)) {}
    std::vector<std::int32_t> keys() {
        const std::int32_t ps = level.playerSlot;
        // Loops so that a point already reached costs no tick: the next one is tried at once.
        // Points are passed for good, so a player pushed away later does not go back. After the
        // last point no key is held.
        while (next_ < points_.size()) {
            const std::int32_t dx = points_[next_].first - objX(ps);
            const std::int32_t dy = points_[next_].second - objY(ps);
            // 0x2000 is an eighth of a cell (8192 of 65536). Both axes must be this close before
            // the point counts as reached.
            if (std::abs(dx) < 0x2000 && std::abs(dy) < 0x2000) {
                ++next_;
                continue;
            }
            // x is brought within the limit before y is looked at: with dx = -0x3000 and dy =
            // 0x10000 the left key is held, although y is farther off.
            if (std::abs(dx) >= 0x2000) return {dx > 0 ? kRightKey : kLeftKey};
            return {dy > 0 ? kDownKey : kUpKey};
        }
        return {};
    }
    bool finished() const { return next_ >= points_.size(); }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> points_;
    std::size_t next_ = 0;
};

std::pair<std::int32_t, std::int32_t> at(double column, double row) {
    // at(12.5, 3.5) gives 819200 and 229376. A column of -1.0 lies beyond the left edge, so the
    // player keeps heading left out of the map.
    return {static_cast<std::int32_t>(column * C), static_cast<std::int32_t>(row * C)};
}

using ReplayTest = RulesTest;

constexpr std::int32_t kLockedDoor = 1;  // the door between the two rooms of the first demo level

// Into the right room's valuables, then to the locked door, picking its lock when the pin is high,
// until the lock game has closed on the open door.
Replay pickTheLock() {
    // Shared because the key script is stored in a std::function, whose copies must all advance
    // the same position in the route.
    auto walker = std::make_shared<Walker>(std::vector<std::pair<std::int32_t, std::int32_t>>{
        at(12.5, 3.5), at(11.0, 3.5), at(10.5, 3.5), at(10.5, 4.5), at(9.5, 4.5), at(9.5, 3.0), at(7.5, 3.0),
        at(3.5, 3.0), at(-1.0, 3.0)});
    Replay r;
    r.source = "levels0.lvl";
    r.ticks = 900;
    r.keys = [walker](std::int32_t) -> std::vector<std::int32_t> {
        if (lockGameState != -1) {
            // While the lock game is open the walker is not asked, so the route waits and goes on
            // from the same point afterwards. Fire is held only in phases 5 to 11.
            if (lockGame.pinPhase >= 5 && lockGame.pinPhase <= 11) return {kFireKey};
            return {};
        }
        return walker->keys();
    };
    // Both parts are needed: the door's state alone could end the replay with the lock game still
    // open.
    r.done = [] { return isObjectStateSet(kLockedDoor) && lockGameState == -1; };
    return r;
}

// The valuables first, then hidden (tool 6) down through the hall and the left room to the exit.
Replay escapeWithValuables() {
    auto walker = std::make_shared<Walker>(std::vector<std::pair<std::int32_t, std::int32_t>>{
        at(12.5, 3.5), at(11.0, 3.5), at(10.5, 3.5), at(10.5, 4.5), at(9.5, 4.5), at(10.5, 4.5), at(12.0, 4.5),
        at(12.0, 6.5), at(4.0, 6.5), at(4.0, 3.0), at(-1.0, 3.0)});
    Replay r;
    r.source = "levels0.lvl";
    r.ticks = 900;
    r.setUp = [] {
        // Written in setUp and not earlier, because the level start resets the play state. The
        // mask allows this one tool alone.
        allowedToolMask = 1 << kToolHide;
        play.selectedTool = kToolHide;
    };
    r.keys = [walker](std::int32_t) -> std::vector<std::int32_t> {
        // Fire replaces walking on such a tick. Once the tool leaves its ready state the walker
        // takes over again.
        if (carriedCount >= 2 && objState(level.toolSlot) == kToolReady) return {kFireKey};
        return walker->keys();
    };
    // Goes on until playFrame is 3 past the end, so the digests also cover the first ticks after
    // it: an end at frame 500 stops the replay at 503.
    r.done = [] { return levelEndFrame != -1 && playFrame - levelEndFrame > 2; };
    return r;
}

// Down into the hall and along it towards the patrolling guard.
Replay walkIntoTheGuard() {
    auto walker = std::make_shared<Walker>(std::vector<std::pair<std::int32_t, std::int32_t>>{
        at(12.0, 2.5), at(12.0, 7.5), at(1.5, 7.5)});
    Replay r;
    r.source = "levels0.lvl";
    r.seed = 7;
    r.ticks = 900;
    r.keys = [walker](std::int32_t) { return walker->keys(); };
    r.done = [] { return levelEndFrame != -1 && playFrame - levelEndFrame > 2; };
    return r;
}

// Beside the two valuables, the sweep (tool 2) gathers them without a step.
Replay sweepTheValuables() {
    auto walker = std::make_shared<Walker>(std::vector<std::pair<std::int32_t, std::int32_t>>{at(11.5, 3.5)});
    Replay r;
    r.source = "levels0.lvl";
    r.seed = 3;
    r.ticks = 60;
    r.setUp = [] {
        allowedToolMask = 1 << kToolSweep;
        play.selectedTool = kToolSweep;
    };
    r.keys = [walker](std::int32_t) -> std::vector<std::int32_t> {
        if (!walker->finished()) return walker->keys();
        // Fire is released as soon as anything has been gathered. There is no stop condition, so
        // the replay runs its full 60 ticks, 3600 ms of game time.
        if (objState(level.toolSlot) == kToolReady && carriedCount == 0) return {kFireKey};
        return {};
    };
    return r;
}

struct Recorded {
    const char* name;
    // A function and not a finished Replay, because each run needs a new Walker that starts at its
    // first point.
    Replay (*make)();
    std::uint64_t golden;
    std::function<void()> check;
};

TEST_F(ReplayTest, RecordedReplaysKeepTheirDigests) {
    const std::vector<Recorded> replays = {
        {"escape with valuables", escapeWithValuables, 0x4d02b803aba21bd7ull,
         [] {
             EXPECT_TRUE((escapedFlag != 0));
             EXPECT_EQ(caughtFlag, 0);
             EXPECT_EQ(carriedCount, 2);
         }},
        {"caught by a guard", walkIntoTheGuard, 0x0b8f3a7e56e5e19eull,
         [] {
             EXPECT_EQ(caughtFlag, 1);
             EXPECT_FALSE((escapedFlag != 0));
         }},
        {"a lock picked", pickTheLock, 0x36a54a9bb5ae2bf5ull,
         [] {
             EXPECT_TRUE(isObjectStateSet(kLockedDoor));
             EXPECT_EQ(lockLevelOf(kLockedDoor), 0);
             EXPECT_EQ(lockGame.pinsSet, 2);
         }},
        {"a tool used", sweepTheValuables, 0xb366080ab72d75e4ull,
         [] {
             EXPECT_EQ(carriedCount, 3);  // the two on the floor and the one on the wall above
             EXPECT_NE(objState(level.toolSlot), kToolInUse);
         }},
    };
    for (const Recorded& r : replays) {
        SCOPED_TRACE(r.name);
        SetUp();
        const ReplayResult first = runReplay(r.make());
        // Reads the globals that the first run left, so it has to come before the next SetUp
        // clears them.
        r.check();
        SetUp();
        const ReplayResult second = runReplay(r.make());
        EXPECT_EQ(first.digests, second.digests);
        // Set this variable to print the chain of each replay, the number to record as golden
        // after an intended change of the rules.
        if (std::getenv("GILD_PRINT_DIGESTS")) {
            std::printf("%s: %d ticks, 0x%016llx\n", r.name, first.ticksRun,
                        static_cast<unsigned long long>(first.chain));
        }
        EXPECT_EQ(first.chain, r.golden);
    }
}

TEST_F(ReplayTest, DigestFollowsTheSeed) {
    Replay a = walkIntoTheGuard();
    a.ticks = 200;
    const ReplayResult one = runReplay(a);
    SetUp();
    // Built anew because the walker inside the first Replay has already moved along its route.
    a = walkIntoTheGuard();
    a.ticks = 200;
    a.seed = 8;
    const ReplayResult other = runReplay(a);
    EXPECT_NE(one.chain, other.chain);
}

}  // namespace
}  // namespace gild
