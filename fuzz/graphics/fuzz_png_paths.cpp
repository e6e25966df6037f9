// PNG bytes decoded from memory, where the image data is inflated in place, and from a stream,
// which collects it first: both must give the same image, pixel for pixel, or both none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/DisplaySurface.h"
#include "graphics/Image.h"
#include "runtime/Array.h"
#include "runtime/Streams.h"

namespace {

using gild::Image;
using gild::Ref;

std::size_t storedBytes(const Ref<Image>& image) {
    return static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height()) *
           (image->storageBits() == 16 ? 2 : 4);
}

bool same(const Ref<Image>& a, const Ref<Image>& b) {
    if (!a || !b) return !a && !b;
    if (a->width() != b->width() || a->height() != b->height() || a->storageBits() != b->storageBits() ||
        a->isPacked() != b->isPacked() || (a->pixels() == nullptr) != (b->pixels() == nullptr))
        return false;
    return a->pixels() == nullptr || std::memcmp(a->pixels(), b->pixels(), storedBytes(a)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    if (size > (1u << 20)) return 0;
    // The last byte picks the display depth the pixels are converted to.
    static const std::int32_t depths[] = {16, 24, 12, 18};
    DisplaySurface::getInstance()->depth = size > 0 ? depths[data[size - 1] & 3] : 16;

    Ref<ByteArray> bytes = new ByteArray(static_cast<std::int32_t>(size));
    if (size > 0) std::memcpy(bytes->data, data, size);
    Ref<Image> inMemory = Image::createImageFromBytes(bytes, 0, static_cast<std::int32_t>(size));
    Ref<Image> streamed = Image::createImageFromStream(new ByteArrayInputStream(bytes));
    if (!same(inMemory, streamed)) std::abort();
    return 0;
}
