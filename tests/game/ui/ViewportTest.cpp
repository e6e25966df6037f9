// The viewport stack: origins, sizes, clips and the pointer through nested viewports, overflow,
// the drawing wrappers, the translucent fill and the test banner.

#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "host/MIDlet.h"

namespace gild::test {
namespace {

// Paints frames through the shared drawing state and checks what the viewport calls leave behind,
// either on a real 480 by 800 canvas or on a recorder that lists the calls it receives. beginPaint
// sets up a base viewport of the layout's size, pushes nest inside it, and pops have to match them
// before endPaint lets go of the frame's graphics. The viewport, pointer and clock values are
// globals, so the expected numbers depend on the order of the calls.
class ViewportTest : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        layoutWidth = 480, layoutHeight = 800;
    }
    // A fatal assertion can leave a test between beginPaint and endPaint with frameGraphics still
    // set, so it is cleared here before the next test.
    void TearDown() override {
        frameGraphics.ref().clear();
        DrawingFixture::TearDown();
    }
    Canvas canvas{480, 800};
};

TEST_F(ViewportTest, NestedViewportsMoveOriginSizeAndPointer) {
    beginPaint(canvas.g);
    pointerX = 27, pointerY = 36;
    // Both arguments pack two numbers, the first in the high 16 bits: size 100 by 50, position 20,
    // 30.
    pushViewportAt(100 << 16 | 50, 20 << 16 | 30);
    EXPECT_EQ(std::make_pair(viewportWidth, viewportHeight), std::make_pair(100, 50));
    pushViewport(5, 5, 10, 10, 5, 5);
    EXPECT_EQ(viewportWidth, 10);
    EXPECT_EQ(viewportOriginX, 25);
    // The origins add up to 20 + 5 = 25 and 30 + 5 = 35, so the pointer at 27, 36 reads 2, 1.
    EXPECT_EQ(std::make_pair(pointerX, pointerY), std::make_pair(2, 1));
    EXPECT_EQ(canvas.g->getTranslateX(), 25);
    EXPECT_EQ(currentViewport().size, 10 << 16 | 10);
    // The stack keeps the position as pushed, not the accumulated 25, 35.
    EXPECT_EQ(currentViewport().position, 5 << 16 | 5);
    // A layout position inside a nested viewport is placed relative to the unscrolled origin.
    pushViewportAt(4 << 16 | 4, 30 << 16 | 40);
    // 30 and 40, not 55 and 75: the enclosing origin is not added to a layout position.
    EXPECT_EQ(canvas.g->getTranslateX(), 30);
    EXPECT_EQ(canvas.g->getTranslateY(), 40);
    popViewport();
    popViewport();
    popViewport();
    EXPECT_EQ(std::make_pair(viewportWidth, viewportHeight), std::make_pair(480, 800));
    EXPECT_EQ(std::make_pair(viewportOriginX, viewportOriginY), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(pointerX, pointerY), std::make_pair(27, 36));
    EXPECT_EQ(canvas.g->getTranslateX(), 0);
    EXPECT_EQ(currentViewport().size, 480 << 16 | 800);
    EXPECT_EQ(currentViewport().position, 0);
    endPaint();
    EXPECT_FALSE(frameGraphics);
}

TEST_F(ViewportTest, APopRestoresTheParentsWholeRectangleAsClip) {
    beginPaint(canvas.g);
    pushViewport(10, 10, 100, 100, 10, 10);
    canvas.g->clipRect(0, 0, 20, 20);
    pushViewport(5, 5, 50, 50, 5, 5);
    // The parent's clip ends at 20 and the child starts at 5, which leaves 15 of its 50.
    EXPECT_EQ(canvas.g->getClipWidth(), 15);  // the child's clip meets the parent's
    popViewport();
    // The narrowing to 20 by 20 made before the push is lost, so code that needs it after a pop
    // must set it again.
    EXPECT_EQ(canvas.g->getClipX(), 0);
    EXPECT_EQ(canvas.g->getClipWidth(), 100);
    EXPECT_EQ(canvas.g->getClipHeight(), 100);
    popViewport();
    endPaint();
}

TEST_F(ViewportTest, PushesPastElevenAreIgnoredAndTheStackStaysBalanced) {
    beginPaint(canvas.g);
    for (int i = 0; i < 14; ++i) pushViewport(1, 1, 400 - i, 700 - i, 1, 1);
    // The base leaves the top at 2 and each accepted push adds 6, so eleven give 68.
    EXPECT_EQ(viewportTop, 2 + 11 * 6);
    EXPECT_EQ(viewportOriginX, 11);
    EXPECT_EQ(canvas.g->getTranslateX(), 11);
    EXPECT_EQ(viewportWidth, 390);  // the eleventh
    // Refused pushes are still counted and their pops are used up first; otherwise a caller's
    // paired pops would remove accepted viewports.
    for (int i = 0; i < 3; ++i) popViewport();  // the three refused pushes
    EXPECT_EQ(viewportTop, 2 + 11 * 6);
    for (int i = 0; i < 11; ++i) popViewport();
    EXPECT_EQ(viewportTop, 2);
    EXPECT_EQ(canvas.g->getTranslateX(), 0);
    popViewport();  // at the base: nothing
    EXPECT_EQ(viewportTop, 2);
    EXPECT_EQ(viewportWidth, 480);
    EXPECT_EQ(canvas.g->getTranslateX(), 0);
    endPaint();
}

