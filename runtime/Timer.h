#pragma once
// Timers: the only deferred execution. Every live Timer is in one list, newest first, that the
// main loop walks once a pass (runDueTimerTasks), running each task whose due tick has passed.
// Due ticks are kept as a 64-bit extension of the millisecond tick count, so schedules carry on
// across the points where the 32-bit count turns negative or wraps.

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Timer;

class Runnable : public virtual Object {
public:
    virtual void run() = 0;
};

class TimerTask : public Runnable {
public:
    // Takes the task off its timer; false when it was not scheduled.
    virtual bool cancel();

    Timer* timer() const { return timer_; }

private:
    friend class Timer;
    Timer* timer_ = nullptr;  // not counted
};

class Timer : public Object {
public:
    Timer();
    ~Timer() override;

    virtual void cancel();
    // Only the low 32 bits of delay and period count.
    virtual void schedule(Ref<TimerTask> task, std::int64_t delay, std::int64_t period);
    virtual void schedule(Ref<TimerTask> task, std::int64_t delay) { schedule(std::move(task), delay, 0); }
    bool remove(Ref<TimerTask> task);

    // Number of entries (scheduled tasks) on this timer.
    std::int32_t entryCount() const;

private:
    friend void runDueTimerTasks();
    friend std::int64_t msUntilNextTimerTask();
    struct Entry;
    struct Walk;
    void runDue(Walk& walk);
    void unlinkEntry(Entry* entry);
    void sweep();

    static Timer* list_;  // every live timer, newest first
    static Walk* walks_;  // the walks under way, innermost first

    Entry* entries_ = nullptr;
    Timer* next_ = nullptr;
    std::int32_t walking_ = 0;  // walks of this timer under way (a task may start another)
};

// One step of the main loop.
void runDueTimerTasks();

// Milliseconds of the tick count until a pass of runDueTimerTasks would run a task: 0 when one is
// due now, -1 when no task is scheduled. The main loop waits that long when nothing else comes.
std::int64_t msUntilNextTimerTask();

}  // namespace gild
