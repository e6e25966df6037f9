#pragma once
// Source-over of whole rows onto 16-bit packed pixels (formats 12 and 16), the display's own
// formats: eight pixels at a time where the processor allows, with exactly the result of
// Blend::over for each pixel.

#include <cstddef>
#include <cstdint>

#include "graphics/PixelFormat.h"

namespace gild::pixel {

// n source words of the format (alpha field from bit 24) over n pixels.
void overRow(const std::uint32_t* src, std::uint16_t* dst, std::size_t n, const Blend& blend);

// The same for rows of n, each stride further on (in pixels) in the source and the destination.
void overRows(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
              std::size_t n, std::size_t rows, const Blend& blend);

// One source word over n pixels: a translucent fill.
void overRun(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend);

}  // namespace gild::pixel
