// The level loader on arbitrary chunks: the check must refuse whatever the loader cannot build, and
// a chunk it accepts must load in every mode without reading or writing outside the fixed arrays.

#include <cstddef>
#include <cstdint>

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/LevelFile.h"
#include "game/play/LevelLoader.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectTable.h"
#include "game/play/PathFinder.h"
#include "game/play/TileMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        gild::initGameStatics();
        gild::initGameClockClass();
        gild::neighbours.tileLetterFrame = [](std::int32_t letter) { return letter & 15; };
        return true;
    }();
    (void)ready;
    if (size > 8000) return 0;
    const auto length = static_cast<std::int32_t>(size);
    gild::LevelSummary summary;
    bool valid = gild::validateLevel(data, length, &summary) == nullptr;

    // Some of the saved collected bits set, by the input's last byte.
    const auto pattern = static_cast<std::int32_t>(size > 0 ? data[size - 1] * 0x01010101u : 0u);
    gild::IntArray& collected = *gild::collectedBits.get();
    for (std::int32_t i = 0; i < collected.length; ++i) collected[i] = pattern;
    const gild::LevelRun runs[3] = {{0, 0, false, false, 3}, {1, 2, true, false, 1}, {4, 0, false, true, 0}};
    std::int32_t sum = 0;
    for (const gild::LevelRun& run : runs) {
        bool loaded = gild::loadLevelChunk(run, data, length);
        if (loaded != valid) __builtin_trap();
        if (!loaded) continue;
        for (std::int32_t r = -1; r <= gild::mapHeight(); ++r)
            for (std::int32_t c = -1; c <= gild::mapWidth(); ++c) sum += gild::cellCollisionClass(gild::cellAt(c, r));
        if (&run == &runs[0] && gild::level.guardCount > 0 && summary.width * summary.height <= 400) {
            for (std::int32_t s = 0; s < 170; ++s) {
                if (gild::objectType(s) == gild::kTypeGuard) gild::planGuardPath(s, summary.width / 2, summary.height / 2);
            }
        }
    }
    return sum == 0x7FFFFFFF ? 1 : 0;
}
