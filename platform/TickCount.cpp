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

DWORD realTicks() {
    static const auto start = std::chrono::steady_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return static_cast<DWORD>(ms);
}
}  // namespace

DWORD GetTickCount() {
    std::lock_guard<std::mutex> hold(sourceLock);
    return source() ? source()() : realTicks();
}

std::function<DWORD()> setTickSource(std::function<DWORD()> s) {
    std::lock_guard<std::mutex> hold(sourceLock);
    return std::exchange(source(), std::move(s));
}

ManualTicks::ManualTicks(DWORD start) : now_(start), replaced_(setTickSource([this] { return now_.load(); })) {}

ManualTicks::~ManualTicks() { setTickSource(std::move(replaced_)); }

}  // namespace ce
