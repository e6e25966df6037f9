/*
 * Pins the game's integer maths to exact results: sine, square root, angles, random numbers, digit
 * text and sides of a line. Angles run 512 steps to a full turn, so 128 is a quarter, and sines
 * are scaled so that 65536 stands for one. The tests feed small tables of inputs and expected
 * values, and some then sweep a range against the floating-point library or a bound. They run on
 * the statics fixture because they use the shared sine table and random generator.
 */
#include "game/frame/MathRoutines.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "TestResources.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"

namespace gild {
namespace {

class MathRoutinesTest : public test::GameStaticsFixture {};

TEST_F(MathRoutinesTest, SineTableHoldsTheStatedQuarterWave) {
    const std::pair<int, int> stated[] = {{0, 0},         {1, 804},      {2, 1608},     {32, 25079},
                                          {64, 46341},    {96, 60547},   {127, 65531},  {128, 65536}};
    const IntArray& table = *sineTable.get();
    ASSERT_EQ(table.length, 129);
    for (auto [k, v] : stated) EXPECT_EQ(table[k], v) << "entry " << k;
    int below = 0;
    // Entries are neither purely rounded nor purely cut off. Entry 32 is 25079, where
    // 65536·sin(π/8) is about 25079.56 and rounds to 25080, yet entry 64 is 46341 for about
    // 46340.95. So an entry may be the nearest integer or one below it, and the number of lower
    // ones is fixed at 41.
    for (int k = 1; k <= 128; ++k) {
        EXPECT_GT(table[k], table[k - 1]) << k;
        long nearest = std::lround(65536.0 * std::sin(k * M_PI / 256.0));
        EXPECT_TRUE(table[k] == nearest || table[k] == nearest - 1) << k;
        if (table[k] == nearest - 1) ++below;
    }
    EXPECT_EQ(below, 41);
}

TEST_F(MathRoutinesTest, IntegerSquareRootIsExactOverTheWholeRange) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0},           {1, 1},         {3, 1},         {4, 2},          {128, 11},
        {(1 << 30) - 1, 32767},           {1 << 30, 32768},                {(1 << 30) + 65535, 32768},
        {2147395600, 46340},              {2147395599, 46339},             {INT_MAX, 46340},
        {-5, 0},          {INT_MIN, 0},
    };
    for (auto [n, root] : cases) EXPECT_EQ(isqrt(n), root) << n;
    // The largest root is 46340, since 46341 squared passes INT_MAX. One less than a square must
    // drop to the root below: 9409 gives 97, 9408 gives 96.
    for (std::int64_t r = 0; r <= 46340; r += 97) {
        std::int64_t sq = r * r;
        EXPECT_EQ(isqrt(static_cast<std::int32_t>(sq)), r);
        if (sq > 0) {
            EXPECT_EQ(isqrt(static_cast<std::int32_t>(sq - 1)), r - 1);
        }
    }
}

