#pragma once
// The desktop's requests to end the program: SIGTERM (a logout, kill), SIGINT (Ctrl+C) and SIGHUP
// (the terminal closed). Each becomes a request that the desktop backend turns into the window's
// close, so the game ends as it does when its window is closed. A second signal of the same kind
// ends the process at once, for a program that does not get round to quitting.

namespace ce {

// Takes over the three signals (the earlier handlers are kept for removeQuitSignals).
void installQuitSignals();
void removeQuitSignals();
// True once for each request that came since the last call.
bool takeQuitRequest();
// A signal wakes no wait: while they are taken over, waits look for a request every so often.
bool quitSignalsInstalled();

}  // namespace ce
