// Any bytes as gild.res: lookups end, and the streams they give stay inside their entry; the
// start-up check's message is one short line, whatever the damaged names hold.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/host/FuzzFolder.h"
#include "host/ResourcePack.h"
#include "runtime/Class.h"
#include "runtime/DataStreams.h"

namespace {

void drain(gild::Ref<gild::InputStream> in, std::size_t packSize) {
    if (!in) return;
    std::int32_t size = in->available();
    if (size < 0 || static_cast<std::size_t>(size) > packSize) __builtin_trap();
    gild::Ref<gild::ByteArray> block(new gild::ByteArray(7));
    in->skip(-3);
    in->read(block, 0, 3);
    in->skip(2);
    // Every byte left in the entry reads, whatever its value (a byte 0xFF reads as -1, which is
    // no end), then the entry ends.
    std::int32_t left = in->available();
    if (left < 0 || left > size) __builtin_trap();
    for (std::int32_t i = left - 1; i >= 0; --i) {
        in->read();
        if (in->available() != i) __builtin_trap();
    }
    if (in->read() != -1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    fuzzing::putFile("gild.res", data, size);

    // The name of the first entry, so the matching path is reached too. A name running past the
    // end of the pack never matches (its entry has no size): decoding up to 65535 units of it here
    // and in both lookups made most of the time of such inputs.
    StringRef first;
    if (size > 5 && (static_cast<std::size_t>(data[5]) << 8 | (size > 6 ? data[6] : 0)) + 7 <= size) {
        Ref<ByteArray> bytes(new ByteArray(static_cast<std::int32_t>(size - 5)));
        std::memcpy(bytes->data, data + 5, size - 5);
        first = DataInputStream::construct(new ByteArrayInputStream(bytes))->readUTF();
    }
    Ref<Class> cls = getClass();
    drain(cls->getResourceAsStream(first), size);
    if (first) drain(cls->getResourceAsStream(String::prefixSlash(first)), size);
    for (const char16_t* name : {u"/dbmeta", u"a", u"//x", u""}) drain(cls->getResourceAsStreamLiteral(name), size);

    const std::string fault = checkPack({String::fromLiteral(u"/dbmeta"), String::fromLiteral(u"levels4")});
    if (fault.size() > 200 || fault.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) __builtin_trap();
    return 0;
}
