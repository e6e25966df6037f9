#include "platform/TickCount.h"

#include <chrono>

namespace ce {

namespace {
std::function<DWORD()>& source() {
    static std::function<DWORD()> current;
    return current;
}

DWORD realTicks() {
    static const auto start = std::chrono::steady_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return static_cast<DWORD>(ms);
}
}  // namespace

DWORD GetTickCount() { return source() ? source()() : realTicks(); }

void setTickSource(std::function<DWORD()> s) { source() = std::move(s); }

ManualTicks::ManualTicks(DWORD start) : now_(start) {
    setTickSource([this] { return now_; });
}

ManualTicks::~ManualTicks() { setTickSource(nullptr); }

}  // namespace ce