TEST_F(MathRoutinesTest, MulSinWrapsTheAngleAndTakesTheQuadrant) {
    struct Case {
        std::int32_t angle, v, result;
    };
    // Angle 192 mirrors to 64 in the second quadrant, 320 and 448 give the same size negated, and
    // 640 and -128 wrap to 128 and 384.
    const Case cases[] = {
        {128, 1000, 1000}, {384, 1000, -1000}, {0, 1000, 0},     {256, 1000, 0},     {-128, 1000, -1000},
        {640, 1000, 1000}, {64, 65536, 46341}, {192, 65536, 46341}, {320, 65536, -46341}, {448, 65536, -46341},
        {64, -65536, -46341}, {128 + 128, 7, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(mulSin(c.angle, c.v), c.result) << c.angle << " " << c.v;
}

TEST_F(MathRoutinesTest, RandomModStaysBelowItsCount) {
    // The seed makes the first draw known. It is negative and leaves -576 when divided by 1000, so
    // the sign has to be dropped for the result to lie in range.
    gameRandom->setSeed(0);  // next draw -1155484576
    EXPECT_EQ(randomMod(1000), 576);
    for (int i = 0; i < 2000; ++i) {
        std::int32_t r = randomMod(32);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 32);
    }
    EXPECT_EQ(randomMod(0), 0);
    EXPECT_EQ(randomMod(-7), 0);
    EXPECT_EQ(randomMod(1), 0);
}

TEST_F(MathRoutinesTest, FormatDigitsRightAlignsWithLeadingZeros) {
    struct Case {
        int length;
        std::int32_t value;
        const char16_t* text;
        std::int32_t count;
    };
    // The count is that of the significant digits, capped by the array length but never below 1,
    // even for an empty array. 1234567 in six places keeps the low digits 234567 and returns 6; a
    // negative value is written as zeros and counts 1.
    const Case cases[] = {
        {6, 1234, u"001234", 4}, {2, 0, u"00", 1}, {6, 1234567, u"234567", 6}, {3, 7, u"007", 1},
        {0, 55, u"", 1},         {3, -42, u"000", 1}, {2, INT_MIN, u"00", 1},  {10, INT_MAX, u"2147483647", 10},
    };
    for (const Case& c : cases) {
        Ref<CharArray> digits(new CharArray(c.length));
        EXPECT_EQ(formatDigits(digits, c.value), c.count) << c.value;
        EXPECT_EQ(std::u16string(digits->data, digits->data + c.length), std::u16string(c.text)) << c.value;
    }
}

TEST_F(MathRoutinesTest, OppositeDirectionSwapsSingleBits) {
    // A mix of bits such as 3, or a bit above 8, has no opposite and gives 0.
    const std::pair<int, int> cases[] = {{1, 4}, {4, 1}, {2, 8}, {8, 2}, {3, 0}, {0, 0}, {16, 0}, {-1, 0}};
    for (auto [d, opposite] : cases) EXPECT_EQ(oppositeDirection(d), opposite) << d;
}

TEST_F(MathRoutinesTest, Atan2AngleGivesTheStatedSteps) {
    struct Case {
        std::int32_t a, b, angle;
    };
    // The first argument plays the sine and the second the cosine.
    const Case cases[] = {
        {0, 0, 0},    {0, 1, 0},     {1, 1, 64},     {1, 0, 129},    {1, -1, 192},   {0, -1, 257},
        {-1, -1, 320}, {-1, 0, 383}, {-1, 1, 448},   {-1, 10000, 511},
    };
    for (const Case& c : cases) EXPECT_EQ(atan2Angle(c.a, c.b), c.angle) << c.a << "," << c.b;
    for (int step = 0; step < 512; step += 8) {
        double t = step * 2 * M_PI / 512;
        std::int32_t a = static_cast<std::int32_t>(std::lround(std::sin(t) * 10000));
        std::int32_t b = static_cast<std::int32_t>(std::lround(std::cos(t) * 10000));
        int diff = std::abs(atan2Angle(a, b) - step);
        // Steps form a ring on which 511 and 0 are one apart, so the shorter way round is
        // compared.
        EXPECT_LT(std::min(diff, 512 - diff), 2) << step;
    }
}

TEST_F(MathRoutinesTest, SideOfLineTellsTheLeftSide) {
    struct Case {
        std::int32_t dx, dy, x0, y0, px, py;
        bool left;
    };
    // From (0, 0) along (100, 60), the point (90, 5) gives 90·60 = 5400 against 5·100 = 500 and is
    // left; (50, 30) gives 3000 on both sides and is not.
    const Case cases[] = {
        // Left of the heading on a screen whose y axis points down: X·dy > Y·dx. The diagonals of
        // a 100 x 60 box, one from (0, 0), one from (100, 0) towards (0, 60).
        {100, 60, 0, 0, 10, 50, false}, {100, 60, 0, 0, 90, 5, true},
        {-100, 60, 100, 0, 10, 5, false}, {-100, 60, 100, 0, 90, 50, true},
        {100, 60, 0, 0, 50, 30, false},  // on the line
        {0, 0, 0, 0, 5, -7, true},       {0, 0, 0, 0, 5, 7, false}, {0, 0, 3, 4, 9, 3, false},
        {10, 0, 0, 0, 5, -3, true},      {0, 10, 0, 0, 4, 0, true}, {0, 10, 0, 0, -4, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sideOfLine(c.dx, c.dy, c.x0, c.y0, c.px, c.py), c.left)
            << c.dx << " " << c.dy << " (" << c.px << ", " << c.py << ")";
}

}  // namespace
}  // namespace gild
