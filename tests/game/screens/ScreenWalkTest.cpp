// Walks the screens: every screen the demo database can reach, and every menu screen besides, is
// painted at several screen times in both orientations and under several game states, and its
// soft keys are pressed with the pointer. Nothing may stop the program (and, in the sanitizer
// build, nothing may be reported).

#include <filesystem>
#include <set>

#include "tests/game/screens/MenuPagesFixture.h"
#include "tools/PackWriter.h"

namespace gild::test {
namespace {

const std::filesystem::path kDemoDatabase = std::filesystem::path(GILD_CONTENT_DIR) / "db/gild.db";

// Painted by the frame itself (loading, start, splash steps, the language page, screen 125).
const std::set<std::int32_t> kPaintedByTheFrame = {24, 35, 47, 107, 122, 123, 124, 125};
// Screens whose painter belongs to a part not built yet; none left.
const std::set<std::int32_t> kNotBuiltYet = {};

constexpr std::int64_t kNever = 128;

// The screens reachable from the start screen through the transitions and branch lists of a flow.
std::set<std::int32_t> reachableScreens(const std::vector<tools::DatabaseTable>& tables) {
    const auto& heads = tables.at(2).rows;
    const auto& branches = tables.at(3).rows;
    const auto& transitions = tables.at(4).rows;
    auto navigation = [](std::int64_t word) { return static_cast<std::int32_t>(static_cast<std::int32_t>(word) >> 16); };
    auto condition = [](std::int64_t word) { return word & 0xFF; };
    std::set<std::int32_t> seen = {107};
    std::vector<std::int32_t> todo = {107};
    auto reach = [&](std::int32_t target, auto& self) -> void {
        if (target >= 1 && target <= 125) {
            if (seen.insert(target).second) todo.push_back(target);
        } else if (target >= 126 && target - 126 < static_cast<std::int32_t>(heads.size())) {
            std::size_t list = static_cast<std::size_t>(target - 126);
            std::size_t first = static_cast<std::size_t>(heads[list][0]);
            std::size_t end = list + 1 < heads.size() ? static_cast<std::size_t>(heads[list + 1][0]) : branches.size();
            for (std::size_t r = first; r < end && r < branches.size(); ++r)
                if (condition(branches[r][0]) != kNever && navigation(branches[r][0]) != target)
                    self(navigation(branches[r][0]), self);
        }
    };
    while (!todo.empty()) {
        std::int32_t screen = todo.back();
        todo.pop_back();
        for (const auto& row : transitions)
            if ((row[0] & 0xFFFF) == screen && condition(row[1]) != kNever) reach(navigation(row[1]), reach);
    }
    return seen;
}

class ScreenWalkTest : public MenuPagesTest {
protected:

    // Paints the screen over its time line and taps both soft keys.
    void walk(std::int32_t screen) {
        SCOPED_TRACE("screen " + std::to_string(screen));
        for (std::int32_t t : {0, 300, 999, 1001, 1600, 2400, 2600, 4500, 6000, 12000}) paint(screen, t);
        for (std::int32_t x : {8, layoutWidth - 8}) {
            pointerX = x;
            pointerY = softKeyTop + 4;
            pointerState = 1;
            paint(screen, 3000);
            pointerState = 3;
            paint(screen, 3100);
            pointerState = 0;
        }
        pendingEvent = -1;
    }
};

TEST_F(ScreenWalkTest, EveryScreenTheDemoDatabaseReachesIsPainted) {
    std::vector<tools::DatabaseTable> tables;
    std::string error;
    Bytes source;
    ASSERT_TRUE(tools::readFile(kDemoDatabase, source)) << kDemoDatabase;
    ASSERT_TRUE(tools::parseDatabaseSource(std::string(source.begin(), source.end()), tables, error)) << error;
    std::set<std::int32_t> screens = reachableScreens(tables);
    EXPECT_TRUE(screens.count(31) && screens.count(38)) << "the demo's menu and level list";
    for (std::int32_t screen : screens) {
        if (kPaintedByTheFrame.count(screen) || kNotBuiltYet.count(screen)) continue;
        ASSERT_TRUE(static_cast<bool>(gameHooks().painters[screen - 1])) << "no painter for screen " << screen;
        walk(screen);
    }
}

TEST_F(ScreenWalkTest, EveryMenuScreenPaintsInEveryState) {
    struct State {
        std::int32_t width, height, play, challenge, world, slide;
        std::int32_t sequence;  // the first text of an open page sequence, -1 none
    };
    const State states[] = {
        {480, 800, kPlayStopped, 0, 0, 0, -1},
        {800, 480, kPlayRunning, 0, 2, 1, 89},
        {480, 800, kPlayPaused, 1, 3, -1, 99},
        {640, 480, kPlayStopped, 0, 4, 1, 106},
        {240, 320, kPlayStopped, 0, 1, -1, 112},
    };
    for (const State& s : states) {
        screenSize(s.width, s.height);
        playState = s.play;
        ChallengeMode = s.challenge;
        selectedWorld = s.world;
        sequenceFirstText = s.sequence;
        sequencePage = 2;
        sequencePageTime = gameClock->elapsed - 300;
        toolUnlockFlags = 1;
        newToolMask = 0b100;
        allowedToolMask = 0b111;
        splashLeft = 1;
        fullRepaintInProgress = 1;
        for (std::int32_t screen = 1; screen < kPaintedScreens; ++screen) {
            if (kPaintedByTheFrame.count(screen) || kNotBuiltYet.count(screen)) continue;
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
            worldPageSlide = s.slide;
            slideStartTime = gameClock->elapsed - 500;
            walk(screen);
        }
    }
}

}  // namespace
}  // namespace gild::test
