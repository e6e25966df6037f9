#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/TickCount.h"
#include "runtime/Timer.h"

namespace gild {
namespace {

std::vector<std::string>* runLog = nullptr;

// Logs its name on every run, then does whatever the test asks of it.
class Task : public TimerTask {
public:
    explicit Task(std::string name, std::function<void(Task&)> action = nullptr)
        : name(std::move(name)), action(std::move(action)) {}
    void run() override {
        if (runLog) runLog->push_back(name);
        ++runs;
        if (action) action(*this);
    }
    ~Task() override {
        if (runLog) runLog->push_back("~" + name);
    }
    std::string name;
    std::function<void(Task&)> action;
    int runs = 0;
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { runLog = &log; }
    void TearDown() override { runLog = nullptr; }

    // One pass of the main loop at the given tick; returns what ran.
    std::vector<std::string> passAt(ce::DWORD tick) {
        ticks.set(tick);
        log.clear();
        runDueTimerTasks();
        return log;
    }

    ce::ManualTicks ticks{1000};
    std::vector<std::string> log;
};

using Names = std::vector<std::string>;

TEST_F(TimerTest, PeriodicTaskRunsStrictlyAfterItsDueTick) {
    Ref<Timer> timer(new Timer());
    Ref<Task> task(new Task("frame"));
    timer->schedule(task, 60, 60);
    EXPECT_EQ(task->timer(), timer.get());
    EXPECT_EQ(passAt(1060), Names{});  // equal is not due
    EXPECT_EQ(passAt(1061), Names{"frame"});
    EXPECT_EQ(passAt(1121), Names{});
    EXPECT_EQ(passAt(1122), Names{"frame"});
    // A late pass is not made up, and the next run counts from the late pass.
    EXPECT_EQ(passAt(1500), Names{"frame"});
    EXPECT_EQ(passAt(1560), Names{});
    EXPECT_EQ(passAt(1561), Names{"frame"});
}

TEST_F(TimerTest, DelayZeroWaitsForTheTickToMove) {
    Ref<Timer> timer(new Timer());
    Ref<Task> once(new Task("once"));
    timer->schedule(once, 0);
    EXPECT_EQ(passAt(1000), Names{});
    EXPECT_EQ(passAt(1001), Names{"once"});
    // Period 0: runs on every later pass in which the tick has moved past its last run.
    EXPECT_EQ(passAt(1001), Names{});
    EXPECT_EQ(passAt(1002), Names{"once"});
    EXPECT_EQ(passAt(5000), Names{"once"});
    EXPECT_TRUE(once->cancel());
    EXPECT_EQ(passAt(6000), Names{});
    EXPECT_FALSE(once->cancel());
    EXPECT_EQ(once->timer(), nullptr);
}

TEST_F(TimerTest, OnlyTheLow32BitsOfDelayAndPeriodCount) {
    Ref<Timer> timer(new Timer());
    Ref<Task> task(new Task("t"));
    timer->schedule(task, (std::int64_t{1} << 32) + 5, (std::int64_t{3} << 32) + 10);
    EXPECT_EQ(passAt(1005), Names{});
    EXPECT_EQ(passAt(1006), Names{"t"});
    EXPECT_EQ(passAt(1016), Names{});
    EXPECT_EQ(passAt(1017), Names{"t"});
}

TEST_F(TimerTest, EntriesRunInOrderAndTimersNewestFirst) {
    Ref<Timer> older(new Timer());
    Ref<Timer> newer(new Timer());
    older->schedule(new Task("old-a"), 0, 10);
    older->schedule(new Task("old-b"), 0, 10);
    newer->schedule(new Task("new-a"), 0, 10);
    newer->schedule(new Task("new-b"), 0, 10);
    EXPECT_EQ(passAt(1001), (Names{"new-a", "new-b", "old-a", "old-b"}));
}

TEST_F(TimerTest, SchedulingOneTaskTwiceMakesTwoEntries) {
    Ref<Timer> timer(new Timer());
    Ref<Task> task(new Task("twice"));
    timer->schedule(task, 0, 10);
    timer->schedule(task, 5, 10);
    EXPECT_EQ(timer->entryCount(), 2);
    EXPECT_EQ(passAt(1006), (Names{"twice", "twice"}));
    EXPECT_TRUE(task->cancel());  // removes only the first entry
    EXPECT_EQ(timer->entryCount(), 1);
    EXPECT_EQ(passAt(1020), Names{"twice"});
    EXPECT_FALSE(task->cancel());  // its timer field is already none
    EXPECT_EQ(passAt(1040), Names{"twice"});
    EXPECT_TRUE(timer->remove(task));
    EXPECT_EQ(passAt(1060), Names{});
    EXPECT_EQ(task->referenceCount(), 1);
}

TEST_F(TimerTest, RemoveAndCancel) {
    Ref<Timer> timer(new Timer());
    Ref<Task> held(new Task("held"));
    Ref<Task> stranger(new Task("stranger"));
    timer->schedule(held, 0, 10);
    EXPECT_EQ(held->referenceCount(), 2);
    EXPECT_FALSE(timer->remove(stranger));
    EXPECT_EQ(timer->entryCount(), 1);
    EXPECT_EQ(stranger->referenceCount(), 1);
    EXPECT_FALSE(stranger->cancel());

    timer->schedule(stranger, 0, 10);
    timer->schedule(new Task("only-on-timer"), 0, 10);
    timer->cancel();
    EXPECT_EQ(timer->entryCount(), 0);
    EXPECT_EQ(held->timer(), nullptr);
    EXPECT_EQ(stranger->timer(), nullptr);
    EXPECT_EQ(held->referenceCount(), 1);
    EXPECT_EQ(log, Names{"~only-on-timer"});
    EXPECT_EQ(passAt(2000), Names{});

    timer->schedule(held, 0, 10);  // a cancelled task may be scheduled anew
    EXPECT_EQ(passAt(2001), Names{"held"});
}

TEST_F(TimerTest, DroppingATimerReleasesItsTasks) {
    Ref<Task> task(new Task("t"));
    {
        Ref<Timer> timer(new Timer());
        timer->schedule(task, 0, 10);
        timer->schedule(new Task("owned"), 0, 10);
    }
    EXPECT_EQ(log, Names{"~owned"});
    EXPECT_EQ(task->timer(), nullptr);
    EXPECT_EQ(task->referenceCount(), 1);
    EXPECT_EQ(passAt(2000), Names{});
}

TEST_F(TimerTest, ATaskThatCancelsItselfIsNotRunAgain) {
    Ref<Timer> timer(new Timer());
    // Held by its entry only: it must live through its own run.
    timer->schedule(new Task("self", [](Task& t) { EXPECT_TRUE(t.cancel()); }), 0, 10);
    Ref<Task> next(new Task("next"));
    timer->schedule(next, 0, 10);
    EXPECT_EQ(passAt(1001), (Names{"self", "~self", "next"}));
    EXPECT_EQ(timer->entryCount(), 1);
    EXPECT_EQ(passAt(1020), Names{"next"});
}

TEST_F(TimerTest, ATaskMayCancelOthersOfItsTimer) {
    Ref<Timer> timer(new Timer());
    Ref<Task> first(new Task("first"));
    Ref<Task> third(new Task("third"));
    timer->schedule(first, 0, 10);
    timer->schedule(new Task("second", [&](Task&) {
                        first->cancel();
                        third->cancel();
                    }),
                    0, 10);
    timer->schedule(third, 0, 10);
    Ref<Task> fourth(new Task("fourth"));
    timer->schedule(fourth, 0, 10);
    EXPECT_EQ(passAt(1001), (Names{"first", "second", "fourth"}));
    EXPECT_EQ(passAt(1100), (Names{"second", "fourth"}));
    EXPECT_EQ(timer->entryCount(), 2);
}

TEST_F(TimerTest, CancellingTheTimerDuringItsWalkStopsItsEntries) {
    Ref<Timer> older(new Timer());
    older->schedule(new Task("older"), 0, 10);
    Ref<Timer> timer(new Timer());
    Ref<Task> after(new Task("after"));
    Ref<Task> again(new Task("again"));
    timer->schedule(new Task("canceller", [&](Task&) {
                        timer->cancel();
                        timer->schedule(again, 0, 10);  // new entry: not due in this pass
                    }),
                    0, 10);
    timer->schedule(after, 0, 10);
    EXPECT_EQ(passAt(1001), (Names{"canceller", "~canceller", "older"}));
    EXPECT_EQ(timer->entryCount(), 1);
    EXPECT_EQ(passAt(1002), Names{"again"});
}

TEST_F(TimerTest, ATaskMayDestroyItsOwnTimer) {
    Ref<Timer> older(new Timer());
    older->schedule(new Task("older"), 0, 10);
    Ref<Timer> doomed(new Timer());
    Ref<Task> killer(new Task("killer", [&](Task&) { doomed.clear(); }));
    Ref<Task> skipped(new Task("skipped"));
    doomed->schedule(killer, 0, 10);
    doomed->schedule(skipped, 0, 10);
    EXPECT_EQ(passAt(1001), (Names{"killer", "older"}));
    EXPECT_FALSE(doomed);
    EXPECT_EQ(killer->timer(), nullptr);
    EXPECT_EQ(skipped->runs, 0);
    EXPECT_EQ(skipped->referenceCount(), 1);
    EXPECT_EQ(passAt(1100), Names{"older"});
}

TEST_F(TimerTest, ATaskMayDestroyTheNextTimer) {
    Ref<Timer> oldest(new Timer());
    Ref<Timer> middle(new Timer());
    Ref<Timer> newest(new Timer());
    oldest->schedule(new Task("oldest"), 0, 10);
    middle->schedule(new Task("middle"), 0, 10);
    newest->schedule(new Task("newest", [&](Task&) { middle.clear(); }), 0, 10);
    EXPECT_EQ(passAt(1001), (Names{"newest", "~middle", "oldest"}));
}

TEST_F(TimerTest, ATimerMadeDuringTheWalkWaitsForTheNextPass) {
    Ref<Timer> timer(new Timer());
    Ref<Timer> made;
    timer->schedule(new Task("maker",
                             [&](Task& t) {
                                 if (made) return;
                                 made = new Timer();
                                 made->schedule(new Task("made"), -5, 10);  // due at once, but not walked
                                 t.cancel();
                             }),
                    0, 10);
    EXPECT_EQ(passAt(1001), (Names{"maker", "~maker"}));
    EXPECT_EQ(passAt(1002), Names{"made"});
}

TEST_F(TimerTest, RunsOnAcrossTheTickCountsSignAndWrap) {
    for (ce::DWORD start : {0x7FFFFF00u, 0xFFFFFF00u}) {
        ticks.set(start);
        Ref<Timer> timer(new Timer());
        Ref<Task> frame(new Task("frame"));
        timer->schedule(frame, 60, 60);
        ce::DWORD now = start;
        for (int pass = 0; pass < 10; ++pass) {
            now += 61;
            EXPECT_EQ(passAt(now), Names{"frame"}) << std::hex << now;
        }
        // Still strictly after: just on the next due tick is not yet due.
        EXPECT_EQ(passAt(now + 60), Names{});
        EXPECT_EQ(passAt(now + 61), Names{"frame"});
        // A delay reaching over the boundary counts from the tick it was scheduled at.
        Ref<Task> late(new Task("late"));
        ticks.set(start + 0xF0);
        timer->cancel();
        timer->schedule(late, 0x20);
        EXPECT_EQ(passAt(start + 0x110), Names{});
        EXPECT_EQ(passAt(start + 0x111), Names{"late"});
    }
}

// The main loop sleeps this long: it must wake on the very tick a task falls due, never before
// nothing is due and never a tick late, whatever timers and entries there are.
TEST_F(TimerTest, TheWaitForTheNextTaskEndsOnTheTickItFallsDue) {
    EXPECT_EQ(msUntilNextTimerTask(), -1) << "no timer";
    Ref<Timer> empty(new Timer());
    EXPECT_EQ(msUntilNextTimerTask(), -1) << "a timer without tasks";

    struct Case {
        const char* what;
        ce::DWORD start;
        std::vector<std::pair<ce::DWORD, ce::DWORD>> tasks;  // delay and period, each on a timer of its own
        std::int64_t wait;
    };
    const Case cases[] = {
        {"the frame task", 1000, {{60, 60}}, 61},
        {"delay 0", 1000, {{0, 0}}, 1},
        {"the soonest of two timers", 1000, {{200, 0}, {50, 50}}, 51},
        {"across the wrap", 0xFFFFFFF0u, {{60, 60}}, 61},
    };
    for (const Case& c : cases) {
        ticks.set(c.start);
        std::vector<Ref<Timer>> timers;
        std::vector<Ref<Task>> tasks;
        for (auto [delay, period] : c.tasks) {
            timers.push_back(Ref<Timer>(new Timer()));
            tasks.push_back(Ref<Task>(new Task(c.what)));
            timers.back()->schedule(tasks.back(), delay, period);
        }
        EXPECT_EQ(msUntilNextTimerTask(), c.wait) << c.what;
        // Waking a tick early finds nothing due and asks for the last tick; waking on time runs it.
        EXPECT_EQ(passAt(c.start + static_cast<ce::DWORD>(c.wait) - 1), Names{}) << c.what;
        EXPECT_EQ(msUntilNextTimerTask(), 1) << c.what;
        EXPECT_EQ(passAt(c.start + static_cast<ce::DWORD>(c.wait)), Names{c.what}) << c.what;
    }

    // A periodic task asks again from its run; an overdue one asks for no wait; a cancelled one
    // asks for nothing.
    ticks.set(1000);
    Ref<Timer> timer(new Timer());
    Ref<Task> frame(new Task("frame"));
    timer->schedule(frame, 60, 60);
    passAt(1061);
    EXPECT_EQ(msUntilNextTimerTask(), 61);
    ticks.set(1500);
    EXPECT_EQ(msUntilNextTimerTask(), 0);
    frame->cancel();
    EXPECT_EQ(msUntilNextTimerTask(), -1);
}

TEST_F(TimerTest, NestedWalksStaySafe) {
    Ref<Timer> timer(new Timer());
    Ref<Task> plain(new Task("plain"));
    int depth = 0;
    timer->schedule(new Task("pump",
                             [&](Task& t) {
                                 if (depth++ > 0) return;
                                 t.cancel();
                                 runDueTimerTasks();  // a frame inside a frame
                                 timer.clear();
                             }),
                    0, 10);
    timer->schedule(plain, 0, 10);
    // The inner walk runs the rest; the outer one stops at the timer the pump dropped.
    EXPECT_EQ(passAt(1001), (Names{"pump", "plain", "~pump"}));
    EXPECT_EQ(plain->timer(), nullptr);
}

}  // namespace
}  // namespace gild
