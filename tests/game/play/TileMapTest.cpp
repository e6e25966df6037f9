/*
 * Checks the map cell from its packed word up to its drawn tile: the bit fields, the object state
 * bits that make a door word read as solid or free, and the corner lights that colour a tile. The
 * map tests load a fresh level of 3 columns by 2 rows, so valid flat indexes run from 0 to 5 and
 * several tests aim just outside them. The drawing tests write into LightMap first, then draw one
 * tile into a pixel buffer and compare colours at chosen points.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/frame/GameplayStatics.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "graphics/Graphics.h"
#include "tests/game/play/LevelSource.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

TEST(CellWordTest, FieldsPackIntoTheirBits) {
    struct Case {
        CellFields f;
        std::uint32_t word;
    };
    // The initialisers run from bit 0 upward: kind 2 bits, tile type 4, sub type 5, variant 5,
    // collision class 3, object number 9, blocking 1, edge shape 3, together 32. Rows with one
    // field at its maximum show a wrong shift or width at once: 511 << 19 is 0x0FF80000.
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0, 0, 0}, 0x00000001u},
        {{3, 15, 0, 0, 0, 0, 0, 0}, 0x0000003Fu},
        {{0, 0, 31, 0, 0, 0, 0, 0}, 0x000007C0u},
        {{0, 0, 0, 31, 0, 0, 0, 0}, 0x0000F800u},
        {{0, 0, 0, 0, 7, 0, 0, 0}, 0x00070000u},
        {{0, 0, 0, 0, 0, 511, 0, 0}, 0x0FF80000u},
        {{0, 0, 0, 0, 0, 0, 1, 0}, 0x10000000u},
        {{0, 0, 0, 0, 0, 0, 0, 7}, 0xE0000000u},
        {{2, 5, 23, 4, 4, 300, 1, 5}, 2u | 5u << 2 | 23u << 6 | 4u << 11 | 4u << 16 | 300u << 19 | 1u << 28 | 5u << 29},
    };
    for (const Case& c : cases) {
        std::int32_t w = packCell(c.f);
        EXPECT_EQ(static_cast<std::uint32_t>(w), c.word);
        CellFields back = unpackCell(w);
        EXPECT_EQ(back.kind, c.f.kind);
        EXPECT_EQ(back.tileType, c.f.tileType);
        EXPECT_EQ(back.subType, c.f.subType);
        EXPECT_EQ(back.variant, c.f.variant);
        EXPECT_EQ(back.collisionClass, c.f.collisionClass);
        EXPECT_EQ(back.objectNumber, c.f.objectNumber);
        EXPECT_EQ(back.blocking, c.f.blocking);
        EXPECT_EQ(back.edgeShape, c.f.edgeShape);
    }
    // Shapes 4..7 make the word negative; its fields still read back.
    std::int32_t negative = packCell({1, 2, 3, 4, 5, 6, 1, 4});
    // Shape 4 sets bit 31, the sign bit. A right shift of a negative word copies that bit
    // downward, so the accessors must mask: the top three bits 100 read as -4 without a mask and
    // as 4 with one.
    EXPECT_LT(negative, 0);
    EXPECT_EQ(cellEdgeShape(negative), 4);
    EXPECT_EQ(cellObjectNumber(negative), 6);
}

class TileMapTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        playView = PlayView{};
        ASSERT_TRUE(test::loadChunk(test::compileLevel("level t\nplane code\nfff\nfff\n" + test::codeLegend() +
                                                       "plane marker\nP..\n...\nlegend marker\nP 1\nend\n"),
                                    test::regularRun()));
    }
};

TEST_F(TileMapTest, DoorStatesLiveInTwoWords) {
    const std::int32_t door = packCell({3, 0, 0, 0, kClassDoor, 33, 1, 0});
    EXPECT_EQ(cellCollisionClass(door), kClassSolid);
    playView.fullRedraw = playView.viewChanged = false;
    setObjectState(33);
    // Each word holds 32 states, so number 33 is bit 33 - 32 = 1 of the second word, which has the
    // value 2.
    EXPECT_EQ((*ObjectStateSet.get())[1], 2);
    EXPECT_EQ((*ObjectStateSet.get())[0], 0);
    EXPECT_TRUE(playView.fullRedraw);
    EXPECT_TRUE(playView.viewChanged);
    // The door word itself is unchanged. Its class is worked out from the state set at the time of
    // the call, so opening a door needs no write to the map.
    EXPECT_EQ(cellCollisionClass(door), kClassFree);
    clearObjectState(33);
    EXPECT_EQ(cellCollisionClass(door), kClassSolid);
    // A wall never changes with the door bits.
    setObjectState(0);
    EXPECT_EQ(cellCollisionClass(packCell({0, 1, 0, 0, kClassSolid, 0, 1, 0})), kClassSolid);
    // Numbers the set cannot hold are never open and never stored.
    for (std::int32_t n : {-1, 64, 511}) {
        // A cell's nine bits can name objects up to 511 but the set holds 64, so the range has to
        // be tested before a number selects a word and a bit.
        setObjectState(n);
        EXPECT_FALSE(isObjectStateSet(n));
        setLockLevel(n, 3);
        EXPECT_EQ(lockLevelOf(n), 0);
    }
    EXPECT_EQ((*ObjectStateSet.get())[1], 0);
}

TEST_F(TileMapTest, CellsOffTheMapReadAsZero) {
    // Column 3 of row 0 would give flat index 3, which is the real cell (0, 1), so column and row
    // must be checked separately and not just the index they make.
    for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {-100000, 5}}) {
        EXPECT_EQ(cellAt(c, r), 0);
        EXPECT_EQ(lightAt(c, r), 0);
        EXPECT_EQ(cellMarkAt(c, r), 0);
    }
    EXPECT_EQ(cellWordAt(6), 0);
    EXPECT_EQ(cellWordAt(-1), 0);
    EXPECT_NE(cellAt(2, 1), 0);
    setCellWord(6, 12345);  // one past the map: ignored
    EXPECT_EQ((*cellMap.get())[6], 0);
}

// Records the fills of a 48 × 48 tile drawn at (0, 0).
struct TileRecorder {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(48 * 48);
    // Members are initialised in order of declaration, so the pixel buffer must stay above this
    // one, which takes its address.
    Ref<Graphics> g = new Graphics(pixels.data(), 48, 48, 24, false, nullptr);
    std::uint32_t at(int x, int y) const { return pixels[y * 48 + x] & 0xFFFFFF; }
};

TEST_F(TileMapTest, CheckerboardTakesEachSquaresCornerLight) {
    TileRecorder dark;
    // The fourth argument is the flat cell index and the last one picks the floor pattern, 1 being
    // the checkerboard.
    drawLitTile(dark.g, 0, 0, 0, 1);
    EXPECT_EQ(dark.at(0, 0), 0x1D212Du);
    EXPECT_EQ(dark.at(30, 0), 0x333950u);
    EXPECT_EQ(dark.at(0, 30), 0x333950u);
    EXPECT_EQ(dark.at(30, 30), 0x1D212Du);

    (*LightMap.get())[0] = 255;  // top-left corner of cell (0, 0)
    TileRecorder lit;
    drawLitTile(lit.g, 0, 0, 0, 1);
    EXPECT_EQ(lit.at(10, 10), 0x5F452Du);
    EXPECT_EQ(lit.at(30, 10), 0x333950u);
    EXPECT_EQ(lit.at(10, 30), 0x333950u);
    EXPECT_EQ(lit.at(30, 30), 0x1D212Du);
    EXPECT_EQ(checkerRampB(255), 0x8D5F2E);
}

TEST_F(TileMapTest, GradientFallsInBandsFromTheLitEdge) {
    // Cell (0, 0) of the 3 × 2 map: top corners lit, bottom corners dark.
    (*LightMap.get())[0] = 255;
    (*LightMap.get())[1] = 255;
    TileRecorder tile;
    drawLitTile(tile.g, 0, 0, 0, 5);
    // Blends from dark d to bright b, with red and blue in one word and green in another so that
    // one product serves two channels. The shift divides by 256 while full light is 255, so the
    // bright end falls just short: k = 255 gives 0x7E271D, not 0x7F281D.
    auto expected = [](std::int32_t k) {
        std::int32_t d = 0x391724, b = 0x7F281D;
        std::int32_t rb = (d & 0xFF00FF) + ((((b & 0xFF00FF) - (d & 0xFF00FF)) * k) >> 8);
        std::int32_t g = (d & 0xFF00) + ((((b & 0xFF00) - (d & 0xFF00)) * k) >> 8);
        return static_cast<std::uint32_t>((rb & 0xFF00FF) | (g & 0xFF00));
    };
    for (int band = 0; band < 4; ++band) {
        // Light drops by a quarter of 255 for each band of 12 rows: 255, 191, 127, 63. The sample
        // at row 5 of a band keeps clear of its borders.
        std::int32_t light = (255 * 256 - band * 64 * 255) >> 8;
        for (int x : {0, 20, 40}) EXPECT_EQ(tile.at(x, band * 12 + 5), expected(light)) << "band " << band;
    }
    // The last row's lower corners lie past the map: the cell below reads dark, not the next row.
    (*LightMap.get())[3] = 255;
    TileRecorder edge;
    drawLitTile(edge.g, 0, 0, 3, 2);
    EXPECT_NE(edge.at(0, 0), edge.at(0, 47));
}

}  // namespace
}  // namespace gild
