/*
 * Streams a named resource into a vector in 4096-byte chunks, giving up as soon as the total would
 * exceed the caller's limit.
 */
#include "game/ui/ByteReader.h"

#include "game/frame/ResourceReads.h"
#include "runtime/Class.h"
#include "runtime/Streams.h"

namespace gild {

bool readWholeResource(const StringRef& name, std::size_t limit, std::vector<std::uint8_t>& out) {
    out.clear();
    Ref<InputStream> in = getClass()->getResourceAsStream(resourcePath(name));
    if (!in) return false;
    constexpr std::int32_t kChunk = 4096;
    Ref<ByteArray> chunk(new ByteArray(kChunk));
    bool fits = chunk->data != nullptr;
    while (fits) {
        std::int32_t n = in->read(chunk, 0, kChunk);
        if (n <= 0) break;
        // Tested before the append, so out never holds more than limit bytes; after a refusal it
        // keeps the chunks read so far.
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            fits = false;
            break;
        }
        out.insert(out.end(), chunk->data, chunk->data + n);
    }
    in->close();
    return fits;
}

}  // namespace gild
