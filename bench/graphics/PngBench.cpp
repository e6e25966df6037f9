// Decoding PNG files into 32-bit pixels: our decoder against libpng on the same files, made with
// libpng at start: a photo-like 480 x 800 RGB backdrop, a 256 x 256 RGBA sprite sheet and a
// palette image with transparency.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/DisplaySurface.h"
#include "graphics/Image.h"
#include "runtime/Array.h"
#include "tests/graphics/PngFiles.h"

namespace {

using gild::test::Bytes;

// libpng's own choice of filters: adaptive for colour, none for palettes.
Bytes encode(int width, int height, int colourType, const Bytes& raw, const Bytes& palette = {},
             const Bytes& transparency = {}) {
    const int filters = colourType == 3 ? PNG_FILTER_NONE : PNG_ALL_FILTERS;
    return gild::test::encodeWithLibpng(width, height, colourType, raw, palette, transparency, filters);
}

Bytes backdrop() {
    const int w = 480, h = 800;
    std::mt19937 random(7);
    Bytes raw(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                double smooth = 120 + 70 * std::sin((x + 17 * c) / 37.0) * std::cos(y / 61.0) + (x - y) / 12.0;
                raw[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
                    static_cast<std::uint8_t>(static_cast<int>(smooth) + static_cast<int>(random() % 9) - 4);
            }
    return encode(w, h, 2, raw);
}

Bytes spriteSheet() {
    const int w = 256, h = 256, cell = 32;
    Bytes raw(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x % cell - 15.5, dy = y % cell - 15.5, r = std::sqrt(dx * dx + dy * dy);
            const int sprite = (y / cell) * 8 + x / cell;
            std::uint8_t* p = &raw[(static_cast<std::size_t>(y) * w + x) * 4];
            if (r > 14) continue;  // transparent background
            p[0] = static_cast<std::uint8_t>(sprite * 4 + (x & 7) * 8);
            p[1] = static_cast<std::uint8_t>(255 - sprite * 3);
            p[2] = static_cast<std::uint8_t>((y % cell) * 8);
            p[3] = r > 12 ? static_cast<std::uint8_t>((14 - r) * 127) : 255;  // soft edges
        }
    return encode(w, h, 6, raw);
}

Bytes paletteImage() {
    const int w = 320, h = 240;
    Bytes palette;
    Bytes transparency;
    for (int i = 0; i < 64; ++i) {
        palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i * 3),
                                       static_cast<std::uint8_t>(i * 2)});
        transparency.push_back(i == 0 ? 0 : i < 4 ? 128 : 255);
    }
    Bytes raw(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) raw[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(((x / 6) ^ (y / 9)) % 64);
    return encode(w, h, 3, raw, palette, transparency);
}

const std::vector<Bytes>& files() {
    static const std::vector<Bytes> all = {backdrop(), spriteSheet(), paletteImage()};
    return all;
}

const char* const kNames[] = {"backdrop 480x800 RGB", "sprites 256x256 RGBA", "palette 320x240 tRNS"};

void ours(benchmark::State& state) {
    const Bytes& file = files()[state.range(0)];
    gild::DisplaySurface::getInstance()->depth = 24;  // 32-bit pixels
    gild::Ref<gild::ByteArray> bytes = gild::test::bytes(file);
    for (auto _ : state) {
        gild::Ref<gild::Image> image = gild::Image::createImageFromBytes(bytes, 0, bytes->length);
        if (!image) state.SkipWithError("no image");
        benchmark::DoNotOptimize(image->pixels());
    }
    state.SetLabel(kNames[state.range(0)]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

void libpng(benchmark::State& state) {
    const Bytes& file = files()[state.range(0)];
    for (auto _ : state) {
        // A new block for every image, as every decoded image has its own.
        std::vector<std::uint32_t> pixels;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) state.SkipWithError("libpng");
        image.format = PNG_FORMAT_BGRA;
        pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) state.SkipWithError("libpng");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetLabel(kNames[state.range(0)]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

}  // namespace

BENCHMARK(ours)->Name("png/ours")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(libpng)->Name("png/libpng")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
