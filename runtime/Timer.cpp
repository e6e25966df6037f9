#include "runtime/Timer.h"

#include <algorithm>

#include "platform/TickCount.h"

namespace gild {

// Not a counted object: only its timer makes and deletes it.
struct Timer::Entry {
    Ref<TimerTask> task;
    Entry* next = nullptr;
    Timer* owner = nullptr;
    std::int32_t period = 0;
    std::int64_t due = 0;
    // Taken off while its timer was being walked; unlinked once the walk is over.
    bool removed = false;
};

// One walk of the timer list; walks nest when a task runs the main loop's step itself.
struct Timer::Walk {
    Timer* timer = nullptr;      // the timer being walked; null once it is destroyed
    Timer* following = nullptr;  // the timer to walk next
    Walk* outer = nullptr;
};

Timer* Timer::list_ = nullptr;
Timer::Walk* Timer::walks_ = nullptr;

namespace {
// The tick count extended to 64 bits: it never goes back, even when the 32-bit count wraps.
std::int64_t timerTicks() {
    static std::uint32_t last = 0;
    static std::int64_t extended = 0;
    std::uint32_t now = ce::GetTickCount();
    // The unsigned difference carries the count over 2^31 and 2^32 without going back.
    extended += static_cast<std::uint32_t>(now - last);
    last = now;
    return extended;
}
}  // namespace

Timer::Timer() {
    next_ = list_;
    list_ = this;
}

Timer::~Timer() {
    // Out of the list first, so nothing that the releases below set off can reach this timer.
    for (Timer** link = &list_; *link != nullptr; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
    for (Walk* walk = walks_; walk != nullptr; walk = walk->outer) {
        if (walk->timer == this) walk->timer = nullptr;
        if (walk->following == this) walk->following = next_;
    }
    cancel();
    // Entries kept for a walk under way go now: the walk stops at this timer.
    while (entries_ != nullptr) {
        Entry* entry = entries_;
        entries_ = entry->next;
        delete entry;
    }
}

void Timer::schedule(Ref<TimerTask> task, std::int64_t delay, std::int64_t period) {
    if (!task) return;
    auto* entry = new Entry();
    entry->owner = this;
    entry->period = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(period)));
    entry->due = timerTicks() + static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(delay)));
    task->timer_ = this;
    entry->task = std::move(task);
    Entry** link = &entries_;
    while (*link != nullptr) link = &(*link)->next;
    *link = entry;
}

void Timer::unlinkEntry(Entry* entry) {
    for (Entry** link = &entries_; *link != nullptr; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            return;
        }
    }
}

bool Timer::remove(Ref<TimerTask> task) {
    Entry* entry = entries_;
    while (entry != nullptr && (entry->removed || entry->task.get() != task.get())) entry = entry->next;
    if (entry == nullptr) return false;
    Ref<TimerTask> held = std::move(entry->task);
    entry->removed = true;
    // During a walk the entry stays linked, so the walk can step past it.
    if (walking_ == 0) {
        unlinkEntry(entry);
        delete entry;
    }
    held->timer_ = nullptr;
    return true;
}

void Timer::cancel() {
    for (;;) {
        Entry* entry = entries_;
        while (entry != nullptr && entry->removed) entry = entry->next;
        if (entry == nullptr) return;
        remove(entry->task);
    }
}

std::int32_t Timer::entryCount() const {
    std::int32_t n = 0;
    for (Entry* entry = entries_; entry != nullptr; entry = entry->next)
        if (!entry->removed) ++n;
    return n;
}

void Timer::sweep() {
    Entry** link = &entries_;
    while (*link != nullptr) {
        Entry* entry = *link;
        if (entry->removed) {
            *link = entry->next;
            delete entry;
        } else {
            link = &entry->next;
        }
    }
}

void Timer::runDue(Walk& walk) {
    std::int64_t now = timerTicks();
    ++walking_;
    for (Entry* entry = entries_; entry != nullptr; entry = entry->next) {
        if (entry->removed || now <= entry->due) continue;
        Ref<TimerTask> running = entry->task;  // the task outlives its own run even if it is cancelled
        running->run();
        if (walk.timer == nullptr) return;  // the run destroyed this timer
        // No catch-up: the next run counts from this walk's now.
        if (!entry->removed) entry->due = now + entry->period;
    }
    if (--walking_ == 0) sweep();
}

void runDueTimerTasks() {
    Timer::Walk walk;
    walk.outer = Timer::walks_;
    Timer::walks_ = &walk;
    for (Timer* timer = Timer::list_; timer != nullptr; timer = walk.following) {
        walk.timer = timer;
        walk.following = timer->next_;
        timer->runDue(walk);
    }
    Timer::walks_ = walk.outer;
}

std::int64_t msUntilNextTimerTask() {
    const std::int64_t now = timerTicks();
    std::int64_t soonest = -1;
    for (Timer* timer = Timer::list_; timer != nullptr; timer = timer->next_) {
        for (Timer::Entry* entry = timer->entries_; entry != nullptr; entry = entry->next) {
            if (entry->removed) continue;
            // Due once the tick count has passed its due tick: one more than the due tick.
            const std::int64_t wait = std::max<std::int64_t>(entry->due + 1 - now, 0);
            if (soonest < 0 || wait < soonest) soonest = wait;
        }
    }
    return soonest;
}

bool TimerTask::cancel() {
    if (timer_ == nullptr) return false;
    Ref<TimerTask> self(this);  // the removal may drop the last other reference to this task
    bool removed = timer_->remove(self);
    timer_ = nullptr;
    return removed;
}

}  // namespace gild
