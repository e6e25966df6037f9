#include "game/frame/ResourceReads.h"

#include <cstring>

#include "game/frame/GameStatics.h"
#include "runtime/Class.h"

namespace gild {

namespace {
Ref<DataInputStream> openResource(StringRef name) {
    Ref<InputStream> in = getClass()->getResourceAsStream(std::move(name));
    if (!in) return nullptr;
    return DataInputStream::construct(std::move(in));
}

// Reads until len bytes have come or the data ends; the number that came.
std::int32_t readUpTo(DataInputStream& in, Ref<ByteArray> target, std::int32_t len) {
    std::int32_t got = 0;
    while (got < len) {
        std::int32_t k = in.read(target, got, len - got);
        if (k <= 0) break;
        got += k;
    }
    return got;
}
}  // namespace

StringRef resourcePath(StringRef name) {
    if (!name || name->length() == 0) return String::fromLiteral(u"/");
    if (name->charAt(0) == u'/') return name;
    return String::prefixSlash(std::move(name));
}

std::int32_t readResource(StringRef name) {
    Ref<DataInputStream> in = openResource(std::move(name));
    if (!in) return -1;
    std::int32_t n = in->read(ResourceBuffer.ref());
    in->close();
    return n;
}

std::int32_t readResourceChunk(StringRef name, std::int32_t n) {
    Ref<DataInputStream> in = openResource(std::move(name));
    if (!in) return 0;
    std::int32_t result = 0;
    Ref<ByteArray> lengthBytes(new ByteArray(2));
    for (std::int32_t index = 0;; ++index) {
        // The length as a block read: the data stream's 16-bit read cannot see the end, and a
        // file's single-byte read gives -1 for a 0xFF byte as well as at the end.
        if (readUpTo(*in, lengthBytes, 2) < 2) break;
        std::int32_t len = (((*lengthBytes)[0] & 0xFF) << 8) | ((*lengthBytes)[1] & 0xFF);
        if (len == 0) break;
        if (index == n) {
            if (len > ResourceBuffer->length) break;
            Ref<ByteArray> chunk(new ByteArray(len));
            if (!chunk || chunk->data == nullptr || readUpTo(*in, chunk, len) < len) break;
            std::memcpy(ResourceBuffer->data, chunk->data, static_cast<std::size_t>(len));
            result = len;
            break;
        }
        if (in->skipBytes(len) < len) break;
    }
    in->close();
    return result;
}

std::int32_t readFully(Ref<DataInputStream> stream, Ref<ByteArray> buffer, std::int32_t offset, std::int32_t length) {
    if (!stream || !buffer) return 0;
    if (offset < 0 || length < 0 || length > buffer->length - offset) return 0;
    stream->readFullyRange(std::move(buffer), offset, length);
    return length;
}

}  // namespace gild
