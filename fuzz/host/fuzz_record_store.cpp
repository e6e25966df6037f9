// Any bytes as a record store: reads take whole records only, and every save leaves a
// well-formed store (a non-negative count, then exactly that many records to the end).
#include <cstdint>
#include <vector>

#include "fuzz/host/FuzzFolder.h"
#include "host/RecordStore.h"

namespace {

void checkWellFormed(std::int32_t expectedCount) {
    std::vector<std::uint8_t> b = gild::fuzzing::getFile("gildfz.rs");
    if (b.empty() || b[0] > 127 || b[0] != expectedCount) __builtin_trap();
    std::size_t at = 1;
    for (int i = 0; i < b[0]; ++i) {
        if (at + 2 > b.size()) __builtin_trap();
        std::size_t length = static_cast<std::size_t>(b[at]) << 8 | b[at + 1];
        if (length > 32767) __builtin_trap();
        at += 2 + length;
    }
    if (at != b.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    fuzzing::putFile("gildfz.rs", data, size);
    Ref<RecordStore> rs = RecordStore::openRecordStore(String::fromLiteral(u"gildfz"), false);
    if (!rs || rs->count < 0 || rs->count > 127) __builtin_trap();

    Ref<ByteArray> buffer(new ByteArray(64));
    std::int32_t length = rs->getRecord(1, buffer, 0);
    if (length < 0 || static_cast<std::size_t>(length) > size) __builtin_trap();

    Ref<ByteArray> record(new ByteArray(3));
    std::int32_t id = size > 0 ? data[0] % 4 : 1;
    rs->setRecord(id, record, 0, 3);
    checkWellFormed(rs->count);
    std::int32_t before = rs->count;
    std::int32_t added = rs->addRecord(record, 0, 2);
    if (added != (before < 127 ? before + 1 : -1)) __builtin_trap();
    checkWellFormed(rs->count);
    return 0;
}
