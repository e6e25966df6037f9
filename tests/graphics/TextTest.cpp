/*
 * Draws text through Graphics into pixel buffers held in memory and checks the pixels that come
 * out. TextCanvas owns a 16-bit buffer and the Graphics that points into it, so a test draws
 * through g and reads the result back as an image, a box around the ink or the state of the
 * guards. Several tests draw the same text twice, once plainly and once by the path under test,
 * and expect equal images, so they need no stored pictures of the glyphs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "runtime/String.h"

namespace gild {
namespace {

StringRef text(const char16_t* s) { return String::fromLiteral(s); }

// A 16-bit packed canvas with guard pixels before and after it.
class TextCanvas {
public:
    static constexpr int kGuard = 64;
    // Differs from both 0, the background, and 0xFFFF, packed white, so a stray write of either
    // shows up in the guards.
    static constexpr std::uint16_t kGuardValue = 0xBEEF;

    // The format must be one with 16-bit pixels, because the store has one 16-bit unit for each
    // pixel.
    TextCanvas(int width, int height, int format = 16)
        : width_(width), height_(height), store_(static_cast<std::size_t>(width) * height + 2 * kGuard, kGuardValue) {
        // The whole store starts as guard values and only the middle is cleared: a 60 by 30 canvas
        // has 64 + 1800 + 64 units.
        std::fill(pixels(), pixels() + width * height, 0);
        // g is declared before store_, so it is set here in the body; in the initialiser list it
        // would take its pointer from a vector not yet built.
        g = new Graphics(pixels(), width, height, format, true, nullptr);
    }

    std::uint16_t* pixels() { return store_.data() + kGuard; }
    std::uint16_t at(int x, int y) { return pixels()[y * width_ + x]; }
    std::vector<std::uint16_t> image() { return {pixels(), pixels() + width_ * height_}; }
    bool guardsIntact() const {
        return std::all_of(store_.begin(), store_.begin() + kGuard, [](auto v) { return v == kGuardValue; }) &&
               std::all_of(store_.end() - kGuard, store_.end(), [](auto v) { return v == kGuardValue; });
    }
    // Columns and rows with any set pixel: {minX, minY, maxX, maxY}, or -1s when empty.
    std::array<int, 4> inkBox() {
        std::array<int, 4> box{-1, -1, -1, -1};
        // Rows go from top to bottom, so the first hit fixes minY and the latest one is maxY,
        // while x has to be compared at each hit.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (at(x, y) != 0) {
                    if (box[0] < 0 || x < box[0]) box[0] = x;
                    if (box[1] < 0) box[1] = y;
                    box[2] = std::max(box[2], x);
                    box[3] = y;
                }
        return box;
    }

    Ref<Graphics> g;

private:
    int width_;
    int height_;
    std::vector<std::uint16_t> store_;
};

int widthOf(const char16_t* s) { return Font::getDefaultFont()->substringWidth(text(s), 0, text(s)->length()); }

TEST(TextTest, WhiteTextStoresFullWhiteInside16BitPixels) {
    TextCanvas canvas(120, 40);
    canvas.g->setColor(0xFFFFFF);
    canvas.g->drawString(text(u"Hg"), 5, 5, 0);
    std::vector<std::uint16_t> image = canvas.image();
    EXPECT_GT(std::count(image.begin(), image.end(), 0xFFFF), 20);
    // Glyph edges are not blended: a pixel is either untouched or the full colour.
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](auto v) { return v == 0 || v == 0xFFFF; }));
    // The ink stays inside the text's cell.
    auto box = canvas.inkBox();
    EXPECT_GE(box[0], 5);
    // The bound is exclusive, since a cell of width w that starts at 5 ends at column 5 + w - 1.
    EXPECT_LT(box[2], 5 + widthOf(u"Hg"));
    EXPECT_GE(box[1], 5);
    EXPECT_LT(box[3], 5 + Font::textMetrics().tmHeight);
}

TEST(TextTest, AnchorsMoveTheCellByItsSize) {
    const int w = widthOf(u"Vault");
    const int h = Font::textMetrics().tmHeight;
    const struct {
        std::int32_t anchor;
        // The shift from the anchor point to the cell's top left corner. Halves round down, so a
        // width of 35 centred moves left by 17.
        int dx, dy;
    } cases[] = {
        {0, 0, 0},          {4 | 16, 0, 0},       {64, 0, 0},           {8 | 16, -w, 0},
        {1 | 16, -(w >> 1), 0}, {32, 0, -h},      {2, 0, -(h >> 1)},    {8 | 32, -w, -h},
        {1 | 2, -(w >> 1), -(h >> 1)},
    };
    for (const auto& c : cases) {
        TextCanvas expected(200, 100), got(200, 100);
        expected.g->setColor(0xFFFFFF);
        got.g->setColor(0xFFFFFF);
        expected.g->drawString(text(u"Vault"), 100 + c.dx, 50 + c.dy, 0);
        // The translation adds to the drawing position: 60 + 40 and 20 + 30 give the same point
        // (100, 50) that the expected image starts from.
        got.g->translate(60, 20);
        got.g->drawString(text(u"Vault"), 40, 30, c.anchor);
        EXPECT_EQ(got.image(), expected.image()) << "anchor " << c.anchor;
    }
}

TEST(TextTest, NothingIsDrawnForEmptyTextOrTheKeyColourOrDrawChar) {
    TextCanvas canvas(80, 40);
    canvas.g->setColor(0xFFFFFF);
    canvas.g->drawString(text(u""), 5, 5, 0);
    canvas.g->drawString(nullptr, 5, 5, 0);
    canvas.g->drawChar(u'W', 5, 5, 0);
    canvas.g->drawSubstring(text(u"abc"), 1, 0, 5, 5, 0);
    // This colour would pack to 0xF81F, which is not 0, so inkBox would see the text if it were
    // drawn.
    canvas.g->setColor(0xFF00FF);
    canvas.g->drawString(text(u"WWW"), 5, 5, 0);
    // All the calls above share one canvas, so a single pixel from any of them fails this check.
    EXPECT_EQ(canvas.inkBox()[0], -1);
}

TEST(TextTest, TextIsCutAtTheClipAndNeverLeavesTheBuffer) {
    TextCanvas full(60, 30), clipped(60, 30), edges(60, 30);
    for (TextCanvas* c : {&full, &clipped, &edges}) c->g->setColor(0xFFFFFF);
    full.g->drawString(text(u"MWM"), 10, 2, 0);
    // The text starts at x = 10, so a clip that ends before column 20 cuts through it instead of
    // missing it.
    clipped.g->setClip(0, 0, 20, 30);
    clipped.g->drawString(text(u"MWM"), 10, 2, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) EXPECT_EQ(clipped.at(x, y), x < 20 ? full.at(x, y) : 0) << x << "," << y;

    // Text hanging over every edge of the buffer.
    for (auto [x, y] : {std::pair{-15, -10}, {50, 20}, {-30, 25}, {55, -20}, {1 << 30, 0}, {-(1 << 30), -(1 << 30)}})
        edges.g->drawString(text(u"Gildmoor"), x, y, 0);
    // The 64 guard units are more than one row of 60 pixels, so a write one row too high or too
    // low lands in them.
    EXPECT_TRUE(edges.guardsIntact());
}

TEST(TextTest, SubstringRangesAreCutToTheText) {
    TextCanvas expected(160, 40);
    expected.g->setColor(0xFFFFFF);
    expected.g->drawString(text(u"cdef"), 10, 5, 0);
    for (auto [offset, length] : {std::pair{2, 4}, {2, 100}}) {
        TextCanvas got(160, 40);
        got.g->setColor(0xFFFFFF);
        got.g->drawSubstring(text(u"abcdef"), offset, length, 10, 5, 0);
        EXPECT_EQ(got.image(), expected.image()) << offset << "," << length;
    }
    TextCanvas before(160, 40);
    before.g->setColor(0xFFFFFF);
    // A negative offset becomes 0 and the length stays 2, giving "ab"; the length is not shortened
    // by the three places before the text.
    before.g->drawSubstring(text(u"abcdef"), -3, 2, 10, 5, 0);
    TextCanvas ab(160, 40);
    ab.g->setColor(0xFFFFFF);
    ab.g->drawString(text(u"ab"), 10, 5, 0);
    EXPECT_EQ(before.image(), ab.image());
    TextCanvas after(160, 40);
    after.g->drawSubstring(text(u"abcdef"), 9, 2, 10, 5, 0);
    EXPECT_EQ(after.inkBox()[0], -1);
}

TEST(TextTest, AnEmptyFontDrawsWithTheSystemFont) {
    TextCanvas withDefault(120, 40), withEmpty(120, 40), withOther(120, 40);
    for (TextCanvas* c : {&withDefault, &withEmpty, &withOther}) c->g->setColor(0x00FF00);
    withEmpty.g->setFont(nullptr);
    withOther.g->setFont(Font::construct(32, 1, 16));
    for (TextCanvas* c : {&withDefault, &withEmpty, &withOther}) c->g->drawString(text(u"Keys"), 3, 3, 0);
    EXPECT_NE(withDefault.inkBox()[0], -1);
    EXPECT_EQ(withEmpty.image(), withDefault.image());
    EXPECT_EQ(withOther.image(), withDefault.image());
    // The empty font stays empty even after drawing: the system font is chosen for the drawing and
    // not stored in the Graphics.
    EXPECT_FALSE(withEmpty.g->getFont());
}

TEST(TextTest, TextTakesTheColourInTheTargetFormat) {
    const struct {
        int format;
        std::int32_t rgb;
        // For 0x123456, format 16 keeps 5, 6 and 5 bits (2, 13, 10), format 12 keeps 4 of each (1,
        // 3, 5) and format 18 keeps 6 of each (4, 13, 21).
        std::uint32_t stored;
    } cases[] = {
        {16, 0x123456, 0x11AA}, {12, 0x123456, 0x0135}, {24, 0x123456, 0x123456}, {18, 0x123456, 0x4355},
    };
    for (const auto& c : cases) {
        // Both shapes used below, 40 by 80 and 80 by 40, have 3200 pixels; the 16-bit formats fill
        // only the first half of these words.
        std::vector<std::uint32_t> words(80 * 40, 0);
        Ref<Graphics> g = new Graphics(words.data(), c.format == 12 || c.format == 16 ? 40 : 80,
                                       c.format == 12 || c.format == 16 ? 80 : 40, c.format, true, nullptr);
        g->setColor(c.rgb);
        g->drawString(text(u"W"), 0, 0, 0);
        std::vector<std::uint32_t> values;
        if (c.format == 12 || c.format == 16) {
            auto* narrow = reinterpret_cast<std::uint16_t*>(words.data());
            for (int i = 0; i < 80 * 40; ++i)
                if (narrow[i]) values.push_back(narrow[i]);
        } else {
            for (auto v : words)
                if (v) values.push_back(v);
        }
        // Needed first, because all_of is true for an empty list and would pass if nothing had
        // been drawn.
        ASSERT_FALSE(values.empty()) << c.format;
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [&](auto v) { return v == c.stored; })) << c.format;
    }
}

}  // namespace
}  // namespace gild
