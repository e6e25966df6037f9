// The world pages: the eased slide between them, the world picture's marks, the result page's
// marker and strip, and the menus' world and tool actions and conditions.

#include <bit>

#include "game/frame/LevelSession.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextTable.h"
#include "tests/game/screens/MenuPagesFixture.h"

namespace gild::test {
namespace {

class WorldPagesTest : public MenuPagesTest {
protected:
    static std::int32_t lit(const std::vector<Drawn>& calls) { return static_cast<std::int32_t>(sprites(calls, 53).size()); }
    static std::int32_t unlit(const std::vector<Drawn>& calls) {
        return static_cast<std::int32_t>(sprites(calls, 52).size());
    }
};

TEST_F(WorldPagesTest, EaseCurveAtChosenTimes) {
    struct Case {
        std::int32_t ms, value;
    };
    // Slightly above 4096 at exactly 1000 ms, as the curve always was; past it the end value.
    const Case cases[] = {{0, 0}, {100, 156}, {200, 630}, {500, 2521}, {1000, 4098}, {1001, 4096}, {5000, 4096}};
    for (Case c : cases) EXPECT_EQ(easeCurve(c.ms), c.value) << c.ms;
    // Quadratic, then linear from a fifth of the time.
    EXPECT_LT(easeCurve(100) * 4, easeCurve(200));
    EXPECT_EQ(easeCurve(400) - easeCurve(300), easeCurve(300) - easeCurve(200));
}

TEST_F(WorldPagesTest, SlidePositionFollowsTheCurveAndCommitsExactly) {
    ASSERT_EQ(worldSlideDistance, 480 + worldSlideGap);
    struct Case {
        std::int32_t direction, origin, ms;
    };
    for (Case c : {Case{1, 0, 0}, Case{1, 0, 200}, Case{1, 668, 500}, Case{-1, 0, 500}, Case{-1, -300, 1000}}) {
        slideOrigin = c.origin;
        worldPageSlide = c.direction;
        std::int64_t e = easeCurve(c.ms);
        EXPECT_EQ(slidePosition(c.ms), c.origin + c.direction * static_cast<std::int32_t>(e * worldSlideDistance >> 12))
            << c.direction << " at " << c.ms;
        commitSlide();
        EXPECT_EQ(slideOrigin, c.origin + c.direction * worldSlideDistance);
        EXPECT_EQ(menuCameraX, slideOrigin);
        EXPECT_EQ(worldPageSlide, 0);
    }
}

// The chooser times its slide from the step and ends it on the frame past 1000 ms, whatever the
// frame times were; the next world's picture moves in with the camera.
TEST_F(WorldPagesTest, ChooserSlideMovesThePicturesAndEndsOnTheNextPage) {
    worldPageSlide = 1;
    slideFromWorld = 0;
    selectedWorld = 1;
    slideStartTime = gameClock->elapsed - 500;
    auto mid = paint(9, 0);
    std::int32_t camera = easeCurve(500) * worldSlideDistance >> 12;
    EXPECT_EQ(menuCameraX, camera);
    auto buttons = sprites(mid, 51);
    ASSERT_EQ(buttons.size(), 2u) << "both worlds' buttons while sliding";
    EXPECT_EQ(buttons[0].frame, 0) << "the world slid away from";
    EXPECT_EQ(buttons[1].frame, 1);
    EXPECT_EQ(buttons[0].x - buttons[1].x, worldSlideDistance);

    slideStartTime = gameClock->elapsed - 1061;
    paint(9, 0);
    EXPECT_EQ(worldPageSlide, 0);
    EXPECT_EQ(slideOrigin, worldSlideDistance);
    EXPECT_EQ(menuCameraX, worldSlideDistance);
}

// The slide frames and the popup slide are timed from the screen's entry and end with event 67.
TEST_F(WorldPagesTest, SlideScreensRunFromTheirEntryAndPostTheEnd) {
    struct Case {
        std::int32_t screen, direction, ms;
        bool ended;
    };
    const Case cases[] = {
        {71, 1, 200, false}, {71, -1, 500, false}, {86, 1, 999, false}, {69, -1, 1001, true}, {88, 1, 1500, true},
    };
    for (Case c : cases) {
        slideOrigin = 1000;
        worldPageSlide = c.direction;
        pendingEvent = -1;
        paint(c.screen, c.ms);
        if (c.ended) {
            EXPECT_EQ(pendingEvent, 67) << c.screen;
            EXPECT_EQ(worldPageSlide, 0);
            EXPECT_EQ(menuCameraX, 1000 + c.direction * worldSlideDistance) << c.screen;
        } else {
            EXPECT_EQ(pendingEvent, -1) << c.screen;
            EXPECT_EQ(menuCameraX, 1000 + c.direction * (easeCurve(c.ms) * worldSlideDistance >> 12)) << c.screen;
        }
    }
    // The popup slide ends on the popup's white box.
    LayoutPair box = popupBoxArea;
    EXPECT_EQ(pixel(box.x() + box.width() / 2, box.y() + box.height() / 2), 0xFFFFFFu);
}

TEST_F(WorldPagesTest, WorldPictureLightsTheMarksOfItsState) {
    struct Case {
        std::int32_t world, state, lit;
    };
    const Case cases[] = {
        {0, 1, std::popcount(0x9112u)}, {1, 1, std::popcount(0x2642u)}, {3, 2, std::popcount(0x6DDBu)},
        {0, 0, 0},                       {2, 3, 16},                      {4, 1, 16},
    };
    for (Case c : cases) {
        selectedWorld = c.world;
        worldStates->data[c.world] = c.state;
        auto calls = paint(90, 0);
        EXPECT_EQ(lit(calls), c.lit) << "world " << c.world << " state " << c.state;
        EXPECT_EQ(lit(calls) + unlit(calls), 16);
        auto picture = sprites(calls, 55);
        ASSERT_EQ(picture.size(), 1u);
        EXPECT_EQ(picture[0].frame, c.world);
    }
}

TEST_F(WorldPagesTest, ResultPageMovesTheMarkerAndKeepsTheCaughtMarker) {
    selectedWorld = 0;
    worldStates->data[0] = 1;
    resultWorldState = 3;
    resultTotal = 100;
    struct Case {
        std::int32_t ms;
        bool caught;
        std::int32_t high, low;  // the marker's up and down overlays
    };
    const Case cases[] = {
        {0, false, 0, 0},     // the old state, 1
        {750, false, 1, 0},   // half-way: 2
        {1600, false, 1, 0},  // the new state
        {1600, true, 0, 1},   // caught: the marker drops to 0
    };
    for (Case c : cases) {
        caughtFlag = c.caught ? 1 : 0;
        auto calls = paint(59, c.ms);
        EXPECT_EQ(static_cast<std::int32_t>(sprites(calls, 73).size()), c.high) << c.ms;
        EXPECT_EQ(static_cast<std::int32_t>(sprites(calls, 74).size()), c.low) << c.ms;
    }
}

// The strip of screen 59 drops by the level's value over 1500 ms; a bonus world shows none.
TEST_F(WorldPagesTest, FooterStripDropsByTheLevelValue) {
    selectedWorld = 1;  // value 2000, strip unit 2000 / 18 = 111
    worldValues->data[1] = 1800;
    resultTotal = 900;
    // The done part's tiles, 31 pixels apart.
    auto doneTiles = [&](std::int32_t screen, std::int32_t ms) {
        std::int32_t n = 0;
        for (const Drawn& d : sprites(paint(screen, ms), 72)) n += d.frame == 0;
        return n;
    };
    auto tilesFor = [](std::int32_t value) { return ((111 + value) * 154 / (111 + 2000) + 30) / 31; };
    EXPECT_EQ(doneTiles(90, 0), tilesFor(1800));
    EXPECT_EQ(doneTiles(59, 750), tilesFor(1800 - 450));
    EXPECT_EQ(doneTiles(59, 1500), tilesFor(900));
    EXPECT_NE(tilesFor(1800), tilesFor(900));
    worldBonusBits = 1 << 1;
    EXPECT_EQ(doneTiles(90, 0), 0) << "a bonus world's strip is empty";
}

TEST_F(WorldPagesTest, WorldAndToolActionsAndConditions) {
    // Action 4 on the training world goes to world 0 only while that world is closed or in a
    // challenge run.
    struct Step {
        std::int32_t challenge, stage, world, after;
    };
    for (Step s : {Step{0, 0, 4, 0}, Step{1, 3, 4, 0}, Step{0, 3, 4, 4}, Step{0, 0, 2, 2}}) {
        ChallengeMode = s.challenge;
        campaignStage = s.stage;
        selectedWorld = s.world;
        gameHooks().actions[4]();
        EXPECT_EQ(worldPageSlide, -1);
        EXPECT_EQ(slideStartTime, gameClock->elapsed);
        EXPECT_EQ(selectedWorld, s.after) << "challenge " << s.challenge << " stage " << s.stage;
    }
    selectedWorld = 2;
    gameHooks().actions[5]();
    EXPECT_EQ(worldPageSlide, 1);
    EXPECT_EQ(slideFromWorld, 2);
    gameHooks().actions[65]();
    EXPECT_EQ(worldPageSlide, -1);
    gameHooks().actions[64]();
    EXPECT_EQ(worldPageSlide, 1);

    struct Tools {
        std::int32_t allowed, announced;
        bool several, unannounced;
        std::int32_t announcedAfter;
    };
    const Tools tools[] = {
        {0, 0, false, false, 0},
        {1, 1, false, false, 1},
        {0b1010, 0b0010, true, true, 0b1010},
        {0b0110, 0b0000, true, true, 0b0010},
    };
    for (Tools t : tools) {
        allowedToolMask = t.allowed;
        announcedToolMask = t.announced;
        EXPECT_EQ(gameHooks().conditions[9](), t.several) << t.allowed;
        EXPECT_EQ(gameHooks().conditions[10](), t.unannounced) << t.allowed;
        gameHooks().actions[12]();
        EXPECT_EQ(announcedToolMask, t.announcedAfter) << t.allowed;
    }

    selectedWorld = 4;
    bonusTakenFlag = 0;
    EXPECT_TRUE(gameHooks().conditions[39]());
    bonusTakenFlag = 1;
    EXPECT_FALSE(gameHooks().conditions[39]());
    revealDone = 1;
    EXPECT_TRUE(gameHooks().conditions[40]());
    EXPECT_EQ(utf8(gameHooks().screenTexts[kWorldPageTextOperation]()), "t267");
}

TEST_F(WorldPagesTest, WorldNameFontFitsTheWidestName) {
    // A name wider than the info column, or too wide beside the picture, takes font 2.
    struct Case {
        std::int32_t width, height;
    };
    for (Case c : {Case{480, 800}, Case{800, 480}}) {
        screenSize(c.width, c.height);
        gameHooks().actions[51]();
        std::int32_t widest = 0;
        for (std::int32_t n = 271; n <= 275; ++n) widest = std::max(widest, textWidth(0, getText(n)));
        ASSERT_GT(widest, 0);
        bool fits = worldInfoWidth >= widest &&
                    (c.height - worldInfoTop > 472 || c.width - worldInfoLeft - 184 >= widest);
        EXPECT_EQ(worldNameCompact, fits ? 0 : 1) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace gild::test
