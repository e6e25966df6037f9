// A full-screen fill and a full-screen opaque blit on the 480 x 800 16-bit back buffer, against
// memset and memcpy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace {

constexpr std::int32_t kWidth = 480;
constexpr std::int32_t kHeight = 800;
// 480 * 800 = 384000 pixels, so a pass writes 768000 bytes.
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// The order of the members matters: g is built on the address of pixels, so the vector comes first
// and is destroyed last. It must not be resized while g draws into it.
struct BackBuffer {
    std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(kPixels);
    gild::Ref<gild::Graphics> g{new gild::Graphics(pixels.data(), kWidth, kHeight, 16, true, nullptr)};
};

// An opaque screen-sized image in the back buffer's format, as the decoder makes it.
gild::Ref<gild::Image> screenImage() {
    auto* pixels = static_cast<std::uint16_t*>(std::malloc(kPixels * 2));
    // The product is shifted before the cast, which keeps its bits 16 to 31: pixel 1 becomes 40503
    // and pixel 2 becomes 15470, so neighbours differ.
    for (std::size_t i = 0; i < kPixels; ++i) pixels[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    return gild::Ref<gild::Image>(new gild::Image(pixels, kWidth, kHeight, 16, 16, false, true));
}

// Runs one full-screen pass per iteration and counts the back buffer's bytes.
template <class Pass>
void screenPasses(benchmark::State& state, BackBuffer& buffer, Pass pass) {
    for (auto _ : state) {
        pass();
        // Nothing reads the pixels afterwards; these two calls make the compiler treat them as
        // used, or it could drop the writes being timed.
        benchmark::DoNotOptimize(buffer.pixels.data());
        benchmark::ClobberMemory();
    }
    // Only bytes written count, so a blit's reads from its source are not in the rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPixels * 2);
}

void fillOurs(benchmark::State& state) {
    BackBuffer buffer;
    std::int32_t colour = 0;
    screenPasses(state, buffer, [&] {
        buffer.g->setColor(colour += 0x010203);
        buffer.g->fillRect(0, 0, kWidth, kHeight);
    });
}
BENCHMARK(fillOurs)->Name("fill/ours");

void fillMemset(benchmark::State& state) {
    BackBuffer buffer;
    int value = 0;
    // The byte changes with each pass, running from 1 to 255, then 0 and round again.
    screenPasses(state, buffer, [&] { std::memset(buffer.pixels.data(), ++value & 0xFF, kPixels * 2); });
}
BENCHMARK(fillMemset)->Name("fill/memset");

void blitOurs(benchmark::State& state) {
    BackBuffer buffer;
    // The image is made before the timed loop, so building its pattern costs the result nothing.
    gild::Ref<gild::Image> image = screenImage();
    screenPasses(state, buffer, [&] { buffer.g->drawRegion(image, 0, 0, kWidth, kHeight, 0, 0, 0, 0); });
}
BENCHMARK(blitOurs)->Name("blit/ours");

void blitMemcpy(benchmark::State& state) {
    BackBuffer buffer;
    gild::Ref<gild::Image> image = screenImage();
    const auto* source = static_cast<const std::uint16_t*>(image->pixels());
    screenPasses(state, buffer, [&] {
        // 800 copies of 960 bytes each; the rows lie end to end in both buffers, so together they
        // cover the same 768000 bytes as the other passes.
        for (std::int32_t row = 0; row < kHeight; ++row) {
            std::memcpy(buffer.pixels.data() + static_cast<std::size_t>(row) * kWidth,
                        source + static_cast<std::size_t>(row) * kWidth, kWidth * 2);
        }
    });
}
BENCHMARK(blitMemcpy)->Name("blit/memcpy");

}  // namespace
