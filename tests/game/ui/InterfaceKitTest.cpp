// The interface kit: the soft-key bar and its buttons with the pointer, the pieces of bars, boxes
// and frames (including sprites without a cell size), the scroll arrows and the title slide.

#include <gtest/gtest.h>

#include "KitFixture.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/TextDrawing.h"

namespace gild::test {
namespace {

// The base SetUp has to run first because it lays out the screen and opens the paint. The loop
// then empties slots 1 to 5, and slot 1 gets its 9 only afterwards; set before the loop, that
// value would be lost. Slot 0 holds 4, the element the left key posts in the tests below. The
// pointer starts at -1000, outside the 480 x 800 screen, so no key is hit until a test moves it.
class InterfaceKitTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        fixedElementSlots->data[0] = 4;
        for (int s = 1; s < 6; ++s) fixedElementSlots->data[s] = kNoElement;
        fixedElementSlots->data[1] = 9;
        pendingEvent = kNoEvent;
        pointerState = 0;
        pointerX = pointerY = -1000;
    }
};

TEST_F(InterfaceKitTest, ARightSoftKeyEndsAtTheRightEdgeAndIsItsLabelPlusThePadding) {
    right = String::fromLiteral(u"Back");
    EXPECT_FALSE(paintSoftKeyBar());
    // The key is its label width plus a fixed padding, the difference of the two base constants.
    // The expected positions count back from the right edge, so a longer label moves the left end
    // piece and leaves the right one in place.
    std::int32_t w = textWidth(1, right) + softKeyWidthBase - softKeyLabelBase;
    auto bar = rec->of("cell", kButtonSprite);
    ASSERT_FALSE(bar.empty());
    EXPECT_EQ(bar.front().x, softKeyRightEdge + softKeyMargin - w);  // the left end piece
    EXPECT_EQ(bar.back().x, softKeyRightEdge + softKeyMargin - kCell);  // the right end piece
    EXPECT_EQ(bar.front().y, softKeyTop);
    EXPECT_EQ(480 - (softKeyRightEdge + softKeyMargin), 8);
    auto texts = rec->of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"Back");
    EXPECT_EQ(texts[0].x, softKeyRightEdge + softKeyMargin - w + w / 2);
}

// Paints the same key through rest, press (1), hold (2) and release (3). Pointer state carries
// over from one paint to the next in softKeyPointerOver, so the steps must stay in this order.
// Only the release returns true and posts 4, the element in slot 0.
TEST_F(InterfaceKitTest, AHeldKeyLiftsItsLabelAndAReleasePostsItsElement) {
    left = String::fromLiteral(u"Menu");
    std::int32_t w = textWidth(1, left) + softKeyWidthBase - softKeyLabelBase;
    paintSoftKeyBar();
    // Read before the list is cleared, since the held label is later compared with this resting
    // height and must sit 2 pixels above it.
    const std::int32_t restY = rec->of("text")[0].y;
    rec->draws.clear();
    pointerX = softKeyMargin + w / 2, pointerY = softKeyTop + softKeyHeight / 2;
    pointerState = 1;
    paintSoftKeyBar();
    EXPECT_TRUE(softKeyPointerOver);
    rec->draws.clear();
    pointerState = 2;
    EXPECT_FALSE(paintSoftKeyBar());
    EXPECT_FALSE(rec->of("cell", kButtonHeldSprite).empty());
    EXPECT_TRUE(rec->of("cell", kButtonSprite).empty());
    EXPECT_EQ(rec->of("text")[0].y, restY - 2);
    pointerState = 3;
    EXPECT_TRUE(paintSoftKeyBar());
    EXPECT_EQ(pendingEvent, 4);
}

// On screen 124 a release posts the element although no press was painted before it. The call
// still returns false, draws nothing and leaves viewportTop and pointerX as they were, so the
// early exit must come without a viewport left pushed or the pointer shifted.
TEST_F(InterfaceKitTest, TheSplashScreenTakesAReleaseBeforeDrawingAndKeepsTheStack) {
    currentScreen = 124;
    left = String::fromLiteral(u"Skip");
    pointerX = softKeyMargin + 4, pointerY = softKeyTop + 4;
    pointerState = 3;
    std::int32_t top = viewportTop;
    EXPECT_FALSE(paintSoftKeyBar());
    EXPECT_EQ(pendingEvent, 4);
    EXPECT_EQ(viewportTop, top);
    EXPECT_EQ(pointerX, softKeyMargin + 4);
    EXPECT_TRUE(rec->draws.empty());
}

