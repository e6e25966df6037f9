/*
 * Decodes PNG files held in memory and compares the stored pixels with libpng's output or with
 * words worked out by hand. The input comes from libpng's encoder, from HandPng, or from such
 * files cut, patched or spliced at the byte level, and goes through Image::createImageFromBytes,
 * in places also through a stream or a resource. What the decoder stores depends on the depth in
 * the DisplaySurface singleton, so a test that needs another depth must set it before it decodes.
 * The fixture starts each test at 24 bits and destroys the singleton afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PngFiles.h"
#include "graphics/DisplaySurface.h"
#include "graphics/Image.h"
#include "graphics/PixelFormat.h"
#include "graphics/PngDecoder.h"
#include "runtime/Class.h"

namespace gild {
namespace {

using test::Bytes;
using test::HandPng;

// These tests do not open the display surface. They write its depth field directly, which is
// enough to choose the pixel format a decode produces.
class PngTest : public ::testing::Test {
protected:
    void SetUp() override { setDepth(24); }
    // Without this, a depth set by one test would remain in the singleton after the test ends.
    void TearDown() override { DisplaySurface::destroyInstance(); }

    static void setDepth(std::int32_t depth) { DisplaySurface::getInstance()->depth = depth; }

    static Ref<Image> decode(const Bytes& file) {
        Ref<ByteArray> bytes = test::bytes(file);
        return Image::createImageFromBytes(bytes, 0, bytes->length);
    }

    // The pixels of an image decoded on a 24-bit display: ARGB words.
    static std::vector<std::uint32_t> words(const Ref<Image>& image) {
        // pixels() is untyped, so the storage width has to match the type it is cast to. Reading
        // 16-bit storage as words would run past its end.
        EXPECT_EQ(image->storageBits(), 32);
        const auto* p = static_cast<const std::uint32_t*>(image->pixels());
        return {p, p + image->width() * image->height()};
    }
    // The counterpart of words() for opaque images on 12- and 16-bit displays, which are stored as
    // two bytes per pixel.
    static std::vector<std::uint16_t> halfWords(const Ref<Image>& image) {
        EXPECT_EQ(image->storageBits(), 16);
        const auto* p = static_cast<const std::uint16_t*>(image->pixels());
        return {p, p + image->width() * image->height()};
    }
};

// Entry i is (3i, 0x40, 255 - i), so entries differ and a wrong index shows up as a wrong colour.
// Entry 10, for example, is (30, 64, 245). The red byte would wrap from entry 86 on, which is more
// than the tests here ask for.
Bytes greyPalette(int entries) {
    Bytes palette;
    for (int i = 0; i < entries; ++i) palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 3), 0x40, static_cast<std::uint8_t>(255 - i)});
    return palette;
}

TEST_F(PngTest, MatchesLibpngForEveryColourTypeAndFilter) {
    // PNG_ALL_FILTERS lets libpng choose a filter for each row, so one file can mix them. The
    // other values hold a single filter for the whole image.
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                           PNG_ALL_FILTERS};
    const int width = 37, height = 23;
    for (int colourType : {2, 3, 6}) {
        for (int filter : filters) {
            const int bpp = test::samplesPerPixel(colourType);
            // Smooth ramps with noise: flat stretches make Paeth ties, noise makes every branch.
            Bytes raw = test::randomBytes(static_cast<std::size_t>(width) * height * bpp, 7 + filter);
            // Two pixels out of every five are overwritten with nine times their row number, so
            // row 22 gets 198. Pixels are counted across row ends and 37 % 5 is 2, so the flat
            // stretches shift sideways from row to row.
            for (std::size_t i = 0; i < raw.size(); ++i)
                if ((i / bpp) % 5 < 2) raw[i] = static_cast<std::uint8_t>((i / (bpp * width)) * 9);
            Bytes palette, transparency;
            if (colourType == 3) {
                // Keeps indices inside the 40-entry palette. A flat value of 198 becomes index 38.
                for (auto& b : raw) b %= 40;
                palette = greyPalette(40);
                transparency = {0, 0x80, 0xFF, 0x10, 0x33};  // shorter than the palette
            }
            Bytes file = test::encodeWithLibpng(width, height, colourType, raw, palette, transparency, filter);
            Ref<Image> image = decode(file);
            // This has to be an ASSERT, because the checks below dereference the image.
            ASSERT_TRUE(image) << colourType << "/" << filter;
            EXPECT_EQ(image->width(), width);
            EXPECT_EQ(image->height(), height);
            // The reference decode starts from the same file bytes, so the encoder's choices
            // cannot cause a difference.
            EXPECT_EQ(words(image), test::decodeWithLibpng(file)) << "colour type " << colourType << " filter " << filter;
        }
    }
}

TEST_F(PngTest, EveryFilterRowByRowMatchesLibpng) {
    HandPng png;
    png.width = 19;
    png.height = 15;
    png.colourType = 6;
    png.raw = test::randomBytes(19 * 15 * 4, 99);
    // Flat rows and columns so that a, b and c often agree.
    for (int x = 0; x < 19 * 4; ++x) png.raw[4 * 19 * 4 + x] = png.raw[3 * 19 * 4 + x];
    // Makes the first byte of pixel 2 equal to the first byte of pixel 1 in each row. With four
    // bytes per pixel, that gives a byte whose left neighbour has the same value.
    for (int y = 0; y < 15; ++y) png.raw[y * 19 * 4 + 8] = png.raw[y * 19 * 4 + 4];
    // Filter 4 on the first row covers Paeth with no row above, where b and c count as 0. The
    // following rows then put filters next to each other in changing order.
    png.filters = {4, 0, 1, 2, 3, 4, 4, 3, 2, 1, 0};
    Bytes file = png.build();
    EXPECT_EQ(words(decode(file)), test::decodeWithLibpng(file));
}

TEST_F(PngTest, PaethBreaksTiesTowardsLeftThenAbove) {
    // Row above: {c, b}; this row: {a, x}. Expected: the byte after reconstruction from x = 0.
    const struct {
        // Paeth takes p = a + b - c and picks the neighbour nearest to p. For 200, 100, 255, p is
        // 45 and the distances are 155, 55 and 210, so b wins with 100. For 0, 10, 5, p is 5 and
        // equals c exactly.
        int a, b, c, expected;
    } cases[] = {
        {50, 50, 50, 50},   // all three tie: a
        {10, 10, 20, 10},   // pa == pb < pc: a (equal to b)
        {30, 60, 50, 30},   // pa == pc < pb: a
        {60, 30, 50, 30},   // pb == pc < pa: b
        {0, 10, 5, 5},      // pa == pb > pc: c
        {4, 8, 0, 8},       // b alone nearest
        {200, 100, 255, 100},
    };
    for (const auto& c : cases) {
        // Two rows of two bytes, the upper one first. data + 2 points at the current row, and the
        // byte being rebuilt is data[3]. It starts at 0, so the result is the predictor itself.
        std::uint8_t data[4] = {static_cast<std::uint8_t>(c.c), static_cast<std::uint8_t>(c.b),
                                static_cast<std::uint8_t>(c.a), 0};
        EXPECT_EQ(png::unfilterPngByte(4, data + 2, 1, 1, 1, 2), c.expected) << c.a << "," << c.b << "," << c.c;
        // The result must be written back as well as returned, since later bytes are predicted
        // from the reconstructed ones.
        EXPECT_EQ(data[3], c.expected);
        // Checks the table itself against the test helper's predictor, so a mistake in an expected
        // value is not blamed on the decoder.
        EXPECT_EQ(c.expected, test::paethPredictor(c.a, c.b, c.c));
    }
    // Average keeps the carry of a + b; filter types outside 0 to 4 give 0 and change nothing.
    std::uint8_t avg[4] = {0, 255, 255, 1};
    EXPECT_EQ(png::unfilterPngByte(3, avg + 2, 1, 1, 1, 2), 0);  // 1 + (255 + 255) / 2 = 256
    std::uint8_t odd[2] = {9, 9};
    EXPECT_EQ(png::unfilterPngByte(5, odd, 1, 0, 1, 2), 0);
    EXPECT_EQ(odd[1], 9);
}

TEST_F(PngTest, ImageDataSplitOverManyChunksDecodesAsOne) {
    HandPng png;
    png.width = 31;
    png.height = 17;
    png.colourType = 2;
    png.raw = test::randomBytes(31 * 17 * 3, 5);
    png.filters = {1, 2, 3, 4, 0};
    Bytes whole = png.build();
    // The same compressed stream is now spread over many small IDAT chunks, whose borders can fall
    // in the middle of a deflate code or a row. Inflating must carry its state from one chunk to
    // the next.
    png.idatPieces = 200;
    Bytes split = png.build();
    // A chunk costs 12 bytes for length, type and CRC, so this proves that over 100 chunks were
    // added. If the builder did not split the data, the test would otherwise pass without testing
    // anything.
    ASSERT_GT(split.size(), whole.size() + 12 * 100);
    std::vector<std::uint32_t> expected = test::decodeWithLibpng(whole);
    EXPECT_EQ(words(decode(whole)), expected);
    EXPECT_EQ(words(decode(split)), expected);
}

TEST_F(PngTest, CgbiImagesAreRawDeflateWithRedAndBlueSwapped) {
    HandPng png;
    png.width = 2;
    png.colourType = 2;
    png.raw = {0xFF, 0x00, 0x00, 0x10, 0x20, 0x30};
    EXPECT_EQ(words(decode(png.build())), (std::vector<std::uint32_t>{0xFFFF0000, 0xFF102030}));
    // The raw bytes stay as they were and only the flag changes. The first pixel's FF 00 00 was
    // red and now reads as blue, and 10 20 30 becomes 0xFF302010.
    png.cgbi = true;
    EXPECT_EQ(words(decode(png.build())), (std::vector<std::uint32_t>{0xFF0000FF, 0xFF302010}));

    // Alpha stays where it is, as stored (not un-premultiplied).
    png.colourType = 6;
    // The first three bytes of a pixel are read in reverse order and the fourth remains alpha, so
    // 11 22 33 80 gives 0x80332211. The colour is not scaled by the alpha of 0x80.
    png.raw = {0x11, 0x22, 0x33, 0x80, 0xAA, 0xBB, 0xCC, 0xFF};
    EXPECT_EQ(words(decode(png.build())), (std::vector<std::uint32_t>{0x80332211, 0xFFCCBBAA}));

    png.colourType = 3;
    png.raw = {0, 1};
    // The swap applies to palette entries too: 01 02 03 becomes 030201. tRNS covers entry 0 alone,
    // so entry 1 is opaque.
    png.palette = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    png.transparency = {0x40};
    EXPECT_EQ(words(decode(png.build())), (std::vector<std::uint32_t>{0x40030201, 0xFF060504}));
}

TEST_F(PngTest, OpaqueImagesArePackedAndTransparentOnesKeepAlpha) {
    setDepth(16);
    HandPng png;
    png.width = 2;
    png.colourType = 6;
    // In RGB565, 0x12, 0x34 and 0x56 keep 2, 13 and 10. Shifted into place they are 0x1000 +
    // 0x01A0 + 0x000A = 0x11AA.
    png.raw = {0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0xFF};
    Ref<Image> opaque = decode(png.build());
    EXPECT_TRUE(opaque->isPacked());
    EXPECT_FALSE(opaque->isMutable());
    EXPECT_EQ(opaque->format(), 16);
    EXPECT_EQ(halfWords(opaque), (std::vector<std::uint16_t>{0xFFFF, 0x11AA}));

    // Sets the second pixel's alpha to 254. Cut to five bits this is 0x1F, the same as for 255,
    // yet the image must no longer count as packed. Opacity is therefore judged on the 8-bit
    // alpha, before the reduction to the display format.
    png.raw[7] = 0xFE;
    Ref<Image> translucent = decode(png.build());
    EXPECT_FALSE(translucent->isPacked());
    EXPECT_EQ(words(translucent), (std::vector<std::uint32_t>{0x1F00FFFF, 0x1F0011AA}));
}

// Alpha is reduced along with the colour and sits from bit 24 up: 0x80 becomes 8 at depth 12, 0x10
// at depth 16 and 0x20 at depth 18. At depth 18 the colour keeps 4, 13 and 21 in six bits each,
// which makes 0x4355. Opaque images at depths 18 and 24 are still stored as words and carry full
// alpha.
TEST_F(PngTest, PixelsAreStoredInTheDisplayFormat) {
    const struct {
        std::int32_t depth;
        std::uint32_t opaque;       // 0x123456, alpha 255
        std::uint32_t translucent;  // 0x123456, alpha 0x80
        int opaqueBits;
    } cases[] = {
        {12, 0x0135, 0x08000135, 16},
        {16, 0x11AA, 0x100011AA, 16},
        {18, 0x3F004355, 0x20004355, 32},
        {24, 0xFF123456, 0x80123456, 32},
    };
    for (const auto& c : cases) {
        setDepth(c.depth);
        HandPng png;
        png.colourType = 6;
        png.raw = {0x12, 0x34, 0x56, 0xFF};
        Ref<Image> opaque = decode(png.build());
        ASSERT_TRUE(opaque);
        EXPECT_EQ(opaque->storageBits(), c.opaqueBits);
        // The image has one pixel, so the read must use its real width. Four bytes would run past
        // a 16-bit pixel.
        std::uint32_t stored = c.opaqueBits == 16 ? *static_cast<std::uint16_t*>(opaque->pixels())
                                                  : *static_cast<std::uint32_t*>(opaque->pixels());
        EXPECT_EQ(stored, c.opaque) << c.depth;
        // Only the alpha byte changes, so the wider storage at depths 12 and 16 comes from
        // translucency alone.
        png.raw[3] = 0x80;
        Ref<Image> translucent = decode(png.build());
        EXPECT_EQ(translucent->storageBits(), 32);
        EXPECT_EQ(*static_cast<std::uint32_t*>(translucent->pixels()), c.translucent) << c.depth;
    }
}

TEST_F(PngTest, PaletteEdgeCases) {
    HandPng png;
    png.width = 4;
    png.colourType = 3;
    // The palette below has three entries, so index 200 must not be looked up in it. Such a pixel
    // comes out as opaque black and does not stop the image from being packed.
    png.raw = {0, 1, 2, 200};  // 200 lies past the palette
    png.palette = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90};
    Ref<Image> image = decode(png.build());
    EXPECT_TRUE(image->isPacked());
    EXPECT_EQ(words(image), (std::vector<std::uint32_t>{0xFF102030, 0xFF405060, 0xFF708090, 0xFF000000}));

    // Entry 0 is listed as opaque, entry 1 as fully transparent, and entry 2 has no value and
    // stays opaque. The transparent pixel keeps its colour, giving 0x00405060.
    png.transparency = {0xFF, 0x00};  // shorter than the palette
    image = decode(png.build());
    EXPECT_FALSE(image->isPacked());
    EXPECT_EQ(words(image), (std::vector<std::uint32_t>{0xFF102030, 0x00405060, 0xFF708090, 0xFF000000}));

    // Without a palette the pixels stay 0 and the image counts as opaque.
    png.palette.clear();
    png.transparency.clear();
    setDepth(16);
    image = decode(png.build());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isPacked());
    EXPECT_EQ(halfWords(image), (std::vector<std::uint16_t>{0, 0, 0, 0}));
}

TEST_F(PngTest, WhatTheDecoderDoesNotCheck) {
    HandPng png;
    png.width = 3;
    png.height = 2;
    png.colourType = 2;
    png.raw = test::randomBytes(18, 3);
    const Bytes good = png.build();
    const std::vector<std::uint32_t> expected = words(decode(good));

    Bytes badSignature = good;
    // The eight signature bytes are skipped without being compared, so a changed one makes no
    // difference.
    badSignature[1] = 'X';
    EXPECT_EQ(words(decode(badSignature)), expected);
    Bytes badCrcs = good;
    // Walks the chunks after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
    // data and a 4-byte CRC, so the CRC starts at at + 8 + length and the next chunk at at + 12 +
    // length. For the 13-byte IHDR these are offsets 29 and 33.
    for (std::size_t at = 8; at + 12 <= badCrcs.size();) {
        std::uint32_t length = test::intAt(badCrcs, at);
        badCrcs[at + 8 + length] ^= 0xFF;
        at += 12 + length;
    }
    EXPECT_EQ(words(decode(badCrcs)), expected);

    // Grey images are not decoded: pixels of 0 at the right size.
    HandPng grey;
    grey.width = 2;
    // Colour type 0 is greyscale. The pixels come out as 0x00000000 and not as opaque black, which
    // shows that nothing was written to them.
    grey.colourType = 0;
    grey.raw = {0x80, 0x90};
    Ref<Image> image = decode(grey.build());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 2);
    EXPECT_EQ(words(image), (std::vector<std::uint32_t>{0, 0}));
}

// Splices a chunk in before the first chunk of the given type.
Bytes insertBefore(const Bytes& file, const char* type, const Bytes& chunk) {
    // The offset found is that of the chunk's length field, which is where a new chunk has to go
    // to keep the stream in step. A missing type gives the file size, and the file is then
    // returned unchanged.
    const std::size_t at = test::findChunk(file, type);
    if (at == file.size()) return file;
    Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    return out;
}

// Returns a complete chunk with its length, type and CRC, 12 bytes longer than its data, ready for
// splicing.
Bytes chunk(const char* type, const Bytes& data) {
    Bytes out;
    test::appendChunk(out, type, data);
    return out;
}

TEST_F(PngTest, FilesWithoutUsableImageDataGiveNoImage) {
    HandPng png;
    png.width = 2;
    png.height = 2;
    png.raw = test::randomBytes(12, 4);
    const Bytes good = png.build();
    // Shows that the base file decodes, so a failure among the cases below comes from what was
    // done to it.
    ASSERT_TRUE(decode(good));

    Bytes noData = test::kSignature;
    test::appendChunk(noData, "IHDR", test::header(2, 2, 2));
    test::appendChunk(noData, "IEND", {});

    const struct {
        const char* name;
        // In the second case a whole IDAT still follows the empty tEXt chunk. The zero length
        // alone is enough to leave the decode without an image.
        Bytes file;
    } cases[] = {
        {"no IDAT", noData},
        {"empty ancillary chunk first", insertBefore(good, "IDAT", chunk("tEXt", {}))},
        {"empty input", {}},
        {"signature only", test::kSignature},
    };
    for (const auto& c : cases) EXPECT_FALSE(decode(c.file)) << c.name;
    // A null array must give no image even though the length passed with it is 10.
    EXPECT_FALSE(Image::createImageFromBytes(nullptr, 0, 10));
}

TEST_F(PngTest, SizesFromTheFileAreCheckedBeforeUse) {
    const struct {
        // Several of these products look harmless in 32 bits: 65536 x 65536 wraps to 0, as does
        // the pair of negative sizes, and 0x7FFFFFFF squared wraps to 1. 2^30 x 2 overflows a
        // signed int. The last case is one column wider than the 2048 x 2048 image that decodes
        // below.
        std::int32_t width, height;
    } cases[] = {
        {0, 5}, {5, 0}, {-1, 5}, {5, -3}, {0x7FFFFFFF, 0x7FFFFFFF}, {65536, 65536}, {1 << 30, 2}, {-65536, -65536},
        {2049, 2048},
    };
    for (const auto& c : cases) {
        HandPng png;
        png.width = 1;
        png.height = 1;
        png.raw = {1, 2, 3};
        Bytes file = png.build();
        // Patch the header's size in place.
        test::setIntAt(file, 16, static_cast<std::uint32_t>(c.width));
        // The signature, chunk length and type take 16 bytes, so the width is at 16 and the height
        // at 20. The header's CRC no longer matches after this, which does not matter because the
        // decoder does not check it.
        test::setIntAt(file, 20, static_cast<std::uint32_t>(c.height));
        EXPECT_FALSE(decode(file)) << c.width << " x " << c.height;
    }

    // The largest size still decodes, from a few bytes of data, without inflating what they cannot hold.
    HandPng big;
    big.raw = {1, 2, 3};
    Bytes file = big.build();
    // The size fields are big-endian, so bytes 18 and 19 holding 08 00 make a width of 2048, and
    // bytes 22 and 23 do the same for the height. The data still holds a single pixel.
    file[18] = file[22] = 0x08;  // 2048 x 2048
    file[19] = file[23] = 0x00;
    Ref<Image> image = decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 2048);
    EXPECT_EQ(image->height(), 2048);
}

TEST_F(PngTest, ChunkLengthsAreCutToTheDataThere) {
    HandPng png;
    png.width = 9;
    png.height = 7;
    png.colourType = 6;
    png.raw = test::randomBytes(9 * 7 * 4, 11);
    const Bytes good = png.build();
    const std::vector<std::uint32_t> expected = words(decode(good));

    // The last IDAT claims far more bytes than follow; the file ends with it.
    Bytes claimed(good.begin(), good.end() - 12);  // without IEND
    // Found once here and reused further down. The offset also holds in the uncut file, since only
    // bytes at the end were removed.
    const std::size_t idat = test::findChunk(claimed, "IDAT");
    claimed.resize(claimed.size() - 4);  // and without its CRC
    // The first value is close to the largest signed 32-bit number, so adding an offset of 16 or
    // more to it would overflow. The second causes no overflow but still reaches far past the end.
    // Both must be cut to the bytes present, which hold the full image data.
    for (std::uint32_t length : {0x7FFFFFF0u, 0x00100000u}) {
        test::setIntAt(claimed, idat, length);
        Ref<Image> image = decode(claimed);
        ASSERT_TRUE(image) << length;
        EXPECT_EQ(words(image), expected);
    }

    // A file cut inside its image data still gives an image of its size.
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(idat + 8 + 20));
    Ref<Image> image = decode(cut);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 9);
    EXPECT_EQ(image->height(), 7);
}

TEST_F(PngTest, RepeatedPaletteAndTransparencyChunksReadTheirOwnLength) {
    HandPng png;
    png.width = 2;
    png.colourType = 3;
    png.raw = {0, 1};
    png.palette = {1, 2, 3, 4, 5, 6};
    png.transparency = {0x11, 0x22};
    Bytes file = png.build();
    // Earlier, shorter chunks of both kinds: the later ones replace them and the stream stays in step.
    file = insertBefore(file, "PLTE", chunk("PLTE", {9, 9, 9}));
    // This goes in front of the short PLTE just inserted, so a tRNS also comes before any palette.
    // Had the early chunks won, pixel 0 would be 0x99090909 and not 0x11010203.
    file = insertBefore(file, "PLTE", chunk("tRNS", {0x99}));
    Ref<Image> image = decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(words(image), (std::vector<std::uint32_t>{0x11010203, 0x22040506}));

    // Longer earlier chunks are replaced as well.
    Bytes longer = png.build();
    // Now the early chunks hold 50 entries against the later two. The count read for the first
    // chunk must not be used for the second, or reading would run into the chunks after it.
    longer = insertBefore(longer, "PLTE", chunk("PLTE", greyPalette(50)));
    longer = insertBefore(longer, "PLTE", chunk("tRNS", Bytes(50, 0x33)));
    EXPECT_EQ(words(decode(longer)), (std::vector<std::uint32_t>{0x11010203, 0x22040506}));
}

TEST_F(PngTest, AShortHeaderIsPassedOver) {
    HandPng png;
    png.width = 3;
    png.raw = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes good = png.build();
    const std::vector<std::uint32_t> expected = words(decode(good));
    // A four-byte IHDR before the real one: read in step, the real header wins.
    Bytes shortFirst = insertBefore(good, "IHDR", chunk("IHDR", {0, 0, 0, 9}));
    EXPECT_EQ(words(decode(shortFirst)), expected);
    // A short header alone leaves no size.
    Bytes onlyShort = test::kSignature;
    // These eight bytes do spell a width of 3 and a height of 1, but the other five header fields
    // are missing. The chunk must be ignored as a whole, not used in part.
    test::appendChunk(onlyShort, "IHDR", {0, 0, 0, 3, 0, 0, 0, 1});
    Bytes data(good.begin() + 33, good.end());  // the chunks after the good IHDR
    onlyShort.insert(onlyShort.end(), data.begin(), data.end());
    EXPECT_FALSE(decode(onlyShort));
}

TEST_F(PngTest, AnUnknownFilterGivesZeroBytesForItsRowOnly) {
    HandPng png;
    png.colourType = 2;
    png.height = 2;
    // Build the filtered rows by hand: row 0 filter 7, row 1 Up.
    Bytes filtered = {7, 10, 20, 30, 2, 1, 1, 1};
    Bytes file = test::kSignature;
    test::appendChunk(file, "IHDR", test::header(1, 2, 2));
    test::appendChunk(file, "IDAT", test::deflateBytes(filtered, false));
    test::appendChunk(file, "IEND", {});
    // Row 0 reads as zeros; row 1 is reconstructed from row 0's bytes as they stand.
    EXPECT_EQ(words(decode(file)), (std::vector<std::uint32_t>{0xFF000000, 0xFF0B151F}));
}

// What a decode gives, compared whole: size, format, storage and every stored byte.
struct Decoded {
    bool exists = false;
    std::int32_t width = 0, height = 0, storageBits = 0;
    bool packed = false;
    Bytes pixels;
    // Compares the members one by one. Two failed decodes are equal because both are left at their
    // default values.
    bool operator==(const Decoded&) const = default;
};

Decoded described(const Ref<Image>& image) {
    Decoded d;
    if (!image) return d;
    d.exists = true;
    d.width = image->width();
    d.height = image->height();
    d.storageBits = image->storageBits();
    d.packed = image->isPacked();
    const auto* p = static_cast<const std::uint8_t*>(image->pixels());
    // The byte count follows the storage, two bytes per pixel for packed 16-bit images and four
    // otherwise. An image without pixels leaves the vector empty.
    if (p != nullptr) d.pixels.assign(p, p + static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height()) * (d.storageBits == 16 ? 2 : 4));
    return d;
}

// Files in memory are read where they lie, streams chunk by chunk into memory: any file, however
// its chunks are laid out or cut, decodes the same both ways, on every display depth.
TEST_F(PngTest, FilesInMemoryDecodeAsStreamsDo) {
    HandPng rgba;
    rgba.width = 23;
    rgba.height = 19;
    rgba.colourType = 6;
    rgba.raw = test::randomBytes(23 * 19 * 4, 31);
    rgba.filters = {4, 1, 2, 3, 0};
    // More than one IDAT is needed, since some cases below insert chunks between the first and the
    // second.
    rgba.idatPieces = 3;
    const Bytes good = rgba.build();
    HandPng indexed;
    indexed.width = 7;
    indexed.height = 5;
    indexed.colourType = 3;
    indexed.raw = test::randomBytes(35, 2);
    // Indices go up to 11 but the palette has 10 entries. Indices 10 and 11 would therefore change
    // colour if the 12-entry palette added after the image data were used.
    for (auto& v : indexed.raw) v %= 12;
    indexed.palette = greyPalette(10);
    indexed.transparency = {0, 0x80};
    const Bytes palette = indexed.build();
    const std::size_t idat = test::findChunk(good, "IDAT");
    Bytes lateHeader = good;
    test::appendChunk(lateHeader, "IHDR", test::header(5, 3, 2));  // after IEND: never reached
    Bytes afterData = good;
    afterData.resize(afterData.size() - 12);  // IEND off; chunks that come after the image data
    // The length of 13 is written by hand and the chunk is then appended without its own length
    // field. Together they make one complete IHDR for a 5 x 3 image, a size that would be noticed
    // if it replaced 23 x 19.
    afterData.insert(afterData.end(), {0, 0, 0, 13});
    const Bytes trailer = chunk("IHDR", test::header(5, 3, 2));
    afterData.insert(afterData.end(), trailer.begin() + 4, trailer.end());
    Bytes paletteLate(palette.begin(), palette.end() - 12);
    const Bytes latePalette = chunk("PLTE", greyPalette(12));
    paletteLate.insert(paletteLate.end(), latePalette.begin(), latePalette.end());
    const Bytes lateTransparency = chunk("tRNS", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0});
    paletteLate.insert(paletteLate.end(), lateTransparency.begin(), lateTransparency.end());
    Bytes cgbiLate = good;
    cgbiLate.resize(cgbiLate.size() - 12);
    // If this chunk took effect, it would change how the image data is read and in which order the
    // colours lie.
    const Bytes cgbi = chunk("CgBI", {0x50, 0, 0x20, 2});
    cgbiLate.insert(cgbiLate.end(), cgbi.begin(), cgbi.end());
    // Other chunks between the pieces of the image data.
    Bytes between = good;
    const Bytes text = chunk("tEXt", {'a', 0, 'b'});
    const Bytes none = chunk("zzZZ", {});
    // Skips the first IDAT, 12 bytes plus its data, to reach the start of the second.
    const auto secondIdat = static_cast<std::ptrdiff_t>(idat + 12 + test::intAt(good, idat));
    between.insert(between.begin() + secondIdat, text.begin(), text.end());
    // Inserted at the same offset as the text chunk, so the empty chunk ends up in front of it,
    // straight after the first IDAT.
    between.insert(between.begin() + secondIdat, none.begin(), none.end());
    Bytes lengthOnly = good;
    // A complete chunk spelled out: length 5, type zzzz, five data bytes and four zero bytes in
    // the place of the CRC.
    lengthOnly.insert(lengthOnly.begin() + secondIdat, {0, 0, 0, 5, 'z', 'z', 'z', 'z', 1, 2, 3, 4, 5, 0, 0, 0, 0});
    Bytes emptyIdat = insertBefore(good, "IDAT", chunk("IDAT", {}));
    Bytes claimed = good;
    claimed.resize(claimed.size() - 16);  // IEND and the last CRC off: the last IDAT claims too much
    test::setIntAt(claimed, test::findChunk(claimed, "IDAT"), 0x00100000u);

    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"three IDAT chunks", good},
        {"palette and tRNS", palette},
        {"a header after IEND", lateHeader},
        {"a header after the image data", afterData},
        {"palette and tRNS after the image data", paletteLate},
        {"CgBI after the image data", cgbiLate},
        {"an empty chunk between pieces of the image data", between},
        {"another chunk between pieces of the image data", lengthOnly},
        {"an empty IDAT first", emptyIdat},
        {"a length claiming more than there is", claimed},
        {"cut inside the image data", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(idat + 30))},
        {"cut inside a chunk length", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(idat + 2))},
        {"cut after a chunk type", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(idat + 8))},
        {"signature only", test::kSignature},
        {"half a signature", Bytes(good.begin(), good.begin() + 5)},
    };
    for (std::int32_t depth : {12, 16, 18, 24, 32}) {
        setDepth(depth);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", depth " + std::to_string(depth));
            // Both decodes read the same bytes at the same depth, so the comparison needs no
            // expected pixels. Cases that give no image are covered too, as both sides must then
            // fail.
            EXPECT_EQ(described(decode(c.file)),
                      described(Image::createImageFromStream(new ByteArrayInputStream(test::bytes(c.file)))));
        }
    }
    setDepth(24);
    // Equal results could also mean that both ways failed. These two lines make sure the chunks
    // after the image data do not stop the decode.
    EXPECT_TRUE(decode(afterData));
    EXPECT_TRUE(decode(cgbiLate));
}

// On 12- and 16-bit displays rows are stored as 16-bit pixels until a transparent one shows up
// (palette images with a translucent entry are held as words until the end instead); wherever
// that pixel is, on every display the image comes out as if it had been converted in one go
// after decoding.
TEST_F(PngTest, TransparencyAnywhereInTheImageGivesTheConvertedPixels) {
    const int width = 40, height = 70;  // several batches of rows
    for (int colourType : {6, 3}) {
        // Covers the first row, the second, one in the middle and the last. -1 stands for an image
        // without a transparent pixel.
        for (int transparentRow : {0, 1, 33, 69, -1}) {
            HandPng png;
            png.width = width;
            png.height = height;
            png.colourType = colourType;
            png.filters = {1, 4, 2, 3};
            const auto seed = static_cast<std::uint32_t>(transparentRow + 5);
            // For row 33 this is 33 * 40 + 17 = 1337. For -1 the product wraps to a meaningless
            // index, so both uses below check transparentRow first.
            std::size_t transparent = (static_cast<std::size_t>(transparentRow) * width + 17);
            if (colourType == 6) {
                png.raw = test::randomBytes(std::size_t{width} * height * 4, seed);
                for (std::size_t i = 3; i < png.raw.size(); i += 4) png.raw[i] = 0xFF;
                if (transparentRow >= 0) png.raw[transparent * 4 + 3] = 0x60;
            } else {
                // Entry 7 is translucent, used by one pixel at most; entry 9 has alpha 255 from tRNS.
                png.palette = greyPalette(20);
                png.transparency = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x60, 0xFF, 0xFF};
                png.raw = test::randomBytes(std::size_t{width} * height, seed);
                // Index 7 is replaced by 9, so the translucent entry can only appear where the
                // next line puts it. With transparentRow at -1 it stays in tRNS unused and the
                // image must still be packed, so the pixels decide and not the table.
                for (std::uint8_t& index : png.raw) index = static_cast<std::uint8_t>(index % 20 == 7 ? 9 : index % 20);
                if (transparentRow >= 0) png.raw[transparent] = 7;
            }
            const Bytes file = png.build();
            const std::vector<std::uint32_t> argb = test::decodeWithLibpng(file);
            for (std::int32_t depth : {12, 16, 18, 24}) {
                SCOPED_TRACE("colour type " + std::to_string(colourType) + ", transparent row " +
                             std::to_string(transparentRow) + ", depth " + std::to_string(depth));
                setDepth(depth);
                Ref<Image> image = decode(file);
                ASSERT_TRUE(image);
                EXPECT_EQ(image->isPacked(), transparentRow < 0);
                // Packed images at depths 12 and 16 hold 16-bit pixels without alpha. The other
                // combinations hold words with alpha, including opaque images at depths 18 and 24.
                // The expected values are libpng's ARGB words converted pixel by pixel.
                if (transparentRow < 0 && depth <= 16) {
                    std::vector<std::uint16_t> expected;
                    for (std::uint32_t v : argb) expected.push_back(static_cast<std::uint16_t>(pixel::fromRgb(depth, v)));
                    EXPECT_EQ(halfWords(image), expected);
                } else {
                    std::vector<std::uint32_t> expected;
                    for (std::uint32_t v : argb) expected.push_back(pixel::fromArgb(depth, v));
                    EXPECT_EQ(words(image), expected);
                }
            }
        }
    }
}

TEST_F(PngTest, BytesWithAnOffsetAndResources) {
    HandPng png;
    png.width = 2;
    png.raw = {1, 2, 3, 4, 5, 6};
    Bytes file = png.build();
    // Five stray bytes before the file and seven after it. Ignoring the offset would read 0xEE
    // bytes as the start of the PNG.
    Bytes padded(5, 0xEE);
    padded.insert(padded.end(), file.begin(), file.end());
    padded.insert(padded.end(), 7, 0xEE);
    Ref<ByteArray> bytes = test::bytes(padded);
    Ref<Image> image = Image::createImageFromBytes(bytes, 5, static_cast<std::int32_t>(file.size()));
    ASSERT_TRUE(image);
    EXPECT_EQ(words(image), (std::vector<std::uint32_t>{0xFF010203, 0xFF040506}));
    // Only the local reference is left although the image is still alive, so the decode keeps no
    // hold on the caller's array.
    EXPECT_EQ(bytes->referenceCount(), 1);

    // The lambda captures file by reference, so it must not stay installed once this test has
    // returned. A null stream is its answer for an unknown name, and the missing image below
    // depends on that.
    Class::setResourceOpener([&](StringRef name, std::int32_t) -> Ref<InputStream> {
        if (!name->equalsLiteral(u"/sprite.png")) return nullptr;
        return new ByteArrayInputStream(test::bytes(file));
    });
    EXPECT_TRUE(Image::createImageFromResource(String::fromLiteral(u"/sprite.png")));
    EXPECT_FALSE(Image::createImageFromResource(String::fromLiteral(u"/missing.png")));
    // Removes the opener while file still exists.
    Class::setResourceOpener(nullptr);
}

}  // namespace
}  // namespace gild
