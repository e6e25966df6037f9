// PNG bytes decoded from memory, where the image data is inflated in place, and from a stream,
// which collects it first: both must give the same image, pixel for pixel, or both none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/graphics/PngFuzzInput.h"
#include "graphics/Image.h"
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
    Ref<ByteArray> bytes = fuzz::pngInput(data, size);
    if (!bytes) return 0;
    Ref<Image> inMemory = Image::createImageFromBytes(bytes, 0, static_cast<std::int32_t>(size));
    Ref<Image> streamed = Image::createImageFromStream(new ByteArrayInputStream(bytes));
    if (!same(inMemory, streamed)) std::abort();
    return 0;
}
