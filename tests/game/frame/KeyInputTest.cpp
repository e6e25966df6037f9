/*
 * Checks how one index step reads held directions, from action bits as well as key codes, and how
 * it clears them afterwards. Each case starts from clearKeyState, since actionsHeld and keysHeld
 * are shared statics. A second test pins which inputs pressedDirections reports in modes 0, 1 and
 * 2.
 */
#include "game/frame/KeyInput.h"

#include <gtest/gtest.h>

#include "TestResources.h"

namespace gild {
namespace {

class StepIndexTest : public test::GameStaticsFixture {};

void holdKey(int code) { (*keysHeld.get())[(code >> 3) & 63] |= static_cast<std::int8_t>(1 << (code & 7)); }

TEST_F(StepIndexTest, StepsOnceWithWrapAndConsumesTheKeys) {
    enum Held { kNone, kUp, kDown, kBoth, kDownKey };
    struct Case {
        std::int32_t index, count;
        Held held;
        std::int32_t result;
        bool consumed;
    };
    // Opposite directions cancel, and a count of zero or less moves nothing; the keys then stay
    // held. An index already past the end, 7 of 3, steps down to 0.
    const Case cases[] = {
        {2, 5, kDown, 3, true}, {2, 5, kUp, 1, true},    {4, 5, kDown, 0, true}, {0, 5, kUp, 4, true},
        {2, 5, kNone, 2, false}, {2, 5, kBoth, 2, false}, {1, 5, kDownKey, 2, true}, {0, 1, kDown, 0, true},
        {3, 0, kDown, 3, false}, {3, -4, kUp, 3, false},  {7, 3, kDown, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count << " held " << c.held);
        clearKeyState();
        if (c.held == kUp || c.held == kBoth) actionsHeld |= 1 << 1;
        if (c.held == kDown || c.held == kBoth) actionsHeld |= 1 << 6;
        if (c.held == kDownKey) holdKey(6);
        std::int64_t before = actionsHeld;
        EXPECT_EQ(stepIndex(c.index, c.count), c.result);
        if (c.consumed) {
            EXPECT_EQ(actionsHeld, 0);
            // For kDownKey actionsHeld was zero all along, so this check is what shows that the
            // key array was cleared.
            EXPECT_EQ(pressedDirections(0), 0);
        } else {
            EXPECT_EQ(actionsHeld, before);
        }
    }
}

TEST_F(StepIndexTest, PressedDirectionsByMode) {
    clearKeyState();
    actionsHeld = (1 << 1) | (1 << 5);  // up, right
    holdKey(2);                         // left as a key code
    EXPECT_EQ(pressedDirections(0), 1 | 2 | 8);
    EXPECT_EQ(pressedDirections(2), 1 | 2 | 8);
    EXPECT_EQ(pressedDirections(1), 0);
    actionsHeld |= 1 << 8;
    EXPECT_EQ(pressedDirections(1), 1);
}

}  // namespace
}  // namespace gild