// The press is painted while the game still runs, and the suspension comes before the release. The
// result is still true, as for a normal release, so a caller can't take true to mean that an event
// was posted.
TEST_F(InterfaceKitTest, ASuspendedGameDrawsTheKeyButPostsNothing) {
    left = String::fromLiteral(u"Menu");
    pointerX = softKeyMargin + 4, pointerY = softKeyTop + 4;
    pointerState = 1;
    paintSoftKeyBar();
    gameState = kSuspended;
    pointerState = 3;
    EXPECT_TRUE(paintSoftKeyBar());
    EXPECT_EQ(pendingEvent, kNoEvent);
}

// Counts the draws of each cell of a box sprite.
std::map<int, int> cellCounts(const KitRecorder& r, int sprite) {
    // A cell that was never drawn gets no key. Comparing the whole map therefore also proves that
    // no other cell of the sprite was used.
    std::map<int, int> counts;
    for (const Draw& d : r.of("cell", sprite)) ++counts[d.cell];
    return counts;
}

// The corners take 16 pixels at each end, which leaves 100 - 32 = 68 by 70 - 32 = 38 inside. The
// fill starts one cell in from the box, at 10 + 16 = 26 and 20 + 16 = 36. Five edge pieces span 80
// pixels, more than the 68 needed, because the count is rounded up to whole cells.
TEST_F(InterfaceKitTest, ABoxCoversItsEdgesWithWholeCellsAndFillsItsInside) {
    pushViewport(10, 20, 100, 70, 10, 20);
    paintBox(6, 0x123456);
    popViewport();
    // 100 x 70 with 16 x 16 cells: ceil(38 / 16) = 3 rows of sides, ceil(68 / 16) = 5 edge pieces.
    EXPECT_EQ(cellCounts(*rec, 6), (std::map<int, int>{{0, 1}, {1, 5}, {2, 1}, {3, 3}, {4, 3}, {5, 1}, {6, 5}, {7, 1}}));
    auto fills = rec->of("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(std::vector<int>({fills[0].x, fills[0].y, fills[0].w, fills[0].h, fills[0].colour}),
              std::vector<int>({26, 36, 68, 38, 0x123456}));
    for (const Draw& d : rec->of("cell", 6)) {
        // The last corner lies one cell back from the far edges: 100 - 16 = 84 and 70 - 16 = 54,
        // plus the box position. The map above has already shown that this cell is drawn exactly
        // once.
        if (d.cell == 7) { EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(10 + 84, 20 + 54)); }
    }
}

// A height of 30 is less than the two corner rows of 32, so the room for sides is -2 and must give
// no rows rather than a negative count. The corners are drawn all the same.
TEST_F(InterfaceKitTest, ANegativeColourLeavesTheInsideAndALowBoxHasNoSides) {
    pushViewport(0, 0, 100, 30, 0, 0);
    paintBox(7, -1);
    popViewport();
    EXPECT_TRUE(rec->of("fill").empty());
    auto counts = cellCounts(*rec, 7);
    EXPECT_EQ(counts.count(3), 0u);
    EXPECT_EQ(counts[0], 1);
}

TEST_F(InterfaceKitTest, BarsRepeatTheirMiddleAndTheFrameItsEdges) {
    pushViewport(0, 0, 100, 20, 0, 0);
    paintTitleBar(9);
    EXPECT_EQ(cellCounts(*rec, 9), (std::map<int, int>{{0, 1}, {1, 5}, {2, 1}}));  // ceil(68 / 16)
    rec->draws.clear();
    paintFrameBorder();
    // Corners 16 wide; the bottom pieces 10 above the bottom; inner 68 wide: 5 pieces each.
    auto frame = rec->of("cell", kFrameSprite);
    // Four corners and five pieces each for the top and bottom edges make up the total, which
    // leaves no room for side pieces.
    EXPECT_EQ(frame.size(), 4u + 10u);
    for (const Draw& d : frame) {
        if (d.cell == 5) { EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(84, 10)); }
    }
    popViewport();
}

class ZeroCellKit : public InterfaceKitTest {
    // The base SetUp calls this before it loads the sprites, so the zero size is already in the
    // data the kit reads. Only sprite 11 changes.
    void customise(tools::OutfitSet& set) override {
        set.sprites[11].cellWidth = 0, set.sprites[11].cellHeight = 0;
    }
};

TEST_F(ZeroCellKit, SpritesWithoutACellSizeDrawOnePieceInsteadOfLoopingOrDividing) {
    pushViewport(0, 0, 100, 70, 0, 0);
    paintTitleBar(11);
    // A piece may arrive as a whole image or as a region, so both kinds are added up. The bar's
    // three pieces are its two ends and one middle; the box's eight are four corners and four
    // edges.
    std::size_t bar = rec->of("image", 11).size() + rec->of("cell", 11).size();
    EXPECT_EQ(bar, 3u);
    rec->draws.clear();
    paintBox(11, 0);
    // The side rows collapse into one piece per side, each edge into one piece.
    EXPECT_EQ(rec->of("image", 11).size() + rec->of("cell", 11).size(), 8u);
    popViewport();
}

