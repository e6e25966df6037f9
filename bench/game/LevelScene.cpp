/*
 * Compiles the level source of each world from 0 to 4 and plays every resulting chunk through the
 * gameplay tests' own tick function on a manual clock. The first source that cannot be read or
 * compiled, or the first level that fails to start, ends the whole run with false. Ticks add up in
 * the caller's counter across levels, so after a failure it still holds those already played.
 */
#include "bench/game/LevelScene.h"

#include <valgrind/callgrind.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "platform/TickCount.h"
#include "tests/game/play/ReplayHarness.h"
#include "tests/game/play/RulesFixture.h"
#include "tools/LevelWriter.h"
#include "tools/PackWriter.h"

namespace gild::bench {

namespace {

// The gameplay tests' fresh statics and recording neighbours, outside a test.
class FreshLevel : public RulesTest {
public:
    // The object is built directly rather than by a test runner, so construction and destruction
    // have to run the fixture's set-up and tear-down.
    FreshLevel() { SetUp(); }
    ~FreshLevel() override { TearDown(); }
    void TestBody() override {}
};

bool playLevel(const std::vector<std::uint8_t>& chunk, std::int32_t world, int ticks, long& frames) {
    FreshLevel fresh;
    ce::ManualTicks clock(1000);
    gameClock->reset();
    gameClock->start();
    playStopwatch->reset();
    playStopwatch->start();
    startLevel(chunk, world, 0, false, world == 4, 1);
    if (::testing::Test::HasFailure()) return false;
    // The flags are read before a tick, so the tick that raises one is still counted.
    for (int tick = 0; tick < ticks && !caughtFlag && !levelDoneFlag && !escapedFlag; ++tick) {
        // Zeroing here keeps the level's start out of the first tick's dump.
        CALLGRIND_ZERO_STATS;
        runLevelTick(clock, 0);
        CALLGRIND_DUMP_STATS_AT("ticks");
        ++frames;
    }
    return true;
}

}  // namespace

bool playDemoLevels(int ticks, long& frames) {
    const std::filesystem::path folder = std::filesystem::path(GILD_SOURCE_DIR) / "content/levels";
    for (std::int32_t world = 0; world <= 4; ++world) {
        tools::Bytes source;
        if (!tools::readFile(folder / ("levels" + std::to_string(world) + ".lvl"), source)) return false;
        std::vector<tools::LevelChunk> levels;
        std::string error;
        if (!tools::compileLevels(std::string(source.begin(), source.end()), levels, error)) return false;
        for (const tools::LevelChunk& level : levels)
            if (!playLevel(level.bytes, world, ticks, frames)) return false;
    }
    return true;
}

}  // namespace gild::bench
