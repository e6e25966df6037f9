#include <algorithm>
#include <cstdint>

#include "graphics/Image.h"
#include "runtime/Class.h"
#include "runtime/DataStreams.h"

namespace gild {

// The range is cut to the array; the decoder then sees only its bytes, the signature skipped.
Ref<Image> Image::createImageFromBytes(Ref<ByteArray> data, std::int32_t offset, std::int32_t length) {
    if (!data) return nullptr;
    std::int32_t size = data->length;
    if (offset < 0) offset = 0;
    if (offset > size) offset = size;
    if (length < 0) length = 0;
    if (length > size - offset) length = size - offset;
    return decodePng(std::move(data), offset + std::min(length, 8), offset + length);
}

Ref<Image> Image::createImageFromStream(Ref<InputStream> stream) {
    if (!stream) return nullptr;
    Ref<DataInputStream> data = DataInputStream::construct(std::move(stream));
    data->readLong();  // the signature
    return decodePng(std::move(data));
}

Ref<Image> Image::createImageFromResource(StringRef name) {
    Ref<InputStream> stream = getClass()->getResourceAsStream(std::move(name));
    if (!stream) return nullptr;
    return createImageFromStream(std::move(stream));
}

}  // namespace gild
