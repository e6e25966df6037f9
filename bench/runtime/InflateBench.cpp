// Inflating raw deflate streams, so that every decoder does the same work (no checksum): ours
// through the stream the PNG decoder uses, against zlib and libdeflate in the same run. The data,
// made at start: PNG-like image rows (1 MB) and 10 MB of mixed text and binary, each deflated by
// zlib at levels 1, 6 and 9. The counters x_zlib and x_libdeflate are our time over theirs.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Yardstick.h"
#include "runtime/InflaterInputStream.h"
#include "runtime/Streams.h"
#include "tests/graphics/PngFiles.h"

namespace {

using gild::test::Bytes;

// A photo-like RGB image: smooth gradients plus noise, each row filtered with a PNG filter.
Bytes imageRows(int width, int height) {
    constexpr int kBytesPerPixel = 3;
    // The fixed seed repeats the same noise in every run, so that results of separate runs compare
    // the same work.
    std::mt19937 random(1234);
    const auto stride = static_cast<std::size_t>(width * kBytesPerPixel);
    Bytes rows;
    Bytes previous(stride, 0);
    Bytes row(stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < kBytesPerPixel; ++c) {
                double smooth = 128 + 60 * std::sin((x + 3 * c) / 40.0) * std::cos(y / 55.0) + (x + y) / 8.0;
                int noise = static_cast<int>(random() % 7) - 3;
                // The cast to a byte wraps: at x = 511, y = 679 the ramp gives 128 + 148.75 before
                // the wave is added, and 276 would be stored as 20.
                row[static_cast<std::size_t>(x * kBytesPerPixel + c)] = static_cast<std::uint8_t>(static_cast<int>(smooth) + noise);
            }
        }
        // Row 0 has no row above it and takes filter 1 (left); after that every third row takes 2
        // (above) and the others 4 (Paeth), so the filter bytes run 1, 4, 4, 2, 4, 4, 2.
        int filter = y == 0 ? 1 : (y % 3 == 0 ? 2 : 4);
        rows.push_back(static_cast<std::uint8_t>(filter));
        // Predictions come from the unfiltered bytes of this row and the one above, with 0 for
        // neighbours outside the image. The difference is kept modulo 256: a byte of 5 predicted
        // as 250 gives -245, stored as 11.
        for (std::size_t i = 0; i < stride; ++i) {
            int a = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
            int b = previous[i];
            int c = i >= kBytesPerPixel ? previous[i - kBytesPerPixel] : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 4) predicted = gild::test::paethPredictor(a, b, c);
            rows.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
        previous = row;
    }
    return rows;
}

// About 10 MB in 64 KiB pieces of five kinds, picked at random: prose from a vocabulary of made-up
// words, tables of little-endian records, machine-code-like bytes, incompressible bytes and image rows.
Bytes mixedData() {
    constexpr std::size_t kSize = 10u << 20;
    constexpr std::size_t kPiece = 1u << 16;
    std::mt19937 random(2026);
    std::vector<std::string> words;
    for (int i = 0; i < 2000; ++i) {
        std::string word;
        const int letters = 2 + static_cast<int>(random() % 9);
        for (int k = 0; k < letters; ++k) word.push_back(static_cast<char>('a' + random() % 26));
        words.push_back(word);
    }
    const Bytes rows = imageRows(256, 200);
    Bytes out;
    out.reserve(kSize);
    while (out.size() < kSize) {
        const std::size_t end = out.size() + kPiece;
        switch (random() % 5) {
            case 0:  // prose: common words far more often than rare ones
                while (out.size() < end) {
                    // Cubing the fraction favours low indexes: 0.5 becomes 0.125, word 250 of
                    // 2000, so half the picks fall on the first 250 words. The largest fraction,
                    // 0.9999, gives 1999, still inside the list.
                    const std::size_t pick = static_cast<std::size_t>(std::pow(random() % 10000 / 10000.0, 3) * words.size());
                    out.insert(out.end(), words[pick].begin(), words[pick].end());
                    out.push_back(random() % 12 == 0 ? '.' : ' ');
                    if (random() % 90 == 0) out.push_back('\n');
                }
                break;
            case 1: {  // records: a counter, a small field, a float
                std::uint32_t id = static_cast<std::uint32_t>(random() % 100000);
                while (out.size() < end) {
                    const float value = static_cast<float>(random() % 1000) / 8.0f;
                    // Each record is 16 bytes. The float goes in through memcpy, which copies its
                    // bit pattern instead of converting the value to an integer.
                    std::uint32_t fields[4] = {id++, static_cast<std::uint32_t>(random() % 16), 0};
                    std::memcpy(&fields[2], &value, 4);
                    fields[3] = 0xFFFFFFFFu;
                    const auto* b = reinterpret_cast<const std::uint8_t*>(fields);
                    out.insert(out.end(), b, b + sizeof fields);
                }
                break;
            }
            case 2: {  // code-like: a few hundred frequent opcodes with random operands
                while (out.size() < end) {
                    out.push_back(static_cast<std::uint8_t>(0x40 + random() % 24));
                    if (random() % 3 == 0) out.push_back(static_cast<std::uint8_t>(random()));
                    if (random() % 4 == 0) out.insert(out.end(), {0, 0, 0});
                }
                break;
            }
            case 3:
                while (out.size() < end) out.push_back(static_cast<std::uint8_t>(random()));
                break;
            default: {
                // The 256 by 200 image makes 200 * 769 = 153,800 bytes, so a start below 88,264
                // leaves a whole piece to copy. An image no larger than a piece would break this
                // subtraction or the modulo.
                const std::size_t from = random() % (rows.size() - kPiece);
                out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(from),
                           rows.begin() + static_cast<std::ptrdiff_t>(from + kPiece));
                break;
            }
        }
    }
    // Prose and code-like pieces may run a few bytes past their end, so the last one is cut to the
    // exact size.
    out.resize(kSize);
    return out;
}

