#pragma once
// The game's stopwatch. One clock runs on the tick count and stands still while the game is
// suspended; every other clock takes its time from that one, so it stops with it.

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/Random.h"
#include "runtime/Statics.h"

namespace gild {

class GameClock : public virtual Object {
public:
    static constexpr ClassId kClassId = classid::GameBase + 0x3d;

    enum : std::int32_t { kReset = 0, kRunning = 1, kPaused = 2 };

    // A reset clock on the given source; an empty source means the tick count.
    static Ref<GameClock> construct(Ref<GameClock> timeSource);

    ~GameClock() override;
    bool isInstance(ClassId id) override;
    void* castTo(ClassId id) override;

    void start();
    void pause();
    void update();
    void reset();

    // Readers take the measured time straight from here.
    std::int32_t elapsed = 0;
    std::int64_t pausedTotal = 0;
    std::int64_t pauseMoment = 0;
    std::int64_t startMoment = 0;
    std::int32_t state = kReset;
    Ref<GameClock> timeSource;

private:
    GameClock() = default;
    // The source's last measured time, or the tick count; reading never updates the source.
    std::int64_t now() const;
    void refreshElapsed();
};

// The generator every draw of gameplay, sound and the menus shares.
extern Static<Ref<Random>> gameRandom;

// Class set-up of the clock: makes the shared generator once; the release drops it again.
void initGameClockClass();
void releaseGameClockClass();

// The game clock's elapsed milliseconds, 0 while the clock does not exist.
std::int32_t gameNow();

}  // namespace gild
