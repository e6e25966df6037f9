// The text file reader on arbitrary files: the input is the current language's "/gilden". The
// index, the count and every load step must stay inside the file; a damaged file holds no text.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/frame/ContentMasks.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "fuzz/game/ui/UiFuzzSupport.h"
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

gild::Ref<gild::InputStream> open(gild::StringRef name, std::int32_t) {
    // Table 5 tags every text with tag 1 and tag 1's mask has the text bit: every text is needed.
    static const Bytes kSchema = gild::fuzzing::textTagSchema(2);
    static const Bytes kTables = gild::fuzzing::textTagTables(2, {1});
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
