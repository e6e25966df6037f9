// The text file reader on arbitrary files: the input is the current language's "/gilden". The
// index, the count and every load step must stay inside the file; a damaged file holds no text.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/frame/ContentMasks.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/TextTable.h"
#include "runtime/Class.h"
#include "runtime/Streams.h"
#include "tests/runtime/TextHelpers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes& textFile() {
    static auto* held = new Bytes();
    return *held;
}

// A database of 18 one-column tables: table 5 tags every text with tag 1, table 17 gives tag 1
// its mask bit, so every text the file holds is needed.
Bytes schema() {
    Bytes out = {0, 0, 0, 18, 0};
    for (int t = 0; t < 18; ++t) {
        const int rows = t == 5 ? gild::kTextCount : t == 17 ? 2 : 0;
        out.insert(out.end(), {1, static_cast<std::uint8_t>(t == 17 ? 5 : 1), static_cast<std::uint8_t>(rows >> 8),
                               static_cast<std::uint8_t>(rows)});
    }
    out.insert(out.end(), 18, 0);
    return out;
}

Bytes tables() {
    Bytes out = {0, 0, 0, 0};
    for (int t = 0; t < 18; ++t) {
        Bytes data;
        if (t == 5) data.assign(gild::kTextCount, 1);
        if (t == 17) data = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
        out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

gild::Ref<gild::InputStream> open(gild::StringRef name, std::int32_t) {
    static const Bytes kSchema = schema();
    static const Bytes kTables = tables();
    std::u16string_view wanted = name->view();
    if (wanted == u"/dbmeta") return new gild::ByteArrayInputStream(gild::test::bytes(kSchema));
    if (wanted == u"/db") return new gild::ByteArrayInputStream(gild::test::bytes(kTables));
    if (wanted == u"/gilden") return new gild::ByteArrayInputStream(gild::test::bytes(textFile()));
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        gild::initGameStatics();
        gild::Class::setResourceOpener(open);
        gild::loadDatabase();
        gild::currentContentMask = gild::tagMask(1);
        gild::languageCode = gild::String::fromLiteral(u"en");
        return true;
    }();
    (void)ready;

    textFile().assign(data, data + size);
    for (std::int32_t id = 0; id < gild::kTextCount; ++id) (*gild::texts.get())[id].clear();
    gild::loadStream.ref().clear();
    gild::loadTextIndex();
    std::int32_t left = gild::countTextsToLoad();
    // Each step reads at most one text, and the last one closes the file.
    while (left-- >= 0) {
        gild::openTextFile();
        if (gild::loadNextText() == 1) break;
    }
    if (gild::loadStream) __builtin_trap();
    for (std::int32_t id = 0; id < gild::kTextCount; ++id) {
        gild::StringRef text = gild::getText(id);
        if (text && text->length() > static_cast<std::int32_t>(size)) __builtin_trap();
    }
    return 0;
}
