// Decoding PNG files: our decoder against libpng on the same files in the same run, into 32-bit
// pixels (depth 24) and into the device's 16-bit pixels (depth 16; libpng's BGRA then converted the
// same way). The files are made with libpng at level 9 at start: a photo-like 480 x 800 RGB backdrop,
// a 256 x 256 RGBA sprite sheet, a 320 x 240 palette image with transparency, a 2048 x 2048 RGBA
// sprite atlas and photo, flat 480 x 800 RGBA interface art and a 1024 x 1024 palette map.
// Counters: x_libpng is our time over libpng's; peak_x_image is a decode's peak heap over the
// size of the pixels it ends with (libpng_x_image the same for libpng, its BGRA output included).

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/support/HeapPeak.h"
#include "bench/support/Yardstick.h"
#include "graphics/DisplaySurface.h"
#include "graphics/Image.h"
#include "graphics/PixelFormat.h"
#include "runtime/Array.h"
#include "tests/graphics/PngFiles.h"

namespace {

using gild::test::Bytes;

// libpng's own choice of filters: adaptive for colour, none for palettes; best compression.
Bytes encode(int width, int height, int colourType, const Bytes& raw, const Bytes& palette = {},
             const Bytes& transparency = {}) {
    const int filters = colourType == 3 ? PNG_FILTER_NONE : PNG_ALL_FILTERS;
    return gild::test::encodeWithLibpng(width, height, colourType, raw, palette, transparency, filters, 9);
}

// Smooth gradients plus noise; alpha 255 when there are four channels.
Bytes photo(int w, int h, int channels) {
    std::mt19937 random(7);
    Bytes raw(static_cast<std::size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                double smooth = 120 + 70 * std::sin((x + 17 * c) / 37.0) * std::cos(y / 61.0) + (x - y) / 12.0;
                raw[(static_cast<std::size_t>(y) * w + x) * channels + c] =
                    c == 3 ? 255 : static_cast<std::uint8_t>(static_cast<int>(smooth) + static_cast<int>(random() % 9) - 4);
            }
    return raw;
}

// Round sprites with soft edges on a transparent background, in cells of `cell` pixels.
Bytes sprites(int w, int h, int cell) {
    Bytes raw(static_cast<std::size_t>(w) * h * 4, 0);
    const double centre = cell / 2.0 - 0.5, radius = cell / 2.0 - 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x % cell - centre, dy = y % cell - centre, r = std::sqrt(dx * dx + dy * dy);
            const int sprite = (y / cell) * (w / cell) + x / cell;
            std::uint8_t* p = &raw[(static_cast<std::size_t>(y) * w + x) * 4];
            if (r > radius) continue;  // transparent background
            p[0] = static_cast<std::uint8_t>(sprite * 4 + (x & 7) * 8);
            p[1] = static_cast<std::uint8_t>(255 - sprite * 3);
            p[2] = static_cast<std::uint8_t>((y % cell) * 256 / cell);
            p[3] = r > radius - 2 ? static_cast<std::uint8_t>((radius - r) * 127) : 255;  // soft edges
        }
    return raw;
}

// Interface art: flat panels and buttons with one-pixel borders and a half-transparent shadow.
Bytes interfaceArt(int w, int h) {
    Bytes raw(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &raw[(static_cast<std::size_t>(y) * w + x) * 4];
            const int bx = x % 160, by = y % 100;
            const bool button = bx >= 10 && bx < 150 && by >= 10 && by < 80;
            const bool border = button && (bx == 10 || bx == 149 || by == 10 || by == 79);
            const bool shadow = !button && bx >= 14 && bx < 154 && by >= 14 && by < 84;
            if (border) {
                p[0] = 250, p[1] = 220, p[2] = 90, p[3] = 255;
            } else if (button) {
                p[0] = static_cast<std::uint8_t>(40 + (y / 100) * 20), p[1] = 60, p[2] = static_cast<std::uint8_t>(120 - by), p[3] = 255;
            } else if (shadow) {
                p[3] = 96;
            }
        }
    return raw;
}

struct Palette {
    Bytes colours;
    Bytes alphas;
};

Palette palette(int entries) {
    Palette made;
    for (int i = 0; i < entries; ++i) {
        made.colours.insert(made.colours.end(), {static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i * 3),
                                                 static_cast<std::uint8_t>(i * 2)});
        made.alphas.push_back(i == 0 ? 0 : i < 4 ? 128 : 255);
    }
    return made;
}

