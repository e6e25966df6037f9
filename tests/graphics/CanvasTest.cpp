/*
 * Checks a GameCanvas against a fixture screen: the back buffer's size and format, the Graphics
 * handed out over it, and what a flush puts on the display. The ScreenFixture is built before the
 * canvas, because the canvas is constructed without a size and is expected to report the
 * fixture's. Drawing goes through the Graphics into the back buffer and flushGraphics then
 * presents it, so the frames the screen was told to keep can be compared byte by byte. Two of the
 * flush tests resize the canvas in between, to make buffer and display differ in shape.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "SurfaceFixture.h"
#include "graphics/GameCanvas.h"
#include "graphics/Graphics.h"

namespace gild {
namespace {

using test::ScreenFixture;

class SizeRecordingCanvas : public GameCanvas {
public:
    // The base call comes first, so that getGraphics() below already yields the Graphics for the
    // new size. The 7 is an arbitrary marker: the resize test expects resize() to hand back this
    // return value.
    std::int32_t sizeChanged(std::int32_t width, std::int32_t height) override {
        GameCanvas::sizeChanged(width, height);
        sizes.emplace_back(width, height);
        // What the game does: take the new Graphics here.
        seenGraphics = getGraphics();
        return 7;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
    Ref<Graphics> seenGraphics;
};

TEST(CanvasTest, BackBufferFollowsTheDisplayDepth) {
    const struct {
        int depth;
        // The whole buffer in bytes: 480 * 800 * 2 = 768000 at depth 16, and 480 * 800 * 4 =
        // 1536000 at depth 24, so a 24-bit pixel takes four bytes, not three.
        std::int32_t bytes;
    } cases[] = {{16, 768000}, {24, 1536000}};
    for (const auto& c : cases) {
        ScreenFixture fixture(480, 800, c.depth);
        Ref<GameCanvas> canvas = new GameCanvas();
        EXPECT_EQ(canvas->getWidth(), 480);
        EXPECT_EQ(canvas->getHeight(), 800);
        EXPECT_EQ(canvas->backBufferBytes(), c.bytes) << c.depth;
        const auto* bytes = static_cast<const std::uint8_t*>(canvas->backBuffer());
        EXPECT_TRUE(std::all_of(bytes, bytes + c.bytes, [](std::uint8_t b) { return b == 0; }));
        Ref<Graphics> g = canvas->getGraphics();
        EXPECT_EQ(g->format(), fixture.surface().depth);
        EXPECT_TRUE(g->isPacked());
        EXPECT_EQ(g->getBufferWidth(), 480);
        EXPECT_EQ(g->getBufferHeight(), 800);
    }
}

TEST(CanvasTest, NoBackBufferOnAnotherDepthAndNothingIsDrawn) {
    // The last argument turns the requested 16 bits into a surface of depth 8, which the assertion
    // below confirms before anything relies on it.
    ScreenFixture fixture(8, 8, 16, {0, 0, 8, 0, 0});
    ASSERT_EQ(fixture.surface().depth, 8);
    Ref<GameCanvas> canvas = new GameCanvas();
    EXPECT_EQ(canvas->backBuffer(), nullptr);
    Ref<Graphics> g = canvas->getGraphics();
    // With no buffer behind it the Graphics must still accept calls, and the flush must still
    // report success.
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 8, 8);
    g->drawStringLiteral(u"Hi", 0, 0, 0);
    EXPECT_EQ(canvas->flushGraphics(), ce::DD_OK);
}

TEST(CanvasTest, OneGraphicsUntilTheSizeChanges) {
    ScreenFixture fixture(40, 30, 16);
    Ref<SizeRecordingCanvas> canvas = new SizeRecordingCanvas();
    Ref<Graphics> first = canvas->getGraphics();
    // The offset is a marker on the object: reading 3 back through the second reference shows that
    // the state is shared and not reset by getGraphics().
    first->translate(3, 4);
    Ref<Graphics> again = canvas->getGraphics();
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(again->getTranslateX(), 3);

    EXPECT_EQ(canvas->resize(30, 40), 7);
    EXPECT_EQ(canvas->getWidth(), 30);
    EXPECT_EQ(canvas->getHeight(), 40);
    ASSERT_EQ(canvas->sizes.size(), 1u);
    EXPECT_EQ(canvas->sizes[0], std::make_pair(30, 40));
    Ref<Graphics> after = canvas->getGraphics();
    EXPECT_NE(after.get(), first.get());
    // The Graphics taken inside sizeChanged is the one handed out afterwards, so a subclass may
    // keep it. Its offset is back at 0, not the 3 set on the old one.
    EXPECT_EQ(after.get(), canvas->seenGraphics.get());
    EXPECT_EQ(after->getBufferWidth(), 30);
    EXPECT_EQ(after->getTranslateX(), 0);
    EXPECT_EQ(canvas->backBufferBytes(), 30 * 40 * 2);

    // The old Graphics still draws safely into the buffer it was made over.
    first->setColor(0xFFFFFF);
    first->fillRect(0, 0, 40, 30);
}

TEST(CanvasTest, FlushPresentsTheWholeBackBufferWhateverTheRectangle) {
    ScreenFixture fixture(16, 12, 16);
    fixture.screen().keepFrames(2);
    Ref<GameCanvas> canvas = new GameCanvas();
    Ref<Graphics> g = canvas->getGraphics();
    g->setColor(0x00FF00);
    g->fillRect(2, 3, 5, 4);

    EXPECT_EQ(canvas->flushGraphics(), ce::DD_OK);
    // A rectangle that starts at (10, 10) and runs past the 16 x 12 screen must give the same
    // frame as the flush without arguments.
    EXPECT_EQ(canvas->flushGraphics(10, 10, 16, 12), ce::DD_OK);
    const auto& frames = fixture.screen().keptFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].pixels, frames[1].pixels);

    std::vector<std::uint8_t> expected(static_cast<const std::uint8_t*>(canvas->backBuffer()),
                                       static_cast<const std::uint8_t*>(canvas->backBuffer()) + 16 * 12 * 2);
    // At 16 bits the first pixel is two bytes. The frame is expected to hold 0 there whatever the
    // back buffer has, so the expectation is adjusted before the comparison.
    expected[0] = expected[1] = 0;  // the marked corner
    EXPECT_EQ(frames[0].pixels, expected);
    std::uint16_t green;
    // Pixel (2, 3) is the top left of the filled rectangle: (3 * 16 + 2) * 2 = byte 100. Pure
    // green in 5-6-5 is 0x07E0.
    std::memcpy(&green, frames[0].pixels.data() + (3 * 16 + 2) * 2, 2);
    EXPECT_EQ(green, 0x07E0);
}

TEST(CanvasTest, FlushAfterResizeToAnotherWidthShowsOnlyTheCorner) {
    ScreenFixture fixture(16, 12, 24);
    fixture.screen().keepFrames(2);
    Ref<GameCanvas> canvas = new GameCanvas();
    canvas->getGraphics()->setColor(0xFFFFFF);
    canvas->getGraphics()->fillRect(0, 0, 16, 12);
    canvas->flushGraphics();
    // 12 x 16 has the same 192 pixels as 16 x 12, so a byte count could not tell the two apart;
    // the differing width has to.
    canvas->resize(12, 16);
    canvas->flushGraphics();
    const auto& frames = fixture.screen().keptFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The surface keeps the previous frame but for its corner.
    EXPECT_EQ(frames[1].pixels, frames[0].pixels);
}

// A rectangle taller than the back buffer presents only the rows the buffer has.
TEST(CanvasTest, FlushNeverReadsPastTheBackBuffer) {
    ScreenFixture fixture(16, 12, 16);
    fixture.screen().keepFrames(4);
    Ref<GameCanvas> canvas = new GameCanvas();
    canvas->getGraphics()->setColor(0xFFFFFF);
    canvas->getGraphics()->fillRect(0, 0, 16, 12);
    canvas->flushGraphics();
    canvas->resize(16, 6);
    // The width still matches the display, so rows are presented, but the buffer now has 6 of
    // them. The last height also overflows 32 bits once multiplied by the row size.
    for (const auto& size : {std::make_pair(16, 12), std::make_pair(16, 1000000), std::make_pair(16, INT32_MAX)}) {
        EXPECT_EQ(canvas->flushGraphics(0, 0, size.first, size.second), ce::DD_OK);
    }
    const auto& frames = fixture.screen().keptFrames();
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t f = 1; f < frames.size(); ++f) {
        std::vector<std::uint8_t> expected = frames[0].pixels;
        // Rows 0 to 5 turn blank while rows 6 to 11 keep the white of the first frame. The fill
        // starts at byte 2 to leave the corner pixel as the first frame has it.
        std::fill(expected.begin() + 2, expected.begin() + 16 * 6 * 2, 0);  // the new, blank rows
        EXPECT_EQ(frames[f].pixels, expected) << f;
    }
}

}  // namespace
}  // namespace gild
