#include "game/frame/MenuWidgets.h"
#include "tests/game/GameRig.h"

namespace gild::test {
namespace {

// The back buffer's RGB565 pixel, and a colour as the buffer keeps it.
std::uint16_t rgb565(std::uint32_t rgb) {
    return static_cast<std::uint16_t>((((rgb >> 16) & 0xFF) >> 3) << 11 | (((rgb >> 8) & 0xFF) >> 2) << 5 | ((rgb & 0xFF) >> 3));
}

class MenuWidgetsTest : public GameHarness {
protected:
    // Screen 107 is painted in every frame by the given painter.
    void startPainting(std::function<void()> painter) {
        FlowSource flow = demoFlow();
        flow.screens[107] = "0 1|255<<8 0";
        flow.transitions += "row 107|7<<16 35<<16\nrow 35|48<<16 124<<16\n";
        registerPainter(107, std::move(painter));
        start(flow);
        frame();
    }
    std::uint16_t pixel(int x, int y) const {
        const auto* buffer = static_cast<const std::uint16_t*>(gameScreen->backBuffer());
        return buffer[y * gameScreen->getWidth() + x];
    }
    void tap(int x, int y) {
        press(x, y);
        frame();
        release(x, y);
        frame();
        frame();
    }
};

TEST_F(MenuWidgetsTest, TheLoadingBarHighlightsOneEighthMorePerStep) {
    std::int32_t step = 0;
    startPainting([&] { drawLoadingBar(nullptr, step); });
    // The bar is 396 x 26 at (42, 350); row 12 is inside the button body.
    EXPECT_EQ(pixel(42 + 20, 362), rgb565(0x0071B2)) << "step 0: the first eighth";
    EXPECT_EQ(pixel(42 + 60, 362), rgb565(0x9FE5FF));
    step = 7;
    frame();
    EXPECT_EQ(pixel(42 + 380, 362), rgb565(0x0071B2)) << "step 7: the whole bar";
}

TEST_F(MenuWidgetsTest, ADownArrowGlyphHasItsTipAtTheBottom) {
    startPainting([] { drawArrowGlyph(LayoutPair::at(100, 100, 14, 8), true, false); });
    EXPECT_EQ(pixel(107, 107), rgb565(0x219AD9)) << "the one-pixel tip";
    EXPECT_NE(pixel(106, 107), rgb565(0x219AD9));
    EXPECT_EQ(pixel(100, 100), rgb565(0x219AD9)) << "the widest row, at the top";
    EXPECT_EQ(pixel(107, 100), rgb565(0x0071B2));
}

TEST_F(MenuWidgetsTest, AHeldArrowButtonRepeatsEveryHalfSecondOfGameTime) {
    int activations = 0;
    startPainting([&] {
        LayoutPair button = LayoutPair::at(222, 138, 38, 26);
        if (drawArrowButton(button, LayoutPair::at(234, 144, 14, 8), 0, true)) ++activations;
    });
    frames(10);  // the game clock is past 500 ms
    press(230, 145);
    frames(20);  // 1.22 s held
    EXPECT_EQ(activations, 3) << "at the press, after more than 500 ms and after more than 1000 ms";
    release(230, 145);
    frames(2);
    EXPECT_EQ(activations, 3);
}

TEST_F(MenuWidgetsTest, ASoftKeyActivatesOnlyWhenReleasedOnIt) {
    int activations = 0;
    startPainting([&] {
        if (drawSoftKeys(true, String::fromLiteral(u"Go"), nullptr, false, false)) ++activations;
    });
    // 134 x 46 at (8, 748).
    press(10, 750);
    frame();
    drag(300, 750);
    frame();
    release(300, 750);
    frames(2);
    EXPECT_EQ(activations, 0) << "dragged off and released outside";
    press(10, 750);
    frame();
    drag(300, 750);
    frame();
    drag(141, 793);
    frame();
    release(141, 793);
    frames(2);
    EXPECT_EQ(activations, 1) << "dragged back in before the release; the far edges count as inside";
}

TEST_F(MenuWidgetsTest, TheLanguageListSelectsOnTheFirstTapAndConfirmsOnTheSecond) {
    FlowSource flow = demoFlow();
    flow.elementSlots[49] = 1;
    flow.transitions += "row 107|7<<16 35<<16\nrow 35|48<<16 124<<16\n";
    start(flow);
    handleScreenEvent(7);
    ASSERT_EQ(currentScreen, 35);
    frame();
    // Five rows of 46 + 4 centred on the screen: row i at y = 277 + 50 i.
    tap(100, 277 + 2 * 50 + 20);
    EXPECT_EQ(game.language, 2);
    EXPECT_EQ(currentScreen, 35);
    // Pressed on row 1, released on row 3: the selection only follows the pointer.
    press(100, 277 + 50 + 20);
    frame();
    drag(100, 277 + 3 * 50 + 20);
    frame();
    release(100, 277 + 3 * 50 + 20);
    frames(2);
    EXPECT_EQ(game.language, 3);
    EXPECT_EQ(currentScreen, 35);
    // The selected row tapped again: the left soft key's element.
    tap(100, 277 + 3 * 50 + 20);
    EXPECT_EQ(currentScreen, 124);
}

}  // namespace
}  // namespace gild::test
