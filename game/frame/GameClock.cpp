/*
 * Measures running time as the current moment minus the start moment minus all paused time, and
 * stores the result in elapsed. Readers see the value of the last refresh, so a clock stands still
 * between calls of update. A clock with a source reads the source's stored elapsed, which means
 * the source has to be updated first or the dependent clock lags behind it.
 */
#include "game/frame/GameClock.h"

#include "game/frame/GameStatics.h"
#include "platform/TickCount.h"

namespace gild {

Static<Ref<Random>> gameRandom;

namespace {
bool clockClassReady = false;
}

Ref<GameClock> GameClock::construct(Ref<GameClock> timeSource) {
    Ref<GameClock> clock(new GameClock());
    if (clock) clock->timeSource = std::move(timeSource);
    return clock;
}

GameClock::~GameClock() = default;

bool GameClock::isInstance(ClassId id) { return id == kClassId || id == classid::Object; }

void* GameClock::castTo(ClassId id) {
    if (id == kClassId) return this;
    // The conversion to Object comes before the one to void*, because a virtual base can lie at
    // another address than this.
    if (id == classid::Object) return static_cast<Object*>(this);
    return nullptr;
}

std::int64_t GameClock::now() const {
    if (timeSource) return timeSource->elapsed;
    return static_cast<std::int64_t>(ce::GetTickCount());
}

// Only the low 32 bits count, so a tick count that wraps past 2^32 leaves the difference intact.
void GameClock::refreshElapsed() {
    // Started at 1000, paused from 1500 to 1800 and read at 2000, this gives 2000 - 1000 - 300 =
    // 700. Unsigned arithmetic keeps the wrap well defined.
    std::uint64_t span = static_cast<std::uint64_t>(now()) - static_cast<std::uint64_t>(startMoment) -
                         static_cast<std::uint64_t>(pausedTotal);
    elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(span));
}

// Starting a running clock moves neither startMoment nor pausedTotal; it only refreshes elapsed.
void GameClock::start() {
    std::int64_t moment = now();
    if (state == kReset) {
        startMoment = moment;
    } else if (state == kPaused) {
        pausedTotal = static_cast<std::int64_t>(static_cast<std::uint64_t>(pausedTotal) +
                                                (static_cast<std::uint64_t>(moment) - static_cast<std::uint64_t>(pauseMoment)));
    }
    state = kRunning;
    refreshElapsed();
}

void GameClock::pause() {
    if (state == kRunning) refreshElapsed();
    pauseMoment = now();
    state = kPaused;
}

void GameClock::update() {
    if (state == kRunning) refreshElapsed();
}

void GameClock::reset() {
    elapsed = 0;
    pausedTotal = 0;
    pauseMoment = 0;
    startMoment = 0;
    state = kReset;
}

void initGameClockClass() {
    if (clockClassReady) return;
    clockClassReady = true;
    gameRandom = new Random();
}

// Clearing the flag lets the next initGameClockClass make a new generator.
void releaseGameClockClass() {
    gameRandom.ref().clear();
    clockClassReady = false;
}

std::int32_t gameNow() { return gameClock ? gameClock->elapsed : 0; }

}  // namespace gild
