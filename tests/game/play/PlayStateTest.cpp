/*
 * Before any level load, the lock game state and player slot are -1.
 */
#include <gtest/gtest.h>

#include "game/play/PlayState.h"

namespace gild {
namespace {

TEST(PlayStateTest, ClosedLockGameAndNoPlayerBeforeALoad) {
    EXPECT_EQ(lockGameState, -1);
    EXPECT_EQ(level.playerSlot, -1);
}

}  // namespace
}  // namespace gild
