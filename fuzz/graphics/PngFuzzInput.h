#pragma once
// What the PNG fuzz targets make of their input: the bytes as an array (none past 1 MiB, and none
// that announce a large image or an inflater window larger than they could fill), and the display
// depth the pixels are converted to, picked by the last byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/DisplaySurface.h"
#include "graphics/PngDecoder.h"
#include "runtime/Array.h"

namespace gild::fuzz {

// Decoding costs time in proportion to the pixels a header announces, past the end of the data
// too (missing data inflates as 1-bits): headers of larger images are left out to keep every run
// short. Every "IHDR" in the input is looked at, since the decoder takes a header wherever it is.
inline constexpr std::uint64_t kMaxPngPixels = 1 << 10;

inline bool announcesLargeImage(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + 12 <= size; ++i) {
        if (std::memcmp(data + i, "IHDR", 4) != 0) continue;
        auto word = [&](std::size_t at) {
            return static_cast<std::uint32_t>(data[at]) << 24 | static_cast<std::uint32_t>(data[at + 1]) << 16 |
                   static_cast<std::uint32_t>(data[at + 2]) << 8 | data[at + 3];
        };
        if (static_cast<std::uint64_t>(word(i + 4)) * word(i + 8) > kMaxPngPixels) return true;
    }
    return false;
}

// The zlib header picks the inflater's window, up to 8 MiB, zero-filled before anything is
// decoded. No input can fill more window than it inflates to, so windows are kept to what the
// input could produce (32 KiB at least, the deflate standard's own). Every "IDAT" is looked at, as
// for headers; raw data (a "CgBI" anywhere) always has 32 KiB.
inline bool announcesLargeWindow(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + 4 <= size; ++i)
        if (std::memcmp(data + i, "CgBI", 4) == 0) return false;
    const std::uint64_t most = std::max<std::uint64_t>(std::uint64_t{1} << 15, size * png::kMaxInflateRatio);
    for (std::size_t i = 0; i + 5 <= size; ++i) {
        if (std::memcmp(data + i, "IDAT", 4) != 0) continue;
        if ((std::uint64_t{1} << ((data[i + 4] >> 4) + 8)) > most) return true;
    }
    return false;
}

inline Ref<ByteArray> pngInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20) || announcesLargeImage(data, size) || announcesLargeWindow(data, size)) return nullptr;
    static const std::int32_t depths[] = {16, 24, 12, 18};
    DisplaySurface::getInstance()->depth = size > 0 ? depths[data[size - 1] & 3] : 16;
    Ref<ByteArray> bytes = new ByteArray(static_cast<std::int32_t>(size));
    if (size > 0) std::memcpy(bytes->data, data, size);
    return bytes;
}

}  // namespace gild::fuzz
