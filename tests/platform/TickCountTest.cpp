#include <gtest/gtest.h>

#include "platform/TickCount.h"

namespace {

// A test's own clock ends by putting back the one it replaced, so the still clock every test
// program runs on comes back after it, not the machine's.
TEST(TickCountTest, AManualClockPutsBackTheClockItReplaced) {
    const ce::DWORD still = ce::GetTickCount();
    {
        ce::ManualTicks outer(100);
        {
            ce::ManualTicks inner(5);
            inner.advance(3);
            EXPECT_EQ(ce::GetTickCount(), 8u);
        }
        EXPECT_EQ(ce::GetTickCount(), 100u);
        outer.advance(0xFFFFFFFFu);  // wraps as the device's count does
        EXPECT_EQ(ce::GetTickCount(), 99u);
    }
    EXPECT_EQ(ce::GetTickCount(), still);
}

}  // namespace
