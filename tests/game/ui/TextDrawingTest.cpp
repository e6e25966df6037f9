// Text with font slots: bitmap-font advances, overlap, gaps and missing glyphs; system-font widths,
// spacing and anchors; the viewport's anchored text.

#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "game/ui/TextDrawing.h"
#include "graphics/Font.h"

namespace gild::test {
namespace {

StringRef u(const char16_t* s) { return String::fromLiteral(s); }

// Asks the platform's font directly, so the expected widths follow whatever font the machine
// supplies instead of fixed numbers.
std::int32_t systemWidth(const std::u16string& s) {
    return Font::measure(s.data(), static_cast<std::int32_t>(s.size()));
}

class TextDrawingTest : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        loadAbcFont();
    }
    // The x of each glyph cell drawn, in order.
    static std::vector<std::int32_t> glyphXs(const RecordingGraphics& g) {
        std::vector<std::int32_t> xs;
        for (const auto& call : g.calls)
            if (call.what == "region") xs.push_back(call.x);
        return xs;
    }
};

// Glyphs are 8 wide and overlap by 1. So b starts at 8 - 1 = 7 and ends its advance at 14, the
// space moves on by 5 to 19, and c, being last, keeps its full 8: 19 + 8 = 27. Drawing and both
// ways of measuring must agree on this.
TEST_F(TextDrawingTest, BitmapAdvancesGiveBackTheOverlapAfterEveryGlyphButTheLast) {
    auto g = recorder();
    EXPECT_EQ(drawTextRange(0, g, u(u"ab c"), 0, 4, 0, 0, 20), 27);
    EXPECT_EQ(glyphXs(*g), (std::vector<std::int32_t>{0, 7, 19}));
    EXPECT_EQ(bitmapTextWidth(0, u(u"ab c"), 0, 4), 27);
    EXPECT_EQ(textWidth(0, u(u"ab c")), 27);
}

TEST_F(TextDrawingTest, MeasuringSkipsMarkupAndBreakHints) {
    const std::int32_t plain = textWidth(0, u(u"ab c"));
    for (const char16_t* marked : {u"{h}ab c", u"a\u00ADb c", u"ab\u200B c", u"{c}{t}ab c"})
        EXPECT_EQ(textWidth(0, u(marked)), plain) << std::u16string(marked).size();
    // A glyph is only the last when nothing follows it in the range, markup included: a closing
    // "|" or an open group leaves the overlap taken off.
    EXPECT_EQ(textWidth(0, u(u"{h}ab c|")), plain - 1);
    // An unclosed group hides everything up to the end, so the c in it is not measured and only a
    // and b count, 14 in all.
    EXPECT_EQ(textWidth(0, u(u"ab{unclosed c")), 8 - 1 + 8 - 1);
}

TEST_F(TextDrawingTest, MissingGlyphsShowAsRedBoxes) {
    auto g = recorder();
    // '!' lies on a page the map lacks: a red box, then the default width plus the space width.
    EXPECT_EQ(drawTextRange(0, g, u(u"!a"), 0, 2, 5, 0, 20), 12 + 8);
    ASSERT_GE(g->calls.size(), 2u);
    EXPECT_EQ(g->calls[0].what, "fill");
    // The box starts at the pen, is as wide as the default width 8 and as high as the font.
    EXPECT_EQ(std::vector<int>({g->calls[0].x, g->calls[0].w, g->calls[0].h}), std::vector<int>({5, 8, 10}));
    // The a starts at 5 + 12 = 17, because drawing takes no overlap off after a missing glyph.
    EXPECT_EQ(glyphXs(*g), (std::vector<std::int32_t>{17}));
    // Measuring takes the overlap off the missing glyph too.
    EXPECT_EQ(textWidth(0, u(u"!a")), 12 - 1 + 8);
    EXPECT_TRUE(hasMissingGlyph(u(u"ab!"), 0, 3, 0));
    // Groups, the bar and both break hints are never drawn, so having no glyph for them is not a
    // miss. The range of 8 takes in the whole string.
    EXPECT_FALSE(hasMissingGlyph(u(u"{a}|\u00AD\u200Bab"), 0, 8, 0));
    EXPECT_FALSE(hasMissingGlyph(u(u"ab!"), 0, 2, 0));
}

TEST_F(TextDrawingTest, BitmapAnchorsPlaceTheCells) {
    struct Case {
        std::int32_t anchor;
        std::int32_t firstX, y;
    };
    // "ab" is 8 - 1 + 8 = 15 wide; the font is 10 high.
    const Case cases[] = {{20, 100, 50}, {8 | 16, 85, 50}, {1 | 16, 93, 50}, {4 | 32, 100, 40}, {4 | 2, 100, 45},
                          {4 | 64, 100, 40}};
    // Right gives 100 - 15 = 85, and centre gives 100 - 7 = 93 since half of 15 is rounded down.
    // The baseline anchor 64 matches bottom because this font's baseline equals its height of 10.
    for (const Case& c : cases) {
        auto g = recorder();
        drawTextRange(0, g, u(u"ab"), 0, 2, 100, 50, c.anchor);
        ASSERT_EQ(g->calls.size(), 2u) << c.anchor;
        EXPECT_EQ(g->calls[0].x, c.firstX) << c.anchor;
        EXPECT_EQ(g->calls[0].y, c.y) << c.anchor;
    }
    EXPECT_EQ(fontHeight(0), 10);
    EXPECT_EQ(fontBaseline(0), 10);
}

