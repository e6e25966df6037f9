/*
 * Parses the property text byte by byte into two parallel arrays, where one index joins a key to
 * its value, and looks keys up by a linear search from the start.
 */
#include "host/AppProperties.h"

#include "runtime/StringBuffer.h"

namespace gild {

namespace {
// The step through 16 bits keeps the sign: the byte 0xE9 arrives as -23 and becomes the unit
// 0xFFE9.
char16_t unitOf(std::int32_t byte) { return static_cast<char16_t>(static_cast<std::int16_t>(byte)); }
}  // namespace

std::int32_t readAppProperties(Ref<InputStream> in, WordRefArray& keys, WordRefArray& values) {
    std::int32_t count = 0;
    if (!in) return 0;
    StringBufferRef text = StringBuffer::construct(64);
    if (!text) return 0;
    while (in->available() > 0 && count < kMaxAppProperties) {
        text->clear();
        std::int32_t c = in->read();
        while (c != ':') {
            if (in->available() < 1) return count;
            text->appendChar(unitOf(c));
            c = in->read();
        }
        // A colon that is the last byte drops its entry, as count has not moved yet.
        if (in->available() < 1) return count;
        keys[count] = text->toString()->trim();

        text->clear();
        c = in->read();
        // Of a CR LF pair only the CR is consumed here; the LF opens the next key and is left to
        // trim().
        while (c != 13 && c != 10) {
            if (in->available() < 1) break;
            text->appendChar(unitOf(c));
            c = in->read();
        }
        values[count] = text->toString()->trim();
        ++count;
    }
    return count;
}

StringRef findAppProperty(const WordRefArray& keys, const WordRefArray& values, std::int32_t count, StringRef key) {
    for (std::int32_t i = 0; i < count; ++i)
        if (keys[i] && keys[i]->equalsString(key)) return values[i];
    return nullptr;
}

}  // namespace gild
