/*
 * Draws small images, image regions and colour blocks into a guarded buffer and compares the
 * pixels with values worked out apart from the drawing code. numbered() makes sources whose pixels
 * tell where they lie in the image, so a wrong mirror, turn or offset shows as a wrong number.
 * sourceOf() completes that check by mapping a drawn pixel back to its source pixel. The alpha
 * tests use constant words instead and check the arithmetic. Many tests then ask the buffer
 * whether its guards are intact, to catch writes beyond the pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "graphics/Image.h"
#include "tests/graphics/GraphicsFixture.h"

namespace gild {
namespace {

using namespace test;  // the fixture's buffer, target kinds and pictures

// An opaque image whose every pixel is distinct: pixel (x, y) holds 1 + x + 16 * y, which is a
// valid colour in every format; 32-bit words carry `alpha` above it.
Ref<Image> numbered(std::int32_t width, std::int32_t height, std::int32_t format, bool narrow,
                    std::uint32_t alpha = 0) {
    std::size_t count = static_cast<std::size_t>(width) * height;
    void* pixels = std::calloc(count, narrow ? 2 : 4);
    // Rows are 16 apart, so the numbers stay distinct only while the width is at most 16: a 4 x 2
    // image holds 1 to 4 and 17 to 20. Starting at 1 tells pixel (0, 0) from a zero background. A
    // width of 0 makes count 0, so the divisions below are not reached.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t v = static_cast<std::uint32_t>(1 + i % width + 16 * (i / width));
        if (narrow) {
            static_cast<std::uint16_t*>(pixels)[i] = static_cast<std::uint16_t>(v);
        } else {
            static_cast<std::uint32_t*>(pixels)[i] = v | alpha;
        }
    }
    return Ref<Image>(new Image(pixels, width, height, format, narrow ? 16 : 32, false, true));
}

// An image with alpha: every pixel the given 32-bit word.
Ref<Image> filledWithAlpha(std::int32_t width, std::int32_t height, std::int32_t format, std::uint32_t word) {
    auto* pixels = static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(width) * height, 4));
    for (std::int32_t i = 0; i < width * height; ++i) pixels[i] = word;
    return Ref<Image>(new Image(pixels, width, height, format, 32, false, false));
}

TEST(GraphicsImages, Anchors) {
    struct Case {
        std::int32_t anchor;
        std::int32_t left, top;  // where the 10 x 8 image lands when drawn at (5, 5)
    };
    // Anchor 3 moves the image back by half its size, to (0, 1), and anchor 40 by its full size,
    // to (-5, -3). Anchor 9 is 1 + 8 and both horizontal moves add up: 5 - 5 - 10 = -10, which
    // puts the image wholly outside. Anchor 34 does the same vertically: 5 - 4 - 8 = -7, leaving
    // one row.
    const Case cases[] = {{0, 5, 5}, {20, 5, 5}, {64, 5, 5}, {3, 0, 1}, {40, -5, -3}, {9, -10, 5}, {34, 5, -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        GuardedBuffer buffer(20, 16, {16, true});
        buffer.g().drawImage(numbered(10, 8, 16, true), 5, 5, c.anchor);
        for (std::int32_t y = 0; y < 16; ++y) {
            for (std::int32_t x = 0; x < 20; ++x) {
                bool inside = x >= c.left && x < c.left + 10 && y >= c.top && y < c.top + 8;
                std::uint32_t want = inside ? 1 + (x - c.left) + 16 * (y - c.top) : 0;
                ASSERT_EQ(buffer.at(x, y), want) << x << "," << y;
            }
        }
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

// The source pixel that destination (i, j) of a transformed w x h region shows.
void sourceOf(int transform, int i, int j, int w, int h, int& u, int& v) {
    // w and h are the size as drawn, so for transforms 4 to 7 the source region is h wide and w
    // high. A 4 x 2 region under transform 5 is drawn 2 x 4, and (0, 0) gives u = 0, v = 2 - 1 - 0
    // = 1. Passing the unturned size would give v = 3, outside the region.
    switch (transform) {
        case 0: u = i, v = j; break;
        case 1: u = i, v = h - 1 - j; break;
        case 2: u = w - 1 - i, v = j; break;
        case 3: u = w - 1 - i, v = h - 1 - j; break;
        case 4: u = j, v = i; break;
        case 5: u = j, v = w - 1 - i; break;
        case 6: u = h - 1 - j, v = i; break;
        default: u = h - 1 - j, v = w - 1 - i; break;
    }
}

// Every transform on every target, whole and cut by the clip on each side: a pixel that survives
// the clip shows the source pixel it shows without one.
TEST(GraphicsImages, TheEightTransformsUnderAnyClip) {
    const int regionW = 5, regionH = 3, sx = 2, sy = 1;
    struct Clip {
        int x, y, w, h;
    };
    // The region lands at (4, 3) as 5 x 3 pixels, or 3 x 5 when turned. The second clip cuts two
    // columns on the left and the fourth two rows on top. The third cuts the right side of
    // unturned regions only, the fifth the bottom of turned ones only. The last leaves 2 x 2
    // pixels, cut on three sides at once.
    const Clip clips[] = {{0, 0, 20, 20}, {6, 0, 20, 20}, {0, 0, 7, 20}, {0, 5, 20, 20}, {0, 0, 20, 6}, {5, 4, 2, 2}};
    for (const TargetKind& kind : allTargetKinds()) {
        bool narrow = pixel::isNarrow(kind.format, kind.packed);
        // A target with alpha goes by the alpha field even of an opaque image, so a clear field
        // would draw nothing there. Packed targets get the bare number, which is then also the
        // stored value.
        std::uint32_t alpha = kind.packed ? 0 : pixel::fullAlpha(kind.format) << 24;  // as decoded
        for (int transform = 0; transform < 8; ++transform) {
            for (const Clip& clip : clips) {
                SCOPED_TRACE(kindName(kind) + " transform " + std::to_string(transform) + " clip " +
                             std::to_string(clip.x) + "," + std::to_string(clip.y));
                GuardedBuffer buffer(14, 12, kind);
                buffer.g().setClip(clip.x, clip.y, clip.w, clip.h);
                // The clip is set first and so stays in buffer coordinates, which lets the loop
                // below compare x and y with it directly.
                buffer.g().translate(1, 0);
                buffer.g().drawRegion(numbered(9, 6, kind.format, narrow, alpha), sx, sy, regionW, regionH, transform, 3, 3, 0);
                bool turned = transform >= 4;
                int w = turned ? regionH : regionW, h = turned ? regionW : regionH;
                for (int y = 0; y < 12; ++y) {
                    for (int x = 0; x < 14; ++x) {
                        int i = x - 4, j = y - 3;
                        bool shown = i >= 0 && i < w && j >= 0 && j < h && x >= clip.x && x < clip.x + clip.w &&
                                     y >= clip.y && y < clip.y + clip.h;
                        std::uint32_t want = 0;
                        if (shown) {
                            int u = 0, v = 0;
                            sourceOf(transform, i, j, w, h, u, v);
                            // Under transform 5, i = 0 and j = 0 give u = 0 and v = 3 - 1 = 2, so
                            // the value is 1 + 2 + 16 * 3 = 51.
                            want = 1 + (sx + u) + 16 * (sy + v);
                            if (!kind.packed) want |= pixel::fullAlpha(kind.format) << 24;
                        }
                        ASSERT_EQ(buffer.at(x, y), want) << x << "," << y;
                    }
                }
                EXPECT_TRUE(buffer.guardsIntact());
            }
        }
    }
}

TEST(GraphicsImages, RotateNinetyExample) {
    GuardedBuffer buffer(4, 4, {24, true});
    // The source rows 1 2 3 4 and 17 18 19 20 turn clockwise, so the lower row becomes the left
    // column. The numbers are written out to check transform 5 without sourceOf().
    buffer.g().drawRegion(numbered(4, 2, 24, false), 0, 0, 4, 2, 5, 0, 0, 0);
    EXPECT_EQ(buffer.at(0, 0), 1u + 16);  // the source's bottom-left pixel
    EXPECT_EQ(buffer.at(1, 0), 1u);       // its top-left pixel
    EXPECT_EQ(buffer.at(1, 3), 4u);
    EXPECT_EQ(buffer.at(2, 0), 0u);
}

// Turned regions are anchored by their turned size.
TEST(GraphicsImages, AnchorsOfTurnedRegions) {
    GuardedBuffer buffer(12, 12, {16, true});
    // Drawn 2 x 4 with anchor 40, the region starts at (10 - 2, 10 - 4) = (8, 6). Its unturned
    // size would put it at (6, 8).
    buffer.g().drawRegion(numbered(4, 2, 16, true), 0, 0, 4, 2, 5, 10, 10, 40);
    EXPECT_EQ(buffer.picture(), rows({"............", "............", "............", "............",
                                       "............", "............", "........##..", "........##..",
                                       "........##..", "........##..", "............", "............"}));
    GuardedBuffer centred(12, 12, {16, true});
    // 5 x 3 becomes 3 x 5 and halves are rounded down: the left edge is 6 - 1 = 5 and the top 6 -
    // 2 = 4, so rows 4 to 8 are filled.
    centred.g().drawRegion(numbered(5, 3, 16, true), 0, 0, 5, 3, 6, 6, 6, 3);
    EXPECT_EQ(centred.at(5, 4), 5u);  // turned a quarter anticlockwise: the source's top-right
    EXPECT_EQ(centred.changedCount(), 15);
    EXPECT_NE(centred.at(5, 8), 0u);
    EXPECT_EQ(centred.at(5, 9), 0u);
}

TEST(GraphicsImages, NothingForBadTransformsEmptyImagesOrUnknownFormats) {
    Ref<Image> image = numbered(4, 4, 16, true);
    GuardedBuffer buffer(6, 6, {16, true});
    Graphics& g = buffer.g();
    for (std::int32_t transform : {8, -1, INT32_MIN}) g.drawRegion(image, 0, 0, 4, 4, transform, 0, 0, 0);
    g.unusedImageOperation(image);
    EXPECT_EQ(image->referenceCount(), 1);  // every call let go of its argument
    Ref<IntArray> words(new IntArray(4));
    g.unusedArrayOperation(0, 0, 2, 2, words);
    EXPECT_EQ(words->referenceCount(), 1);
    g.drawImage(nullptr, 0, 0, 0);
    g.drawRegion(nullptr, 0, 0, 4, 4, 0, 0, 0, 0);
    g.drawImage(Ref<Image>(new Image(nullptr, 4, 4, 16, 16, false, true)), 0, 0, 0);  // no pixels
    g.drawImage(Image::createMutableImageInFormat(4, 4, 32), 0, 0, 0);
    g.drawImage(Image::createMutableImageInFormat(0, 0, 16), 0, 0, 0);
    g.drawRegion(image, 0, 0, -4, 4, 0, 0, 0, 0);
    g.drawRGB(nullptr, 0, 4, 0, 0, 4, 4, false);
    g.drawRGB(Ref<IntArray>(new IntArray(0)), 0, 4, 0, 0, 4, 4, false);
    EXPECT_EQ(buffer.changedCount(), 0);

    GuardedBuffer unknown(6, 6, {32, false});
    unknown.g().drawImage(image, 0, 0, 0);
    unknown.g().drawImage(filledWithAlpha(2, 2, 24, 0xFFFFFFFF), 0, 0, 0);
    Ref<IntArray> data(new IntArray(4));
    // A non-zero word, since zeros stored on the zero background would go unnoticed.
    data->data[0] = -1;
    unknown.g().drawRGB(data, 0, 2, 0, 0, 2, 2, false);
    EXPECT_EQ(unknown.changedCount(), 0);
    EXPECT_TRUE(buffer.guardsIntact() && unknown.guardsIntact());
}

// A region reaching outside its image draws only the part the image has.
TEST(GraphicsImages, SourceRegionIsCutToItsImage) {
    for (int transform = 0; transform < 8; ++transform) {
        SCOPED_TRACE(transform);
        GuardedBuffer buffer(12, 12, {16, true});
        // The region starts at (-1, -1), so the image sits one pixel inside it, and cutting must
        // not move it. Image pixel (0, 0) lands on (3, 3) under transform 0 and on (6, 6) under
        // transform 3.
        buffer.g().drawRegion(numbered(3, 2, 16, true), -1, -1, 6, 6, transform, 2, 2, 0);
        EXPECT_EQ(buffer.changedCount(), 6);
        // Each destination pixel shows its own source pixel, or nothing where that lies outside.
        for (int j = 0; j < 6; ++j) {
            for (int i = 0; i < 6; ++i) {
                int u = 0, v = 0;
                sourceOf(transform, i, j, 6, 6, u, v);
                int su = u - 1, sv = v - 1;
                bool inImage = su >= 0 && su < 3 && sv >= 0 && sv < 2;
                std::uint32_t want = inImage ? 1 + su + 16 * sv : 0;
                ASSERT_EQ(buffer.at(2 + i, 2 + j), want) << i << "," << j;
            }
        }
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

TEST(GraphicsImages, AlphaImagesBlend) {
    struct Case {
        TargetKind target;
        std::uint32_t source;      // the image's one pixel, in the target's format with alpha
        std::uint32_t background;
        std::uint32_t expected;
    };
    // Partial alpha scales each field and rounds down. For format 16, 31 * 16 / 32 is 15 and 63 *
    // 16 / 32 is 31, which pack to 0x7BEF; for format 12, 15 * 8 / 16 is 7. Full alpha must not be
    // scaled this way: 31 * 31 / 32 would turn white's 31 into 30, yet the source colour has to
    // arrive unchanged.
    const Case cases[] = {
        {{16, true}, 0x0000FFFF, 0x1234, 0x1234},        // alpha 0 leaves the target
        {{16, true}, 0x1F00FFFF, 0x1234, 0xFFFF},        // alpha 31 replaces it
        {{16, true}, 0x1000FFFF, 0x0000, 0x7BEF},        // 16 of 32, white over black
        {{16, true}, 0xFF00FFFF, 0x0000, 0xFFFF},        // bits above the alpha field are not alpha
        {{12, true}, 0x08000FFF, 0x0000, 0x0777},
        {{24, true}, 0x80FFFFFF, 0x000000, 0x7F7F7F},
        {{18, false}, 0x3F03FFFF, 0x3F000000, 0x3F03FFFF},
        {{12, false}, 0x08000FFF, 0x0F000000, 0xFF000777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kindName(c.target) + " " + std::to_string(c.source));
        GuardedBuffer buffer(3, 1, c.target, c.background);
        buffer.g().drawImage(filledWithAlpha(1, 1, c.target.format, c.source), 1, 0, 0);
        EXPECT_EQ(buffer.at(1, 0), c.expected);
        // The comparison gives 0 or 1, the number of pixels that should differ: 0 where the result
        // equals the background. Narrow targets store 16 bits, so the background is cut to match.
        EXPECT_EQ(buffer.changedCount(), c.expected != (c.background & (c.target.packed && c.target.format <= 16 ? 0xFFFF : ~0u)));
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

// Images of every storage drawn on targets of every kind: opaque images are copied onto packed
// targets; a target with alpha takes 32-bit words by their alpha field and 16-bit pixels with
// full alpha; images with alpha are blended; 16-bit images are read as 16-bit pixels.
TEST(GraphicsImages, EveryImageKindOnEveryTarget) {
    for (const TargetKind& kind : allTargetKinds()) {
        std::uint32_t full = pixel::fullAlpha(kind.format);
        struct ImageKind {
            const char* name;
            Ref<Image> image;
            std::uint32_t expected;
        };
        // The cases rely on fromRgb() leaving the alpha field clear. In format 24 this is
        // 0xFF8000, and its 16-bit form below is 0x8000.
        std::uint32_t colour = pixel::fromRgb(kind.format, 0xFF8000);
        std::uint32_t colour16 = colour & 0xFFFF;  // all a 16-bit image of format 18 or 24 can hold
        std::uint32_t mask = kind.packed ? pixel::colourMask(kind.format) : 0xFFFFFFFF;
        auto image16 = [&] {
            auto* p = static_cast<std::uint16_t*>(std::calloc(4, 2));
            for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint16_t>(colour16);
            return Ref<Image>(new Image(p, 2, 2, kind.format, 16, false, true));
        };
        auto image32 = [&](std::uint32_t word, bool packed) {
            auto* p = static_cast<std::uint32_t*>(std::calloc(4, 4));
            for (int i = 0; i < 4; ++i) p[i] = word;
            return Ref<Image>(new Image(p, 2, 2, kind.format, 32, false, packed));
        };
        bool narrow = pixel::isNarrow(kind.format, kind.packed);
        // Two opaque images differ only in their top bits. On a target with alpha, clear bits draw
        // nothing and set bits store the full word. A packed 32-bit target copies the word, top
        // bits included, so format 24 ends as 0xFFFF8000, while the blended image ends as
        // 0xFF8000.
        const ImageKind images[] = {
            {"16-bit opaque", image16(), kind.packed ? colour16 : colour16 | full << 24},
            {"32-bit opaque, alpha bits clear", image32(colour, true), kind.packed ? colour : 0},
            {"32-bit opaque, alpha bits set", image32(colour | full << 24, true),
             kind.packed ? (narrow ? colour : colour | full << 24) : colour | full << 24},
            {"32-bit with alpha, opaque", image32(colour | full << 24, false), (colour | full << 24) & mask},
            {"32-bit with alpha, clear", image32(colour, false), 0},
        };
        for (const ImageKind& c : images) {
            SCOPED_TRACE(kindName(kind) + " " + c.name);
            GuardedBuffer buffer(4, 4, kind);
            buffer.g().drawImage(c.image, 1, 1, 0);
            EXPECT_EQ(buffer.at(1, 1), c.expected & (narrow ? 0xFFFF : 0xFFFFFFFF));
            EXPECT_EQ(buffer.at(2, 2), c.expected & (narrow ? 0xFFFF : 0xFFFFFFFF));
            EXPECT_EQ(buffer.at(3, 3), 0u);
            EXPECT_TRUE(buffer.guardsIntact());
        }
    }
}

TEST(GraphicsImages, RgbBlocks) {
    struct Case {
        const char* name;
        TargetKind target;
        std::vector<std::int32_t> data;
        std::int32_t offset, scan, x, y, w, h;
        bool alpha;
        std::vector<std::uint32_t> expected;  // the buffer's 4 x 2 pixels afterwards
    };
    const std::int32_t red = 0x00FF0000;
    // Column i of row j reads index offset + j * scan + i. With offset 1 and scan -1, the first
    // row reads index 1, 0x0000F8, which is 0x3E in format 18, and the second reads index 0. With
    // offset -1, a row of four asks for indices -1 to 2, and only 0 and 1 exist. Cutting on the
    // left skips data too: at x = -2 the first visible pixel takes index 2.
    const Case cases[] = {
        {"opaque without alpha", {24, true}, {red}, 0, 1, 0, 0, 1, 1, false, {0xFF0000, 0, 0, 0, 0, 0, 0, 0}},
        {"clear with alpha", {24, true}, {red}, 0, 1, 0, 0, 1, 1, true, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"cut on the left", {24, true}, {1, 2, 3, 4}, 0, 4, -2, 0, 4, 1, false, {3, 4, 0, 0, 0, 0, 0, 0}},
        {"half white on 16", {16, true}, {static_cast<std::int32_t>(0x80FFFFFF)}, 0, 1, 0, 0, 1, 1, true,
         {0x7BEF, 0, 0, 0, 0, 0, 0, 0}},
        {"scan 0 repeats the first row", {12, true}, {0xFFFFFF, 0x00F000}, 0, 0, 1, 0, 2, 2, false,
         {0, 0xFFF, 0x0F0, 0, 0, 0xFFF, 0x0F0, 0}},
        {"negative scan walks up", {18, true}, {0x0000FC, 0x0000F8}, 1, -1, 0, 0, 1, 2, false,
         {0x3E, 0, 0, 0, 0x3F, 0, 0, 0}},
        {"opaque keeps its alpha on an alpha target", {16, false}, {red}, 0, 1, 3, 1, 1, 1, false,
         {0, 0, 0, 0, 0, 0, 0, 0x1F00F800}},
        {"alpha masked to its field", {12, false}, {static_cast<std::int32_t>(0xFF00FF00)}, 0, 1, 0, 0, 1, 1, true,
         {0x0F0000F0, 0, 0, 0, 0, 0, 0, 0}},
        {"indices outside the array are skipped", {24, true}, {5, 6}, -1, 1, 0, 0, 4, 1, false,
         {0, 5, 6, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBuffer buffer(4, 2, c.target);
        Ref<IntArray> array(new IntArray(static_cast<std::int32_t>(c.data.size())));
        std::memcpy(array->data, c.data.data(), c.data.size() * 4);
        buffer.g().drawRGB(array, c.offset, c.scan, c.x, c.y, c.w, c.h, c.alpha);
        // The reference passed to drawRGB() must be released by now, leaving only this test's own.
        EXPECT_EQ(array->referenceCount(), 1);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer.at(i % 4, i / 4), c.expected[i]) << i;
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

}  // namespace
}  // namespace gild
