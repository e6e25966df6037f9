/*
 * Checks that InflaterInputStream gives back the bytes that went into a compressed stream. Plain
 * sample data goes through zlibCompress, or symbols are written bit by bit, and the result is
 * wrapped in a source and read through a new stream for each combination tried. The later tests
 * look past the bytes themselves: how much decoded data waits after a read, what the calls return
 * at the end, when the source is closed and how it is read. SCOPED_TRACE names the combination in
 * the nested loops, as a failed comparison alone would not tell which one it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "runtime/DataStreams.h"

#include "tests/runtime/InflaterSupport.h"

namespace gild {
namespace {

using namespace gild::test;

struct Sample {
    const char* name;
    Bytes data;
};

// Built on the first call and kept for the rest of the run, so both tests that loop over it share
// one copy and the returned reference stays valid.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = {
        {"image rows", imageRows(150, 120, 3, 7)},  // 54 KB, more than any window
        {"text", textLike(70000, 11)},
        {"random", randomBytes(40000, 5)},  // stored blocks even at high levels
        {"empty", Bytes{}},
    };
    return all;
}

// Every level, every zlib window (8 turns into 9; raw data refuses 8), both forms, both kinds of source.
TEST(Inflater, MatchesZlibAtEveryLevelAndWindow) {
    for (const auto& sample : samples()) {
        for (int level = 0; level <= 9; ++level) {
            // A zlib window holds 2 to the power of bits, from 512 bytes at 9 to 32768 at 15. zlib
            // takes a negative value as a request for raw data with no header or checksum.
            for (int bits = 8; bits <= 15; ++bits) {
                for (bool raw : {false, true}) {
                    if (raw && bits == 8) continue;
                    Bytes compressed = zlibCompress(sample.data, level, raw ? -bits : bits);
                    // Even empty input compresses to at least one block, so an empty result cannot
                    // be a real stream. Without this stop the loop below would decode nothing and
                    // blame the inflater.
                    ASSERT_FALSE(compressed.empty());
                    for (SourceKind kind : kBothSources) {
                        SCOPED_TRACE(std::string(sample.name) + " level " + std::to_string(level) + " windowBits " +
                                     std::to_string(raw ? -bits : bits) + " " + name(kind));
                        EXPECT_EQ(inflateAll(compressed, raw, kind), sample.data);
                    }
                }
            }
        }
    }
}

// Z_FIXED gives fixed-Huffman blocks only, the others odd mixes of literals and matches.
TEST(Inflater, MatchesZlibForEveryStrategy) {
    const int strategies[] = {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const auto& sample : samples()) {
        for (int strategy : strategies) {
            // For the strategies that search for matches freely, zlib takes the first match found
            // at level 1 and looks one byte further at 6 and 9, which gives different streams for
            // the same data.
            for (int level : {1, 6, 9}) {
                Bytes compressed = zlibCompress(sample.data, level, 15, strategy);
                for (SourceKind kind : kBothSources) {
                    SCOPED_TRACE(std::string(sample.name) + " strategy " + std::to_string(strategy) + " level " +
                                 std::to_string(level) + " " + name(kind));
                    EXPECT_EQ(inflateAll(compressed, false, kind), sample.data);
                }
            }
        }
    }
}

TEST(Inflater, ReadsInChunksOfAnySize) {
    Bytes data = imageRows(300, 250, 4, 3);  // 300 KB
    Bytes zlibForm = zlibCompress(data, 6, 15);
    // A window of 512 bytes, far smaller than many of the chunks below, so one read has to span
    // many windows.
    Bytes smallWindow = zlibCompress(data, 9, 9);
    // The sizes sit on and beside the points where a window fills: 511 is one short of the small
    // window, and 32767 to 32769 straddle the large one. The last, 1048576, is more than the
    // 300,000 bytes there are, so it also asks past the end.
    for (std::int32_t chunk : {1, 2, 7, 255, 256, 511, 4095, 32767, 32768, 32769, 65536, 1 << 20}) {
        for (SourceKind kind : kBothSources) {
            SCOPED_TRACE("chunk " + std::to_string(chunk) + " " + name(kind));
            Ref<InflaterInputStream> stream = InflaterInputStream::construct(makeSource(zlibForm, kind), false);
            EXPECT_EQ(inflateAll(*stream, chunk), data);
            Ref<InflaterInputStream> small = InflaterInputStream::construct(makeSource(smallWindow, kind), false);
            EXPECT_EQ(inflateAll(*small, chunk), data);
        }
    }
}

// Runs with every period from 1 to 40 (matches that overlap their own bytes) between random
// bytes, and a block repeated about 20,000 bytes later (matches reaching far back).
Bytes overlapsAndFarRepeats() {
    // A constant seed and a generator fixed by the C++ standard give the same run lengths every
    // time.
    std::mt19937 random(99);
    Bytes data;
    for (int round = 0; round < 3; ++round) {
        for (int period = 1; period <= 40; ++period) {
            // The second argument differs for each seed: period 40 in round 0 gives 40, period 1
            // in round 1 gives 41. A later round therefore does not simply repeat an earlier one.
            Bytes seed = randomBytes(static_cast<std::size_t>(period), static_cast<std::uint32_t>(period + 40 * round));
            // From 3 to 702 bytes, 3 being the shortest match deflate can express.
            const std::size_t run = 3 + random() % 700;
            // With period 5 and run 12 this writes seed bytes 0 to 4 twice, then 0 and 1. An
            // encoder can store the last seven as one match at distance 5, longer than its
            // distance, so the decoder must copy bytes it has only just written.
            for (std::size_t i = 0; i < run; ++i) data.push_back(seed[i % seed.size()]);
            for (int i = 0; i < 5; ++i) data.push_back(static_cast<std::uint8_t>(random()));
        }
    }
    const Bytes block = randomBytes(20000, 4);
    // The byte after each block makes the repeat distance 20,001. Only a 32768-byte window reaches
    // that far; with windows of 512 or 4096 the encoder cannot refer to the previous copy.
    for (int copy = 0; copy < 4; ++copy) {
        data.insert(data.end(), block.begin(), block.end());
        data.push_back(static_cast<std::uint8_t>(copy));
    }
    return data;
}

// A long read decodes straight into the caller's array, taking the history of its first matches
// from what earlier short reads left in the window; both must give the bytes the encoder had.
TEST(Inflater, LongReadsAfterShortOnesMatchZlib) {
    const Bytes data = overlapsAndFarRepeats();
    for (int level : {1, 6, 9}) {
        for (int bits : {-15, 9, 12, 15}) {
            const Bytes compressed = zlibCompress(data, level, bits);
            // Zero leaves the window without history before the long read, 300 is less than the
            // smallest window, and 20001 and 45000 are many times its size. All are below
            // data.size(), as the four blocks alone take 80,004 bytes.
            for (std::size_t first : {0, 1, 300, 20001, 45000}) {
                for (SourceKind kind : kBothSources) {
                    SCOPED_TRACE("level " + std::to_string(level) + " windowBits " + std::to_string(bits) + " first " +
                                 std::to_string(first) + " " + name(kind));
                    Ref<InflaterInputStream> stream = InflaterInputStream::construct(makeSource(compressed, kind), bits < 0);
                    Bytes out;
                    Ref<ByteArray> buffer = new ByteArray(static_cast<std::int32_t>(data.size()));
                    while (out.size() < first) {
                        // The last short read is cut so that out ends exactly at first: 300 is
                        // three reads of 97 and one of 9. A read may return fewer bytes than
                        // asked, and the loop then goes on.
                        std::int32_t n = stream->read(buffer, 0, static_cast<std::int32_t>(std::min<std::size_t>(97, first - out.size())));
                        ASSERT_GT(n, 0);
                        out.insert(out.end(), buffer->data, buffer->data + n);
                    }
                    const auto rest = static_cast<std::int32_t>(data.size() - first);
                    // Unlike the short reads, this one must deliver everything in a single call,
                    // which is what makes the stream decode past its window in one go.
                    ASSERT_EQ(stream->read(buffer, 0, rest), rest);
                    out.insert(out.end(), buffer->data, buffer->data + rest);
                    EXPECT_EQ(out, data);
                    EXPECT_EQ(stream->available(), -1);
                }
            }
        }
    }
}

// Reads of any length leave as many decoded bytes waiting as fills of the window's free space
// would: a long read is no different there from a series of short ones.
TEST(Inflater, AvailableAfterReadsOfAnyLength) {
    // The lengths below add up to 13 windows and 96 bytes, 426,080 for the larger window. Even
    // with one more window decoded ahead, the end of the data is not reached, so the model needs
    // no rule for it.
    const Bytes data = textLike(600000, 8);
    for (int bits : {9, 15}) {
        const std::int64_t window = std::int64_t{1} << bits;
        const Bytes compressed = zlibCompress(data, 6, bits);
        for (SourceKind kind : kBothSources) {
            SCOPED_TRACE("window " + std::to_string(window) + " " + name(kind));
            Ref<InflaterInputStream> stream = InflaterInputStream::construct(makeSource(compressed, kind), false);
            // Room for the longest read, 5 * 32768 + 7 = 163,847 bytes.
            Ref<ByteArray> buffer = new ByteArray(1 << 18);
            // The fill rule: when fewer bytes wait than are wanted, decode until a window's worth waits.
            std::int64_t produced = 0, taken = 0;
            std::size_t position = 0;
            const std::int64_t lengths[] = {1, window + 1, 10, 2 * window, 3, window - 3, 5 * window + 7, 1, window, 77, 3 * window - 1};
            for (std::int64_t length : lengths) {
                for (std::int64_t left = length; left > 0;) {
                    // With a window of 512, the first byte leaves 511 waiting. A read of 513 then
                    // finds too few, so produced becomes 1 + 512 = 513; it takes 512 bytes, fills
                    // again to 1025 and takes the last one, leaving 511.
                    if (produced - taken < left) produced = taken + window;
                    const std::int64_t k = std::min(left, produced - taken);
                    taken += k;
                    left -= k;
                }
                std::int32_t n;
                // A length of one goes through read(), so the single-byte path must follow the
                // same fill rule as the block path.
                if (length == 1) {
                    const std::int32_t b = stream->read();
                    ASSERT_EQ(b, data[position]);
                    n = 1;
                } else {
                    n = stream->read(buffer, 0, static_cast<std::int32_t>(length));
                    ASSERT_EQ(n, length);
                    ASSERT_EQ(0, std::memcmp(buffer->data, data.data() + position, static_cast<std::size_t>(n)));
                }
                position += static_cast<std::size_t>(n);
                EXPECT_EQ(stream->available(), produced - taken) << "after reading " << length;
            }
        }
    }
}

// read(), skip and read(b, off, len) mixed in one pass deliver the bytes in order.
TEST(Inflater, SingleBytesSkipsAndBlocksInterleave) {
    Bytes data = textLike(150000, 23);
    // The window is 1024 bytes, so the larger skips and block reads below cross several windows.
    Bytes compressed = zlibCompress(data, 9, 10);
    for (SourceKind kind : kBothSources) {
        SCOPED_TRACE(name(kind));
        Ref<InflaterInputStream> stream = InflaterInputStream::construct(makeSource(compressed, kind), false);
        Ref<ByteArray> buffer = new ByteArray(5000);
        std::size_t position = 0;
        int step = 0;
        while (position < data.size()) {
            std::size_t left = data.size() - position;
            // The step has already moved on when the cases use it. The first round reads one byte,
            // skips 1 + 2 * 37 = 75 and reads 1 + 3 * 101 = 304.
            switch (step++ % 3) {
            case 0: {
                ASSERT_EQ(stream->read(), data[position]);
                ++position;
                break;
            }
            case 1: {
                std::int64_t want = 1 + step * 37 % 3000;
                std::int64_t skipped = stream->skip(want);
                // Near the end a skip returns what is left instead of what was asked.
                ASSERT_EQ(skipped, static_cast<std::int64_t>(std::min<std::size_t>(left, static_cast<std::size_t>(want))));
                position += static_cast<std::size_t>(skipped);
                break;
            }
            default: {
                std::int32_t want = 1 + step * 101 % 4900;
                // The offset shows that the block lands where the caller wants it. At most 50 +
                // 4900 = 4950 of the 5000 bytes are used.
                std::int32_t n = stream->read(buffer, 50, want);
                ASSERT_EQ(n, static_cast<std::int32_t>(std::min<std::size_t>(left, static_cast<std::size_t>(want))));
                // The array holds signed bytes and the sample unsigned ones. Without the cast 0xFF
                // would compare as -1 against 255.
                ASSERT_TRUE(std::equal(buffer->data + 50, buffer->data + 50 + n, data.begin() + static_cast<std::ptrdiff_t>(position),
                                       [](std::int8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
                position += static_cast<std::size_t>(n);
            }
            }
        }
        EXPECT_EQ(stream->read(), -1);
    }
}

// One read of exactly the decoded size takes everything; after that the stream reports its end.
TEST(Inflater, EndOfStream) {
    Bytes data = imageRows(200, 200, 3, 9);
    for (bool raw : {false, true}) {
        Bytes compressed = zlibCompress(data, 6, raw ? -15 : 15);
        for (SourceKind kind : kBothSources) {
            SCOPED_TRACE(std::string(raw ? "raw " : "zlib ") + name(kind));
            Ref<InflaterInputStream> stream = InflaterInputStream::construct(makeSource(compressed, kind), raw);
            // Before the first read the stream must not yet report its end.
            EXPECT_GE(stream->available(), 0);
            auto size = static_cast<std::int32_t>(data.size());
            Ref<ByteArray> all = new ByteArray(size);
            ASSERT_EQ(stream->read(all, 0, size), size);
            EXPECT_EQ(0, std::memcmp(all->data, data.data(), data.size()));
            // The end shows as soon as the last byte is taken, with no extra read needed to find
            // it.
            EXPECT_EQ(stream->available(), -1);
            // Past the end a block read returns 0, not the -1 usual in Java, and only the
            // single-byte read() returns -1. A loop that waits for -1 from a block read would not
            // stop.
            EXPECT_EQ(stream->read(all, 0, 10), 0);
            EXPECT_EQ(stream->read(all), 0);
            EXPECT_EQ(stream->read(), -1);
            EXPECT_EQ(stream->skip(10), 0);
            // The calls made at the end must leave that state unchanged.
            EXPECT_EQ(stream->available(), -1);
        }
    }
}

// The decoded bytes not read yet stay within one window: after a single read() of data much
// longer than the window, available() shows the window size less one.
TEST(Inflater, WindowSizeComesFromCinfo) {
    struct Case {
        int header;  // first zlib byte, or -1 for raw data
        std::int32_t window;
    };
    // The high four bits of the header byte give the window as 2 to the power of their value plus
    // 8: 0x58 has 5, so 2^13 = 8192. 0xF8 has 15 and gives 2^23, beyond the 32768 the zlib format
    // allows, yet the full size is expected. Raw data has no header and gets 32768.
    const Case cases[] = {{0x78, 32768}, {0x58, 8192}, {0x08, 256}, {0x18, 512}, {0xF8, 1 << 23}, {-1, 32768}};
    // 'a' and then 33,000 matches of 258 copies: 8.5 MB from a few kilobytes.
    Code literals = fixedLiterals();
    Code distances = fixedDistances();
    for (const auto& c : cases) {
        BitWriter w;
        if (c.header >= 0) w.zlibHeader(static_cast<std::uint8_t>(c.header));
        // Marks the block as the last one; the next two bits choose the fixed Huffman codes.
        w.bits(1, 1);
        w.bits(1, 2);
        // The literal has to come first, as the matches need one earlier byte to copy.
        literals.put(w, 'a');
        // Symbol 285 is a match of 258 bytes and distance symbol 0 means one byte back, so each
        // pair repeats 'a'. The total of 8,514,001 bytes is more than the largest window,
        // 8,388,608, so every window can fill.
        for (int i = 0; i < 33000; ++i) {
            literals.put(w, 285);
            distances.put(w, 0);
        }
        // Symbol 256 ends the block.
        literals.put(w, 256);
        for (SourceKind kind : kBothSources) {
            SCOPED_TRACE("header " + std::to_string(c.header) + " " + name(kind));
            Ref<InflaterInputStream> stream = InflaterInputStream::construct(makeSource(w.bytes(), kind), c.header < 0);
            EXPECT_EQ(stream->read(), 'a');
            EXPECT_EQ(stream->available(), c.window - 1);
            // Asks for far more than is left and gets the exact rest, the first 'a' having been
            // read already.
            EXPECT_EQ(stream->skip(1 << 30), 33000 * 258);
            EXPECT_EQ(stream->available(), -1);
        }
    }
}

TEST(Inflater, CloseClosesTheSourceOnce) {
    Bytes data = textLike(1000, 1);
    Bytes compressed = zlibCompress(data, 6, 15);
    // Both streams below count into this one variable, so the expected total goes from 1 to 2.
    int closes = 0;
    {
        Ref<InflaterInputStream> stream = InflaterInputStream::construct(Ref<InputStream>(new ByteSource(compressed, &closes)), false);
        EXPECT_EQ(stream->read(), data[0]);
        stream->close();
        EXPECT_EQ(closes, 1);
        // Closing also drops what was decoded but not read: most of the 1000 bytes were still to
        // come.
        EXPECT_EQ(stream->read(), -1);
    }
    // Releasing a stream that was closed by hand must not close the source again.
    EXPECT_EQ(closes, 1);
    {
        Ref<InflaterInputStream> stream = InflaterInputStream::construct(Ref<InputStream>(new ByteSource(compressed, &closes)), false);
    }
    EXPECT_EQ(closes, 2);  // the last release closes it
}

// The source is read in blocks when it says it hands over ranges, whatever its type, and one
// read() a byte otherwise; the decoded bytes are the same either way.
TEST(Inflater, TakesItsInputInBlocksOnlyFromSourcesThatHandOverRanges) {
    // Kept outside the source and passed by reference, so the test can read the counts after the
    // stream has taken the source over.
    struct Counts {
        int singles = 0;
        int blocks = 0;
    };
    // The same type answers true or false as told, which shows that the answer alone decides how
    // the input is read.
    class CountingSource : public ByteSource {
    public:
        CountingSource(Bytes data, bool ranges, Counts& counts) : ByteSource(std::move(data)), ranges_(ranges), counts_(counts) {}
        std::int32_t read() override {
            ++counts_.singles;
            return ByteSource::read();
        }
        std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override {
            ++counts_.blocks;
            return ByteSource::read(std::move(b), off, len);
        }
        using InputStream::read;
        bool handsOverRanges() override { return ranges_; }

    private:
        bool ranges_;
        Counts& counts_;
    };
    // Counts single reads only, since the block count is checked just for the case that must have
    // none. It does not override handsOverRanges, so the base class's own answer is used.
    class CountingArray : public ByteArrayInputStream {
    public:
        CountingArray(Ref<ByteArray> bytes, Counts& counts) : ByteArrayInputStream(std::move(bytes)), counts_(counts) {}
        using ByteArrayInputStream::read;
        std::int32_t read() override {
            ++counts_.singles;
            return ByteArrayInputStream::read();
        }

    private:
        Counts& counts_;
    };

    const Bytes data = imageRows(60, 40, 3, 7);
    const Bytes compressed = zlibCompress(data, 6, 15);
    // Makes sure the two ways of reading differ clearly: 2 single reads against at least 997.
    ASSERT_GT(compressed.size(), 1000u);
    struct Case {
        const char* name;
        std::function<Ref<InputStream>(Counts&)> source;
        bool inBlocks;
    };
    const Case cases[] = {
        {"a stream that hands over ranges", [&](Counts& c) { return Ref<InputStream>(new CountingSource(compressed, true, c)); }, true},
        {"a stream that does not", [&](Counts& c) { return Ref<InputStream>(new CountingSource(compressed, false, c)); }, false},
        {"a byte-array stream of another type", [&](Counts& c) { return Ref<InputStream>(new CountingArray(bytes(compressed), c)); }, true},
        {"a data stream over a byte-array stream",
         [&](Counts& c) { return Ref<InputStream>(DataInputStream::construct(new CountingArray(bytes(compressed), c))); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counts counts;
        Ref<InflaterInputStream> stream = InflaterInputStream::construct(c.source(counts), false);
        EXPECT_EQ(inflateAll(*stream, 4096), data);
        if (c.inBlocks) {
            EXPECT_EQ(counts.singles, 2);  // the zlib header only
        } else {
            // The checksum takes four bytes, and the test leaves open whether they are read.
            EXPECT_GE(counts.singles, static_cast<int>(compressed.size()) - 4);  // all but the checksum
            EXPECT_EQ(counts.blocks, 0);
        }
    }
}

}  // namespace
}  // namespace gild
