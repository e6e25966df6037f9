#pragma once
// What the PNG fuzz targets make of their input: the bytes as an array (none past 1 MiB), and the
// display depth the pixels are converted to, picked by the last byte.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/DisplaySurface.h"
#include "runtime/Array.h"

namespace gild::fuzz {

inline Ref<ByteArray> pngInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return nullptr;
    static const std::int32_t depths[] = {16, 24, 12, 18};
    DisplaySurface::getInstance()->depth = size > 0 ? depths[data[size - 1] & 3] : 16;
    Ref<ByteArray> bytes = new ByteArray(static_cast<std::int32_t>(size));
    if (size > 0) std::memcpy(bytes->data, data, size);
    return bytes;
}

}  // namespace gild::fuzz
