#pragma once
// The PNG row filters. Decoding itself is Image::decodePng (PngDecoder.cpp): chunks are read,
// the image data inflated with the runtime's own inflater a batch of rows at a time, each row
// unfiltered and its pixels stored straight in the display's format.

#include <cstdint>

namespace gild::png {

// Largest image decoded: width x height pixels at most this many (2048 x 2048; the device's
// screen is 480 x 800).
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 22;

// Deflate turns one byte into at most 1032 (a 258-byte match for every two bits).
inline constexpr std::int64_t kMaxInflateRatio = 1032;

// Reconstructs byte x of row `row` in place and returns it. `rowData` points at the row's first
// byte (after its filter byte); the row above starts `rowStride` bytes earlier. A filter type
// outside 0 to 4 gives 0 and leaves the byte as it is.
std::uint8_t unfilterPngByte(int filterType, std::uint8_t* rowData, int x, int row, int bytesPerPixel,
                             int rowStride);

// The same for a whole row of `rowBytes` bytes; `above` is the reconstructed row above, or null
// for the first row; pixels of 1, 3 or 4 bytes. Returns false (the row untouched) for a filter
// type outside 0 to 4.
bool unfilterPngRow(int filterType, std::uint8_t* rowData, const std::uint8_t* above, int rowBytes,
                    int bytesPerPixel);

}  // namespace gild::png