TEST_F(ViewportTest, InsideTestCountsTheFarEdges) {
    beginPaint(canvas.g);
    pushViewport(0, 0, 30, 20, 0, 0);
    // A width of 30 covers pixels 0 to 29, yet x = 30 counts as inside and 31 does not.
    const std::tuple<int, int, bool> cases[] = {{30, 20, true}, {0, 0, true}, {-1, 0, false}, {0, 21, false}, {31, 5, false}};
    for (auto [x, y, inside] : cases) EXPECT_EQ(isInViewport(x, y), inside) << x << "," << y;
    popViewport();
    endPaint();
}

TEST_F(ViewportTest, WrappersSkipEmptyRectanglesAndClearFillsTheViewport) {
    auto g = recorder();
    fillRect(g, 0, 0, 0, 10);
    fillRect(g, 0, 0, 10, -1);
    EXPECT_TRUE(g->calls.empty());
    fillRect(g, 1, 2, 3, 4);
    ASSERT_EQ(g->calls.size(), 1u);
    beginPaint(g);
    pushViewport(10, 10, 30, 20, 10, 10);
    clearViewport(0x123456);
    ASSERT_EQ(g->calls.size(), 2u);
    // The fill starts at 0, not 10, because the graphics is already translated to the viewport.
    EXPECT_EQ(std::make_tuple(g->calls[1].x, g->calls[1].w, g->calls[1].h), std::make_tuple(0, 30, 20));
    EXPECT_EQ(g->getColor(), 0x123456);
    popViewport();
    endPaint();
}

TEST_F(ViewportTest, SaveAndRestoreClip) {
    canvas.g->setClip(3, 4, 50, 60);
    saveClip(canvas.g);
    canvas.g->setClip(0, 0, 1, 1);
    restoreClip(canvas.g);
    EXPECT_EQ(std::make_tuple(canvas.g->getClipX(), canvas.g->getClipY(), canvas.g->getClipWidth(),
                              canvas.g->getClipHeight()),
              std::make_tuple(3, 4, 50, 60));
}

TEST_F(ViewportTest, TranslucentFillKeepsToTheClipAndGrowsItsRow) {
    auto g = recorder();
    g->setClip(-10, 5, 40, 100);
    fillTranslucent(g, 20, 50, 0x80FF0000);
    ASSERT_EQ(g->calls.size(), 1u);
    const auto& call = g->calls[0];
    // The clip spans x -10 to 30 and y 5 to 105; met with the 20 by 50 area, that leaves 20 by 45
    // at 0, 5.
    EXPECT_EQ(std::make_tuple(call.x, call.y, call.w, call.h), std::make_tuple(0, 5, 20, 45));
    EXPECT_EQ(call.sy, 0) << "one row for every line";
    EXPECT_EQ(call.anchor, static_cast<std::int32_t>(0x80FF0000));
    EXPECT_EQ(translucentRow->length, 800);
    Canvas wide(1200, 10);
    fillTranslucent(wide.g, 1000, 10, 0x10000000);
    // The shared row was 800 long, too short for a line of 1000, so it was replaced by a longer
    // one.
    EXPECT_EQ(translucentRow->length, 1000);
    g->setClip(50, 50, 10, 10);
    fillTranslucent(g, 50, 50, 0x10000000);  // the clip lies past the area
    EXPECT_EQ(g->calls.size(), 1u);
    // Blended on a real canvas: half red over black.
    canvas.g->setClip(0, 0, 4, 4);
    fillTranslucent(canvas.g, 10, 10, 0x80FF0000);
    // Alpha 0x80 is 128 of 255, so full red over black gives about 128; the tolerance allows for
    // rounding.
    EXPECT_NEAR(static_cast<int>(canvas.rgb(1, 1) >> 16), 128, 2);
    EXPECT_EQ(canvas.rgb(5, 5), 0u);
}

TEST_F(ViewportTest, TestBannerShowsTheFlagFor2500Milliseconds) {
    auto g = recorder();
    // Paints one frame at the given time and returns the first text drawn, or an empty string when
    // there is none.
    auto frame = [&](std::int32_t now) {
        gameClock->elapsed = now;
        g->calls.clear();
        beginPaint(g);
        endPaint();
        for (const auto& call : g->calls)
            if (call.what == "text") return call.text;
        return std::u16string();
    };
    gameClock->elapsed = 1000;
    toggleTestBanner();
    EXPECT_TRUE(testBannerBuffer);
    EXPECT_EQ(fullRepaintRequested, 1);
    // Reset so that the next check proves the frame itself asks for another repaint while the
    // banner shows.
    fullRepaintRequested = 0;
    EXPECT_EQ(frame(1500), u"TST true");
    EXPECT_EQ(fullRepaintRequested, 1);
    gameClock->elapsed = 2000;
    toggleTestBanner();
    EXPECT_FALSE(testBannerBuffer);
    // The second toggle restarted the time at 2000: 4500 is exactly 2500 later and still shows,
    // 4501 does not.
    EXPECT_EQ(frame(4500), u"TST false");
    EXPECT_EQ(frame(4501), u"");
    EXPECT_EQ(testBannerTime, 0);
    EXPECT_EQ(frame(9000), u"");
}

}  // namespace
}  // namespace gild::test
