// PNG bytes from anywhere must decode or give no image, never read or write out of bounds.

#include <cstddef>
#include <cstdint>

#include "fuzz/graphics/PngFuzzInput.h"
#include "graphics/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    Ref<ByteArray> bytes = fuzz::pngInput(data, size);
    if (!bytes) return 0;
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
