#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/Image.h"
#include "graphics/PixelRows.h"
#include "graphics/PixelRowsSimd.h"
#include "tests/graphics/GraphicsFixture.h"

namespace gild {
namespace {

using namespace test;  // the fixture's buffer and target kinds

constexpr std::int32_t kNarrowFormats[] = {12, 16};

// The row blends of each lane width this processor runs, and the ones the game picks.
struct Width {
    const char* name;
    void (*rows)(const std::uint32_t*, std::ptrdiff_t, std::uint16_t*, std::ptrdiff_t, std::size_t, std::size_t,
                 const pixel::Blend&);
    void (*run)(std::uint32_t, std::uint16_t*, std::size_t, const pixel::Blend&);
};

std::vector<Width> widths() {
    std::vector<Width> out = {{"narrow", pixel::overRowsNarrow, pixel::overRunNarrow},
                              {"chosen", pixel::overRows, pixel::overRun}};
    if (pixel::hasWideLanes()) out.push_back({"wide", pixel::overRowsWide, pixel::overRunWide});
    return out;
}

std::string traceOf(const Width& width, std::int32_t format) {
    return std::string(width.name) + " format " + std::to_string(format);
}

// Values of one channel worth trying: both ends and the middle, and their neighbours.
std::vector<std::uint32_t> channelEdges(std::uint32_t max) { return {0, 1, max / 2, max - 1, max}; }

// Every pixel whose channels are each at an edge, in the format's layout.
std::vector<std::uint16_t> edgePixels(std::int32_t format) {
    const bool five = format == 16;
    const std::uint32_t rMax = five ? 31 : 15, gMax = five ? 63 : 15, bMax = five ? 31 : 15;
    const int gAt = five ? 5 : 4, rAt = five ? 11 : 8;
    std::vector<std::uint16_t> out;
    for (std::uint32_t r : channelEdges(rMax))
        for (std::uint32_t g : channelEdges(gMax))
            for (std::uint32_t b : channelEdges(bMax))
                out.push_back(static_cast<std::uint16_t>(r << rAt | g << gAt | b));
    return out;
}

// Rows of every length up to a few blocks, each pixel's result against the single-pixel rule:
// blocks that are all clear, all opaque and mixed, alpha fields with bits above them, colour bits
// a 12-bit pixel does not use.
TEST(PixelRows, OverRowMatchesThePixelRule) {
    for (const Width& width : widths()) {
        for (std::int32_t format : kNarrowFormats) {
            const pixel::Blend blend = pixel::Blend::of(format);
            std::mt19937 random(static_cast<unsigned>(format));
            for (std::size_t n = 0; n <= 41; ++n) {
                for (int pattern = 0; pattern < 4; ++pattern) {
                    SCOPED_TRACE(traceOf(width, format) + " length " + std::to_string(n) + " pattern " +
                                 std::to_string(pattern));
                    std::vector<std::uint32_t> src(n);
                    std::vector<std::uint16_t> dst(n + 1), want(n + 1);
                    for (std::size_t i = 0; i < n; ++i) {
                        std::uint32_t alpha = random() & 0xFF;  // bits above the field too
                        if (pattern == 1) alpha = 0;
                        if (pattern == 2) alpha = blend.full;
                        if (pattern == 3) alpha = (i / 8) % 3 == 0 ? 0 : (i / 8) % 3 == 1 ? blend.full : alpha;
                        src[i] = alpha << 24 | (random() & 0xFFFFFF);
                    }
                    for (std::size_t i = 0; i <= n; ++i) want[i] = dst[i] = static_cast<std::uint16_t>(random());
                    for (std::size_t i = 0; i < n; ++i) want[i] = blend.over(src[i], want[i], true);
                    width.rows(src.data(), 0, dst.data(), 0, n, 1, blend);
                    EXPECT_EQ(dst, want);  // the pixel past the row too
                }
            }
        }
    }
}

// Every alpha with every pair of channel edges, in blocks of eight.
TEST(PixelRows, EveryAlphaAtTheChannelEdges) {
    for (const Width& width : widths()) {
        for (std::int32_t format : kNarrowFormats) {
            const pixel::Blend blend = pixel::Blend::of(format);
            const std::vector<std::uint16_t> pixels = edgePixels(format);
            for (std::uint32_t alpha = 0; alpha <= blend.full; ++alpha) {
                SCOPED_TRACE(traceOf(width, format) + " alpha " + std::to_string(alpha));
                for (std::uint16_t s : pixels) {
                    std::vector<std::uint32_t> src(pixels.size(), alpha << 24 | s);
                    std::vector<std::uint16_t> dst = pixels, run = pixels, want = pixels;
                    for (std::size_t i = 0; i < want.size(); ++i) want[i] = blend.over(src[i], want[i], true);
                    width.rows(src.data(), 0, dst.data(), 0, dst.size(), 1, blend);
                    const std::uint32_t a = alpha;
                    // The runs' own loops serve only the alphas between clear and opaque.
                    if (a != 0 && a != blend.full)
                        width.run(alpha << 24 | s, run.data(), run.size(), blend);
                    else
                        pixel::overRun(alpha << 24 | s, run.data(), run.size(), blend);
                    ASSERT_EQ(dst, want) << s;
                    ASSERT_EQ(run, want) << s;
                }
            }
        }
    }
}

// A translucent run of every length, with a word whose bits above the alpha field are set.
TEST(PixelRows, OverRunMatchesThePixelRule) {
    for (const Width& width : widths()) {
        for (std::int32_t format : kNarrowFormats) {
            const pixel::Blend blend = pixel::Blend::of(format);
            std::mt19937 random(static_cast<unsigned>(format) + 1);
            for (std::uint32_t word : {0x00FFFFFFu, 0xE0001234u, blend.full << 24 | 0xABCD,
                                       (blend.full / 2) << 24 | 0x7E5, (0xC0u | (blend.full - 1)) << 24 | 0x1F}) {
                for (std::size_t n = 0; n <= 25; ++n) {
                    SCOPED_TRACE(traceOf(width, format) + " word " + std::to_string(word) + " length " +
                                 std::to_string(n));
                    std::vector<std::uint16_t> dst(n + 1);
                    for (std::uint16_t& p : dst) p = static_cast<std::uint16_t>(random());
                    std::vector<std::uint16_t> want = dst;
                    for (std::size_t i = 0; i < n; ++i) want[i] = blend.over(word, want[i], true);
                    const std::uint32_t a = word >> 24 & blend.full;
                    if (a != 0 && a != blend.full)
                        width.run(word, dst.data(), n, blend);
                    else
                        pixel::overRun(word, dst.data(), n, blend);
                    EXPECT_EQ(dst, want);
                }
            }
        }
    }
}

// Fills of every short length and of long ones, from every start within a word: each pixel of
// the run takes the value, its neighbours keep theirs.
template <class P>
void checkFills(P value) {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 40; ++n) lengths.push_back(n);
    for (std::size_t n : {511u, 512u, 513u, 517u, 1030u}) lengths.push_back(n);
    for (std::size_t n : lengths) {
        for (std::size_t start = 0; start < 4; ++start) {
            SCOPED_TRACE(std::to_string(sizeof(P) * 8) + "-bit, length " + std::to_string(n) + " from " +
                         std::to_string(start));
            std::vector<P> pixels(n + 8, static_cast<P>(0x5A5A5A5A));
            std::vector<P> want = pixels;
            std::fill_n(want.begin() + static_cast<std::ptrdiff_t>(start), n, value);
            pixel::fill(pixels.data() + start, n, value);
            ASSERT_EQ(pixels, want);
        }
    }
}

TEST(PixelRows, FillsEveryLengthAndNothingBeside) {
    checkFills<std::uint16_t>(0xF00F);
    checkFills<std::uint32_t>(0x12345678);
}

// Words with random alpha (a third clear, a third opaque), as a decoded image with alpha holds.
std::vector<std::uint32_t> randomWords(std::size_t n, std::uint32_t full, std::mt19937& random) {
    std::vector<std::uint32_t> words(n);
    for (std::uint32_t& w : words) {
        const std::uint32_t pick = random() % 3;
        const std::uint32_t alpha = pick == 0 ? 0 : pick == 1 ? full : random() % (full + 1);
        w = alpha << 24 | (random() & 0xFFFF);
    }
    return words;
}

struct Placement {
    std::int32_t x, y;
    std::int32_t clipX, clipY, clipW, clipH;
};

// Left and right edges cut, a clip inside, odd widths that end mid-block, fully outside.
const Placement kPlacements[] = {
    {0, 0, 0, 0, 64, 8},  {-5, 1, 0, 0, 64, 8}, {30, 2, 0, 0, 64, 8}, {3, 0, 7, 1, 23, 5},
    {1, -2, 2, 0, 60, 8}, {9, 3, 10, 0, 1, 8},  {70, 0, 0, 0, 64, 8},
};

// An image with alpha drawn whole against the same image drawn a column at a time, as it is and
// turned upside down or mirrored (the transforms that keep its rows).
TEST(PixelRows, AlphaImagesDrawTheSameAsAColumnAtATime) {
    std::mt19937 random(7);
    for (std::int32_t format : kNarrowFormats) {
        for (std::int32_t width : {1, 7, 8, 9, 17, 37}) {
            const std::int32_t height = 4;
            std::vector<std::uint32_t> words =
                randomWords(static_cast<std::size_t>(width) * height, pixel::fullAlpha(format), random);
            auto* pixels = static_cast<std::uint32_t*>(std::malloc(words.size() * 4));
            std::memcpy(pixels, words.data(), words.size() * 4);
            Ref<Image> image(new Image(pixels, width, height, format, 32, false, false));
            const std::uint32_t background = random() & 0xFFFF;
            for (const Placement& p : kPlacements) {
                for (std::int32_t transform = 0; transform < 4; ++transform) {
                    SCOPED_TRACE("format " + std::to_string(format) + " width " + std::to_string(width) + " at " +
                                 std::to_string(p.x) + "," + std::to_string(p.y) + " transform " +
                                 std::to_string(transform));
                    GuardedBuffer whole(64, 8, {format, true}, background), columns(64, 8, {format, true}, background);
                    for (GuardedBuffer* b : {&whole, &columns}) b->g().setClip(p.clipX, p.clipY, p.clipW, p.clipH);
                    whole.g().drawRegion(image, 0, 0, width, height, transform, p.x, p.y, 0);
                    for (std::int32_t c = 0; c < width; ++c) {
                        const std::int32_t x = (transform & 2) ? p.x + width - 1 - c : p.x + c;
                        columns.g().drawRegion(image, c, 0, 1, height, transform, x, p.y, 0);
                    }
                    EXPECT_EQ(whole.picture(), columns.picture());
                    for (std::int32_t y = 0; y < 8; ++y)
                        for (std::int32_t x = 0; x < 64; ++x)
                            ASSERT_EQ(whole.at(x, y), columns.at(x, y)) << x << "," << y;
                    EXPECT_TRUE(whole.guardsIntact());
                }
            }
        }
    }
}

// drawRGB whole against a column at a time: rows of their own, a repeated row (scan 0) of one
// colour and of many, with and without alpha, and arrays shorter than the block.
TEST(PixelRows, RgbBlocksDrawTheSameAsAColumnAtATime) {
    struct Source {
        const char* name;
        bool oneColour;
        std::int32_t scan;
        bool alpha;
        std::int32_t offset;
        std::int32_t missing;  // values cut off the array's end
    };
    const Source sources[] = {
        {"rows", false, 37, true, 0, 0},
        {"rows without alpha", false, 37, false, 0, 0},
        {"one row of many colours", false, 0, true, 0, 0},
        {"one colour", true, 0, true, 0, 0},
        {"one colour without alpha", true, 0, false, 0, 0},
        {"before the array", true, 0, true, -3, 0},
        {"past the array", false, 37, true, 0, 20},
        {"one colour, cut", true, 0, true, 0, 30},
    };
    std::mt19937 random(11);
    for (std::int32_t format : kNarrowFormats) {
        for (const Source& s : sources) {
            for (std::uint32_t alpha : {0x00u, 0xFFu, 0x80u, 0x07u}) {
                std::vector<std::int32_t> values(37 * 4);
                for (std::int32_t& v : values) v = static_cast<std::int32_t>(random());
                if (s.oneColour)
                    for (std::int32_t& v : values) v = static_cast<std::int32_t>(alpha << 24 | 0x3C8AF1);
                Ref<IntArray> array(new IntArray(static_cast<std::int32_t>(values.size()) - s.missing));
                std::memcpy(array->data, values.data(), static_cast<std::size_t>(array->length) * 4);
                const std::uint32_t background = random() & 0xFFFF;
                for (const Placement& p : kPlacements) {
                    SCOPED_TRACE(std::string(s.name) + " format " + std::to_string(format) + " alpha " +
                                 std::to_string(alpha) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
                    GuardedBuffer whole(64, 8, {format, true}, background), columns(64, 8, {format, true}, background);
                    for (GuardedBuffer* b : {&whole, &columns}) b->g().setClip(p.clipX, p.clipY, p.clipW, p.clipH);
                    whole.g().drawRGB(array, s.offset, s.scan, p.x, p.y, 37, 4, s.alpha);
                    for (std::int32_t c = 0; c < 37; ++c)
                        columns.g().drawRGB(array, s.offset + c, s.scan, p.x + c, p.y, 1, 4, s.alpha);
                    for (std::int32_t y = 0; y < 8; ++y)
                        for (std::int32_t x = 0; x < 64; ++x)
                            ASSERT_EQ(whole.at(x, y), columns.at(x, y)) << x << "," << y;
                    EXPECT_TRUE(whole.guardsIntact());
                }
            }
        }
    }
}

}  // namespace
}  // namespace gild
