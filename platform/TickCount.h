#pragma once
// The device's millisecond tick count. Tests and the headless backend drive it through a tick source.

#include <atomic>
#include <cstdint>
#include <functional>

namespace ce {

using DWORD = std::uint32_t;

// Milliseconds since the program started (wraps after 2^32).
DWORD GetTickCount();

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
