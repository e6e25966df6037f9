#pragma once
// Threads, events and waiting. Every waitable kernel object (events, threads, message queues)
// is signalled under one lock, so a wait on several of them sees one consistent picture.

#include <cstddef>

#include "platform/Handle.h"

namespace ce {

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

inline constexpr DWORD EVENT_PULSE = 1;
inline constexpr DWORD EVENT_RESET = 2;
inline constexpr DWORD EVENT_SET = 3;

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

// The thread runs at once; its handle is signalled when the routine returns.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// An auto-reset event lets one wait through and turns unsignalled again.
HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL EventModify(HANDLE event, DWORD function);
inline BOOL SetEvent(HANDLE event) { return EventModify(event, EVENT_SET); }
inline BOOL ResetEvent(HANDLE event) { return EventModify(event, EVENT_RESET); }

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// Without waitAll: WAIT_OBJECT_0 + the index of the first signalled object.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// Sleep(0) yields the processor.
void Sleep(DWORD milliseconds);

// A kernel object that waits can be made on: platform code derives its own kinds from it.
class Waitable : public KernelObject {
public:
    // Both run under the kernel lock.
    virtual bool signalled() const = 0;
    // A wait that this object satisfied has taken it (an auto-reset event turns unsignalled).
    virtual void taken() {}
};

namespace detail {
void lockKernel();
void unlockKernel();
void wakeWaiters();
}  // namespace detail

// Runs `change` under the kernel lock and wakes every waiter.
template <class F>
void changeSignals(F&& change) {
    detail::lockKernel();
    change();
    detail::unlockKernel();
    detail::wakeWaiters();
}

}  // namespace ce
