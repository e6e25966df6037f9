/*
 * Draws lines, rectangles, round rectangles and triangles in white and compares the result with
 * pictures written as text, one character per pixel. expectPictures() gives each case a fresh
 * buffer on each target kind, so no case depends on what another drew. The pictures pin exact
 * edges, such as which shapes reach one pixel past their size. Other tests cover what pictures
 * cannot: random lines, triangles and arcs against a clip, and runs too long to write out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tests/graphics/GraphicsFixture.h"

namespace gild {
namespace {

using namespace test;  // the fixture's buffer, target kinds and pictures

// `draw` may change clip and translation freely, because it gets a new Graphics for each run.
// `expected` has one '#' per changed pixel, in the form rows() builds.
struct PictureCase {
    const char* name;
    std::int32_t width, height;
    std::function<void(Graphics&)> draw;
    std::string expected;
};

// Every shape is checked pixel for pixel on every target kind.
void expectPictures(const std::vector<PictureCase>& cases) {
    for (const TargetKind& kind : allTargetKinds()) {
        for (const PictureCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + kindName(kind));
            GuardedBuffer buffer(c.width, c.height, kind);
            buffer.g().setColor(0xFFFFFF);
            c.draw(buffer.g());
            EXPECT_EQ(buffer.picture(), c.expected);
            EXPECT_TRUE(buffer.guardsIntact());
        }
    }
}

TEST(GraphicsShapes, Lines) {
    // A line includes both end points. From (0, 0) to (9, 3) the rows get 2, 3, 3 and 2 pixels,
    // the same counted from either end, so drawing it backwards must give the same picture.
    expectPictures({
        {"one point", 3, 2, [](Graphics& g) { g.drawLine(1, 1, 1, 1); }, rows({"...", ".#."})},
        {"horizontal, both ends", 12, 1, [](Graphics& g) { g.drawLine(0, 0, 10, 0); }, rows({"###########."})},
        {"vertical, reversed", 1, 4, [](Graphics& g) { g.drawLine(0, 2, 0, 0); }, rows({"#", "#", "#", "."})},
        {"shallow, symmetric halves", 10, 4, [](Graphics& g) { g.drawLine(0, 0, 9, 3); },
         rows({"##........", "..###.....", ".....###..", "........##"})},
        {"the same line backwards", 10, 4, [](Graphics& g) { g.drawLine(9, 3, 0, 0); },
         rows({"##........", "..###.....", ".....###..", "........##"})},
        {"steep", 3, 5, [](Graphics& g) { g.drawLine(0, 0, 2, 4); }, rows({"#..", "#..", ".#.", "..#", "..#"})},
        {"diagonal up", 4, 4, [](Graphics& g) { g.drawLine(0, 3, 3, 0); }, rows({"...#", "..#.", ".#..", "#..."})},
        {"both ends left of the clip", 6, 3, [](Graphics& g) { g.drawLine(-9, 0, -1, 2); }, rows({"......", "......", "......"})},
        {"crossing the clip", 6, 6,
         [](Graphics& g) {
             g.setClip(1, 1, 4, 4);
             g.drawLine(-2, -2, 8, 8);
         },
         rows({"......", ".#....", "..#...", "...#..", "....#.", "......"})},
        {"translated", 5, 3,
         [](Graphics& g) {
             g.translate(2, 1);
             g.drawLine(0, 0, 2, 1);
         },
         rows({".....", "..##.", "...##"})},  // the two ends step on their own rows
    });
}

TEST(GraphicsShapes, Rectangles) {
    // An outline of 10 x 5 reaches column 10 and row 5, 11 x 6 pixels in all, whereas the fill
    // stops at column 9 and row 4.
    expectPictures({
        {"outline covers one more", 12, 7, [](Graphics& g) { g.drawRect(0, 0, 10, 5); },
         rows({"###########.", "#.........#.", "#.........#.", "#.........#.", "#.........#.", "###########.",
               "............"})},
        {"fill covers exactly", 12, 6, [](Graphics& g) { g.fillRect(0, 0, 10, 5); },
         rows({"##########..", "##########..", "##########..", "##########..", "##########..", "............"})},
        {"fill clipped on all sides", 4, 3, [](Graphics& g) { g.fillRect(-5, -5, 100, 100); },
         rows({"####", "####", "####"})},
        {"empty sizes", 4, 2,
         [](Graphics& g) {
             // Although an outline covers one pixel more than its size, a width or height of 0
             // draws nothing, not even a single line.
             g.fillRect(0, 0, 0, 2), g.fillRect(0, 0, 3, -1), g.drawRect(0, 0, 0, 1), g.drawRect(0, 0, 2, 0);
         },
         rows({"....", "...."})},
        {"far outside", 4, 2,
         [](Graphics& g) {
             // The left edge becomes INT32_MAX - 5 + 10, beyond 32 bits. If it wrapped to
             // -2147483644, adding the width INT32_MAX would give a right edge of 3, and the fill
             // would show in columns 0 to 2.
             g.translate(INT32_MAX - 5, 0);
             g.fillRect(10, 0, INT32_MAX, 2);
             g.drawRect(10, 0, INT32_MAX, 2);
         },
         rows({"....", "...."})},
    });
}

TEST(GraphicsShapes, RoundRectangles) {
    // At radius 3 both shapes cover rows 0 to 10, but at radius 1 the fill leaves rows 0 and 10
    // empty. The straight rows 4 to 7 of the radius 3 fill end at column 9, while the outline's
    // right side stands at column 10, so the two shapes do not share an edge there.
    expectPictures({
        {"unequal arcs draw nothing", 6, 3,
         [](Graphics& g) {
             g.drawRoundRect(0, 0, 5, 2, 6, 8);
             g.fillRoundRect(0, 0, 5, 2, 2, 4);
         },
         rows({"......", "......", "......"})},
        {"radius 1 adds no caps", 12, 12, [](Graphics& g) { g.fillRoundRect(0, 0, 10, 10, 2, 2); },
         rows({"............", "###########.", "##########..", "##########..", "##########..", "##########..",
               "##########..", "##########..", "##########..", "##########..", "............", "............"})},
        {"radius 3 fill", 12, 12, [](Graphics& g) { g.fillRoundRect(0, 0, 10, 10, 6, 6); },
         rows({"..#######...", ".#########..", "###########.", "###########.", "##########..", "##########..",
               "##########..", "##########..", "###########.", ".#########..", "..#######...", "............"})},
        {"radius 3 outline", 12, 12, [](Graphics& g) { g.drawRoundRect(0, 0, 10, 10, 6, 6); },
         rows({"..#######...", ".#.......#..", "#.........#.", "#.........#.", "#.........#.", "#.........#.",
               "#.........#.", "#.........#.", "#.........#.", ".#.......#..", "..#######...", "............"})},
    });
}

TEST(GraphicsShapes, RoundRectangleRowsTheExamplesGive) {
    GuardedBuffer moved(12, 17, {16, true});
    moved.g().setColor(0xFFFFFF);
    moved.g().fillRoundRect(0, 5, 10, 10, 6, 6);
    GuardedBuffer first(12, 17, {16, true});
    first.g().setColor(0xFFFFFF);
    first.g().fillRoundRect(0, 0, 10, 10, 6, 6);
    std::string a = first.picture(), b = moved.picture();
    // A row is 12 characters and a line break, so 5 * 13 skips to row 5. A shape 10 high takes 11
    // rows.
    EXPECT_EQ(b.substr(5 * 13, 11 * 13), a.substr(0, 11 * 13));

    auto topRow = [](bool fill) {
        GuardedBuffer buffer(22, 22, {24, true});
        buffer.g().setColor(0xFFFFFF);
        if (fill) {
            buffer.g().fillRoundRect(0, 0, 20, 20, 10, 10);
        } else {
            buffer.g().drawRoundRect(0, 0, 20, 20, 10, 10);
        }
        return buffer.picture().substr(0, 22);
    };
    // At radius 5 the outline's top row covers columns 3 to 17 and the fill's columns 4 to 16,
    // though at radius 3 the two rows are equal.
    EXPECT_EQ(topRow(false), "...###############....");
    EXPECT_EQ(topRow(true), "....#############.....");
}

TEST(GraphicsShapes, Triangles) {
    // In the right-angled case the slanted edge is at x = y and row y is filled from 0 to y + 1: 2
    // pixels on row 0, 11 on row 9. The row of the lowest vertex is left out. Triangles without
    // area draw nothing, even across several rows.
    expectPictures({
        {"flat", 12, 2, [](Graphics& g) { g.fillTriangle(0, 0, 10, 0, 5, 0); }, rows({"............", "............"})},
        {"right angle, bottom row left out", 12, 11, [](Graphics& g) { g.fillTriangle(0, 0, 0, 10, 10, 10); },
         rows({"##..........", "###.........", "####........", "#####.......", "######......", "#######.....",
               "########....", "#########...", "##########..", "###########.", "............"})},
        {"any vertex order", 12, 11, [](Graphics& g) { g.fillTriangle(10, 10, 0, 0, 0, 10); },
         rows({"##..........", "###.........", "####........", "#####.......", "######......", "#######.....",
               "########....", "#########...", "##########..", "###########.", "............"})},
        {"middle vertex on the long edge", 6, 6, [](Graphics& g) { g.fillTriangle(0, 0, 2, 2, 4, 4); },
         rows({"......", "......", "......", "......", "......", "......"})},
        {"clipped above", 7, 4,
         [](Graphics& g) {
             // The slanted edge has to be carried past the two hidden rows: on row 2 it is at x =
             // 6 - 2 = 4, and the fill reaches column 5. Otherwise row 2 would look like row 0.
             g.setClip(0, 2, 7, 2);
             g.fillTriangle(0, 0, 6, 0, 0, 6);
         },
         rows({".......", ".......", "######.", "#####.."})},
    });
}

// No line, triangle or arc writes a pixel outside the clip, wherever its ends lie.
TEST(GraphicsShapes, NothingLeavesTheClip) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<std::int32_t> near(-40, 80);
    std::uniform_int_distribution<std::int32_t> far(INT32_MIN, INT32_MAX);
    for (const TargetKind& kind : {TargetKind{16, true}, TargetKind{24, false}}) {
        GuardedBuffer buffer(40, 30, kind);
        Graphics& g = buffer.g();
        g.setColor(0xFFFFFF);
        g.setClip(7, 5, 20, 15);
        for (int n = 0; n < 4000; ++n) {
            // 4 and 5 share no divisor, so each of the five branches below meets the wild setting
            // once in 20 rounds.
            bool wild = n % 4 == 0;
            auto pick = [&] { return wild ? far(random) : near(random); };
            switch (n % 5) {
                case 0: g.drawLine(pick(), pick(), pick(), pick()); break;
                case 1: g.fillTriangle(pick(), pick(), pick(), pick(), pick(), pick()); break;
                // Adding 40 makes the sizes 0 to 120; only the angles can be extreme.
                case 2: g.fillArc(near(random), near(random), near(random) + 40, near(random) + 40, pick(), pick()); break;
                case 3: g.drawArc(near(random), near(random), near(random) + 40, near(random) + 40, pick(), pick()); break;
                // The ends lie far out on opposite sides. In the wild case they are 2^32 - 1
                // apart, more than a signed 32-bit difference can hold.
                default: g.drawLine(wild ? INT32_MIN : -1000, near(random), wild ? INT32_MAX : 1000, near(random)); break;
            }
        }
        for (std::int32_t y = 0; y < 30; ++y) {
            for (std::int32_t x = 0; x < 40; ++x) {
                if (x < 7 || x >= 27 || y < 5 || y >= 20) {
                    ASSERT_EQ(buffer.at(x, y), 0u) << x << "," << y;
                }
            }
        }
        // The clip holds 20 * 15 = 300 pixels. Without this count, a Graphics that drew nothing
        // would pass the loop above.
        EXPECT_GT(buffer.changedCount(), 200);
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

}  // namespace
}  // namespace gild

namespace gild {
namespace {

// Long runs take the block store: every start alignment and remainder ends exactly.
TEST(GraphicsShapes, LongRunsEndExactly) {
    for (const TargetKind& kind : allTargetKinds()) {
        for (std::int32_t from = 0; from < 5; ++from) {
            for (std::int32_t cut = 0; cut < 5; ++cut) {
                SCOPED_TRACE(kindName(kind) + " " + std::to_string(from) + " " + std::to_string(cut));
                GuardedBuffer buffer(700, 3, kind);
                buffer.g().setColor(0xFFFFFF);
                // fillRect() takes a width and drawHLine() an inclusive last column. With from = 1
                // and cut = 2 both cover 697 pixels, ending at column 697.
                buffer.g().fillRect(from, 1, 700 - from - cut, 1);
                buffer.g().drawHLine(from, 699 - cut, 2);
                for (std::int32_t x = 0; x < 700; ++x) {
                    bool inside = x >= from && x < 700 - cut;
                    ASSERT_EQ(buffer.at(x, 0) != 0, false) << x;
                    ASSERT_EQ(buffer.at(x, 1) != 0, inside) << x;
                    ASSERT_EQ(buffer.at(x, 2) != 0, inside) << x;
                }
                EXPECT_TRUE(buffer.guardsIntact());
            }
        }
        GuardedBuffer whole(700, 3, kind);
        // Unlike white, this colour has differing bytes once converted, so a block store that
        // mixed them up would leave another value.
        whole.g().setColor(0x123456);
        whole.g().fillRect(-1, -1, 1000, 1000);  // whole rows: one run through the buffer
        EXPECT_EQ(whole.at(0, 0), pixel::storedValue(kind.format, kind.packed, whole.g().pixelValue()));
        EXPECT_EQ(whole.changedCount(), 2100);
        EXPECT_TRUE(whole.guardsIntact());
    }
}

}  // namespace
}  // namespace gild
