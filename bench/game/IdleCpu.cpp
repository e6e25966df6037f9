// What the game costs while the player only looks: the real program (the SDL window, the real
// clock) on the install folder GILD_INSTALL_DIR names, held in three states for a while each: the
// start-up loading and the splash, the main menu (with its music), and the training level in play
// (the guide's words closed, the arrow keys held in turn). For each state it prints the process's
// CPU time beside the wall time, the frames shown and the gaps in the sound output.
//
//   gild_idle_cpu [seconds a state is held, 20 unless told]
//
// A helper thread plays the player: it pushes keys into SDL's queue as the desktop would, and learns
// which screen is shown from the frames the game presents (on the main thread).

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "game/GameWiring.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/TileMap.h"
#include "host/WinMain.h"
#include "platform/ForwardingBackend.h"
#include "platform/Gdi.h"
#include "platform/SdlBackend.h"
#include "platform/WaveOut.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kSplash = 124;
constexpr std::int32_t kMenu = 31;
constexpr std::int32_t kPlay = 26;

// The SDL window, with the frames counted and the screen they showed noted.
class CountingBackend : public ce::ForwardingBackend {
public:
    explicit CountingBackend(ce::SdlBackend& inner) : ForwardingBackend(inner) {}

    void presentFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes, int depth) override {
        ForwardingBackend::presentFrame(pixels, width, height, pitchBytes, depth);
        screen = gild::currentScreen;
        inLevel = gild::currentScreen == kPlay && gild::mapWidth() > 0 && gild::playState == gild::kPlayRunning;
        ++frames;
    }

    std::atomic<long> frames{0};
    std::atomic<std::int32_t> screen{0};
    std::atomic<bool> inLevel{false};
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Sample {
    Clock::time_point wall;
    double cpu;
    long frames;
    unsigned underruns;
};

class Player {
public:
    Player(CountingBackend& counting, ce::SdlBackend& window, int seconds)
        : counting_(counting), window_(window), hold_(seconds) {}

    // The whole run; true when every state was reached and held.
    bool run() {
        bool ok = true;
        Sample start = sample();
        wait(std::chrono::seconds(hold_));
        ok &= report("start-up and splash", start, 5.0, counting_.screen == kSplash);
        ok &= reach(kMenu, false);
        if (ok) {
            wait(std::chrono::seconds(2));  // the menu's music has begun
            start = sample();
            wait(std::chrono::seconds(hold_));
            ok &= report("main menu", start, 5.0, counting_.screen == kMenu);
        }
        if (ok) ok &= reach(kPlay, true);
        if (ok) {
            start = sample();
            playFor(std::chrono::seconds(hold_));
            ok &= report("level in play", start, 15.0, counting_.inLevel);
        }
        tap("End");
        return ok;
    }

private:
    Sample sample() const {
        return Sample{Clock::now(), cpuSeconds(), counting_.frames.load(), ce::waveOutUnderruns()};
    }

    static void wait(Clock::duration d) { std::this_thread::sleep_for(d); }

    void tap(const char* key) {
        window_.pushKey(key, true);
        window_.pushKey(key, false);
    }

    // The left soft key on every page until the screen shows (a level running, with `level`).
    bool reach(std::int32_t screen, bool level) {
        for (int i = 0; i < 60; ++i) {
            if (counting_.screen == screen && (!level || counting_.inLevel)) return true;
            tap("F1");
            wait(std::chrono::milliseconds(1500));
        }
        std::fprintf(stderr, "screen %d did not come (screen %d shown)\n", screen, static_cast<int>(counting_.screen));
        return false;
    }

    // The player walks: the left soft key (it closes the guide's words), then an arrow key held,
    // each in turn.
    void playFor(Clock::duration d) {
        const char* arrows[] = {"Right", "Down", "Left", "Up"};
        const Clock::time_point end = Clock::now() + d;
        for (int i = 0; Clock::now() < end; ++i) {
            tap("F1");
            window_.pushKey(arrows[i % 4], true);
            wait(std::min<Clock::duration>(std::chrono::milliseconds(700), end - Clock::now()));
            window_.pushKey(arrows[i % 4], false);
            wait(std::min<Clock::duration>(std::chrono::milliseconds(100), std::max<Clock::duration>(end - Clock::now(), {})));
        }
    }

    bool report(const char* state, const Sample& from, double targetPercent, bool stayed) {
        const Sample to = sample();
        const double wall = std::chrono::duration<double>(to.wall - from.wall).count();
        const double cpu = to.cpu - from.cpu;
        const long frames = to.frames - from.frames;
        const double percent = 100.0 * cpu / wall;
        std::printf("  %-20s wall %5.1f s  cpu %6.2f s  %5.1f %% of a core (target %2.0f %%)  %4ld frames, %5.1f ms apart  %u sound gaps%s\n",
                    state, wall, cpu, percent, targetPercent, frames, frames > 0 ? 1000.0 * wall / static_cast<double>(frames) : 0.0,
                    to.underruns - from.underruns, stayed ? "" : "  (the state was left)");
        std::fflush(stdout);
        return stayed;
    }

    CountingBackend& counting_;
    ce::SdlBackend& window_;
    int hold_;
};

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (ce::gdi::startupFromEnvironment() != ce::S_OK) return 1;
    std::string error;
    auto window = ce::SdlBackend::create(&error);
    if (!window) {
        std::fprintf(stderr, "no display: %s\n", error.c_str());
        return 1;
    }
    CountingBackend counting(*window);
    ce::installBackend(&counting);
    gild::wireGame();
    bool ok = false;
    std::thread player([&] { ok = Player(counting, *window, seconds).run(); });
    const int exitCode = gild::WinMain(nullptr, nullptr, nullptr, 1);
    player.join();
    ce::installBackend(nullptr);
    return exitCode == 0 && ok ? 0 : 1;
}
