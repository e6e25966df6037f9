// The saved-record readers on arbitrary bytes: the first input byte picks the record ("la",
// "gd", "gf" or a suffix that is none of them), the rest is the record as a store would hand it
// over. Reading never leaves the array, and what is read writes back to a record that reads the
// same again.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/frame/CampaignRecord.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/SavedRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    static bool ready = [] {
        initGameStatics();
        gameHooks().sound.setSoundClassLevel = [](std::int32_t level, std::int32_t c) { (*soundLevels.get())[c] = level; };
        gameHooks().sound.setSoundClassEnabled = [](bool on, std::int32_t c) { (*soundSwitches.get())[c] = on ? 1 : 0; };
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;

    static const char16_t* const suffixes[] = {u"la", u"gd", u"gf", u"zz"};
    StringRef suffix = String::fromLiteral(suffixes[data[0] % 4]);
    const std::int32_t position = data[0] / 4 % 8;  // records may start inside the buffer
    Ref<ByteArray> input(new ByteArray(static_cast<std::int32_t>(size - 1)));
    if (size > 1) std::memcpy(input->data, data + 1, size - 1);

    std::int32_t end = readRecord(suffix, input, position);
    if (end != 0 && end != position + recordLength(suffix)) __builtin_trap();

    Ref<ByteArray> first(new ByteArray(kProgressRecordLength + 8));
    Ref<ByteArray> second(new ByteArray(kProgressRecordLength + 8));
    std::int32_t n = writeRecord(suffix, first, 0);
    if (n != recordLength(suffix)) __builtin_trap();
    readRecord(suffix, first, 0);
    if (writeRecord(suffix, second, 0) != n || std::memcmp(first->data, second->data, static_cast<std::size_t>(n)) != 0)
        __builtin_trap();
    return 0;
}