struct Stream {
    std::string name;
    // Points at one of the static buffers in streams(), which the three levels of the same data
    // share.
    const Bytes* raw;
    Bytes deflated;
};

// Built on the first call and kept until exit. The order is what the benchmark's argument indexes:
// 0 to 2 are rows at levels 1, 6 and 9, and 3 to 5 are mixed at the same levels.
const std::vector<Stream>& streams() {
    static const Bytes rows = imageRows(512, 680);  // 1,045,160 bytes
    static const Bytes mixed = mixedData();
    static const std::vector<Stream> all = [] {
        std::vector<Stream> made;
        // The -15 handed to the compressor asks for raw deflate with a 32 KiB window and no zlib
        // header or checksum; the decoders below have to be set up for the same format.
        for (const auto& [name, data] : {std::pair<const char*, const Bytes*>{"rows", &rows}, {"mixed", &mixed}})
            for (int level : {1, 6, 9})
                made.push_back({std::string(name) + "/" + std::to_string(level), data, gild::test::zlibCompress(*data, level, -15)});
        return made;
    }();
    return all;
}

// Input and output buffers are made once, before any timing, and each decoder writes to its own,
// so that the results can be checked separately afterwards.
void inflateStream(benchmark::State& state) {
    const Stream& s = streams()[static_cast<std::size_t>(state.range(0))];
    const auto size = static_cast<std::int32_t>(s.raw->size());
    gild::Ref<gild::ByteArray> compressed = gild::test::bytes(s.deflated);
    gild::Ref<gild::ByteArray> out = new gild::ByteArray(size);
    Bytes zlibOut(s.raw->size());
    Bytes libdeflateOut(s.raw->size());
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    bool failed = false;

    // A new stream is constructed on each call, so its set-up is part of our time. One read has to
    // deliver the whole output; a short count marks the run as failed.
    auto ours = [&] {
        gild::Ref<gild::InflaterInputStream> stream =
            gild::InflaterInputStream::construct(gild::Ref<gild::InputStream>(new gild::ByteArrayInputStream(compressed)), true);
        if (stream->read(out, 0, size) != size) failed = true;
        benchmark::DoNotOptimize(out->data);
    };
    // Set-up and teardown of zlib's state are timed too, as they are for our stream. With all
    // input and the full output space at hand, a single Z_FINISH call must reach the end of the
    // stream.
    auto zlib = [&] {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = const_cast<Bytef*>(s.deflated.data());
        z.avail_in = static_cast<uInt>(s.deflated.size());
        z.next_out = zlibOut.data();
        z.avail_out = static_cast<uInt>(zlibOut.size());
        if (inflate(&z, Z_FINISH) != Z_STREAM_END) failed = true;
        inflateEnd(&z);
        benchmark::DoNotOptimize(zlibOut.data());
    };
    // The decompressor is reused across calls, so its allocation is not timed. Passing null for
    // the actual size makes libdeflate report an error unless the output fills the buffer exactly.
    auto libdeflate = [&] {
        if (libdeflate_deflate_decompress(decompressor, s.deflated.data(), s.deflated.size(), libdeflateOut.data(),
                                          libdeflateOut.size(), nullptr) != LIBDEFLATE_SUCCESS)
            failed = true;
        benchmark::DoNotOptimize(libdeflateOut.data());
    };
    gild::bench::compare(state, ours, std::pair{"zlib", zlib}, std::pair{"libdeflate", libdeflate});
    libdeflate_free_decompressor(decompressor);

    if (failed) state.SkipWithError("a decoder failed");
    // This compares what the last iteration left in the buffers, outside the timed calls, while
    // failed remembers a bad status from any iteration.
    if (std::memcmp(out->data, s.raw->data(), s.raw->size()) != 0 || zlibOut != *s.raw || libdeflateOut != *s.raw)
        state.SkipWithError("wrong bytes");
    state.SetLabel(s.name);
    // Throughput counts inflated bytes, not compressed ones.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    state.counters["ratio"] = static_cast<double>(s.raw->size()) / static_cast<double>(s.deflated.size());
}

// The initializer registers the benchmark before main runs. The range 0 to 5 must match the six
// entries of streams(), and manual time is needed because compare() reports only our share of each
// iteration.
[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("inflate", inflateStream)
        ->DenseRange(0, 5)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
