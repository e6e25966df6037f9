// Every level of the campaign played to its end from recorded input: the player walks the route a
// person would take, picks the locks on the way and leaves the map (the training level follows the
// guide's lessons and ends on its bonus). Each replay keeps the digest of its whole run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <sstream>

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
#include "tools/LevelWriter.h"

namespace gild {
namespace {

constexpr std::int32_t C = 65536;
constexpr std::int32_t kUpKey = 1, kLeftKey = 2, kRightKey = 5, kDownKey = 6, kFireKey = 8;

// A point to walk to; a bump point is reached once the player stops against whatever is there;
// at a fire point the selected tool is used once it is reached. Before setting off towards a
// point the player stands still for `wait` ticks (letting a guard walk by).
struct Point {
    double column, row;
    bool bump = false;
    bool fire = false;
    std::int32_t wait = 0;
};

// Walks to each point in turn (the longer axis first) and picks any lock it runs into, pressing
// fire while the pin is high.
class Route {
public:
    // Half a step at walking speed: close enough to stop without stepping past.
    static constexpr std::int32_t kNear = 0x2800;
    explicit Route(std::vector<Point> points) : points_(std::move(points)) {}
    std::vector<std::int32_t> keys() {
        if (lockGameState != -1) {
            if (lockGame.pinPhase >= 5 && lockGame.pinPhase <= 11) return {kFireKey};
            return {};
        }
        const std::int32_t ps = level.playerSlot;
        stopped_ = objX(ps) == lastX_ && objY(ps) == lastY_ ? stopped_ + 1 : 0;
        lastX_ = objX(ps), lastY_ = objY(ps);
        if (next_ < points_.size() && points_[next_].bump && stopped_ >= 3 && pushed_) advance();
        while (next_ < points_.size()) {
            if (waited_ < points_[next_].wait) {
                ++waited_;
                return {};
            }
            const std::int32_t dx = static_cast<std::int32_t>(points_[next_].column * C) - objX(ps);
            const std::int32_t dy = static_cast<std::int32_t>(points_[next_].row * C) - objY(ps);
            if (std::abs(dx) < kNear && std::abs(dy) < kNear) {
                const bool fire = points_[next_].fire;
                advance();
                if (fire) return {kFireKey};
                continue;
            }
            pushed_ = points_[next_].bump;
            if (std::abs(dx) >= kNear) return {dx > 0 ? kRightKey : kLeftKey};
            return {dy > 0 ? kDownKey : kUpKey};
        }
        return {};
    }
    bool finished() const { return next_ >= points_.size(); }
    // The point being waited for or walked to.
    std::size_t leg() const { return next_; }
    bool waiting() const { return next_ < points_.size() && waited_ > 0 && waited_ < points_[next_].wait; }

private:
    void advance() {
        ++next_;
        waited_ = 0;
        pushed_ = false;
    }
    std::vector<Point> points_;
    std::size_t next_ = 0;
    std::int32_t lastX_ = 0, lastY_ = 0, stopped_ = 0, waited_ = 0;
    bool pushed_ = false;
};

bool levelOver() {
    return levelEndFrame != -1 && playFrame - levelEndFrame > 2;
}

// Whether any guard is on the player's trail: alerted, chasing, searching or coming back.
bool guardAlerted() {
    for (std::int32_t s = 0; s < kObjectSlots; ++s)
        if (objectType(s) == kTypeGuard && objState(s) >= 8 && objState(s) <= 11) return true;
    return false;
}

// The first moment a run was noticed: a guard's eyes or touch, a watcher's alarm, a guard on the trail.
struct Notice {
    std::int32_t tick = -1;
    std::size_t leg = 0;
    bool seen = false;     // some guard saw the player at some tick
    bool waiting = false;  // the player was standing out a wait then
};

// A campaign level, the digest of its replay and the route the replay walks.
struct CampaignLevel {
    std::int32_t world, index;
    std::uint64_t golden;
    std::vector<Point> route;
};

// The level played along its route at the difficulty a new campaign starts with; fire points use
// tool 6 (hide). `straight` walks the same way without waiting and without the tool.
Replay campaignReplay(const CampaignLevel& l, bool straight, std::shared_ptr<Notice> notice) {
    std::vector<Point> points = l.route;
    bool hides = false;
    for (Point& p : points) {
        hides = hides || p.fire;
        if (straight) p.wait = 0, p.fire = false;
    }
    auto route = std::make_shared<Route>(points);
    Replay r;
    r.source = "campaign" + std::to_string(l.world) + ".lvl";
    r.chunk = l.index;
    r.world = l.world;
    r.level = l.index;
    r.worldState = 1;
    r.ticks = 2500;
    if (hides && !straight) {
        r.setUp = [] {
            allowedToolMask = 1 << kToolHide;
            play.selectedTool = kToolHide;
        };
    }
    r.keys = [route](std::int32_t) { return route->keys(); };
    r.done = [route, notice] {
        if (play.seenThisTick) notice->seen = true;
        const bool noticed = play.seenThisTick || caughtFlag != 0 || play.noiseDeadline > playFrame || guardAlerted();
        if (notice->tick < 0 && noticed) {
            notice->tick = play.playTicks;
            notice->leg = route->leg();
            notice->waiting = route->waiting();
        }
        return levelOver();
    };
    return r;
}

// Finds the shortest waits at the points `holds` (in route order) that keep the whole run
// unnoticed, trying longer waits further back when a later point has none. The test runs it when
// GILD_PLAN_ROUTES is set and prints the waits, for a new or changed level.
bool planWaits(CampaignLevel& l, const std::vector<std::size_t>& holds, std::size_t h, std::int32_t& budget,
               const std::function<void()>& reset) {
    if (h == holds.size()) return false;
    const std::size_t leg = holds[h];
    for (std::int32_t wait = 0; wait <= 600 && budget > 0; wait += 2) {
        l.route[leg].wait = wait;
        --budget;
        reset();
        auto notice = std::make_shared<Notice>();
        runReplay(campaignReplay(l, false, notice));
        const bool done = escapedFlag != 0 && caughtFlag == 0 && bonusTakenFlag != 0;
        if (notice->tick < 0 && done) return true;
        if (notice->tick < 0 && !done) return false;  // a route that does not finish
        // Noticed before this wait was over: a longer one cannot help.
        if (notice->leg < leg || (notice->leg == leg && notice->waiting)) break;
        if (h + 1 < holds.size() && notice->leg >= holds[h + 1] && planWaits(l, holds, h + 1, budget, reset))
            return true;
    }
    l.route[leg].wait = 0;
    return false;
}

using CampaignReplayTest = RulesTest;

// Each level's route: where the player walks and how long it waits for the guards. Every level is
// left through its exit with the bonus and something carried, and no guard or watcher ever notices
// the player; the same route walked without waiting (or hiding) is seen or caught by a guard, so
// the waits are what gets the player through.
TEST_F(CampaignReplayTest, EveryLevelIsLeftUnnoticedThroughItsExit) {
    std::vector<CampaignLevel> levels = {
        // World 0, level 1: the quay guard walks round below the middle warehouse: it waits inside the west
        // warehouse's door and on the quay below the middle one's.
        {0, 0, 0x75f1fa59dd521b63ull,
         {{4.0, 3.0}, {4.0, 4.0, false, false, 90}, {4.0, 8.0}, {10.0, 8.0}, {10.0, 3.0, false, false, 16},
          {12.0, 3.0}, {12.0, 3.9, true}, {12.0, 3.0}, {25.0, 3.0}}},
        // World 0, level 2: the quay guard and the middle warehouse's guard: it waits below the warehouse's
        // door and in it.
        {0, 1, 0x115728a30d3fd06bull,
         {{10.0, 8.0}, {10.0, 3.0, false, false, 32}, {14.0, 3.0, false, false, 38}, {14.0, 3.9, true},
          {14.0, 3.0}, {27.0, 3.0}}},
        // World 0, level 3: the quay guard and the middle warehouse's guard: it waits below the warehouse's
        // door and in it.
        {0, 2, 0x80ef40962dc7247aull,
         {{11.0, 9.0}, {11.0, 3.0, false, false, 22}, {15.0, 3.0, false, false, 38}, {15.0, 3.9, true},
          {15.0, 3.0}, {29.0, 3.0}}},
        // World 1, level 1: the lower guard walks the lower lane and the upper one looks down the west lane:
        // it waits at the start and at the foot of the west lane.
        {1, 0, 0xfa759f3a3a3daa93ull,
         {{9.5, 15.0, false, false, 86}, {9.5, 3.0, false, false, 68}, {4.0, 3.0}, {4.0, 3.9, true}, {4.0, 3.0},
          {-1.0, 3.0}}},
        // World 1, level 2: the upper guard walks up and down the west lane: it waits at the start.
        {1, 1, 0x27fe60f05417dfabull,
         {{9.5, 14.0, false, false, 62}, {9.5, 3.0}, {4.0, 3.0}, {4.0, 3.9, true}, {4.0, 3.0},
          {-1.0, 3.0}}},
        // World 1, level 3: as in level 1, the lower guard behind it and the upper one above the west lane.
        {1, 2, 0x32a8f63743778535ull,
         {{9.5, 15.0, false, false, 86}, {9.5, 3.0, false, false, 72}, {4.0, 3.0}, {4.0, 3.9, true}, {4.0, 3.0},
          {-1.0, 3.0}}},
        // World 2, level 1: the cloister guard walks the south walk towards it and the hall's guard looks
        // at the door up from the cloister: it waits in the east wing and at the foot of the west walk.
        {2, 0, 0x0456577b4d990861ull,
         {{10.0, 13.0, false, false, 240}, {10.0, 3.0, false, false, 122}, {13.0, 3.0}, {13.0, 3.9, true},
          {13.0, 3.0}, {-1.0, 3.0}}},
        // World 2, level 2: two cloister guards half a round apart and the hall's: it waits in the east wing
        // and at the foot of the west walk.
        {2, 1, 0xa0fac35e1930881dull,
         {{10.0, 13.0, false, false, 114}, {10.0, 3.0, false, false, 68}, {13.0, 3.0}, {13.0, 3.9, true},
          {13.0, 3.0}, {-1.0, 3.0}}},
        // World 2, level 3: the cloister guards look round at the north corners: it follows one along the
        // south walk, waits a moment at the foot of the west walk and in the hall's doorway.
        {2, 2, 0x16a2b2b3bbaa3765ull,
         {{10.0, 13.0}, {10.0, 3.0, false, false, 4}, {13.0, 3.0, false, false, 4}, {13.0, 3.9, true},
          {13.0, 3.0}, {-1.0, 3.0}}},
        // World 3, level 1: two hall guards and the bonus room's: it waits below the hall door and under
        // the room's door; watchers stand in the exit room: it hides at its door.
        {3, 0, 0xef000171951a39daull,
         {{13.0, 11.5}, {13.0, 6.5, false, false, 122}, {22.0, 6.5}, {22.0, 3.0, false, false, 38}, {23.0, 3.0},
          {23.0, 3.9, true}, {23.0, 3.0}, {11.5, 3.0, false, true}, {-1.0, 3.0}}},
        // World 3, level 2: two hall guards looking round at a corner and the bonus room's: it waits below
        // the hall door and under the room's door; it hides at the exit room's door.
        {3, 1, 0xf031a7933bd5d578ull,
         {{13.0, 11.5}, {13.0, 6.5, false, false, 124}, {23.0, 6.5}, {23.0, 3.0, false, false, 16}, {24.0, 3.0},
          {24.0, 3.9, true}, {24.0, 3.0}, {12.5, 3.0, false, true}, {-1.0, 3.0}}},
        // World 3, level 3: two hall guards looking round at a corner and the bonus room's: it waits below
        // the hall door and under the room's door; it hides at the exit room's door.
        {3, 2, 0xf8cf656c8aa48107ull,
         {{17.0, 11.5}, {17.0, 6.5, false, false, 154}, {23.0, 6.5}, {23.0, 3.0, false, false, 16}, {24.0, 3.0},
          {24.0, 3.9, true}, {24.0, 3.0}, {12.5, 3.0, false, true}, {-1.0, 3.0}}},
    };
    const bool plan = std::getenv("GILD_PLAN_ROUTES") != nullptr;
    for (CampaignLevel& l : levels) {
        SCOPED_TRACE("world " + std::to_string(l.world) + " level " + std::to_string(l.index + 1));
        if (plan) {
            // The points that wait are searched again from no wait; a new route searches them all.
            std::vector<std::size_t> holds;
            for (std::size_t i = 0; i < l.route.size(); ++i)
                if (l.route[i].wait != 0) holds.push_back(i), l.route[i].wait = 0;
            std::int32_t budget = 4000;
            bool found = !holds.empty() && planWaits(l, holds, 0, budget, [this] { SetUp(); });
            if (!found) {
                holds.clear();
                for (std::size_t i = 0; i < l.route.size(); ++i) holds.push_back(i), l.route[i].wait = 0;
                budget = 30000;
                found = planWaits(l, holds, 0, budget, [this] { SetUp(); });
            }
            std::printf("world %d level %d: %s, waits", l.world, l.index + 1, found ? "planned" : "NOT FOUND");
            for (const Point& p : l.route) std::printf(" %d", p.wait);
            std::printf("\n");
        }
        SetUp();
        auto notice = std::make_shared<Notice>();
        const ReplayResult result = runReplay(campaignReplay(l, false, notice));
        EXPECT_TRUE(escapedFlag != 0);
        EXPECT_EQ(caughtFlag, 0);
        EXPECT_GT(carriedCount, 0) << "nothing taken on the way";
        EXPECT_TRUE(bonusTakenFlag != 0);
        EXPECT_EQ(notice->tick, -1) << "noticed at tick " << notice->tick << " on the way to point " << notice->leg;
        const std::int32_t carried = carriedCount;

        SetUp();
        auto straight = std::make_shared<Notice>();
        runReplay(campaignReplay(l, true, straight));
        EXPECT_TRUE(straight->seen || caughtFlag != 0) << "no guard stands in the way";
        if (std::getenv("GILD_PRINT_DIGESTS")) {
            std::printf("world %d level %d: %d ticks, carried %d, 0x%016llx; straight: noticed at %d (point %zu)%s%s\n",
                        l.world, l.index + 1, result.ticksRun, carried,
                        static_cast<unsigned long long>(result.chain), straight->tick, straight->leg,
                        straight->seen ? ", seen" : "", caughtFlag ? ", caught" : "");
        }
        EXPECT_EQ(result.chain, l.golden);
    }
}

// Every guard of the campaign walks a closed patrol loop: left alone (guards ignoring the player,
// who stands at the start, and the watchers, who wander at random, taken away), each one leaves its
// starting corner and comes back to it, stuck on no furniture and on no other guard, at the easiest
// state that spawns it and at the hardest.
TEST_F(CampaignReplayTest, EveryGuardWalksAClosedLoop) {
    struct Walk {
        std::int32_t slot, x, y;
        bool left = false, back = false;
    };
    for (std::int32_t world = 0; world < 4; ++world) {
        for (std::int32_t index = 0; index < 3; ++index) {
            for (std::int32_t state : {1, 3}) {
                SCOPED_TRACE("world " + std::to_string(world) + " level " + std::to_string(index + 1) + " state " +
                             std::to_string(state));
                SetUp();
                auto walks = std::make_shared<std::vector<Walk>>();
                Replay r;
                r.source = "campaign" + std::to_string(world) + ".lvl";
                r.chunk = index;
                r.world = world;
                r.level = index;
                r.worldState = state;
                r.ticks = 3000;
                r.setUp = [walks] {
                    play.guardsIgnorePlayer = true;
                    for (std::int32_t s = 0; s < kObjectSlots; ++s) {
                        if (objectType(s) == kTypeWatcher) removeObject(s);
                        if (objectType(s) == kTypeGuard) walks->push_back({s, objX(s), objY(s)});
                    }
                };
                r.done = [walks] {
                    bool all = true;
                    for (Walk& w : *walks) {
                        const bool home = objX(w.slot) == w.x && objY(w.slot) == w.y;
                        w.back = w.back || (w.left && home);
                        w.left = w.left || !home;
                        all = all && w.back;
                    }
                    return all;
                };
                runReplay(r);
                EXPECT_FALSE(walks->empty());
                for (const Walk& w : *walks)
                    EXPECT_TRUE(w.back) << "the guard from " << w.x / 65536.0 << "," << w.y / 65536.0
                                        << (w.left ? " does not come back" : " never leaves");
                EXPECT_EQ(caughtFlag, 0);
            }
        }
    }
}

// The training level as the lessons lead through it: wait for the guide's word, gather the twenty
// valuables of the first room, follow the guide and pick the lock of door 1, look around with the
// spyglass he hands over, then through door 2 (his) and door 3 (the player's) to the bonus.
Replay trainingLevel() {
    struct Plan {
        Route gather{{{2.5, 2.5}, {1.5, 2.5}, {8.5, 2.5}, {8.5, 5.5}, {1.5, 5.5}, {1.5, 4.5}, {7.5, 4.5}}};
        Route toLock{{{7.5, 4.6}, {13.5, 4.6}}};
        Route toBonus{{{13.5, 4.6}, {24.0, 4.6}, {24.0, 4.0}, {27.0, 4.0}}};
        std::int32_t pressed = 0;
    };
    auto plan = std::make_shared<Plan>();
    Replay r;
    r.source = "training.lvl";
    r.world = 4;
    r.ticks = 1500;
    r.keys = [plan](std::int32_t tick) -> std::vector<std::int32_t> {
        const std::int32_t state = play.TutorialState;
        // A press is a change: fire every other tick while a lesson waits for one.
        auto tap = [&](std::int32_t key) -> std::vector<std::int32_t> {
            if (tick - plan->pressed < 2) return {};
            plan->pressed = tick;
            return {key};
        };
        if (state < 2) return {};
        if (state <= 4) return plan->gather.keys();
        if (state <= 9) return plan->toLock.keys();
        if (state == 11 && !play.tutorialToolStarted) return tap(kFireKey);
        if (state == 12) return {kLeftKey};
        if (state == 13) return tap(kFireKey);
        if (state >= 16) return plan->toBonus.keys();
        return {};
    };
    r.done = levelOver;
    return r;
}

TEST_F(CampaignReplayTest, TheTrainingLevelEndsOnItsBonus) {
    const ReplayResult result = runReplay(trainingLevel());
    EXPECT_EQ(play.TutorialState, 18);
    EXPECT_TRUE(bonusTakenFlag != 0);
    EXPECT_EQ(caughtFlag, 0);
    EXPECT_GE(play.tutorialCount, 20);
    EXPECT_LT(result.ticksRun, 1500) << "the level did not end";
    if (std::getenv("GILD_PRINT_DIGESTS")) {
        std::printf("training: %d ticks, state %d, 0x%016llx\n", result.ticksRun, play.TutorialState,
                    static_cast<unsigned long long>(result.chain));
    }
    EXPECT_EQ(result.chain, 0x5e966d95536e79e9ull);
}

// What each level holds, counted from its compiled cells (the writer has already run the level
// check on them): one start, an exit, guards, watcher spots, a lock, furniture with contents, wall
// and floor valuables and the bonus; and no world has fewer guards or weaker locks than the one before.
TEST(CampaignLevelsTest, EveryLevelHoldsWhatAPlayerIsPromised) {
    std::int32_t guardsBefore = 0, lockBefore = 0;
    for (std::int32_t world = 0; world < 4; ++world) {
        std::ifstream in(std::string(GILD_SOURCE_DIR) + "/content/levels/campaign" + std::to_string(world) + ".lvl");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<tools::LevelChunk> levels;
        std::string error;
        ASSERT_TRUE(tools::compileLevels(text.str(), levels, error)) << error;
        ASSERT_EQ(levels.size(), 3u) << "world " << world;
        std::int32_t worldGuards = 0, worldLock = 0;
        for (const tools::LevelChunk& chunk : levels) {
            SCOPED_TRACE(chunk.name);
            const auto& b = chunk.bytes;
            const std::int32_t w = b[0], h = b[1];
            std::int32_t starts = 0, exits = 0, guards = 0, spots = 0, lock = 0, furniture = 0, wallValuables = 0,
                         floorValuables = 0, bonus = 0;
            for (std::int32_t i = 0; i < w * h; ++i) {
                const std::uint8_t code = b[2 + 4 * i], object = b[3 + 4 * i], param = b[4 + 4 * i];
                const std::int32_t marker = static_cast<std::int8_t>(b[5 + 4 * i]) & 31;
                const std::int32_t column = i % w;
                starts += marker == 1;
                spots += marker == 2;
                guards += marker >= 3 && marker <= 6;
                bonus += param == 'r';
                if (code == 32 && (column == 0 || column == w - 1)) ++exits;
                if (code >= 32 && code <= 35 && object >= 's' && object <= 'u') lock = std::max(lock, object - 'r');
                if (code >= 1 && code <= 16 && object >= '$' && object <= ':' && param >= '^') ++furniture;
                if (code >= 1 && code <= 16 && object >= 'I' && object <= 'U') ++floorValuables;
                if (code >= 17 && code <= 31 && object >= 'n') ++wallValuables;
            }
            EXPECT_EQ(starts, 1);
            EXPECT_GE(exits, 1);
            EXPECT_GE(guards, 1);
            EXPECT_GE(spots, 1);
            EXPECT_GE(lock, 1);
            EXPECT_GE(furniture, 1);
            EXPECT_GE(wallValuables, 1);
            EXPECT_GE(floorValuables, 1);
            EXPECT_EQ(bonus, 1);
            worldGuards += guards;
            worldLock = std::max(worldLock, lock);
        }
        EXPECT_GE(worldGuards, guardsBefore) << "world " << world;
        EXPECT_GE(worldLock, lockBefore) << "world " << world;
        guardsBefore = worldGuards, lockBefore = worldLock;
    }
}

// The walls of a world: their codes (a wall's look) as the shipped sources lay them. Every world
// ends its walls where rooms open beside them, so it uses more than one code, and the code of
// most of its walls (a wall running on) is its own: a wall tells the world it stands in.
TEST(CampaignLevelsTest, EachWorldLaysItsWallsInItsOwnLook) {
    std::set<std::int32_t> commonest;
    for (const char* name : {"campaign0", "campaign1", "campaign2", "campaign3"}) {
        std::ifstream in(std::string(GILD_SOURCE_DIR) + "/content/levels/" + name + ".lvl");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<tools::LevelChunk> levels;
        std::string error;
        ASSERT_TRUE(tools::compileLevels(text.str(), levels, error)) << error;
        std::map<std::int32_t, std::int32_t> uses;
        for (const tools::LevelChunk& chunk : levels)
            for (std::size_t i = 2; i < chunk.bytes.size(); i += 4)
                if (chunk.bytes[i] >= 17 && chunk.bytes[i] <= 31) ++uses[chunk.bytes[i]];
        EXPECT_GE(uses.size(), 3u) << name;
        auto most = std::max_element(uses.begin(), uses.end(), [](auto& a, auto& b) { return a.second < b.second; });
        ASSERT_NE(most, uses.end()) << name;
        EXPECT_TRUE(commonest.insert(most->first).second) << name << " looks like an earlier world";
    }
}

}  // namespace
}  // namespace gild
