#pragma once
// The device's millisecond tick count. Tests and the headless backend drive it through a tick source.

#include <cstdint>
#include <functional>

namespace ce {

using DWORD = std::uint32_t;

// Milliseconds since the program started (wraps after 2^32).
DWORD GetTickCount();

// Replaces where the tick count comes from; an empty function restores the real clock.
void setTickSource(std::function<DWORD()> source);

// A tick source for tests: time moves only when told.
class ManualTicks {
public:
    explicit ManualTicks(DWORD start = 0);
    ~ManualTicks();  // restores the real clock
    void set(DWORD now) { now_ = now; }
    void advance(DWORD ms) { now_ += ms; }
    DWORD now() const { return now_; }

private:
    DWORD now_;
};

}  // namespace ce
