#pragma once
// The device's millisecond tick count. Tests and the headless backend drive it through a tick source.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace ce {

using DWORD = std::uint32_t;

// Milliseconds since the program started (wraps after 2^32).
DWORD GetTickCount();

// The real moment at which the tick count reaches `tick` (the start of that millisecond; a tick
// already passed lies in the past), so that a wait for it ends neither early nor a tick late. None
// while a tick source stands in for the clock: its ticks belong to no real moment.
std::optional<std::chrono::steady_clock::time_point> realTickMoment(DWORD tick);

// Replaces where the tick count comes from and answers the source it replaced; an empty function
// stands for the real clock. Other threads (the power thread, the sound driver's) may read the
// tick count meanwhile.
std::function<DWORD()> setTickSource(std::function<DWORD()> source);

// A tick source for tests: time moves only when told.
class ManualTicks {
public:
    explicit ManualTicks(DWORD start = 0);
    ~ManualTicks();  // puts back the source it replaced
    void set(DWORD now) { now_ = now; }
    void advance(DWORD ms) { now_ += ms; }
    DWORD now() const { return now_; }

private:
    std::atomic<DWORD> now_;
    std::function<DWORD()> replaced_;
};

}  // namespace ce
