/*
 * Checks drawArc and fillArc by comparing pictures of small buffers with expected ones. drawn()
 * does the common work: it makes a fresh guarded buffer, draws in white and returns the picture as
 * text. Expected pictures are written out as rows or cut from a whole ellipse drawn by the same
 * code, so partial arcs are tested against the full shape. The last tests use extreme sizes, where
 * stepping and arithmetic could leave the shape's bounds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/graphics/GraphicsFixture.h"

namespace gild {
namespace {

using namespace test;  // the fixture's buffer, target kinds and pictures

// White on the zero background makes a drawn pixel show as '#'. A row of the result is width + 1
// characters because of its newline, so pixel (x, y) is at y * (width + 1) + x.
std::string drawn(std::int32_t width, std::int32_t height, const std::function<void(Graphics&)>& draw,
                  TargetKind kind = {16, true}) {
    GuardedBuffer buffer(width, height, kind);
    buffer.g().setColor(0xFFFFFF);
    draw(buffer.g());
    EXPECT_TRUE(buffer.guardsIntact());
    return buffer.picture();
}

// A 10 x 10 disc in an 11 x 11 buffer. The spare column and row would reveal a shape one pixel too
// large.
const std::string kDisc10 = rows({"...####....", "..######...", ".########..", "##########.", "##########.",
                                  "##########.", "##########.", ".########..", "..######...", "...####....",
                                  "..........."});

TEST(GraphicsArcs, WholeEllipsesOnEveryTarget) {
    for (const TargetKind& kind : allTargetKinds()) {
        SCOPED_TRACE(kindName(kind));
        // An even size covers exactly its w x h pixels.
        EXPECT_EQ(drawn(11, 11, [](Graphics& g) { g.fillArc(0, 0, 10, 10, 0, 360); }, kind), kDisc10);
        EXPECT_EQ(drawn(11, 11, [](Graphics& g) { g.drawArc(0, 0, 10, 10, 0, 360); }, kind),
                  rows({"...####....", "..#....#...", ".#......#..", "#........#.", "#........#.", "#........#.",
                        "#........#.", ".#......#..", "..#....#...", "...####....", "..........."}));
    }
}

TEST(GraphicsArcs, OddSizesReachTheirLastColumnAndRow) {
    std::string oval = drawn(23, 17, [](Graphics& g) { g.fillArc(0, 0, 21, 15, 0, 360); });
    std::string column20, row14;
    // The picture is 23 wide, so rows are 24 characters apart. Size 21 x 15 should end at column
    // 20 and row 14.
    for (int y = 0; y < 17; ++y) column20 += oval[y * 24 + 20];
    EXPECT_NE(column20.find('#'), std::string::npos);  // the middle rows reach x = 20
    // The search starts at row 14; a hit in that row divides back to 14, while a miss gives a
    // different number.
    EXPECT_EQ(oval.find('#', 14 * 24) / 24, 14u);
    for (int y = 0; y < 17; ++y) EXPECT_EQ(oval[y * 24 + 21], '.');
    EXPECT_EQ(oval.substr(15 * 24, 23), std::string(23, '.'));
}

TEST(GraphicsArcs, OnePixelThickIsARectangle) {
    // With a width or height of 1 the angles no longer matter: a sweep of 10 degrees, or of 0 in
    // the next case, still fills the full length. A zero or negative size draws nothing.
    EXPECT_EQ(drawn(8, 3, [](Graphics& g) { g.drawArc(1, 1, 6, 1, 30, 10); }), rows({"........", ".######.", "........"}));
    EXPECT_EQ(drawn(3, 6, [](Graphics& g) { g.fillArc(1, 1, 1, 4, 0, 0); }), rows({"...", ".#.", ".#.", ".#.", ".#.", "..."}));
    EXPECT_EQ(drawn(3, 3, [](Graphics& g) { g.fillArc(0, 0, 0, 3, 0, 360), g.drawArc(0, 0, 3, -1, 0, 360); }),
              rows({"...", "...", "..."}));
}

TEST(GraphicsArcs, PartialOutlines) {
    // The box is 20 wide, so its middle falls between columns 9 and 10. The quarter is expected to
    // stay within columns 11 and up and rows 0 to 9.
    std::string quarter = drawn(21, 21, [](Graphics& g) { g.drawArc(0, 0, 20, 20, 0, 90); });
    EXPECT_EQ(quarter[0 * 22 + 10], '.');  // exactly 90 degrees falls just outside
    EXPECT_EQ(quarter[0 * 22 + 11], '#');
    EXPECT_EQ(quarter[9 * 22 + 19], '#');
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            if (quarter[y * 22 + x] == '#') {
                EXPECT_TRUE(x >= 11 && y <= 9) << x << "," << y;
            }
        }
    }
    // A negative sweep runs clockwise, so 90 with -90 covers the same quarter as 0 with 90.
    EXPECT_EQ(drawn(21, 21, [](Graphics& g) { g.drawArc(0, 0, 20, 20, 90, -90); }), quarter);
    // A sweep beyond a full turn draws the whole outline, wherever it starts.
    EXPECT_EQ(drawn(11, 11, [](Graphics& g) { g.drawArc(0, 0, 10, 10, 45, 720); }),
              drawn(11, 11, [](Graphics& g) { g.drawArc(0, 0, 10, 10, 0, 360); }));
}

TEST(GraphicsArcs, PartialFills) {
    std::string whole = drawn(21, 21, [](Graphics& g) { g.fillArc(0, 0, 21, 21, 0, 360); });
    // Blanks the pixels of the full disc that fail the test, so the curved edge comes from the
    // disc and only the straight cuts are specified here.
    auto keep = [&](const std::function<bool(int, int)>& inside) {
        std::string out = whole;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x)
                if (!inside(x, y)) out[y * 22 + x] = '.';
        return out;
    };
    // The lower-right quarter from the centre row and column, plus (20, 9): the end ray at 360
    // degrees truncates to a row component of 0, taken as just above the axis.
    std::string lowerRight = keep([](int x, int y) { return (x >= 10 && y >= 10) || (x == 20 && y == 9); });
    EXPECT_EQ(drawn(21, 21, [](Graphics& g) { g.fillArc(0, 0, 21, 21, -90, 90); }), lowerRight);
    EXPECT_EQ(drawn(21, 21, [](Graphics& g) { g.fillArc(0, 0, 21, 21, 270, 90); }), lowerRight);

    // An odd size has a true centre pixel, (10, 10). Its row and column belong to both upper
    // quarters, which therefore overlap in column 10.
    std::string upperRight = keep([](int x, int y) { return x >= 10 && y <= 10; });
    EXPECT_EQ(drawn(21, 21, [](Graphics& g) { g.fillArc(0, 0, 21, 21, 0, 90); }), upperRight);
    std::string upperLeft = keep([](int x, int y) { return x <= 10 && y <= 10; });
    EXPECT_EQ(drawn(21, 21, [](Graphics& g) { g.fillArc(0, 0, 21, 21, 90, 90); }), upperLeft);
}

TEST(GraphicsArcs, HalfFromTheHorizontalAxisFillsOnlyItsHalf) {
    std::string whole = drawn(21, 21, [](Graphics& g) { g.fillArc(0, 0, 21, 21, 0, 360); });
    std::string upper = whole;
    // 11 * 22 is the start of row 11, so rows 0 to 10 stay, the centre row included. Newlines are
    // left alone to keep the layout.
    for (std::size_t i = 11 * 22; i < upper.size(); ++i) upper[i] = upper[i] == '#' ? '.' : upper[i];
    EXPECT_EQ(drawn(21, 21, [](Graphics& g) { g.fillArc(0, 0, 21, 21, 0, 180); }), upper);
    EXPECT_EQ(drawn(21, 21, [](Graphics& g) { g.fillArc(0, 0, 21, 21, 180, -180); }), upper);
    EXPECT_EQ(drawn(21, 21, [](Graphics& g) { g.fillArc(0, 0, 21, 21, 360, 180); }), upper);
    // Even sizes too: rows 0 to 9 of the 10 x 10 disc.
    std::string upperDisc = kDisc10;
    // Rows are 12 characters here, so blanking starts at row 5 and rows 0 to 4 remain.
    for (std::size_t i = 5 * 12; i < upperDisc.size(); ++i) upperDisc[i] = upperDisc[i] == '#' ? '.' : upperDisc[i];
    EXPECT_EQ(drawn(11, 11, [](Graphics& g) { g.fillArc(0, 0, 10, 10, 0, 180); }), upperDisc);
}

// A tall, thin ellipse drives the stepping far past its width; no column beyond it is touched.
TEST(GraphicsArcs, TallThinEllipsesStayInTheirWidth) {
    for (std::int32_t w : {2, 3, 4, 5}) {
        for (bool fill : {true, false}) {
            SCOPED_TRACE(std::to_string(w) + (fill ? " fill" : " outline"));
            // Wider than the widest ellipse, so a pixel drawn too far right lands in a visible
            // column.
            GuardedBuffer buffer(8, 1200, {16, true});
            buffer.g().setColor(0xFFFFFF);
            if (fill) {
                buffer.g().fillArc(0, 0, w, 1200, 0, 360);
                buffer.g().fillArc(0, 0, w, 1200, 10, 300);
            } else {
                buffer.g().drawArc(0, 0, w, 1200, 0, 360);
            }
            std::string picture = buffer.picture();
            for (int y = 0; y < 1200; ++y)
                for (int x = w; x < 8; ++x) ASSERT_EQ(picture[y * 9 + x], '.') << x << "," << y;
            // Keeps the test from passing on an empty picture: a shape 1200 rows high must change
            // more than 1000 pixels.
            EXPECT_GT(buffer.changedCount(), 1000);
        }
    }
}

TEST(GraphicsArcs, HugeEllipsesClipWithoutWrapping) {
    GuardedBuffer buffer(16, 16, {24, false});
    Graphics& g = buffer.g();
    g.setColor(0xFFFFFF);
    // The centre is -1000000 + 1000008 = 8 in both directions. The radius of 1000008 squared is
    // about 10^12, far beyond 32 bits.
    g.fillArc(-1000000, -1000000, 2000016, 2000016, 0, 360);  // the middle of a huge disc covers everything
    EXPECT_EQ(buffer.changedCount(), 256);
    GuardedBuffer outline(16, 16, {24, false});
    outline.g().setColor(0xFFFFFF);
    // The same ellipse as an outline passes about a million pixels away, so nothing may appear.
    outline.g().drawArc(-1000000, -1000000, 2000016, 2000016, 0, 360);
    // The right edge would exceed INT32_MAX; a wrapped value could bring the shape back into view.
    outline.g().fillArc(INT32_MAX - 100, 0, 1000, 1000, 0, 360);
    // The centre is (0, 150008) and the top is at row 8, so the buffer's lower rows lie inside the
    // full ellipse but near 90 degrees, outside the sector from 10 to 70.
    outline.g().fillArc(-20000, 8, 40000, 300000, 10, 60);
    EXPECT_EQ(outline.changedCount(), 0);
    EXPECT_TRUE(buffer.guardsIntact() && outline.guardsIntact());
}

}  // namespace
}  // namespace gild
