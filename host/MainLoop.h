#pragma once
// The heartbeat: one window message at most, the due timer tasks, the audio refill, then a wait
// for the next message, timer task or returned sound buffer.

namespace gild {

// Runs until WM_QUIT; returns its exit code.
int runMainLoop();

}  // namespace gild
