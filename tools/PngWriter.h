#pragma once
// A small PNG encoder for the art the generator draws: palette images (colour type 3, PLTE right
// after IHDR, optional tRNS) and RGBA images (colour type 6), one IDAT, no filtering.

#include <cstdint>
#include <vector>

#include "tools/PackWriter.h"

namespace gild::tools {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// One index a pixel, row by row; alpha holds one value per palette entry (empty: all opaque).
Bytes encodeIndexedPng(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& indices,
                       const std::vector<Rgb>& palette, const std::vector<std::uint8_t>& alpha);
// Four bytes a pixel (R, G, B, A), row by row.
Bytes encodeRgbaPng(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& rgba);
// One 0xRRGGBB word a pixel, row by row, opaque (the form tests keep screen frames in).
Bytes encodeRgbPng(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& rgb);

std::uint32_t pngCrc(const std::uint8_t* data, std::size_t n);

// What a writer needs to know of a PNG: its colour type, whether PLTE follows IHDR directly, the
// PLTE colour count (0 without one) and whether the chunks end with IEND inside the data.
struct PngLayout {
    bool valid = false;
    std::int32_t colourType = -1;
    bool paletteAfterHeader = false;
    std::int32_t paletteColours = 0;
    bool endsWithIend = false;
};
PngLayout inspectPng(const Bytes& png);

}  // namespace gild::tools
