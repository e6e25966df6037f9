// The text-fit check on arbitrary lists: the input is "/$check". Whatever the list holds, the check
// reads only inside it, leaves no load stream open and a report that a second run removes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/frame/ContentMasks.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"
#include "fuzz/game/ui/UiFuzzSupport.h"
#include "game/ui/TextFitCheck.h"
#include "game/ui/TextTable.h"
#include "runtime/Class.h"
#include "runtime/Streams.h"
#include "tests/runtime/TextHelpers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes& list() {
    static auto* held = new Bytes();
    return *held;
}

// Two texts: 6 "Play" and 7 a wrapped sentence.
Bytes textFile() {
    Bytes out = {0, 0, 0, 0, 2};
    auto add = [&out](int id, const char* text) {
        Bytes s;
        for (const char* c = text; *c; ++c) s.push_back(static_cast<std::uint8_t>(*c));
        int size = static_cast<int>(s.size()) + 2;
        out.insert(out.end(), {0, static_cast<std::uint8_t>(id), 0, static_cast<std::uint8_t>(size), 0,
                               static_cast<std::uint8_t>(s.size())});
        out.insert(out.end(), s.begin(), s.end());
    };
    add(6, "Play");
    add(7, "{h}Title|Sneak past the guards and leave the map.");
    return out;
}

gild::Ref<gild::InputStream> open(gild::StringRef name, std::int32_t) {
    // Tags 1 and 39 (the check's own) both name every text.
    static const Bytes kSchema = gild::fuzzing::textTagSchema(40);
    static const Bytes kTables = gild::fuzzing::textTagTables(40, {1, 39});
    static const Bytes kTexts = textFile();
    std::u16string_view wanted = name->view();
    if (wanted == u"/dbmeta") return new gild::ByteArrayInputStream(gild::test::bytes(kSchema));
    if (wanted == u"/db") return new gild::ByteArrayInputStream(gild::test::bytes(kTables));
    if (wanted == u"/gilden") return new gild::ByteArrayInputStream(gild::test::bytes(kTexts));
    if (wanted == u"/$check") return new gild::ByteArrayInputStream(gild::test::bytes(list()));
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        gild::initGameStatics();
        gild::Class::setResourceOpener(open);
        gild::loadDatabase();
        gild::computeLayout(480, 800);
        gild::currentContentMask = gild::tagMask(1);
        gild::languageCode = gild::String::fromLiteral(u"en");
        gild::loadTextIndex();
        return true;
    }();
    (void)ready;

    list().assign(data, data + size);
    gild::textCheckReport.ref().clear();
    gild::runTextCheck();
    if (gild::loadStream || !gild::textCheckReport) __builtin_trap();
    // A report names at most every check of the list: a few characters for each byte read.
    if (gild::textCheckReport->length() > static_cast<std::int32_t>(8 * size + 8)) __builtin_trap();
    gild::runTextCheck();
    if (gild::textCheckReport) __builtin_trap();
    return 0;
}
