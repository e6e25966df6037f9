// The menu page kit: the figures' easing, the parallax layers, the backdrops' use of the random
// generators, list panels, the loading bar and the paged text.


#include "tests/game/screens/MenuPagesFixture.h"

namespace gild::test {
namespace {

using MenuPageKitTest = MenuPagesTest;

TEST_F(MenuPageKitTest, FigureShiftEasesHalfWayThenByOne) {
    struct Case {
        std::int32_t target;
        std::vector<std::int32_t> steps;
    };
    const Case cases[] = {
        {37, {18, 27, 32, 34, 35, 36, 37, 37}},
        {-14, {-7, -11, -13, -14, -14}},
        {1, {1, 1}},
        {-3, {-2, -3}},
    };
    for (const Case& c : cases) {
        menuScrollOffset = 0;
        menuScrollTarget = c.target;
        std::vector<std::int32_t> seen;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            easeFigureShift();
            seen.push_back(menuScrollOffset);
        }
        EXPECT_EQ(seen, c.steps) << "target " << c.target;
    }
}

TEST_F(MenuPageKitTest, LayerDepthMovesWithTheCameraAndUndoesItself) {
    Ref<Image> target = Image::createMutableImageInFormat(8, 8, 24);
    Ref<Graphics> g = target->getGraphics();
    beginPaint(g);
    struct Case {
        std::int32_t cameraX, cameraY, dx, dy, x, y;
    };
    const Case cases[] = {
        {100, 40, 8, 8, 100, 40},   // depth 8 follows the camera
        {100, 40, 16, 1, 50, 320},  // shallower layers move faster, deeper ones slower
        {-30, 0, 26, 2, -9, 0},     // truncating toward zero
        {100, 40, 0, 0, 0, 0},      // depth 0 stays put
    };
    for (const Case& c : cases) {
        menuCameraX = c.cameraX;
        menuCameraY = c.cameraY;
        setLayerDepth(c.dx, c.dy);
        EXPECT_EQ(g->getTranslateX(), c.x) << c.dx;
        EXPECT_EQ(g->getTranslateY(), c.y) << c.dy;
        EXPECT_EQ(backdropShiftX, c.x);
    }
    setLayerDepth(0, 0);
    EXPECT_EQ(g->getTranslateX(), 0);
    EXPECT_EQ(g->getTranslateY(), 0);
    endPaint();
}

// The scatter and the world picture draw their patterns from the decoration generator, so a menu
// paint leaves the game's own generator where it was.
TEST_F(MenuPageKitTest, MenuPaintsLeaveTheGameGeneratorAlone) {
    gameRandom->setSeed(1234);
    Random reference;
    reference.setSeed(1234);
    auto drawn = paint(31, 500);
    paint(9, 500);
    paint(91, 500);
    EXPECT_EQ(gameRandom->nextInt(), reference.nextInt());
    // The scatter is the same pattern in every tile and every frame.
    auto first = sprites(drawn, 68);
    auto again = sprites(paint(31, 900), 68);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].x, again[i].x);
}

TEST_F(MenuPageKitTest, FiguresStandOnTheBottomEdgeOrLower) {
    struct Case {
        std::int32_t height, line;
    };
    for (Case c : {Case{800, 800}, Case{600, 644}, Case{480, 644}}) {
        screenSize(480, c.height);
        Ref<Image> target = Image::createMutableImageInFormat(8, 8, 24);
        beginPaint(target->getGraphics());
        EXPECT_EQ(figureLine(), c.line) << c.height;
        endPaint();
    }
}

// The loading bar follows the load, but never grows faster than from an eighth to the whole width
// in one second.
TEST_F(MenuPageKitTest, LoadingBarRampsWithTimeAndLoad) {
    struct Case {
        std::int32_t done, total, ms, width;
    };
    const Case cases[] = {
        {0, 0, 0, 60},      // nothing counted: the one-second ramp alone
        {0, 0, 400, 228},
        {0, 0, 800, 396},   // full after 800 ms on a 480-pixel screen
        {5, 5, 2000, 396},
        {1, 4, 2000, 49 + 347 / 4},
        {9, 4, 2000, 396},  // more done than counted is a full bar
    };
    for (const Case& c : cases) {
        loadProgress->data[0] = c.total;
        loadProgress->data[1] = c.done;
        auto calls = paint(108, c.ms);
        // The full bar's right end piece sits at its width less a cell.
        auto full = sprites(calls, 11);
        ASSERT_FALSE(full.empty());
        std::int32_t right = 0;
        for (const Drawn& d : full) right = std::max(right, d.x + d.w);
        EXPECT_EQ(right - loadingBarArea.x(), c.width) << c.done << "/" << c.total << " at " << c.ms;
    }
}

