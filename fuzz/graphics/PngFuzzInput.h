#pragma once
// What the PNG fuzz targets make of their input: the bytes as an array (none past 1 MiB, and none
// that announce a large image), and the display depth the pixels are converted to, picked by the
// last byte.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/DisplaySurface.h"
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

inline Ref<ByteArray> pngInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20) || announcesLargeImage(data, size)) return nullptr;
    static const std::int32_t depths[] = {16, 24, 12, 18};
    DisplaySurface::getInstance()->depth = size > 0 ? depths[data[size - 1] & 3] : 16;
    Ref<ByteArray> bytes = new ByteArray(static_cast<std::int32_t>(size));
    if (size > 0) std::memcpy(bytes->data, data, size);
    return bytes;
}

}  // namespace gild::fuzz
