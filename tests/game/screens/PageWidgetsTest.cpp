// Page widgets: the time text, the dropping letters frame by frame, the bursts, the world step,
// the progress strip (and its zero total), the tiled border, and the fireworks' two streams.

#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/SavedRecords.h"
#include "game/frame/KeyInput.h"
#include "game/screens/Fireworks.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/ScreenActions.h"
#include "game/ui/TextDrawing.h"
#include "runtime/Random.h"

namespace gild::test {
namespace {

using PageWidgetsTest = ResultFixture;

TEST_F(PageWidgetsTest, TimeTextsAsMinutesSecondsAndHundredths) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00.00"}, {1234, "01:14.04"}, {2000, "02:00.00"}, {100000, "100:00.00"}, {1, "00:00.06"}};
    for (auto [ticks, expected] : cases) EXPECT_EQ(text(formatTimeText(ticks)), expected) << ticks;
}

TEST_F(PageWidgetsTest, LettersDropInOneAFrameStayAndFallOut) {
    const std::int32_t fh = fontHeight(0);
    auto letterYs = [&](std::int32_t frame) {
        animLength = 40;
        animFrame = frame - 1;  // the paint advances it
        rec->draws.clear();
        paintDroppingString(rec, String::fromLiteral(u"abcde"), 240, 300, true);
        std::vector<int> ys;
        for (const Draw& d : rec->of("text")) ys.push_back(d.y);
        return ys;
    };
    const std::vector<int> landing = letterYs(3);
    ASSERT_EQ(landing.size(), 4u);  // letter 4 has not started
    const int base = landing[3];     // letter 3 is in its first frame: 128 above its line
    EXPECT_EQ(landing[0] - base, 128 - 15);
    EXPECT_EQ(landing[1] - base, 128 - 26);
    EXPECT_EQ(landing[2] - base, 128 - 51);
    const std::vector<int> resting = letterYs(20);
    const int line = resting[0];
    EXPECT_EQ(line - base, 128);
    for (int y : resting) EXPECT_EQ(y, line);
    // From frame 30 letter 0 falls out (35 - 6 < age <= 35), one frame ahead of letter 1.
    EXPECT_EQ(letterYs(30), (std::vector<int>{line, line, line, line, line}));
    const std::vector<int> falling = letterYs(33);
    EXPECT_EQ(falling[0], line + 26);  // ages 33 and 32: offsets 2 and 3, falling faster
    EXPECT_EQ(falling[1], line + 15);
    EXPECT_EQ(letterYs(36)[0], line + fh);  // out of the band
    EXPECT_EQ(animFrame, 36);
    letterYs(40);
    EXPECT_EQ(animFrame, -1);  // the show is over
}

TEST_F(PageWidgetsTest, BurstsStartOnTheirCentreAndEndAfter1024) {
    paintBurstRing(rec, 100, 200, 0, 96);
    auto ring = rec->of("cell", kBurstSprite);
    ASSERT_EQ(ring.size(), 15u);
    for (const Draw& d : ring) EXPECT_EQ(std::make_tuple(d.x, d.y, d.cell), std::make_tuple(100, 200, 4));
    for (int t : {1025, -1}) {
        rec->draws.clear();
        paintBurstRing(rec, 100, 200, t, 96);
        paintBurstSpiral(rec, 100, 200, 50, 20, t, true);
        paintBurstSpiral(rec, 100, 200, 50, 20, t, false);
        EXPECT_TRUE(rec->draws.empty()) << t;
    }
    // At its fullest the spiral has 12 sprites, split between its back and front halves.
    rec->draws.clear();
    paintBurstSpiral(rec, 100, 200, 50, 20, 512, false);
    std::size_t back = rec->draws.size();
    paintBurstSpiral(rec, 100, 200, 50, 20, 512, true);
    EXPECT_EQ(rec->draws.size(), 12u);
    EXPECT_GT(back, 0u);
    EXPECT_LT(back, 12u);
}

TEST_F(PageWidgetsTest, AWorldStepWrapsToTheLastOpenWorldAndConsumesTheTap) {
    std::vector<int> effects;
    gameHooks().sound.queueEffect = [&](std::int32_t id) { effects.push_back(id); };
    gameHooks().engine.refreshScreenElements = [](std::int32_t v) { return v; };
    selectedWorld = 0;
    pointerState = 3;
    at(777);
    stepWorld(+1);
    EXPECT_EQ(selectedWorld, 3);
    EXPECT_EQ(worldPageSlide, 1);
    EXPECT_EQ(slideFromWorld, 0);
    EXPECT_EQ(slideStartTime, 777);
    EXPECT_EQ(pointerState, 0);
    EXPECT_EQ(effects, (std::vector<int>{1}));
    stepWorld(-1);
    EXPECT_EQ(selectedWorld, 0);
    // With the campaign won the fifth world is open: the steps run through all five worlds.
    campaignStage = 3;
    stepWorld(+1);
    EXPECT_EQ(selectedWorld, 4);
    stepWorld(+1);
    EXPECT_EQ(selectedWorld, 3);
    stepWorld(-1);
    stepWorld(-1);
    EXPECT_EQ(selectedWorld, 0);
    campaignStage = 0;
    gameHooks().sound.queueEffect = nullptr;
}

// The level list's cursor is the selected level: a step to a world where it is locked takes it to
// that world's last open level below it, in the campaign (its level counters) and in a challenge
// (its open goals).
TEST_F(PageWidgetsTest, AWorldStepKeepsTheLevelCursorOnAnOpenLevel) {
    gameHooks().engine.refreshScreenElements = [](std::int32_t v) { return v; };
    gameHooks().sound.queueEffect = [](std::int32_t) {};
    resetProgress();
    (*worldLevelCounters.get())[0] = 2;
    (*worldLevelCounters.get())[3] = 1;
    setProgressBit(3, 1, 0);
    struct Case {
        std::int32_t challenge, from, direction, level, to, levelAfter;
    } cases[] = {
        {0, 0, +1, 2, 3, 1},  // from the harbour's last level to a world with two open
        {0, 3, -1, 1, 0, 1},  // open there too: it stays
        {0, 0, -1, 2, 1, 0},  // a world with its first level open only
        {1, 0, +1, 2, 3, 1},  // a challenge: level 1 of world 3 has its first goal open
        {1, 3, -1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ChallengeMode = c.challenge;
        selectedWorld = c.from;
        selectedLevel = c.level;
        stepWorld(c.direction);
        EXPECT_EQ(selectedWorld, c.to) << c.challenge << " " << c.from;
        EXPECT_EQ(selectedLevel, c.levelAfter) << c.challenge << " " << c.from;
    }
    ChallengeMode = 0;
    gameHooks().sound.queueEffect = nullptr;
}

TEST_F(PageWidgetsTest, TheProgressStripSplitsItsTilesAndNeedsATotal) {
    bool regular = true;
    registerCondition(8, [&regular] { return regular; });
    pushViewport(0, 0, 200, 20, 0, 0);
    paintProgressStrip(77, 154);
    std::vector<std::pair<int, int>> tiles;
    for (const Draw& d : rec->of("cell", kStripSprite)) tiles.emplace_back(d.x, d.cell);
    EXPECT_EQ(tiles, (std::vector<std::pair<int, int>>{{0, 0}, {31, 0}, {62, 0}, {62, 1}, {93, 1}, {124, 1}}));
    rec->draws.clear();
    paintProgressStrip(5, 0);
    paintProgressStrip(5, -3);
    EXPECT_TRUE(rec->draws.empty());
    regular = false;
    paintProgressStrip(77, 154);
    EXPECT_TRUE(rec->draws.empty());
    popViewport();
}

TEST_F(PageWidgetsTest, TheTiledBorderFramesAWhiteInsideWithItsTail) {
    paintTiledBorder(LayoutPair::at(40, 50, 100, 60), 0, true);
    auto tiles = rec->of("cell", kBorderSprite);
    // Corners 4; top and bottom: x = 14..70 (5) plus one closing piece each; sides: y = 14, 28 plus one.
    EXPECT_EQ(tiles.size(), 4u + 2u * 6u + 2u * 3u + 1u);
    auto fills = rec->of("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(std::make_tuple(fills[0].x, fills[0].y, fills[0].w, fills[0].h, fills[0].colour),
              std::make_tuple(54, 64, 72, 32, 0xFFFFFF));
    const Draw& tail = tiles.back();
    EXPECT_EQ(std::make_tuple(tail.x, tail.y), std::make_tuple(90, 108));
    rec->draws.clear();
    paintTiledBorder(LayoutPair::at(0, 0, 28, 40), 1, false);
    EXPECT_TRUE(rec->of("fill").empty());  // too narrow for an inside
}

TEST_F(PageWidgetsTest, TheNoticePageDrawsItsImageOnlyWhileItIsThere) {
    paintNoticeImage();
    EXPECT_TRUE(rec->draws.empty());  // released or never loaded: nothing
    splashImage = Ref<Image>(spriteImage(5));
    paintNoticeImage();
    auto images = rec->of("image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(std::make_pair(images[0].x, images[0].y),
              std::make_pair(noticeImageX + noticeImageWidth / 2, noticeImageY + noticeImageHeight / 2));  // centred
    splashImage.ref().clear();
    rec->draws.clear();
    paintNoticeTitle();
    paintNoticeMessage();
    EXPECT_EQ(drawnTexts().front(), u"t281");
    auto fills = rec->of("fill");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(std::make_tuple(fills[0].x, fills[0].y, fills[0].colour),
              std::make_tuple(noticeBoxArea.x(), noticeBoxArea.y(), 0x0071B2));
}

TEST_F(PageWidgetsTest, OneOfLeftAndRightStepsTheWorldAndBothTogetherDoNothing) {
    gameHooks().sound.queueEffect = [](std::int32_t) {};
    gameHooks().engine.refreshScreenElements = [](std::int32_t v) { return v; };
    struct Case {
        std::int32_t held;
        int world;
    };
    // Held game actions: 2 left, 5 right.
    const Case cases[] = {{1 << 2, 3}, {1 << 5, 1}, {1 << 2 | 1 << 5, 0}, {0, 0}};
    pointerX = pointerY = -1000;
    for (const Case& c : cases) {
        selectedWorld = 0;
        worldPageSlide = 0;
        actionsHeld = c.held;
        paintWorldArrows();
        EXPECT_EQ(selectedWorld, c.world) << c.held;
        EXPECT_EQ(rec->of("cell", 1).size() + rec->of("cell", 0).size(), 2u);  // both arrows drawn
        rec->draws.clear();
    }
    actionsHeld = 0;
    gameHooks().sound.queueEffect = nullptr;
}

using FireworksTest = ResultFixture;

std::uint32_t nextState(std::uint32_t s) { return (s + 138805u) ^ 0x36728AE2u; }

TEST_F(FireworksTest, OnTheFirstFrameOnlyTheSecondStreamBurstsAndTheShowRepeats) {
    Random reference;
    reference.setSeed(99);
    gameRandom->setSeed(99);
    at(0);
    paintFireworks(rec);
    auto first = rec->draws;
    ASSERT_FALSE(first.empty());
    for (const Draw& d : rec->of("cell")) EXPECT_EQ(d.sprite, kSparkSprite);
    // Stream A's phase is at most 0 at t = 0; stream B's is 1024 - delay, so no flash or core.
    EXPECT_TRUE(rec->of("rgb").empty());
    EXPECT_TRUE(rec->of("arc").empty());
    rec->draws.clear();
    paintFireworks(rec);
    ASSERT_EQ(rec->draws.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(std::make_pair(rec->draws[i].x, rec->draws[i].y),
                                                             std::make_pair(first[i].x, first[i].y));
    // The show leaves the game's generator alone.
    EXPECT_EQ(gameRandom->nextInt(), reference.nextInt());
}

TEST_F(FireworksTest, AtChosenTimesBurstsFlashAndStayInTheUpperHalf) {
    int flashes = 0, cores = 0;
    for (int t = 0; t < 8000; t += 40) {
        at(t);
        rec->draws.clear();
        paintFireworks(rec);
        for (const Draw& d : rec->of("rgb")) {
            ++flashes;
            EXPECT_GE(static_cast<std::uint32_t>(d.colour) >> 24, 1u);
            EXPECT_LE(static_cast<std::uint32_t>(d.colour) >> 24, 128u);
            EXPECT_EQ(std::make_tuple(d.w, d.h), std::make_tuple(480, 800));
        }
        for (const Draw& d : rec->of("arc")) {
            ++cores;
            EXPECT_LE(d.w, 97);
            EXPECT_LT(d.y + d.h / 2, 400);
        }
    }
    EXPECT_GT(flashes, 0);
    EXPECT_GT(cores, 0);
}

TEST_F(FireworksTest, ASmallViewportShowsNoBurstAndHiddenSparksStillAdvanceTheGenerator) {
    pushViewport(0, 0, 96, 800, 0, 0);
    for (int t = 0; t < 4000; t += 100) {
        at(t);
        paintFireworks(rec);
    }
    popViewport();
    EXPECT_TRUE(rec->draws.empty());
    sparkState = 12345u;
    std::uint32_t expected = 12345u;
    for (int i = 0; i < 2 * kSparksPerBurst; ++i) expected = nextState(expected);
    paintBurst(rec, 100, 100, 0, 1000);  // every spark past its 767 units
    EXPECT_TRUE(rec->of("cell").empty());
    EXPECT_EQ(sparkState, expected);
}

}  // namespace
}  // namespace gild::test