TEST_F(MenuPageKitTest, BackdropTypesDrawTheirLayers) {
    struct Case {
        std::int32_t type;
        std::vector<std::int32_t> present, absent;
    };
    const Case cases[] = {
        {0, {}, {69, 64, 70, 66}},
        {2, {69, 64, 70, 67, 68, 66}, {76}},
        {4, {}, {69, 64, 70}},
        {7, {69, 64, 67, 68, 66, 76, 78}, {70}},
        {8, {69, 64, 66, 76}, {70}},
    };
    for (const Case& c : cases) {
        currentScreen = 30;
        paintBackdropOnly(c.type);
        for (std::int32_t id : c.present) EXPECT_FALSE(sprites(recorder->calls, id).empty()) << c.type << " sprite " << id;
        for (std::int32_t id : c.absent) EXPECT_TRUE(sprites(recorder->calls, id).empty()) << c.type << " sprite " << id;
        ASSERT_FALSE(recorder->calls.empty());
        EXPECT_EQ(recorder->calls.front().what, "fill") << "every backdrop starts from the fill";
        EXPECT_EQ(recorder->calls.front().colour, kBackdropFill);
        EXPECT_EQ(backdropShiftX, 0);
        EXPECT_EQ(backdropShiftY, 0);
    }
}

TEST_F(MenuPageKitTest, ValuablesPileGrowsWithTheCollectedValue) {
    struct Case {
        std::int32_t taken, frames;
    };
    // World values 1000..4000 in the fixture: a pile frame per 50000 taken, at most ten.
    for (Case c : {Case{0, 1}, Case{49999, 1}, Case{50000, 2}, Case{2000000, 10}}) {
        resetCampaign();
        worldValues->data[0] -= c.taken;
        Ref<Image> target = Image::createMutableImageInFormat(64, 64, 24);
        recorder = Ref<DrawRecorder>(new DrawRecorder(target));
        for (std::int32_t id = 0; id < kSpriteCount; ++id)
            if (Image* image = loadedImage(id)) recorder->ids[image] = id;
        paintValuablesPile(Ref<Graphics>(recorder.get()), 80, 0, 0);
        auto pile = sprites(recorder->calls, 80);
        ASSERT_EQ(static_cast<std::int32_t>(pile.size()), c.frames) << c.taken;
        EXPECT_EQ(pile.back().frame, c.frames - 1);
    }
}


TEST_F(MenuPageKitTest, TopicFiguresFollowTheOpenSequence) {
    const std::int32_t x0 = menuLeftColumnX;
    // The left figure at x0 on the figure line: a sprite, the pile (80) or none (-1).
    struct Case {
        std::int32_t first, page, figure;
    };
    const Case cases[] = {
        {-1, 0, 76}, {89, 2, 77}, {89, 3, 76}, {99, 1, 80}, {99, 3, 77}, {99, 2, -1}, {99, 5, -1}, {112, 0, 76},
    };
    auto leftFigures = [&](const std::vector<Drawn>& calls) {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;  // sprite, x
        for (const Drawn& d : calls)
            if (d.what == "sprite" && (d.id == 76 || d.id == 77 || d.id == 80) && d.y == figureLine() && d.x < 240)
                out.push_back({d.id, d.x});
        return out;
    };
    for (Case c : cases) {
        sequenceFirstText = c.first;
        sequencePage = c.page;
        sequencePageTime = gameClock->elapsed - 5000;
        auto figures = leftFigures(paintBackdropOnly(7));
        if (c.figure < 0) {
            EXPECT_TRUE(figures.empty()) << c.first << " page " << c.page;
        } else {
            ASSERT_EQ(figures.size(), 1u) << c.first << " page " << c.page;
            EXPECT_EQ(figures[0], std::make_pair(c.figure, x0)) << c.first << " page " << c.page;
        }
    }
    // A page turn that changes the figure slides the old one out and the new one in over 700 ms.
    sequenceFirstText = 89;
    sequencePage = 3;
    sequencePageTime = gameClock->elapsed - 175;
    auto turning = leftFigures(paintBackdropOnly(7));
    std::int32_t o = 480 * ((175 * 1024) / 700) >> 10;
    EXPECT_EQ(turning, (std::vector<std::pair<std::int32_t, std::int32_t>>{{77, x0 - o}, {76, x0 + o - 480}}));
    // The right figure: the guide before the first level is played, then the pile.
    hintCounter = 0;
    EXPECT_FALSE(sprites(paintBackdropOnly(7), 78).empty());
    hintCounter = 2;
    auto later = paintBackdropOnly(7);
    EXPECT_TRUE(sprites(later, 78).empty());
    EXPECT_FALSE(sprites(later, 75).empty());
}

