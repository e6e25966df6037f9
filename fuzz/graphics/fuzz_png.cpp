// PNG bytes from anywhere must decode or give no image, never read or write out of bounds.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/DisplaySurface.h"
#include "graphics/Image.h"
#include "runtime/Array.h"

namespace {

// Decoding costs time in proportion to the pixels a header announces, past the end of the data
// too (missing data inflates as 1-bits): headers of larger images are left out to keep every run
// short. Every "IHDR" in the input is looked at, since the decoder takes a header wherever it is.
constexpr std::uint64_t kMaxPixels = 1 << 12;

bool announcesLargeImage(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + 12 <= size; ++i) {
        if (std::memcmp(data + i, "IHDR", 4) != 0) continue;
        auto word = [&](std::size_t at) {
            return static_cast<std::uint32_t>(data[at]) << 24 | static_cast<std::uint32_t>(data[at + 1]) << 16 |
                   static_cast<std::uint32_t>(data[at + 2]) << 8 | data[at + 3];
        };
        if (static_cast<std::uint64_t>(word(i + 4)) * word(i + 8) > kMaxPixels) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    if (size > (1u << 20) || announcesLargeImage(data, size)) return 0;
    // The last byte picks the display depth the pixels are converted to.
    static const std::int32_t depths[] = {16, 24, 12, 18};
    DisplaySurface::getInstance()->depth = size > 0 ? depths[data[size - 1] & 3] : 16;

    Ref<ByteArray> bytes = new ByteArray(static_cast<std::int32_t>(size));
    if (size > 0) std::memcpy(bytes->data, data, size);
    Ref<Image> image = Image::createImageFromBytes(bytes, 0, static_cast<std::int32_t>(size));
    if (image && image->pixels() != nullptr) {
        // Touch every stored pixel so that a short buffer shows.
        const std::size_t count = static_cast<std::size_t>(image->width()) * image->height();
        volatile std::uint32_t sum = 0;
        if (image->storageBits() == 16) {
            const auto* p = static_cast<const std::uint16_t*>(image->pixels());
            for (std::size_t i = 0; i < count; ++i) sum = sum + p[i];
        } else {
            const auto* p = static_cast<const std::uint32_t*>(image->pixels());
            for (std::size_t i = 0; i < count; ++i) sum = sum + p[i];
        }
    }
    return 0;
}
