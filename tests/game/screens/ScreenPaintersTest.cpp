// The screen painters, checked by what they draw at chosen screen times: the overlay and notice
// screens that draw only on a full repaint, the timed texts of the level-time, world-result and
// final-rank pages, the tool page's arrows, the splash image, and screens that share a painter.


#include "game/frame/LevelSession.h"
#include "game/screens/ListModels.h"
#include "tests/game/screens/MenuPagesFixture.h"

namespace gild::test {
namespace {

class ScreenPaintersTest : public MenuPagesTest {
protected:
    static bool has(const std::string& all, const std::string& part) { return all.find(part) != std::string::npos; }
    // The pointer at screen (x, y) in state s for the next paint.
    static void pointer(std::int32_t x, std::int32_t y, std::int32_t s) {
        pointerX = x;
        pointerY = y;
        pointerState = s;
    }
};

TEST_F(ScreenPaintersTest, OverlayAndNoticeScreensDrawOnlyOnAFullRepaint) {
    struct Case {
        std::int32_t screen, play;
        bool full, draws;
    };
    const Case cases[] = {
        {13, kPlayRunning, true, false}, {13, kPlayPaused, true, false}, {13, kPlayStopped, false, false},
        {13, kPlayStopped, true, true},  {117, kPlayStopped, false, false}, {117, kPlayStopped, true, true},
    };
    for (Case c : cases) {
        playState = c.play;
        fullRepaintInProgress = c.full ? 1 : 0;
        auto calls = paint(c.screen, 100);
        EXPECT_EQ(!calls.empty(), c.draws) << c.screen << " play " << c.play << " full " << c.full;
    }
    fullRepaintInProgress = 1;
    auto notice = paint(117, 100);
    ASSERT_FALSE(notice.empty());
    EXPECT_EQ(notice.front().what, "fill");
    EXPECT_EQ(notice.front().colour, kWhite);
    EXPECT_TRUE(has(texts(notice), "t281") && has(texts(notice), "t282"));
    // The overlay repaints only the soft-key strip.
    playState = kPlayStopped;
    paint(13, 100);
    EXPECT_EQ(pixel(240, softKeyStripTop - 1), 0u) << "nothing above the strip";
    EXPECT_EQ(pixel(2, softKeyStripTop + 1), static_cast<std::uint32_t>(kBackdropFill));
}

TEST_F(ScreenPaintersTest, LevelTimeCornerShowsTheBestUntilTheClockBeatsIt) {
    levelClock = 100;
    struct Case {
        std::int32_t previousBest, ms;
        const char* corner;
        const char* value;
    };
    const Case cases[] = {
        {200, 1000, "t292", "time 200"},   // the clock beats the best, but not before 1500 ms
        {200, 1500, "t293", "time 100"},
        {50, 3000, "t292", "time 50"},     // it does not beat it
        {0, 3000, "t293", "time 100"},     // no previous best: the stored one (5000)
        {-1, 1000, "t292", "time 5000"},
    };
    for (Case c : cases) {
        lastBestValue = c.previousBest;
        std::string all = texts(paint(32, c.ms));
        EXPECT_TRUE(has(all, c.corner)) << c.previousBest << " at " << c.ms << ": " << all;
        EXPECT_TRUE(has(all, c.value)) << c.previousBest << " at " << c.ms << ": " << all;
    }
}

// The goal list (39) and the goal page (32, before its clock beats the best) show one best time:
// through the same time text, unset on a goal never met, and the new one once it is met, from the
// next run's start on.
TEST_F(ScreenPaintersTest, TheGoalListAndTheGoalPageShowOneBestTime) {
    ChallengeMode = 1;
    selectedWorld = 1;
    selectedLevel = 2;
    selectedGoal = 1;
    auto both = [&] { return std::pair{texts(paint(39, 1000)), texts(paint(32, 1000))}; };
    startLevelSession();
    auto [list, page] = both();
    EXPECT_TRUE(has(list, "time 5000")) << list;
    EXPECT_TRUE(has(page, "time 5000")) << page;

    challengeAmount = challengeTarget;
    levelClock = 242;
    finishLevel();
    ASSERT_EQ(lastBestValue, 5000) << "the run replaced the unset time";
    std::tie(list, page) = both();
    EXPECT_TRUE(has(list, "time 242")) << list;
    startLevelSession();  // the goal is played again
    std::tie(list, page) = both();
    EXPECT_TRUE(has(list, "time 242")) << list;
    EXPECT_TRUE(has(page, "time 242")) << page;
}

TEST_F(ScreenPaintersTest, WorldResultTextShowsInItsWindowOnly) {
    selectedWorld = 0;
    worldStates->data[0] = 1;
    resultTotal = 100;
    struct Case {
        std::int32_t newState, ms;
        bool fullyCollected;
        const char* text;  // nullptr: none of 265, 266
    };
    const Case cases[] = {
        {2, 800, false, nullptr}, {2, 2500, false, "t265"}, {0, 2500, false, "t266"},
        {1, 2500, false, nullptr}, {2, 4300, false, nullptr}, {2, 2500, true, nullptr},
    };
    for (Case c : cases) {
        resultWorldState = c.newState;
        if (c.fullyCollected)
            for (std::int32_t level = 0; level < 3; ++level) setObjectCollected(0, level, kBonusObject);
        std::string all = texts(paint(59, c.ms));
        if (c.text)
            EXPECT_TRUE(has(all, c.text)) << c.newState << " at " << c.ms << ": " << all;
        else
            EXPECT_FALSE(has(all, "t265") || has(all, "t266")) << c.newState << " at " << c.ms << ": " << all;
    }
}

// The soft keys of screen 59 come with the end of the title slide: the painter follows condition
// 29 with revealDone and rebuilds the elements once each way.
TEST_F(ScreenPaintersTest, WorldResultFollowsTheSlideWithItsSoftKeys) {
    struct Case {
        std::int32_t ms;
        std::int8_t revealed;
    };
    revealDone = 0;
    for (Case c : {Case{1000, 0}, Case{2001, 1}, Case{2500, 1}}) {
        paint(59, c.ms);
        EXPECT_EQ(revealDone, c.revealed) << c.ms;
    }
}

TEST_F(ScreenPaintersTest, FinalRankTextsTakeTurns) {
    campaignTotal = 1500;  // rank 2 in the fixture's thresholds
    struct Case {
        std::int32_t ms;
        const char* text;
    };
    const Case cases[] = {{1000, "t123"}, {4000, nullptr}, {6500, "t124"}, {9500, nullptr}, {12500, "t123"}};
    for (Case c : cases) {
        auto calls = paint(68, c.ms);
        std::string all = texts(calls);
        EXPECT_TRUE(has(all, "t285")) << "the rank's name";
        EXPECT_TRUE(has(all, "t122"));
        if (c.text)
            EXPECT_TRUE(has(all, c.text)) << c.ms << ": " << all;
        else
            EXPECT_FALSE(has(all, "t123") || has(all, "t124")) << c.ms << ": " << all;
        EXPECT_EQ(selectedWorld, 4);
        EXPECT_EQ(slideFromWorld, 4);
    }
}

TEST_F(ScreenPaintersTest, ToolPageArrowsNeedTwoTools) {
    tool = 0;
    pointer(0, 0, 0);
    allowedToolMask = 1;
    auto one = paint(16, 100);
    allowedToolMask = 0b11;
    auto two = paint(16, 100);
    EXPECT_EQ(two.size(), one.size() + 2) << "an arrow each side";
    EXPECT_TRUE(has(texts(one), "t311") && has(texts(one), "t312") && has(texts(one), "t320"));

    // A tap on the left arrow's place steps the tool only when the arrows are there.
    LayoutPair target = worldLeftArrow;
    for (std::int32_t allowed : {1, 0b11}) {
        allowedToolMask = allowed;
        take();
        pointer(target.x() + 5, target.y() + 5, 1);
        paint(16, 100);
        pointer(target.x() + 5, target.y() + 5, 3);
        paint(16, 100);
        auto log = take();
        bool stepped = std::find(log.begin(), log.end(), "tool -1") != log.end();
        EXPECT_EQ(stepped, allowed != 1) << allowed;
    }
    pointer(0, 0, 0);
}

TEST_F(ScreenPaintersTest, NewToolPopupShowsTheLowestNewTool) {
    newToolMask = 0b1100;
    toolUnlockFlags = 0;
    take();
    auto quiet = paint(17, 100);
    EXPECT_TRUE(take().empty()) << "no tool without a pending notice";
    EXPECT_FALSE(has(texts(quiet), "t328"));
    toolUnlockFlags = 1;
    std::string all = texts(paint(60, 100));
    EXPECT_TRUE(has(all, "t328") && has(all, "t314") && has(all, "t322")) << all;
    EXPECT_EQ(take(), (std::vector<std::string>{"tool actor 2 at 240,424"}));
}

TEST_F(ScreenPaintersTest, SplashImageIsCentredAndAMissingOneDrawsNothing) {
    splashImage.ref().clear();
    for (const Drawn& d : paint(34, 100)) EXPECT_NE(d.what, "image");
    splashImage = Image::createMutableImageInFormat(40, 20, 24);
    auto calls = paint(94, 100);
    auto image = std::find_if(calls.begin(), calls.end(), [](const Drawn& d) { return d.what == "image"; });
    ASSERT_NE(image, calls.end());
    EXPECT_EQ(image->x, 240);
    EXPECT_EQ(image->y, 400);
    EXPECT_EQ(menuCameraY, playAreaBottom);
    splashImage.ref().clear();
}

TEST_F(ScreenPaintersTest, TopicSideWaitsForTheFiguresOrStepsOn) {
    // No sequence open: both pages use the centred layout, so the screen moves on at once.
    sequenceFirstText = -1;
    sequencePage = 1;
    pendingEvent = -1;
    EXPECT_TRUE(paint(61, 0).empty());
    EXPECT_EQ(pendingEvent, kTimedStepDone);
}

// The page arrows of the information pages turn the page on both: the about pages (6) and the
// story (5), where the keys turn it through action 3 as well.
TEST_F(ScreenPaintersTest, PageArrowsTurnThePageOfStoryAndAbout) {
    ASSERT_GE(infoPageCount(), 2);
    LayoutPair right = pageRightArrow;
    for (std::int32_t screen : {5, 6}) {
        pageIndex = 0;
        pendingEvent = -1;
        pointer(right.x() + 4, right.y() + 4, 1);
        paint(screen, 100);
        pointer(right.x() + 4, right.y() + 4, 3);
        paint(screen, 200);
        pointer(0, 0, 0);
        EXPECT_EQ(pageIndex, 1) << screen;
        EXPECT_EQ(pendingEvent, 61) << screen;
    }
    // The counter names the page out of the count; the last page has no forward arrow.
    pageIndex = infoPageCount() - 1;
    std::string all = texts(paint(6, 100));
    EXPECT_TRUE(has(all, "t269")) << all;
}

TEST_F(ScreenPaintersTest, PlayingOrPausedPagesShowThePlayUnderneath) {
    for (std::int32_t screen : {18, 19, 20}) {
        for (std::int32_t play : {kPlayStopped, kPlayPaused}) {
            playState = play;
            take();
            paint(screen, 100);
            auto log = take();
            bool underneath = std::find(log.begin(), log.end(), "play screen") != log.end();
            EXPECT_EQ(underneath, play != kPlayStopped) << screen;
        }
    }
}

TEST_F(ScreenPaintersTest, ScreensSharingAPainterDrawAlike) {
    const std::vector<std::vector<std::int32_t>> groups = {
        {2, 3, 4}, {65, 67}, {69, 85, 87}, {71, 75, 76}, {77, 79, 80, 81, 83}, {48, 82}, {70, 78, 93}, {31, 54},
    };
    auto signature = [&](std::int32_t screen) {
        menuCameraX = menuCameraY = slideOrigin = 0;
        menuScrollOffset = menuScrollTarget = 0;
        worldPageSlide = 0;
        std::string s;
        for (const Drawn& d : paint(screen, 400)) {
            // Sparkles, clouds and the band run on the menu stopwatch's own clock.
            if (d.id == kSparkleSprite || d.id == kCloudSprite || d.id == kBandSprite) continue;
            s += d.what + std::to_string(d.id) + "/" + std::to_string(d.frame) + "@" + std::to_string(d.x) + "," +
                 std::to_string(d.y) + ";";
        }
        return s;
    };
    for (const auto& group : groups) {
        std::string first = signature(group.front());
        EXPECT_FALSE(first.empty()) << group.front();
        for (std::size_t i = 1; i < group.size(); ++i) EXPECT_EQ(signature(group[i]), first) << group[i];
    }
}

}  // namespace
}  // namespace gild::test
