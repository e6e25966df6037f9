/*
 * Answers the tick count from a replaceable source, or from the steady clock while the source is
 * empty. One lock guards the source, and realTickMoment turns a tick back into a moment of that
 * same clock.
 */
#include "platform/TickCount.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace ce {

namespace {
std::mutex sourceLock;
std::function<DWORD()>& source() {
    static std::function<DWORD()> current;
    return current;
}

// The zero of the count is fixed by the first call and shared by both directions of the
// conversion.
std::chrono::steady_clock::time_point realStart() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

std::int64_t realMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart()).count();
}

DWORD realTicks() { return static_cast<DWORD>(realMilliseconds()); }
}  // namespace

DWORD GetTickCount() {
    std::lock_guard<std::mutex> hold(sourceLock);
    // The source runs under the lock, so it must not call GetTickCount or setTickSource itself.
    return source() ? source()() : realTicks();
}

std::optional<std::chrono::steady_clock::time_point> realTickMoment(DWORD tick) {
    {
        std::lock_guard<std::mutex> hold(sourceLock);
        if (source()) return std::nullopt;
    }
    const std::int64_t now = realMilliseconds();
    // The nearer of the ticks that read as `tick`: the count wraps after 2^32 milliseconds.
    const auto ahead = static_cast<std::int32_t>(tick - static_cast<DWORD>(now));
    // With the clock at 4294967280 and tick 16, the wrapped difference is 32, a moment 32 ms
    // ahead; with the clock at 20 it is -4, already past.
    return realStart() + std::chrono::milliseconds(now + ahead);
}

std::function<DWORD()> setTickSource(std::function<DWORD()> s) {
    std::lock_guard<std::mutex> hold(sourceLock);
    return std::exchange(source(), std::move(s));
}

// now_ is declared before replaced_, so it holds its value before the source that reads it is
// installed.
ManualTicks::ManualTicks(DWORD start) : now_(start), replaced_(setTickSource([this] { return now_.load(); })) {}

// Nested objects must end in reverse order, or an older source comes back too early.
ManualTicks::~ManualTicks() { setTickSource(std::move(replaced_)); }

}  // namespace ce
