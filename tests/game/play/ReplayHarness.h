#pragma once
// Headless replays of a level: the game generator seeded before the load, a fake clock that moves
// 60 ms a tick, keys delivered by a script, the whole play tick followed by the play screen's paint
// pass (effects expire, the lock game steps), and a digest of the level state after every tick.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "runtime/Object.h"

namespace ce {
class ManualTicks;
}

namespace gild {

struct Replay {
    std::string source;  // level source file under content/levels
    std::int32_t chunk = 0;  // which level of the source
    std::int32_t world = 0;
    std::int32_t level = 0;
    std::uint64_t seed = 1;
    // The world's state (the difficulty the player chose) at the load; -1 leaves it as it is.
    std::int32_t worldState = -1;
    std::int32_t ticks = 0;
    // Runs after the level start, before the first tick (tools, campaign flags).
    std::function<void()> setUp;
    // The game actions held during a tick (1 up, 2 left, 5 right, 6 down, 8 fire); it may look at
    // the state, as a player looks at the screen.
    std::function<std::vector<std::int32_t>(std::int32_t tick)> keys;
    // Stops the replay early once true (checked after each tick).
    std::function<bool()> done;
};

struct ReplayResult {
    std::vector<std::uint64_t> digests;  // one per tick
    std::uint64_t chain = 0;             // all of them folded in order
    std::int32_t ticksRun = 0;
};

ReplayResult runReplay(const Replay& replay);

// One tick of the level as the play screen runs it: the clock moves on 60 ms, the actions are held
// (a bit per game action), then the whole play tick and the paint pass: the play screen painted on
// the screen given (its play view set up), or without one the pass short of drawing.
void runLevelTick(ce::ManualTicks& clock, std::int64_t actions, Ref<Graphics> screen = nullptr);

// The digest of the level state now.
std::uint64_t levelStateDigest();

}  // namespace gild
