/*
 * Builds threads, events and waits on standard C++ threads, with one mutex and one condition
 * variable shared by every waitable object. A change of state goes through changeSignals, which
 * alters it under the lock and then wakes all waiters. Each waiter tests its own objects again
 * under that lock and either takes what it needs or sleeps on. The lock is not recursive, so code
 * that runs under it must not call anything that locks it again.
 */
#include "platform/Threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Backend.h"

namespace ce {

namespace {

// Both live until the process is gone: the program may end (exit, a lost display) while a thread
// still waits on them, and destroying a condition variable with a waiter blocks for ever.
std::mutex& kernelLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::condition_variable& kernelChanged() {
    static std::condition_variable* changed = new std::condition_variable;
    return *changed;
}

// The methods do no locking themselves: waits call signalled and taken with the kernel lock held,
// and EventModify runs modify inside changeSignals.
class Event final : public Waitable {
public:
    Event(bool manualReset, bool initial) : manual_(manualReset), set_(initial) {}
    bool signalled() const override { return set_; }
    // Runs before the wait gives up the lock, so of several threads woken by one set of an
    // auto-reset event, the first to test it gets it and the others find it unsignalled.
    void taken() override {
        if (!manual_) set_ = false;
    }
    void modify(DWORD function) {
        switch (function) {
            case EVENT_SET: set_ = true; break;
            case EVENT_RESET: set_ = false; break;
            default: break;
        }
    }

private:
    bool manual_;
    bool set_;
};

// Shared between the handle and the running thread, so the thread can still store its result after
// the handle is gone.
struct ThreadState {
    bool ended = false;
    DWORD exitCode = 0;
};

// It does not override taken, so an ended thread stays signalled and satisfies any number of
// waits.
class Thread final : public Waitable {
public:
    Thread(LPTHREAD_START_ROUTINE start, void* parameter) : state_(std::make_shared<ThreadState>()) {
        // The lambda holds its own reference to the state and never touches the Thread object,
        // which may be destroyed first.
        thread_ = std::thread([state = state_, start, parameter] {
            DWORD code = start(parameter);
            changeSignals([&] {
                // The code is stored in the same locked step as the flag, so whoever sees `ended`
                // also sees the final code.
                state->exitCode = code;
                state->ended = true;
            });
        });
    }
    // Closing the handle lets the thread run on by itself.
    ~Thread() override {
        if (thread_.joinable()) {
            // A std::thread must be joined or detached before it is destroyed, or the program
            // terminates. A thread closing its own handle cannot join itself, and a running one
            // would block the caller. Since ended() takes the kernel lock, the handle must not be
            // destroyed while that lock is held.
            if (thread_.get_id() == std::this_thread::get_id() || !ended()) thread_.detach();
            else thread_.join();
        }
    }
    // Reads without locking because the caller already holds the kernel lock; ended() is for
    // callers that do not.
    bool signalled() const override { return state_->ended; }
    bool ended() const {
        std::lock_guard<std::mutex> guard(kernelLock());
        return state_->ended;
    }
    DWORD exitCode() const { return state_->exitCode; }

private:
    std::shared_ptr<ThreadState> state_;
    std::thread thread_;
};

}  // namespace

namespace detail {
void lockKernel() { kernelLock().lock(); }
void unlockKernel() { kernelLock().unlock(); }
void wakeWaiters() { kernelChanged().notify_all(); }
}  // namespace detail

HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD, DWORD* threadId) {
    if (start == nullptr) return nullptr;
    backend().note("CreateThread");
    static std::atomic<DWORD> nextId{1};
    // Stored before the thread starts, so the routine can already read it. Numbers count up from 1
    // and are drawn only when asked for.
    if (threadId != nullptr) *threadId = nextId++;
    return new Thread(start, parameter);
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
    Thread* thread = handleAs<Thread>(handle);
    if (thread == nullptr || exitCode == nullptr) return FALSE;
    std::lock_guard<std::mutex> guard(kernelLock());
    *exitCode = thread->signalled() ? thread->exitCode() : 0x103;  // STILL_ACTIVE
    return TRUE;
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR) {
    return new Event(manualReset != FALSE, initialState != FALSE);
}

BOOL EventModify(HANDLE handle, DWORD function) {
    Event* event = handleAs<Event>(handle);
    if (event == nullptr) return FALSE;
    backend().note("EventModify(" + std::to_string(function) + ")");
    changeSignals([&] { event->modify(function); });
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

// The objects are kept as plain pointers, so they must stay alive until the wait returns.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || objects == nullptr) return WAIT_FAILED;
    std::vector<Waitable*> waitables;
    for (DWORD i = 0; i < count; ++i) {
        Waitable* w = handleAs<Waitable>(objects[i]);
        // One bad handle fails the whole call before any object has been taken.
        if (w == nullptr) return WAIT_FAILED;
        waitables.push_back(w);
    }
    DWORD result = WAIT_TIMEOUT;
    // Tests and takes in one step under the lock, and leaves its answer in `result`, which stays
    // WAIT_TIMEOUT if no test succeeds.
    auto ready = [&] {
        if (waitAll) {
            // All objects are checked before the first is taken, so an auto-reset event is not
            // used up while another object is still unsignalled.
            for (Waitable* w : waitables)
                if (!w->signalled()) return false;
            for (Waitable* w : waitables) w->taken();
            result = WAIT_OBJECT_0;
            return true;
        }
        // The lowest index wins: with objects 1 and 3 signalled the answer is WAIT_OBJECT_0 + 1,
        // and object 3 keeps its signal for a later wait.
        for (DWORD i = 0; i < count; ++i) {
            if (waitables[i]->signalled()) {
                waitables[i]->taken();
                result = WAIT_OBJECT_0 + i;
                return true;
            }
        }
        return false;
    };
    std::unique_lock<std::mutex> lock(kernelLock());
    if (milliseconds == INFINITE) {
        kernelChanged().wait(lock, ready);
    } else {
        // With zero milliseconds this is a poll: the objects are tested and the call returns
        // without waiting for a signal.
        kernelChanged().wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    }
    return result;
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace ce
