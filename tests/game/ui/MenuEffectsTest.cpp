// The menu effects: sparkles' life and band, the clouds' repeatable pattern past the 32-bit
// products, the scrolling band, the title slide's condition and the dialog box's paging controls.

#include <gtest/gtest.h>

#include "KitFixture.h"
#include "game/frame/GameClock.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/TextPanel.h"

namespace gild::test {
namespace {

class MenuEffectsTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        menuCameraY = 0;
        createSparkles();
        ASSERT_TRUE(menuStopwatch);
        menuStopwatch->state = GameClock::kPaused;  // the tests set its time
    }
    void at(std::int32_t ms) { menuStopwatch->elapsed = ms; }
    void place(int i, std::int32_t start, std::int32_t x, std::int32_t y) {
        sparkleStarts->data[i] = start, sparkleX->data[i] = x, sparkleY->data[i] = y;
    }
};

TEST_F(MenuEffectsTest, SparklesLiveUnderASecondInsideTheBandAndAreRespawnedOutsideIt) {
    at(10000);
    for (int i = 0; i < kSparkleCount; ++i) place(i, 20000, 0, 0);  // not yet started: not drawn
    place(0, 10000 - 999, 5, 0);     // its last moment (time 12, past the test sheet): kept
    place(1, 10000 - 1000, 6, 100);  // too old: respawned
    place(2, 10000, 7, 801);         // below the band: respawned
    place(3, 10000 - 538, 8, 800);   // on the bottom edge: drawn at time 6
    paintSparkles();
    EXPECT_EQ(sparkleStarts->data[0], 10000 - 999);
    auto sparkles = rec->of("cell", kSparkleSprite);
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_EQ(std::make_tuple(sparkles[0].x, sparkles[0].y, sparkles[0].cell), std::make_tuple(8, 800, 6));
    for (int i : {1, 2}) {
        EXPECT_GE(sparkleStarts->data[i], 10000);
        EXPECT_LT(sparkleStarts->data[i], 13000);
        EXPECT_GE(sparkleY->data[i], 0);
        EXPECT_LT(sparkleY->data[i], 800);
    }
}

TEST_F(MenuEffectsTest, AScreenWithoutASizeNeitherDrawsNorDividesBySparkles) {
    computeLayout(480, 800);
    layoutWidth = 0, layoutHeight = 0;
    at(50000);
    paintSparkles();
    respawnSparkle(3);
    EXPECT_TRUE(rec->of("cell", kSparkleSprite).empty());
    EXPECT_EQ(sparkleX->data[3], 0);
}

std::vector<std::tuple<int, int, int>> clouds(const KitRecorder& r) {
    std::vector<std::tuple<int, int, int>> out;
    for (const Draw& d : r.of("cell", kCloudSprite)) out.emplace_back(d.x, d.y, d.cell);
    return out;
}

TEST_F(MenuEffectsTest, CloudsRepeatTheirPatternAndKeepMovingPastThirtyTwoBitProducts) {
    at(0);
    paintClouds();
    auto first = clouds(*rec);
    ASSERT_EQ(first.size(), 16u);
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(std::get<2>(first[n]), (7 - n) & 1);
        EXPECT_EQ(std::get<2>(first[n + 8]), ((7 - n) & 1) + 2);
        EXPECT_EQ(std::get<0>(first[n]), std::get<0>(first[n + 8]));  // both passes, one cloud
        EXPECT_LT(std::get<0>(first[n]), 480);
        EXPECT_GE(std::get<0>(first[n]), -244);
    }
    rec->draws.clear();
    paintClouds();
    EXPECT_EQ(clouds(*rec), first);  // the same stopwatch time, the same picture

    // 80 minutes in, speed x time no longer fits 32 bits; the clouds still sit on their strip and
    // one millisecond later each has moved right by its speed (30 to 60 pixels a second) or wrapped.
    const std::int32_t late = 80 * 60 * 1000;
    at(late);
    rec->draws.clear();
    paintClouds();
    auto before = clouds(*rec);
    at(late + 1000);
    rec->draws.clear();
    paintClouds();
    auto after = clouds(*rec);
    for (int n = 0; n < 8; ++n) {
        int moved = std::get<0>(after[n]) - std::get<0>(before[n]);
        if (moved < 0) moved += 480 + 244;
        EXPECT_GE(moved, 29) << n;
        EXPECT_LE(moved, 60) << n;
    }
}

TEST_F(MenuEffectsTest, TheBandScrollsOnePeriodEvery4096MsAndSlantsByColumn) {
    pushViewport(0, 0, 18 + 24, 12 + 100, 0, 0);
    at(4096);
    paintScrollingBand();
    auto pieces = rec->of("cell", kBandSprite);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(std::make_pair(pieces[0].x, pieces[0].y), std::make_pair(9, 6 - 148));
    EXPECT_EQ(pieces[1].y, 6 + 0);
    EXPECT_EQ(std::make_pair(pieces[2].x, pieces[2].y), std::make_pair(9 + 12, 6 - 3));
    EXPECT_EQ(pieces[3].y, 6 + 145);
    // Five hours on the product passes 32 bits; the band still lies within its period.
    rec->draws.clear();
    at(5 * 3600 * 1000);
    paintScrollingBand();
    for (const Draw& d : rec->of("cell", kBandSprite)) {
        EXPECT_GT(d.y, 6 - 2 * 148);
        EXPECT_LT(d.y, 6 + 148);
    }
    popViewport();
}

TEST_F(MenuEffectsTest, TheTitleSlideIsDoneAfterTwoSecondsUnlessTheScreenEndsFirst) {
    screenEntryTime = 500;
    screenTimeout = 0x7FFFFFFF;
    gameClock->elapsed = 2500;
    EXPECT_FALSE(titleSlideDone());
    gameClock->elapsed = 2501;
    EXPECT_TRUE(titleSlideDone());
    screenTimeout = 2500;
    gameClock->elapsed = 9000;
    EXPECT_FALSE(titleSlideDone());
}

using DialogBoxTest = MenuEffectsTest;

TEST_F(DialogBoxTest, AScreenWithoutAPanelDrawsOnlyItsBox) {
    paintDialogBox(dialogBox, dialogUpArrow, dialogDownArrow, false);
    EXPECT_FALSE(rec->of("cell", kDialogBoxSprite).empty());
    EXPECT_TRUE(rec->of("text").empty());
    rec->draws.clear();
    paintDialogBox(LayoutPair{}, LayoutPair{}, LayoutPair{}, false);
    EXPECT_TRUE(rec->draws.empty());
}

}  // namespace
}  // namespace gild::test
