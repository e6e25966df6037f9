// Inflating about 1 MB of PNG-like image rows: ours through the stream the PNG decoder uses,
// against zlib on the same data.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/InflaterInputStream.h"
#include "runtime/Streams.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A photo-like RGB image: smooth gradients plus noise, each row filtered with a PNG filter.
Bytes imageRows(int width, int height) {
    constexpr int kBytesPerPixel = 3;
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
                row[static_cast<std::size_t>(x * kBytesPerPixel + c)] = static_cast<std::uint8_t>(static_cast<int>(smooth) + noise);
            }
        }
        int filter = y == 0 ? 1 : (y % 3 == 0 ? 2 : 4);
        rows.push_back(static_cast<std::uint8_t>(filter));
        for (std::size_t i = 0; i < stride; ++i) {
            int a = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
            int b = previous[i];
            int c = i >= kBytesPerPixel ? previous[i - kBytesPerPixel] : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 4) {
                int p = a + b - c;
                int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            rows.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
        previous = row;
    }
    return rows;
}

struct Sample {
    Bytes raw;
    Bytes compressed;
};

const Sample& sample() {
    static const Sample s = [] {
        Sample made;
        made.raw = imageRows(512, 680);  // 1,045,160 bytes
        uLongf size = compressBound(static_cast<uLong>(made.raw.size()));
        made.compressed.resize(size);
        compress2(made.compressed.data(), &size, made.raw.data(), static_cast<uLong>(made.raw.size()), Z_DEFAULT_COMPRESSION);
        made.compressed.resize(size);
        return made;
    }();
    return s;
}

void inflateOurs(benchmark::State& state) {
    const Sample& s = sample();
    gild::Ref<gild::ByteArray> compressed = new gild::ByteArray(static_cast<std::int32_t>(s.compressed.size()));
    std::memcpy(compressed->data, s.compressed.data(), s.compressed.size());
    const auto size = static_cast<std::int32_t>(s.raw.size());
    gild::Ref<gild::ByteArray> out = new gild::ByteArray(size);
    for (auto _ : state) {
        gild::Ref<gild::InflaterInputStream> stream =
            gild::InflaterInputStream::construct(gild::Ref<gild::InputStream>(new gild::ByteArrayInputStream(compressed)), false);
        std::int32_t n = stream->read(out, 0, size);
        if (n != size) state.SkipWithError("short inflate");
        benchmark::DoNotOptimize(out->data);
    }
    if (std::memcmp(out->data, s.raw.data(), s.raw.size()) != 0) state.SkipWithError("wrong bytes");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    state.counters["ratio"] = static_cast<double>(s.raw.size()) / static_cast<double>(s.compressed.size());
}

void inflateZlib(benchmark::State& state) {
    const Sample& s = sample();
    Bytes out(s.raw.size());
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, s.compressed.data(), static_cast<uLong>(s.compressed.size())) != Z_OK) {
            state.SkipWithError("zlib failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(s.raw.size()));
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("inflate/ours", inflateOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("inflate/zlib", inflateZlib)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