TEST_F(TextDrawingTest, SystemWidthLeavesOutLeadingGroupsAndATrailingSpace) {
    struct Case {
        const char16_t* text;
        std::u16string measured;
    };
    // Only groups at the start are left out; one in the middle is measured as ordinary characters.
    // A leading space counts while a trailing one does not, so a lone space has width 0.
    const Case cases[] = {
        {u" x ", u" x"}, {u"{h}{c}Title", u"Title"}, {u"a{t}b", u"a{t}b"}, {u"{h}", u""}, {u" ", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textWidth(1, u(c.text)), c.measured.empty() ? 0 : systemWidth(c.measured)) << c.measured.size();
}

TEST_F(TextDrawingTest, SystemSpacingDrawsEveryCharacterWhereTheAnchorSays) {
    tools::FontSet fonts = abcFont();
    fonts.slots.push_back({tools::systemFontDescriptor(0x123456, 0, 2, 3), {}});  // slot 2: spacing 2
    loadFontFile(fonts);
    const std::int32_t wa = systemWidth(u"a"), wb = systemWidth(u"b"), wc = systemWidth(u"c");
    // Three characters have two gaps of 2 between them; none follows the last.
    const std::int32_t total = wa + wb + wc + 4;
    // Measuring takes the string as a whole, while drawing adds up single characters, so the two
    // expectations are worked out separately.
    EXPECT_EQ(textWidth(2, u(u"abc")), systemWidth(u"abc") + 4);
    for (std::int32_t anchor : {20, 8 | 16, 1 | 16}) {
        auto g = recorder();
        EXPECT_EQ(drawTextRange(2, g, u(u"abc"), 0, 3, 100, 10, anchor), total);
        ASSERT_EQ(g->calls.size(), 3u);
        std::int32_t left = anchor & 8 ? 100 - total : anchor & 1 ? 100 - (total >> 1) : 100;
        EXPECT_EQ(g->calls[0].text, u"a");
        EXPECT_EQ(g->calls[0].x, left);
        EXPECT_EQ(g->calls[1].x, left + wa + 2);
        EXPECT_EQ(g->calls[2].x, left + wa + wb + 4);
        for (const auto& call : g->calls) {
            EXPECT_EQ(call.y, 13);  // baseline offset 3
            // Each character gets its own x, which already includes the anchor. With a right or
            // centre bit left in, every character would be moved again by its own width.
            EXPECT_EQ(call.anchor & (1 | 8), 0);
        }
    }
}

TEST_F(TextDrawingTest, SystemVerticalCentreBecomesTopHalfAFontHigher) {
    auto g = recorder();
    drawTextRange(1, g, u(u"abc"), 0, 3, 10, 100, 1 | 2);
    ASSERT_EQ(g->calls.size(), 1u);
    EXPECT_EQ(g->calls[0].y, 100 - fontHeight(1) / 2);
    // Without spacing the text goes out in one call, so the horizontal centre bit can stay and
    // only the vertical part is replaced by top.
    EXPECT_EQ(g->calls[0].anchor, 1 | 16);
    EXPECT_EQ(g->calls[0].text, u"abc");
    EXPECT_EQ(fontHeight(1), Font::textMetrics().tmHeight);
}

TEST_F(TextDrawingTest, EmptyTextsAndSlotsWithoutDescriptorDrawNothing) {
    auto g = recorder();
    // drawText takes no graphics argument and draws to the global frameGraphics, so the recorder
    // has to be installed there for the last check to see anything.
    frameGraphics = Ref<Graphics>(g);
    EXPECT_EQ(drawText(0, nullptr, 0, 0, 20), 0);
    EXPECT_EQ(drawText(0, u(u""), 0, 0, 20), 0);
    EXPECT_EQ(drawText(8, u(u"abc"), 0, 0, 20), 0);
    // A bad range is refused as a whole rather than clipped: the c that lies inside it is not
    // drawn either.
    EXPECT_EQ(drawTextRange(0, g, u(u"abc"), 2, 5, 0, 0, 20), 0);  // range past the text
    EXPECT_EQ(textWidth(0, nullptr), 0);
    EXPECT_EQ(textRangeWidth(1, u(u"abc"), -1, 2), 0);
    EXPECT_EQ(fontHeight(8), 0);
    EXPECT_TRUE(g->calls.empty());
    // The global reference would otherwise keep this recorder alive for later tests.
    frameGraphics.ref().clear();
}

TEST_F(TextDrawingTest, AnchoredTextSitsAtTheViewportsEdges) {
    auto g = recorder();
    layoutWidth = 200, layoutHeight = 100;
    beginPaint(Ref<Graphics>(g));
    pushViewport(10, 10, 50, 30, 10, 10);
    EXPECT_EQ(drawTextAnchored(0, u(u"ab"), 8 | 32), 15);
    EXPECT_EQ(drawTextAnchored(0, nullptr, 8 | 32), 0);
    popViewport();
    endPaint();
    ASSERT_EQ(g->calls.size(), 2u);
    // Positions count from the viewport's own corner, so right is its width, 50 - 15 = 35, and
    // bottom its height, 30 - 10 = 20. The viewport's offset of 10 does not show in the recorded
    // numbers.
    EXPECT_EQ(g->calls[0].x, 50 - 15);
    EXPECT_EQ(g->calls[0].y, 30 - 10);
    layoutWidth = 480, layoutHeight = 800;
}

}  // namespace
}  // namespace gild::test