TEST_F(InterfaceKitTest, ScrollArrowsPickSetCellAndHighlight) {
    struct Case {
        int direction;
        bool highlighted, firstSet;
        int sprite, cell;
    };
    // The directions are single bits, and bits 1, 2, 4 and 8 pick cells 0 to 3. The sprite is 0 or
    // 1 for the first set and 2 or 3 for the other, the odd one being highlighted. Each arrow is
    // placed at 20,15, the middle of the 40 x 30 viewport.
    const Case cases[] = {{1, false, true, 0, 0}, {2, true, true, 1, 1}, {4, false, false, 2, 2}, {8, true, false, 3, 3}};
    pushViewport(0, 0, 40, 30, 0, 0);
    for (const Case& c : cases) {
        rec->draws.clear();
        paintScrollArrow(c.direction, c.highlighted, c.firstSet);
        auto cells = rec->of("cell");
        ASSERT_EQ(cells.size(), 1u) << c.direction;
        EXPECT_EQ(std::make_tuple(cells[0].sprite, cells[0].cell, cells[0].x, cells[0].y),
                  std::make_tuple(c.sprite, c.cell, 20, 15));
    }
    rec->draws.clear();
    // 3 joins two direction bits and so names no single arrow; nothing may be drawn for it.
    paintScrollArrow(3, false, true);
    EXPECT_TRUE(rec->draws.empty());
    popViewport();
}

TEST_F(InterfaceKitTest, TheTitleSlideMovesTheCameraOverTwoSecondsThenReportsItsEnd) {
    int backdrops = 0;
    kitLinks().paintBackdrop.install([&backdrops](std::int32_t type) {
        EXPECT_EQ(type, 5);
        ++backdrops;
    });
    playAreaBottom = 800;
    screenEntryTime = 1000;
    // Far beyond any time used in the table, so that the time-out can't cut these cases short.
    screenTimeout = 0x7FFFFFFF;
    struct Case {
        int t;
        bool reverse;
        int camera, event;
    };
    // Times count from the screen entry at 1000. Forwards the camera stays at 800 up to 250 and
    // reaches 0 at 2000; it then rests, and event 67 comes at 2301 but not yet at 2300. In reverse
    // it runs from 0 to 800.
    const Case cases[] = {{0, false, 800, -1},    {250, false, 800, -1}, {2000, false, 0, -1},   {2300, false, 0, -1},
                          {2301, false, 0, 67},   {0, true, 0, -1},      {2000, true, 800, -1},  {2400, true, 800, 67}};
    for (const Case& c : cases) {
        gameClock->elapsed = 1000 + c.t;
        pendingEvent = kNoEvent;
        updateTitleBounce(c.reverse, 5);
        EXPECT_EQ(menuCameraY, c.camera) << c.t << " " << c.reverse;
        EXPECT_EQ(pendingEvent, c.event) << c.t;
    }
    // Half-way the camera is between its ends, nearer the end on the faster first part.
    gameClock->elapsed = 1000 + 1125;
    updateTitleBounce(false, 5);
    EXPECT_GT(menuCameraY, 0);
    EXPECT_LT(menuCameraY, 400);
    // Eight table cases and the half-way call: each update paints the backdrop once.
    EXPECT_EQ(backdrops, 9);
    // A screen whose time-out comes first stops the slide there.
    screenTimeout = 1000 + 1500;
    gameClock->elapsed = 1000 + 5000;
    updateTitleBounce(false, 5);
    EXPECT_GT(menuCameraY, 0);
}

TEST_F(InterfaceKitTest, ASizeChangeRebuildsThePlayViewAndCentresACameraOnlyInALevel) {
    std::vector<std::string> calls;
    bool begun = false;
    // These callbacks refer to locals of the test body, so they must not run after it returns.
    // They share one list, which lets the final comparison check the order of calls as well as
    // their number.
    gameHooks().gameplay.initDungeonView = [&] { calls.push_back("view"); };
    kitLinks().levelBegun.install([&] { return begun; });
    kitLinks().updateCamera.install([&](std::int32_t x, std::int32_t y, std::int32_t s) {
        calls.push_back("camera " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(s));
    });
    // The object's position reaches the camera unchanged: 0x30000 is 196608 and 0x48000 is 294912.
    // Before the level has begun only the view is rebuilt.
    objectX->data[0] = 0x30000, objectY->data[0] = 0x48000;
    refreshPlayView();
    begun = true;
    refreshPlayView();
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "view", "camera 196608,294912,256"}));
}

}  // namespace
}  // namespace gild::test
