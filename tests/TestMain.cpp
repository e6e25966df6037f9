// The main of every test program. The tick count stands still for the whole run unless a test
// moves it with a ManualTicks of its own: whatever a test paints, ticks or times (the menu
// stopwatch, the game clock, the timers, the messages' times) sees the same moment however
// slowly a busy machine runs it.

#include <gtest/gtest.h>

#include "platform/TickCount.h"

#if defined(__SANITIZE_ADDRESS__)
// Freed blocks are held back to catch a late use; the default 256 MB of them grew a test program
// near 1 GB. 128 MB still holds many frames' worth.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=128"; }
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ce::ManualTicks stillClock{1};
    return RUN_ALL_TESTS();
}
