/*
 * Checks the path of a key through Canvas: translateKey turns a virtual key into a key code, with
 * 0 for a dropped key, the raw key calls pass mapped codes on to keyPressed or keyReleased, and
 * getGameAction turns a key code into an action.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graphics/Canvas.h"

namespace gild {
namespace {

class RecordingCanvas : public Canvas {
public:
    void keyPressed(std::int32_t code) override { events.emplace_back('P', code); }
    void keyReleased(std::int32_t code) override { events.emplace_back('R', code); }
    std::vector<std::pair<char, std::int32_t>> events;
};

TEST(KeyMapTest, VirtualKeysBecomeKeyCodes) {
    // Only 0x0D and 0x25 to 0x28 change value; the other mapped keys keep theirs, 112 and 113
    // being 0x70 and 0x71 in decimal.
    const struct {
        std::int32_t virtualKey;
        std::int32_t keyCode;
    } cases[] = {
        {0x0D, 8},    {0x25, 2},    {0x26, 1},    {0x27, 5},    {0x28, 6},    {0x2C, 0x2C}, {0x2E, 0x2E},
        {0x41, 0x41}, {0x5A, 0x5A}, {0x61, 0x61}, {0x69, 0x69}, {0x70, 112},  {0x71, 113},  {0x7A, 0x7A},
        // Dropped: digits, numeric-keypad 0, keys next to the mapped ranges.
        {0x30, 0},    {0x39, 0},    {0x60, 0},    {0x40, 0},    {0x5B, 0},    {0x7B, 0},    {0x2D, 0},
        {0x24, 0},    {0x29, 0},    {0xC3, 0},    {0, 0},       {-1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Canvas::translateKey(c.virtualKey), c.keyCode) << std::hex << c.virtualKey;
}

TEST(KeyMapTest, RawKeysReachPressAndReleaseOnlyWhenMapped) {
    Ref<RecordingCanvas> canvas = new RecordingCanvas();
    canvas->rawKeyDown(0x0D);
    canvas->rawKeyDown(0x30);  // digit: dropped
    canvas->rawKeyUp(0x60);    // keypad 0: dropped
    canvas->rawKeyUp(0x0D);
    canvas->rawKeyDown(0x70);
    canvas->rawKeyUp(0x61);
    // One list for both callbacks also fixes their order. The release of 0x61 is reported without
    // an earlier press, so the two need not pair up.
    const std::vector<std::pair<char, std::int32_t>> expected = {{'P', 8}, {'R', 8}, {'P', 112}, {'R', 0x61}};
    EXPECT_EQ(canvas->events, expected);
}

TEST(KeyMapTest, OnlyTheFiveDirectionKeysHaveGameActions) {
    Ref<RecordingCanvas> canvas = new RecordingCanvas();
    // Inputs are key codes, not virtual keys: 0x0D would arrive here as 8.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 1}, {2, 2}, {5, 5}, {6, 6},   {8, 8},  {0, 0},
                                                           {3, 0}, {4, 0}, {7, 0}, {0x41, 0}, {112, 0}, {-1, 0}};
    for (auto [code, action] : cases) EXPECT_EQ(canvas->getGameAction(code), action) << code;
}

}  // namespace
}  // namespace gild