// A tile map's look: blocks of one index with a pattern across them.
Bytes paletteIndexes(int w, int h) {
    Bytes raw(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) raw[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(((x / 6) ^ (y / 9)) % 64);
    return raw;
}

struct File {
    const char* name;
    Bytes bytes;
};

const std::vector<File>& files() {
    static const std::vector<File> all = [] {
        const Palette p = palette(64);
        std::vector<File> made;
        made.push_back({"backdrop 480x800 RGB", encode(480, 800, 2, photo(480, 800, 3))});
        made.push_back({"sprites 256x256 RGBA", encode(256, 256, 6, sprites(256, 256, 32))});
        made.push_back({"palette 320x240 tRNS", encode(320, 240, 3, paletteIndexes(320, 240), p.colours, p.alphas)});
        made.push_back({"atlas 2048x2048 RGBA", encode(2048, 2048, 6, sprites(2048, 2048, 64))});
        made.push_back({"photo 2048x2048 RGBA", encode(2048, 2048, 6, photo(2048, 2048, 4))});
        made.push_back({"interface 480x800 RGBA", encode(480, 800, 6, interfaceArt(480, 800))});
        made.push_back({"palette 1024x1024 tRNS", encode(1024, 1024, 3, paletteIndexes(1024, 1024), p.colours, p.alphas)});
        return made;
    }();
    return all;
}

struct Decoded {
    std::vector<std::uint32_t> bgra;
    std::vector<std::uint16_t> narrow;
};

// libpng into BGRA words; at depth 16 an opaque image then goes to RGB565 as ours stores it, and
// one with alpha to the 16-bit display's 32-bit words, in place.
void decodeWithLibpng(const Bytes& file, std::int32_t depth, Decoded& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return;
    image.format = PNG_FORMAT_BGRA;
    // A new block for every image, as every decoded image has its own.
    out.bgra = std::vector<std::uint32_t>(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, out.bgra.data(), 0, nullptr)) return;
    if (depth != 16) return;
    std::uint32_t alphas = 0xFF;
    for (std::uint32_t v : out.bgra) alphas &= v >> 24;
    if (alphas == 0xFF) {
        out.narrow.resize(out.bgra.size());
        for (std::size_t i = 0; i < out.bgra.size(); ++i)
            out.narrow[i] = static_cast<std::uint16_t>(gild::pixel::fromRgb(16, out.bgra[i]));
        out.bgra = {};
    } else {
        for (auto& v : out.bgra) v = gild::pixel::fromArgb(16, v);
    }
}

void decode(benchmark::State& state) {
    const File& file = files()[static_cast<std::size_t>(state.range(0))];
    const auto depth = static_cast<std::int32_t>(state.range(1));
    gild::DisplaySurface::getInstance()->depth = depth;
    gild::Ref<gild::ByteArray> bytes = gild::test::bytes(file.bytes);

    std::size_t imageBytes = 0;
    auto ours = [&] {
        gild::Ref<gild::Image> image = gild::Image::createImageFromBytes(bytes, 0, bytes->length);
        if (!image) return;
        imageBytes = static_cast<std::size_t>(image->width()) * image->height() * (image->storageBits() == 16 ? 2 : 4);
        benchmark::DoNotOptimize(image->pixels());
    };
    std::size_t libpngBytes = 0;
    auto libpng = [&] {
        Decoded decoded;
        decodeWithLibpng(file.bytes, depth, decoded);
        libpngBytes = decoded.bgra.size() * 4 + decoded.narrow.size() * 2;
        benchmark::DoNotOptimize(decoded.bgra.data());
    };

    gild::bench::HeapPeak::begin();
    ours();
    const std::size_t ourPeak = gild::bench::HeapPeak::end();
    gild::bench::HeapPeak::begin();
    libpng();
    const std::size_t libpngPeak = gild::bench::HeapPeak::end();
    if (imageBytes == 0 || libpngBytes != imageBytes) state.SkipWithError("no image, or not the same size as libpng's");

    gild::bench::compare(state, ours, std::pair{"libpng", libpng});
    state.SetLabel(file.name);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.bytes.size()));
    state.counters["peak_MB"] = static_cast<double>(ourPeak) / (1 << 20);
    state.counters["peak_x_image"] = static_cast<double>(ourPeak) / static_cast<double>(imageBytes);
    state.counters["libpng_x_image"] = static_cast<double>(libpngPeak) / static_cast<double>(imageBytes);
}

}  // namespace

BENCHMARK(decode)->Name("png")->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {24, 16}})->UseManualTime()->Unit(benchmark::kMicrosecond);
