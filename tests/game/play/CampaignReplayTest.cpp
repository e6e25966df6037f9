// Every level of the campaign played to its end from recorded input: the player walks the route a
// person would take, picks the locks on the way and leaves the map (the training level follows the
// guide's lessons and ends on its bonus). Each replay keeps the digest of its whole run.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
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
// at a fire point the selected tool is used once it is reached.
struct Point {
    double column, row;
    bool bump = false;
    bool fire = false;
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
        if (next_ < points_.size() && points_[next_].bump && stopped_ >= 3 && pushed_) ++next_, pushed_ = false;
        while (next_ < points_.size()) {
            const std::int32_t dx = static_cast<std::int32_t>(points_[next_].column * C) - objX(ps);
            const std::int32_t dy = static_cast<std::int32_t>(points_[next_].row * C) - objY(ps);
            if (std::abs(dx) < kNear && std::abs(dy) < kNear) {
                if (points_[next_++].fire) return {kFireKey};
                continue;
            }
            pushed_ = points_[next_].bump;
            if (std::abs(dx) >= kNear) return {dx > 0 ? kRightKey : kLeftKey};
            return {dy > 0 ? kDownKey : kUpKey};
        }
        return {};
    }
    bool finished() const { return next_ >= points_.size(); }

private:
    std::vector<Point> points_;
    std::size_t next_ = 0;
    std::int32_t lastX_ = 0, lastY_ = 0, stopped_ = 0;
    bool pushed_ = false;
};

bool levelOver() {
    return levelEndFrame != -1 && playFrame - levelEndFrame > 2;
}

// A campaign level: from the start in the right room down to the doors' seam, along it to the bonus,
// a step down onto it, and on along the seam through the doors to the exit on the left border. Where
// a wall has no door (crossing set: the hall doors right and left of it), the player hides (tool 6)
// and goes round through the hall.
struct Crossing {
    double from = 0, to = 0;
};

Replay campaignLevel(std::int32_t world, std::int32_t index, Crossing crossing) {
    auto route = std::make_shared<std::unique_ptr<Route>>();
    Replay r;
    r.source = "campaign" + std::to_string(world) + ".lvl";
    r.chunk = index;
    r.world = world;
    r.level = index;
    r.ticks = 1500;
    if (crossing.from != 0) {
        r.setUp = [] {
            allowedToolMask = 1 << kToolHide;
            play.selectedTool = kToolHide;
        };
    }
    r.keys = [route, crossing](std::int32_t) {
        if (!*route) {
            const double start = objX(level.playerSlot) / static_cast<double>(C);
            const double bonus = objX(level.bonusSlot) / static_cast<double>(C);
            std::vector<Point> points = {{start, 3.0}, {bonus, 3.0}, {bonus, 3.9, true}, {bonus, 3.0}};
            if (crossing.from != 0) {
                points.insert(
                    points.end(),
                    {{crossing.from, 3.0, false, true}, {crossing.from, 6.5}, {crossing.to, 6.5}, {crossing.to, 3.0}});
            }
            points.push_back({-1.0, 3.0});
            *route = std::make_unique<Route>(points);
        }
        return (*route)->keys();
    };
    r.done = levelOver;
    return r;
}

struct Level {
    std::int32_t world, index;
    std::uint64_t golden;
    Crossing crossing = {};
};

using CampaignReplayTest = RulesTest;

TEST_F(CampaignReplayTest, EveryLevelIsLeftThroughItsExit) {
    const Level levels[] = {
        {0, 0, 0x9772bbb9c825dcdbull}, {0, 1, 0x9a09cd7724e1e524ull}, {0, 2, 0x58381d111c44ceceull},
        {1, 0, 0x128da39d312e5ccfull}, {1, 1, 0xb69c55da7f77610aull}, {1, 2, 0xf7117d0c354daae9ull},
        {2, 0, 0xe92cf737e91a6b15ull}, {2, 1, 0xd2ed4b9b949f0f48ull}, {2, 2, 0x193737519f703de2ull, {19.0, 9.0}},
        {3, 0, 0x0d34ca8fd0384b2cull}, {3, 1, 0x576da68c05805f77ull}, {3, 2, 0x9ea5076f84ba5847ull, {16.0, 8.0}},
    };
    for (const Level& l : levels) {
        SCOPED_TRACE("world " + std::to_string(l.world) + " level " + std::to_string(l.index + 1));
        SetUp();
        const ReplayResult result = runReplay(campaignLevel(l.world, l.index, l.crossing));
        EXPECT_TRUE(escapedFlag != 0);
        EXPECT_EQ(caughtFlag, 0);
        EXPECT_GT(carriedCount, 0) << "nothing taken on the way";
        EXPECT_TRUE(bonusTakenFlag != 0);
        if (std::getenv("GILD_PRINT_DIGESTS")) {
            std::printf("world %d level %d: %d ticks, carried %d, 0x%016llx\n", l.world, l.index + 1, result.ticksRun,
                        carriedCount, static_cast<unsigned long long>(result.chain));
        }
        EXPECT_EQ(result.chain, l.golden);
    }
}

// The training level as the lessons lead through it: wait for the guide's word, gather the twenty
// valuables of the first room, follow the guide and pick the lock of door 1, look around with the
// spyglass he hands over, then through door 2 (his) and door 3 (the player's) to the bonus.
Replay trainingLevel() {
    struct Plan {
        Route gather{{{2.5, 1.5}, {1.5, 1.5}, {8.5, 1.5}, {8.5, 4.5}, {1.5, 4.5}, {1.5, 3.5}, {7.5, 3.5}}};
        Route toLock{{{7.5, 3.6}, {13.5, 3.6}}};
        Route toBonus{{{13.5, 3.6}, {24.0, 3.6}, {24.0, 3.0}, {27.0, 3.0}}};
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
    EXPECT_EQ(result.chain, 0xea9c2e6659348c8aull);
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

}  // namespace
}  // namespace gild
