/*
 * Turns SIGTERM, SIGINT and SIGHUP into a flag for the program to poll. The handler only sets the
 * flag, and takeQuitRequest reads and clears it in one atomic step, so a request is taken once.
 */
#include "platform/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace ce {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kQuitSignals / sizeof kQuitSignals[0];

static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch a lock-free flag");
std::atomic<bool> requested{false};
struct sigaction earlier[kSignalCount];
bool installed = false;

void requestQuit(int) { requested.store(true); }

}  // namespace

void installQuitSignals() {
    // A second install would save requestQuit itself as the earlier action, and removal could no
    // longer restore the real one.
    if (installed) return;
    struct sigaction action {};
    action.sa_handler = requestQuit;
    sigemptyset(&action.sa_mask);
    // The handler goes after its first signal: a second one takes the default way out.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kQuitSignals[i], &action, &earlier[i]);
    installed = true;
}

void removeQuitSignals() {
    if (!installed) return;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kQuitSignals[i], &earlier[i], nullptr);
    installed = false;
    // Drops a request nobody took, so that a later install starts fresh.
    requested.store(false);
}

bool takeQuitRequest() { return requested.exchange(false); }

bool quitSignalsInstalled() { return installed; }

}  // namespace ce
