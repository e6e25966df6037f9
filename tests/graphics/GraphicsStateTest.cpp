/*
 * Checks the drawing state, meaning colour, clip and translation, and the span and blend steps
 * that use it. A colour is handled in two stages: setColor() turns it into a pixel value with the
 * format's full alpha, and drawing stores that value whole or, on packed targets, without the
 * alpha. Clips are set and read back relative to the translation but stay fixed in the buffer, so
 * the order of translate() and setClip() matters.
 */
#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "tests/graphics/GraphicsFixture.h"

namespace gild {
namespace {

using test::allTargetKinds;
using test::GuardedBuffer;
using test::kindName;
using test::TargetKind;

TEST(GraphicsState, NewGraphicsCoversTheBuffer) {
    GuardedBuffer buffer(7, 5, {16, true});
    Graphics& g = buffer.g();
    EXPECT_EQ(g.getClipX(), 0);
    EXPECT_EQ(g.getClipY(), 0);
    EXPECT_EQ(g.getClipWidth(), 7);
    EXPECT_EQ(g.getClipHeight(), 5);
    EXPECT_EQ(g.getColor(), 0);
    // No alpha bits are set yet; once setColor() has run, format 16 carries 0x1F in the top byte.
    EXPECT_EQ(g.pixelValue(), 0u);
    EXPECT_TRUE(g.getFont().empty());
    EXPECT_TRUE(g.isInstance(classid::Graphics));
    EXPECT_TRUE(g.isInstance(classid::Object));
    EXPECT_FALSE(g.isInstance(classid::String));
    EXPECT_EQ(castTo<Graphics>(static_cast<Object*>(&g)), &g);
    EXPECT_EQ(buffer.changedCount(), 0);
}

TEST(GraphicsState, ColourConvertsToEachFormatAndIsStoredByTheRule) {
    struct Case {
        TargetKind kind;
        std::int32_t rgb;
        std::uint32_t pixelValue;
        std::uint32_t stored;
    };
    // In format 16 the parts of 0x123456 keep their top 5, 6 and 5 bits: 2, 13 and 10, which pack
    // to 0x11AA. The pixel value adds 0x1F on top, and a packed target stores 0x11AA alone. The
    // last case has bits above the colour, which getColor() must return unchanged.
    const Case cases[] = {
        {{12, true}, 0x123456, 0x0F000135, 0x0135},      {{16, true}, 0x123456, 0x1F0011AA, 0x11AA},
        {{18, true}, 0x123456, 0x3F004355, 0x4355},      {{24, true}, 0x123456, 0xFF123456, 0x123456},
        {{12, false}, 0x123456, 0x0F000135, 0x0F000135}, {{16, false}, 0x123456, 0x1F0011AA, 0x1F0011AA},
        {{18, false}, 0x123456, 0x3F004355, 0x3F004355}, {{24, false}, 0x123456, 0xFF123456, 0xFF123456},
        {{12, true}, 0xFFFFFF, 0x0F000FFF, 0x0FFF},      {{18, true}, 0xFFFFFF, 0x3F03FFFF, 0x3FFFF},
        {{16, true}, 0xFFFFFF, 0x1F00FFFF, 0xFFFF},      {{24, true}, static_cast<std::int32_t>(0xFF123456), 0xFF123456, 0x123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kindName(c.kind) + " " + std::to_string(c.rgb));
        // The background is non-zero and differs from each stored value, so the filled pixel is
        // counted and a cleared neighbour would be too.
        GuardedBuffer buffer(3, 3, c.kind, 0x5A5A5A5A);
        buffer.g().setColor(c.rgb);
        EXPECT_EQ(buffer.g().getColor(), c.rgb);
        EXPECT_EQ(buffer.g().pixelValue(), c.pixelValue);
        buffer.g().fillRect(1, 1, 1, 1);
        EXPECT_EQ(buffer.at(1, 1), c.stored);
        EXPECT_EQ(buffer.changedCount(), 1);
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

TEST(GraphicsState, ComponentsAndColourFromParts) {
    GuardedBuffer buffer(1, 1, {12, true});
    Graphics& g = buffer.g();
    g.setColor(0x123456);
    // Components come from the colour as given, not from the pixel, where format 12 keeps only 1,
    // 3 and 5.
    EXPECT_EQ(g.getRedComponent(), 0x12);
    EXPECT_EQ(g.getGreenComponent(), 0x34);
    EXPECT_EQ(g.getBlueComponent(), 0x56);
    g.setColorRGB(0x1FF, 255, -1);  // each part keeps its low byte
    EXPECT_EQ(g.getColor(), 0xFFFFFF);
    EXPECT_EQ(g.pixelValue(), 0x0F000FFFu);
}

TEST(GraphicsState, UnknownFormat) {
    // Packed: nothing is ever written. With alpha: spans and rectangles store the whole value,
    // the plotters and image operations nothing; setColor keeps the old value.
    GuardedBuffer packed(4, 4, {32, true});
    packed.g().setColor(0xFFFFFF);
    EXPECT_EQ(packed.g().pixelValue(), 0u);
    packed.g().fillRect(0, 0, 4, 4);
    packed.g().drawLine(0, 0, 3, 2);
    EXPECT_EQ(packed.changedCount(), 0);

    GuardedBuffer alpha(4, 4, {32, false});
    alpha.g().fillRect(0, 0, 4, 4);
    EXPECT_EQ(alpha.at(3, 3), 0u);  // pixelValue is still 0
    // A marker: spans store the pixel value here, which is 0, so one that reached (0, 0) would
    // wipe out the 7.
    alpha.set(0, 0, 7);
    alpha.g().drawArc(0, 0, 4, 4, 0, 360);
    alpha.g().fillRoundRect(0, 0, 4, 4, 2, 2);  // its corner spans are spans: they store
    EXPECT_EQ(alpha.at(0, 0), 7u);
    EXPECT_TRUE(packed.guardsIntact() && alpha.guardsIntact());
}

TEST(GraphicsState, ClipAndTranslation) {
    struct Case {
        const char* name;
        void (*apply)(Graphics&);
        std::int32_t x, y, w, h;  // getClip* afterwards
    };
    // A clip is cut to the buffer and kept as computed, even when empty or negative. For the
    // disjoint rectangles the larger left edge is 20 and the smaller right edge 10, so the width
    // is -10. In the last case the moved edges stop at INT32_MAX and are cut to 100; reading them
    // back subtracts the translation, which gives 100 - INT32_MAX.
    const Case cases[] = {
        {"translated clip", [](Graphics& g) { g.translate(10, 20), g.setClip(0, 0, 5, 5); }, 0, 0, 5, 5},
        {"left cut", [](Graphics& g) { g.setClip(-10, 0, 30, 30); }, 0, 0, 20, 30},
        {"left cut, then intersected", [](Graphics& g) { g.setClip(-10, 0, 30, 30), g.clipRect(0, 0, 50, 50); }, 0, 0, 20, 30},
        {"past the right edge", [](Graphics& g) { g.setClip(150, 0, 10, 10); }, 100, 0, 0, 10},
        {"past the bottom", [](Graphics& g) { g.setClip(0, 95, 10, 10); }, 0, 95, 10, 5},
        {"negative width stays", [](Graphics& g) { g.setClip(5, 5, -3, 4); }, 5, 5, -3, 4},
        {"disjoint rectangles", [](Graphics& g) { g.setClip(0, 0, 10, 10), g.clipRect(20, 0, 10, 10); }, 20, 0, -10, 10},
        {"translate moves getClip only", [](Graphics& g) { g.setClip(10, 10, 5, 5), g.translate(3, 4); }, 7, 6, 5, 5},
        {"huge values saturate", [](Graphics& g) { g.translate(INT32_MAX, INT32_MAX), g.setClip(INT32_MAX, 0, INT32_MAX, 1); }, 100 - INT32_MAX, 100 - INT32_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBuffer buffer(100, 100, {16, true});
        c.apply(buffer.g());
        EXPECT_EQ(buffer.g().getClipX(), c.x);
        EXPECT_EQ(buffer.g().getClipY(), c.y);
        EXPECT_EQ(buffer.g().getClipWidth(), c.w);
        EXPECT_EQ(buffer.g().getClipHeight(), c.h);
    }
}

TEST(GraphicsState, TranslatedClipCoversTheMovedPixels) {
    GuardedBuffer buffer(30, 30, {24, true});
    Graphics& g = buffer.g();
    g.setColor(0xFFFFFF);
    g.translate(10, 20);
    g.setClip(0, 0, 5, 5);
    g.fillRect(-100, -100, 1000, 1000);
    EXPECT_EQ(buffer.changedCount(), 25);
    EXPECT_NE(buffer.at(10, 20), 0u);
    EXPECT_NE(buffer.at(14, 24), 0u);
    EXPECT_EQ(buffer.at(15, 24), 0u);
}

TEST(GraphicsState, EmptyClipDrawsNothingEvenAtTheRowEnd) {
    for (const TargetKind& kind : allTargetKinds()) {
        SCOPED_TRACE(kindName(kind));
        GuardedBuffer buffer(100, 4, kind);
        Graphics& g = buffer.g();
        g.setColor(0xFFFFFF);
        // The clip becomes empty at x = 100, one past the last column, where its left and right
        // edges coincide. Checking a pixel against the left edge alone would let column 100
        // through and write outside the row.
        g.setClip(150, 0, 10, 10);
        g.fillRect(0, 0, 200, 4);
        g.drawRect(90, 0, 20, 2);
        g.drawLine(0, 0, 120, 3);
        g.drawLine(99, 0, 100, 3);
        g.drawHLine(0, 200, 1);
        g.drawVLine(100, 0, 3);
        g.fillArc(90, 0, 20, 4, 0, 360);
        g.drawArc(90, 0, 20, 4, 0, 360);
        g.fillTriangle(0, 0, 200, 0, 100, 4);
        g.fillRoundRect(90, 0, 20, 4, 2, 2);
        g.drawRoundRect(90, 0, 20, 3, 2, 2);
        EXPECT_EQ(buffer.changedCount(), 0);
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

TEST(GraphicsState, SpanWriters) {
    GuardedBuffer buffer(8, 3, {16, true});
    Graphics& g = buffer.g();
    g.setColor(0xFFFFFF);
    // Both ends are included and may come in either order: this fills columns 2 to 5, and the
    // vertical call below fills rows 1 and 2 of column 7.
    g.drawHLine(5, 2, 0);
    g.drawHLine(-5, -1, 1);  // wholly left of the clip
    g.drawVLine(7, 2, 1);
    g.drawHLine(-100, 100, 2);
    EXPECT_EQ(buffer.picture(), test::rows({"..####..", ".......#", "########"}));
    EXPECT_TRUE(buffer.guardsIntact());
}

TEST(GraphicsState, SourceOverBlend) {
    struct Case {
        std::int32_t format;
        bool packed;
        std::uint32_t source;
        std::uint32_t destination;
        std::uint32_t expected;
    };
    // The destination is scaled by what the alpha leaves over: black at 16 of 32 over white keeps
    // 31 * 16 / 32 = 15 and 63 * 16 / 32 = 31, which is 0x7BEF. Full alpha has to replace the
    // colour exactly; scaled by 31 of 32, the last case would keep a trace of green.
    const Case cases[] = {
        {16, true, 0x1000FFFF, 0x0000, 0x7BEF},          // white over black, a = 16 of 32
        {16, true, 0x10000000, 0xFFFF, 0x7BEF},          // black over white
        {24, true, 0x80FFFFFF, 0x000000, 0x7F7F7F},
        {24, true, 0x00FFFFFF, 0x123456, 0x123456},      // alpha 0 leaves the target
        {24, true, 0xFF00FF00, 0x123456, 0x00FF00},      // full alpha replaces the colour
        {24, false, 0xFF00FF00, 0x123456, 0xFF00FF00},   // and the whole word on a target with alpha
        {12, false, 0x08000FFF, 0x00000000, 0xFF000777}, // blended pixels read back opaque
        {18, false, 0x20000000, 0x3F03FFFF, 0x3F01F7DF},
        {12, true, 0xFF000FFF, 0x0000, 0x0FFF},          // alpha field is masked: 0xFF reads as 0xF
        {16, true, 0x1F00F800, 0x07E0, 0xF800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.source));
        pixel::Blend blend = pixel::Blend::of(c.format);
        // The template argument is the type of a stored pixel. The narrow branch can pass true
        // outright, as only packed targets are narrow here; format 12 with alpha needs the 32-bit
        // branch to hold 0xFF000777.
        std::uint32_t result = pixel::isNarrow(c.format, c.packed)
                                   ? blend.over<std::uint16_t>(c.source, static_cast<std::uint16_t>(c.destination), true)
                                   : blend.over<std::uint32_t>(c.source, c.destination, c.packed);
        EXPECT_EQ(result, c.expected);
    }
}

}  // namespace
}  // namespace gild
