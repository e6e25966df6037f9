// Drives the big-endian readers over arbitrary bytes: one byte before each step picks the reader.
// Texts that come back are written again and must read back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/DataStreams.h"

namespace {

using namespace gild;

class MemoryOutput : public OutputStream {
public:
    using OutputStream::write;
    void write(std::int32_t b) override { bytes.push_back(static_cast<std::uint8_t>(b)); }
    std::vector<std::uint8_t> bytes;
};

Ref<DataInputStream> over(const std::uint8_t* data, std::size_t size) {
    Ref<ByteArray> array(new ByteArray(static_cast<std::int32_t>(size)));
    for (std::size_t i = 0; i < size; ++i) array->data[i] = static_cast<std::int8_t>(data[i]);
    return DataInputStream::construct(new ByteArrayInputStream(array));
}

std::uint32_t encodedSize(const String& s) {
    std::uint32_t n = 0;
    for (std::int32_t i = 0; i < s.length(); ++i) n += s.charAt(i) < 0x80 ? 1 : s.charAt(i) < 0x800 ? 2 : 3;
    return n;
}

// Every unit takes at least one counted byte; a text read from real bytes whose encoding fits a
// count reads back unchanged (texts padded with missing bytes are skipped to keep runs fast).
void checkText(const StringRef& s, std::int32_t count, bool whole) {
    if (!s || s->length() > count) std::abort();
    if (!whole || encodedSize(*s) > 0xFFFF) return;
    Ref<MemoryOutput> out(new MemoryOutput());
    DataOutputStream::construct(out)->writeUTF(s);
    StringRef again = over(out->bytes.data(), out->bytes.size())->readUTF();
    if (!again || !again->equalsString(s)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    Ref<DataInputStream> in = over(data, size);
    Ref<ByteArray> block(new ByteArray(16));
    while (in->available() > 0) {
        std::int32_t before = in->available();
        std::int32_t choice = in->readUnsignedByte() % 9;
        std::size_t at = size - static_cast<std::size_t>(in->available());
        switch (choice) {
            case 0: {
                // The count as the reader will see it; missing bytes read as 0xFF.
                std::int32_t high = at < size ? data[at] : 0xFF;
                std::int32_t low = at + 1 < size ? data[at + 1] : 0xFF;
                std::int32_t count = high << 8 | low;
                checkText(in->readUTF(), count, count + 2 <= before - 1);
                break;
            }
            case 1: in->readInt(); break;
            case 2: in->readLong(); break;
            case 3: in->readShort(); break;
            case 4: in->readChar(); break;
            case 5: in->readBoolean(); break;
            case 6: in->readByte(); break;
            case 7: {
                std::int32_t off = in->readUnsignedByte() % 16;
                std::int32_t len = in->readUnsignedByte() % (17 - off);
                in->readFullyRange(block, off, len);
                break;
            }
            default: in->skipBytes(in->readUnsignedByte()); break;
        }
        if (in->available() >= before) std::abort();
    }
    return 0;
}
