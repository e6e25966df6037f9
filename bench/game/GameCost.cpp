// The whole game's cost: a scripted session (start-up, the menus, a level with its pause, round and
// round) whose peak heap is counted here and whose frames callgrind counts (bench/game/frame_cost.sh),
// and the soak, which goes round for a given time and checks that the heap stays flat.
//
//   gild_game_cost session [rounds]   the scripted session; prints its peak heap
//   gild_game_cost soak SECONDS       the soak; fails when the heap grows

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game/GameSession.h"
#include "bench/support/HeapPeak.h"

namespace {

using gild::bench::GameSession;
using gild::bench::HeapPeak;

constexpr std::size_t kHeapLimit = 16u << 20;
constexpr int kPlayFrames = 120;

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

int session(int rounds) {
    HeapPeak::begin();
    bool ok = true;
    long frames = 0;
    {
        GameSession game;
        ok = game.framesUntil(GameSession::kMenu, 400);
        for (int i = 0; ok && i < 60; ++i) game.frame();  // the menu idles: its effects run
        for (int i = 0; ok && i < rounds; ++i) ok = game.round(kPlayFrames);
        frames = game.frames();
    }
    const std::size_t peak = HeapPeak::end();
    std::printf("session: %ld frames, %d rounds\n", frames, rounds);
    std::printf("heap peak: %.2f MiB (limit %.0f MiB)\n", mib(peak), mib(kHeapLimit));
    if (!ok) std::printf("FAIL: the walk did not reach the screen it waited for\n");
    if (peak > kHeapLimit) std::printf("FAIL: the heap peak is over the limit\n");
    return ok && peak <= kHeapLimit ? 0 : 1;
}

// One window of the soak: the worst heap, and the most left live each time the walk is back at the menu.
struct Window {
    std::size_t peak = 0;
    std::size_t atMenu = 0;
};

// The first and last of six windows are compared (ten minutes each of an hour, less for a shorter run).
int soak(double seconds) {
    using Clock = std::chrono::steady_clock;
    constexpr int kWindows = 6;
    HeapPeak::begin();
    std::vector<Window> windows(kWindows);
    long rounds = 0;
    bool ok = true;
    {
        GameSession game;
        ok = game.framesUntil(GameSession::kMenu, 400);
        const auto start = Clock::now();
        const auto window = std::chrono::duration<double>(seconds / kWindows);
        int current = 0;
        HeapPeak::restartPeak();
        while (ok) {
            ok = game.round(kPlayFrames);
            ++rounds;
            const int w = static_cast<int>((Clock::now() - start) / window);
            Window& done = windows[current];
            done.peak = std::max(done.peak, HeapPeak::peak());
            done.atMenu = std::max(done.atMenu, HeapPeak::live());
            if (w != current) {
                if (w >= kWindows) break;
                current = w;
                HeapPeak::restartPeak();
            }
        }
    }
    const std::size_t left = HeapPeak::live();
    HeapPeak::end();

    const Window& first = windows.front();
    const Window& last = windows.back();
    std::printf("soak: %.0f s, %ld rounds\n", seconds, rounds);
    std::printf("heap peak: first window %zu bytes, last window %zu bytes\n", first.peak, last.peak);
    std::printf("live at the menu: first window %zu bytes, last window %zu bytes\n", first.atMenu, last.atMenu);
    std::printf("live after the session: %zu bytes\n", left);
    bool pass = ok;
    if (!ok) std::printf("FAIL: the walk did not reach the screen it waited for\n");
    if (last.peak > first.peak + first.peak / 100) {
        std::printf("FAIL: the last window's peak is more than 1%% over the first's\n");
        pass = false;
    }
    if (last.atMenu > first.atMenu) {
        std::printf("FAIL: more is left live at the menu at the end than at the start\n");
        pass = false;
    }
    return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "session") return session(argc > 2 ? std::atoi(argv[2]) : 3);
    if (mode == "soak" && argc > 2 && std::atof(argv[2]) > 0) return soak(std::atof(argv[2]));
    std::fprintf(stderr, "usage: %s session [rounds] | soak SECONDS\n", argv[0]);
    return 2;
}
