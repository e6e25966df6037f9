#pragma once
// The heartbeat: one window message at most, the due timer tasks, the audio refill, a yield.

namespace gild {

// Runs until WM_QUIT; returns its exit code.
int runMainLoop();

}  // namespace gild
