#include "game/frame/GameClock.h"

#include <gtest/gtest.h>

#include "platform/TickCount.h"

namespace gild {
namespace {

// One step of a script run against a clock on the tick count.
struct Step {
    char op;  // 's' start, 'p' pause, 'u' update, 'r' reset, 'a' advance the ticks by `ms`
    ce::DWORD ms;
    std::int32_t elapsed;  // expected after the step
    std::int32_t state;
};

struct Script {
    const char* name;
    ce::DWORD startTicks;
    std::vector<Step> steps;
};

void run(GameClock& clock, ce::ManualTicks& ticks, const Step& step) {
    switch (step.op) {
        case 's': clock.start(); break;
        case 'p': clock.pause(); break;
        case 'u': clock.update(); break;
        case 'r': clock.reset(); break;
        case 'a': ticks.advance(step.ms); break;
    }
}

TEST(GameClockTest, FollowsTheTickCountThroughItsStates) {
    const Script scripts[] = {
        {"pause excludes the paused span", 1000,
         {{'s', 0, 0, 1}, {'a', 200, 0, 1}, {'u', 0, 200, 1}, {'p', 0, 200, 2}, {'a', 500, 200, 2},
          {'s', 0, 200, 1}, {'a', 50, 200, 1}, {'u', 0, 250, 1}}},
        // Only the span since the second pause is taken off: the first 300 ms count as running.
        {"a second pause moves the pause moment", 0,
         {{'s', 0, 0, 1}, {'a', 100, 0, 1}, {'p', 0, 100, 2}, {'a', 300, 100, 2}, {'p', 0, 100, 2},
          {'a', 40, 100, 2}, {'s', 0, 400, 1}}},
        {"update leaves a paused or reset clock alone", 77,
         {{'u', 0, 0, 0}, {'a', 10, 0, 0}, {'u', 0, 0, 0}, {'s', 0, 0, 1}, {'a', 30, 0, 1}, {'p', 0, 30, 2},
          {'a', 30, 30, 2}, {'u', 0, 30, 2}}},
        {"reset starts from a new moment", 500,
         {{'s', 0, 0, 1}, {'a', 90, 0, 1}, {'u', 0, 90, 1}, {'r', 0, 0, 0}, {'a', 1000, 0, 0},
          {'s', 0, 0, 1}, {'a', 5, 0, 1}, {'u', 0, 5, 1}}},
        {"the tick count wraps past 2^32", 0xFFFFFF00u,
         {{'s', 0, 0, 1}, {'a', 0x200, 0, 1}, {'u', 0, 0x200, 1}, {'p', 0, 0x200, 2}, {'a', 0x100, 0x200, 2},
          {'s', 0, 0x200, 1}, {'a', 7, 0x200, 1}, {'u', 0, 0x207, 1}}},
        // A clock paused before it ever ran starts from the moment it is started, not from tick 0.
        {"pausing a reset clock and starting it", 300,
         {{'p', 0, 0, 2}, {'a', 100, 0, 2}, {'s', 0, 0, 1}, {'a', 40, 0, 1}, {'u', 0, 40, 1}}},
        {"a stopwatch reset and paused starts again near 0", 1000,
         {{'s', 0, 0, 1}, {'a', 700, 0, 1}, {'r', 0, 0, 0}, {'p', 0, 0, 2}, {'a', 100, 0, 2}, {'s', 0, 0, 1},
          {'a', 20, 0, 1}, {'u', 0, 20, 1}}},
        // Paused after running, even with nothing measured yet, it resumes as before.
        {"a clock paused at its start resumes", 50,
         {{'s', 0, 0, 1}, {'p', 0, 0, 2}, {'a', 100, 0, 2}, {'s', 0, 0, 1}, {'a', 10, 0, 1}, {'u', 0, 10, 1}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        ce::ManualTicks ticks(script.startTicks);
        Ref<GameClock> clock = GameClock::construct(nullptr);
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            SCOPED_TRACE(i);
            run(*clock, ticks, script.steps[i]);
            EXPECT_EQ(clock->elapsed, script.steps[i].elapsed);
            EXPECT_EQ(clock->state, script.steps[i].state);
        }
    }
}

TEST(GameClockTest, ClockOnAnotherClockReadsOnlyItsMeasuredTime) {
    ce::ManualTicks ticks(10000);
    Ref<GameClock> game = GameClock::construct(nullptr);
    Ref<GameClock> stopwatch = GameClock::construct(game);
    EXPECT_EQ(game->referenceCount(), 2);

    game->start();
    ticks.advance(400);
    game->update();
    stopwatch->start();  // starts at the game clock's 400
    ticks.advance(600);
    stopwatch->update();
    EXPECT_EQ(stopwatch->elapsed, 0) << "the source was not brought up to date";
    game->update();
    stopwatch->update();
    EXPECT_EQ(stopwatch->elapsed, 600);

    // While the game clock is paused the stopwatch stands still, however much the ticks move.
    game->pause();
    ticks.advance(5000);
    game->update();
    stopwatch->update();
    EXPECT_EQ(stopwatch->elapsed, 600);
    game->start();
    ticks.advance(100);
    game->update();
    stopwatch->update();
    EXPECT_EQ(stopwatch->elapsed, 700);

    stopwatch->reset();
    EXPECT_EQ(stopwatch->timeSource.get(), game.get());
}

TEST(GameClockTest, AnswersItsClassIds) {
    Ref<GameClock> clock = GameClock::construct(nullptr);
    EXPECT_TRUE(clock->isInstance(0x7000003d));
    EXPECT_TRUE(clock->isInstance(classid::Object));
    EXPECT_FALSE(clock->isInstance(classid::String));
    Object* part = static_cast<Object*>(clock.get());
    EXPECT_EQ(castTo<GameClock>(part), clock.get());
    EXPECT_EQ(part->castTo(classid::Object), part);
    EXPECT_EQ(part->castTo(classid::String), nullptr);
}

TEST(GameClockTest, DeletingAClockReleasesItsSource) {
    Ref<GameClock> source = GameClock::construct(nullptr);
    {
        Ref<GameClock> clock = GameClock::construct(source);
        EXPECT_EQ(source->referenceCount(), 2);
    }
    EXPECT_EQ(source->referenceCount(), 1);
}

TEST(GameClockTest, ClassSetUpMakesTheSharedGeneratorOnce) {
    ce::ManualTicks ticks(0);
    releaseGameClockClass();
    initGameClockClass();
    Random* first = gameRandom.get();
    ASSERT_NE(first, nullptr);
    initGameClockClass();
    EXPECT_EQ(gameRandom.get(), first);
    // Seeded with tick 0: the first draw is that of seed 0.
    EXPECT_EQ(gameRandom->nextInt(), -1155484576);
    releaseGameClockClass();
    EXPECT_EQ(gameRandom.get(), nullptr);
}

}  // namespace
}  // namespace gild
