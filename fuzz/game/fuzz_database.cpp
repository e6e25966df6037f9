// The game database reader on arbitrary files: the input holds "/dbmeta", "/db" and "/dbgame",
// each but the last after a 16-bit big-endian length. Every read must stay inside what a file
// delivered; a damaged file is refused with a message, never read out of bounds.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "game/frame/ContentMasks.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/ResourceReads.h"
#include "runtime/Class.h"
#include "runtime/Streams.h"
#include "tests/runtime/TextHelpers.h"

namespace {

std::map<std::u16string, std::vector<std::uint8_t>>& files() {
    static auto* held = new std::map<std::u16string, std::vector<std::uint8_t>>();
    return *held;
}

gild::Ref<gild::InputStream> open(gild::StringRef name, std::int32_t) {
    auto found = files().find(std::u16string(name->view()));
    if (found == files().end()) return nullptr;
    return new gild::ByteArrayInputStream(gild::test::bytes(found->second));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        gild::initGameStatics();
        gild::Class::setResourceOpener(open);
        return true;
    }();
    (void)ready;

    files().clear();
    files()[u"/dbmeta"] = gild::fuzzing::take(data, size);
    files()[u"/db"] = gild::fuzzing::take(data, size);
    files()[u"/dbgame"] = std::vector<std::uint8_t>(data, data + size);
    files()[u"/levels0"] = files()[u"/db"];

    using namespace gild;
    tableData.ref().clear();
    columnWidths.ref().clear();
    if (installSchema(readResource(resourcePath(schemaResourceName.ref()))) != nullptr) return 0;
    if (syncBaseTables() != nullptr) return 0;
    for (ContentTag tag : {0, 1, 2, 3, 7, 255, -1}) {
        if (syncGameTables(tagMask(tag)) != nullptr) return 0;
        Ref<ContentMask> mask = addTagToMask(tagMask(tag), tag + 1);
        (void)maskHasTag(tag, mask);
    }

    std::int32_t tables = tableCount();
    // Unsigned, so that adding up whatever the tables hold wraps instead of overflowing.
    std::uint32_t sum = 0;
    for (std::int32_t t = -1; t <= tables; ++t) {
        std::int32_t rows = tableRowCount(t);
        for (std::int32_t r : {-1, 0, 1, rows / 2, rows - 1, rows, 65535})
            for (std::int32_t c = -1; c < 258; c += (c < 6 ? 1 : 63)) sum += static_cast<std::uint32_t>(dbValue(t, r, c));
    }
    for (std::int32_t chunk = -1; chunk < 4; ++chunk) sum += static_cast<std::uint32_t>(readResourceChunk(String::fromLiteral(u"/levels0"), chunk));
    return sum == 0x7FFFFFFFu ? 0 : 0;
}
