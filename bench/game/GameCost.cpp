// The whole game's cost: a scripted session (the demo's walk through start-up, the menus and the play
// screen with its pause, run a few times; then the training reached through the menus and the
// first level of each world, each walked through; then every demo level's play ticks) whose peak heap is counted here and whose frames callgrind counts
// (bench/game/frame_cost.sh), and the soak, which runs the walk and plays the levels again and again
// for a given time and checks that the heap stays flat and that no run leaves more behind than the first ones.
//
//   gild_game_cost session [runs]   the scripted session; prints its peak heap
//   gild_game_cost soak SECONDS     the soak; fails when the heap grows

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game/GameSession.h"
#include "bench/game/LevelScene.h"
#include "bench/support/HeapPeak.h"

namespace {

using gild::bench::GameSession;
using gild::bench::HeapPeak;
using gild::bench::playDemoLevels;

constexpr std::size_t kHeapLimit = 16u << 20;
constexpr int kPlayFrames = 120;
constexpr int kLevelFrames = 96;  // of each level played
constexpr int kLevelTicks = 1000;  // a minute of play, unless the level ends first
constexpr int kSoakLevelTicks = 200;

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

int session(int runs) {
    HeapPeak::begin();
    bool ok = true;
    long frames = 0;
    for (int i = 0; ok && i < runs; ++i) {
        GameSession game;
        ok = game.walk(kPlayFrames);
        frames += game.framesRun();
    }
    if (ok) {
        GameSession game;
        ok = game.playLevels(kLevelFrames);
        frames += game.framesRun();
    }
    long levelFrames = 0;
    const bool levels = ok && playDemoLevels(kLevelTicks, levelFrames);
    const std::size_t peak = HeapPeak::end();
    std::printf("session: %d runs of the walk and the levels played, %ld frames; %ld ticks of the demo's levels\n", runs, frames, levelFrames);
    std::printf("heap peak: %.2f MiB (limit %.0f MiB)\n", mib(peak), mib(kHeapLimit));
    if (!ok) std::printf("FAIL: the walk did not end as the player asked\n");
    if (ok && !levels) std::printf("FAIL: a demo level did not load\n");
    if (peak > kHeapLimit) std::printf("FAIL: the heap peak is over the limit\n");
    return ok && levels && peak <= kHeapLimit ? 0 : 1;
}

// One window of the soak: the runs that ended in it, the worst heap, and the most left live after
// a run of the program ended.
struct Window {
    long runs = 0;
    std::size_t peak = 0;
    std::size_t left = 0;
};

// The first and last of six windows are compared (ten minutes each of an hour, less for a shorter run).
int soak(double seconds) {
    using Clock = std::chrono::steady_clock;
    constexpr int kWindows = 6;
    HeapPeak::begin();
    std::vector<Window> windows(kWindows);
    long runs = 0;
    bool ok = true;
    const auto start = Clock::now();
    const auto window = std::chrono::duration<double>(seconds / kWindows);
    int current = 0;
    while (ok) {
        {
            GameSession game;
            ok = game.walk(kPlayFrames);
        }
        long ticks = 0;
        ok = ok && playDemoLevels(kSoakLevelTicks, ticks);
        ++runs;
        Window& done = windows[current];
        ++done.runs;
        done.peak = std::max(done.peak, HeapPeak::peak());
        done.left = std::max(done.left, HeapPeak::live());
        const int w = static_cast<int>((Clock::now() - start) / window);
        if (w != current) {
            if (w >= kWindows) break;
            current = w;
            HeapPeak::restartPeak();
        }
    }
    HeapPeak::end();

    const Window& first = windows.front();
    const Window& last = windows.back();
    std::printf("soak: %.0f s, %ld runs of the walk and the demo's levels\n", seconds, runs);
    std::printf("runs: first window %ld, last window %ld\n", first.runs, last.runs);
    std::printf("heap peak: first window %zu bytes, last window %zu bytes\n", first.peak, last.peak);
    std::printf("left live after a run: first window %zu bytes, last window %zu bytes\n", first.left, last.left);
    bool pass = ok;
    if (!ok) std::printf("FAIL: the walk did not end as the player asked, or a level did not load\n");
    // An empty window would compare as flat whatever the heap did.
    if (ok && (first.runs == 0 || last.runs == 0)) {
        std::printf("FAIL: the first or the last window saw no run end: the soak is too short to compare them\n");
        pass = false;
    }
    if (last.peak > first.peak + first.peak / 100) {
        std::printf("FAIL: the last window's peak is more than 1%% over the first's\n");
        pass = false;
    }
    // A path name a digit longer may move a block up a size class; a leak grows with every run.
    if (last.left > first.left + first.left / 100) {
        std::printf("FAIL: runs of the program leave more than 1%% more behind at the end than at the start\n");
        pass = false;
    }
    return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "session") return session(argc > 2 ? std::atoi(argv[2]) : 2);
    if (mode == "soak" && argc > 2 && std::atof(argv[2]) > 0) return soak(std::atof(argv[2]));
    std::fprintf(stderr, "usage: %s session [runs] | soak SECONDS\n", argv[0]);
    return 2;
}
