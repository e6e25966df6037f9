#pragma once
// Splitting one fuzz input into several files.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gild::fuzzing {

// Takes a 16-bit big-endian length and that many bytes (fewer when the input ends) off the front.
inline std::vector<std::uint8_t> take(const std::uint8_t*& data, std::size_t& size) {
    std::size_t n = 0;
    if (size >= 2) {
        n = static_cast<std::size_t>(data[0]) << 8 | data[1];
        data += 2;
        size -= 2;
    } else {
        size = 0;
    }
    if (n > size) n = size;
    std::vector<std::uint8_t> out(data, data + n);
    data += n;
    size -= n;
    return out;
}

}  // namespace gild::fuzzing