// The main menu's list: twelve entries, more than a page holds.
class ListPanelTest : public MenuPageKitTest {
protected:
    void SetUp() override {
        MenuPageKitTest::SetUp();
        showList(31, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}, 0);
        listPanelLastSelection = 0;
    }
    // The list items' boxes (sprite 5 plain, 8 selected) from top to bottom.
    static std::vector<std::int32_t> itemTops(const std::vector<Drawn>& calls) {
        std::vector<std::int32_t> tops;
        for (const Drawn& d : calls)
            if ((d.id == kListBoxSet || d.id == kSelectedBoxSet) && d.what == "sprite" && d.frame == 0) tops.push_back(d.y);
        std::sort(tops.begin(), tops.end());  // drawn from the last item up
        return tops;
    }
    static std::size_t arrows(const std::vector<Drawn>& calls) { return sprites(calls, 2).size() + sprites(calls, 3).size(); }
};

TEST_F(ListPanelTest, ItemsSlideInFromTheTopAndTheArrowsWait) {
    auto rest = paint(31, 2000);
    auto restTops = itemTops(rest);
    ASSERT_GE(restTops.size(), 2u);
    ASSERT_LT(firstVisibleItem + visibleItemCount, itemCount());
    EXPECT_EQ(arrows(rest), 1u) << "the down arrow of a longer list";

    splashLeft = 1;
    auto sliding = paint(31, 350);
    auto slidTops = itemTops(sliding);
    ASSERT_EQ(slidTops.size(), restTops.size());
    EXPECT_LT(slidTops.back(), restTops.back()) << "the items spread down from the panel's top";
    EXPECT_EQ(slidTops.front(), restTops.front()) << "the first item is at the top either way";
    EXPECT_EQ(arrows(sliding), 0u);
    paint(31, 720);
    EXPECT_EQ(splashLeft, 1) << "still sliding until 750 ms";
    EXPECT_EQ(itemTops(recorder->calls), restTops) << "the items are in place after 700 ms";
    paint(31, 751);
    EXPECT_EQ(splashLeft, 0);
    EXPECT_EQ(arrows(paint(31, 800)), 1u);
}

TEST_F(ListPanelTest, AnotherScreenStartsAtTheFirstItem) {
    paint(31, 100);
    firstVisibleItem = 3;
    paint(31, 100);
    EXPECT_EQ(firstVisibleItem, 3) << "the same screen keeps its page";
    showList(54, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}, 0);
    paint(54, 100);
    EXPECT_EQ(firstVisibleItem, 0);
}

TEST_F(ListPanelTest, TappingAnItemSelectsItAndReleasingActsOnIt) {
    paint(31, 100);
    auto tops = itemTops(recorder->calls);
    ASSERT_GE(tops.size(), 3u);
    LayoutPair box = listItemBox[0];
    pointerX = box.x() + box.width() / 2;
    pointerY = tops[2] + 4;
    pointerState = 1;
    paint(31, 200);
    EXPECT_EQ(selectedItem(), 2);
    pointerState = 3;
    pendingEvent = -1;
    paint(31, 300);
    EXPECT_EQ(pendingEvent, leftSoftKeyElement());
    pointerState = 0;
}

}  // namespace
}  // namespace gild::test
