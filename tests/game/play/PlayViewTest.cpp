#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>

#include "game/frame/FixedTexts.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/PlayScreen.h"
#include "game/play/PlayState.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "graphics/DisplaySurface.h"
#include "graphics/Image.h"
#include "tests/game/play/RulesFixture.h"
#include "tests/game/ui/DrawingFixture.h"

namespace gild {
namespace {

constexpr std::int32_t C = 65536;

// Records every clip set, so each drawn slot shows as the clip drawTileWindow gives it.
class ClipRecorder : public test::RecordingGraphics {
public:
    ClipRecorder() : RecordingGraphics(Image::createMutableImageInFormat(64, 64, 24)) {}
    void setClip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        clips.push_back({x, y, w, h});
        Graphics::setClip(x, y, w, h);
    }
    void clipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        Graphics::clipRect(x, y, w, h);
    }
    std::vector<std::array<std::int32_t, 4>> clips;
    std::vector<Call> images() const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == "image") out.push_back(c);
        return out;
    }
};

class PlayViewTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        viewLayout = ViewLayout{};
        savedW = layoutWidth, savedH = layoutHeight;
        DisplaySurface::getInstance()->depth = 24;
        playScreenLinks().placeMenuColumns = [this](std::int32_t w) { columnsPlacedFor.push_back(w); };
    }
    void TearDown() override {
        playScreenLinks() = missingPlayScreenLinks();
        layoutWidth = savedW, layoutHeight = savedH;
        DisplaySurface::destroyInstance();
        RulesTest::TearDown();
    }
    // A screen of w x h and a level of the given rows, the view set up.
    void openView(std::int32_t w, std::int32_t h, const std::vector<std::string>& rows) {
        layoutWidth = w, layoutHeight = h;
        computeLayout(w, h);
        startLevel(chunkFromRows(rows));
        initDungeonView();
    }
    // The buffer's graphics replaced by a recorder; the slots drawn are the clips it saw.
    Ref<ClipRecorder> recordBuffer() {
        Ref<ClipRecorder> r(new ClipRecorder());
        viewBufferGraphics = Ref<Graphics>(r);
        return r;
    }
    std::int32_t savedW = 0, savedH = 0;
    std::vector<std::int32_t> columnsPlacedFor;
};

std::vector<std::string> room(std::int32_t w, std::int32_t h) {
    std::vector<std::string> rows;
    for (std::int32_t r = 0; r < h; ++r) {
        std::string row(static_cast<std::size_t>(w), '.');
        row.front() = row.back() = '#';
        if (r == 0 || r == h - 1) row.assign(static_cast<std::size_t>(w), '#');
        rows.push_back(row);
    }
    rows[1][1] = 'P';
    rows[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(w - 2)] = ' ';  // the way out
    return rows;
}

TEST_F(PlayViewTest, SetUpSizesTheBufferAndLayoutWords) {
    openView(480, 800, room(30, 30));
    EXPECT_EQ(playView.viewColumns, 11);  // ceil(480 / 48) + 1
    EXPECT_EQ(playView.viewRows, 18);     // ceil(800 / 48) + 1
    EXPECT_EQ(viewLayout.bufferWidth, 528);
    EXPECT_EQ(viewLayout.bufferHeight, 864);
    ASSERT_TRUE(viewBufferImage);
    EXPECT_EQ(viewBufferImage->width(), 864);
    EXPECT_EQ(viewBufferImage->height(), 864);
    EXPECT_EQ(viewTileDirty->length, 11 * 18);
    EXPECT_EQ(columnsPlacedFor, (std::vector<std::int32_t>{480}));
    EXPECT_EQ(viewLayout.screenHeight, 800);
    EXPECT_TRUE(playView.fullRedraw);

    // A buffer of the same side is kept; a new size makes a new one.
    Image* before = viewBufferImage.get();
    initDungeonView();
    EXPECT_EQ(viewBufferImage.get(), before);
    layoutWidth = 800, layoutHeight = 480;
    initDungeonView();
    EXPECT_EQ(playView.viewColumns, 18);
    EXPECT_EQ(playView.viewRows, 11);
    EXPECT_EQ(viewBufferImage->width(), 864);
}

// Across a 30-cell map on a 480-pixel screen the centre stays from 5 cells (240 pixels) to 25.
TEST_F(PlayViewTest, CameraFollowsAndClamps) {
    struct Case {
        const char* name;
        std::int32_t start, target, c, minimum, expected;
    };
    const Case cases[] = {
        {"a jump lands on the target", 2 * C, 9 * C, 256, 0, 9 * C},
        {"a quarter of the way", 2 * C, 10 * C, 64, 0, 4 * C},
        {"a quarter of what is left", 4 * C, 10 * C, 64, 0, 4 * C + 6 * C / 4},
        {"left of the minimum counts as the minimum", 9 * C, 1 * C, 256, 7 * C, 7 * C},
        {"beyond the map the view ends with the map", 5 * C, 40 * C, 256, 0, 25 * C},
        {"below zero the view starts with the map", 9 * C, -4 * C, 256, 0, 5 * C},
        {"no step with c = 0", 5 * C, 9 * C, 0, 0, 5 * C},
    };
    openView(480, 800, room(30, 30));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        playView.cameraX = k.start;
        playView.cameraY = 15 * C;
        playView.cameraMinX = k.minimum;
        updateCamera(k.target, 15 * C, k.c);
        EXPECT_EQ(playView.cameraX, k.expected);
        EXPECT_EQ(playView.cameraY, 15 * C);
        EXPECT_EQ(playView.viewOriginX, fixedToPixels(k.expected) - 240);
        EXPECT_EQ(playView.viewOriginY, 15 * 48 - 400);
    }
}

// Wherever the camera is sent, no black shows beyond the edge of a map larger than the screen, and
// a map smaller than the screen shows whole, in the middle: in portrait the harbour's 24 x 11 cells
// are shorter and wider than the screen, in landscape wider and taller. Above and below, the map's
// edge may come as far in as the heads-up band (60 pixels from the top, under the clock; 54 from
// the bottom, over the soft keys), so that neither covers its first or last row.
TEST_F(PlayViewTest, TheViewKeepsToTheMap) {
    struct Case {
        std::int32_t w, h;
        std::int32_t minX, maxX, minY, maxY;  // the view's top-left corner on the map, in pixels
    };
    const Case cases[] = {
        {480, 800, 0, 24 * 48 - 480, -60 - (800 - 60 - 54 - 11 * 48) / 2, -60 - (800 - 60 - 54 - 11 * 48) / 2},
        {800, 480, 0, 24 * 48 - 800, -60, 11 * 48 - 480 + 54},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + " x " + std::to_string(k.h));
        openView(k.w, k.h, room(24, 11));
        std::set<std::int32_t> xs, ys;
        for (std::int32_t tx : {-3 * C, 0, 12 * C, 24 * C, 30 * C})
            for (std::int32_t ty : {-3 * C, 0, 5 * C, 11 * C, 20 * C}) {
                updateCamera(tx, ty, 256);
                xs.insert(playView.viewOriginX);
                ys.insert(playView.viewOriginY);
            }
        EXPECT_EQ(*xs.begin(), k.minX);
        EXPECT_EQ(*xs.rbegin(), k.maxX);
        EXPECT_EQ(*ys.begin(), k.minY);
        EXPECT_EQ(*ys.rbegin(), k.maxY);
    }
}

TEST_F(PlayViewTest, CameraOnAWideMapDoesNotOverflow) {
    openView(480, 800, room(30, 30));
    // 250 cells: the distance times c passes 2^31.
    level.mapExtentX = 250 * C;
    playView.cameraX = 0;
    updateCamera(250 * C, 0, 128);
    EXPECT_EQ(playView.cameraX, 245 * C / 2);
    updateCamera(0, 0, 256);
    EXPECT_EQ(playView.cameraX, 5 * C);
}

TEST_F(PlayViewTest, WrapAroundChoosesSlotsAndPixels) {
    openView(480, 800, room(30, 30));
    struct Case {
        std::int32_t column, row, x, y, slot;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {10, 0, 480, 0, 10},
        {11, 0, 0, 0, 0},
        {-1, 0, 480, 0, 10},
        {0, -1, 0, 816, 17 * 11},
        {12, 19, 48, 48, 11 + 1},
        {-12, -19, 480, 816, 17 * 11 + 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.column << "," << k.row);
        EXPECT_EQ(bufferXOf(k.column), k.x);
        EXPECT_EQ(bufferYOf(k.row), k.y);
        EXPECT_EQ(viewSlotOf(k.column, k.row), k.slot);
    }
    // Far columns stay in range (64-bit products).
    EXPECT_EQ(bufferXOf(50'000'000), static_cast<std::int32_t>((50'000'000ll * 48) % 528));
    EXPECT_EQ(bufferXOf(-50'000'000), (528 - bufferXOf(50'000'000)) % 528);
}

TEST_F(PlayViewTest, CopyToScreenTakesAtMostFourPieces) {
    openView(480, 800, room(30, 30));
    struct Case {
        std::int32_t originX, originY;
        std::vector<std::pair<std::int32_t, std::int32_t>> at;  // where the buffer is drawn
    };
    const Case cases[] = {
        {0, 0, {{0, 0}}},
        {48, 0, {{-48, 0}}},  // the spare column covers it
        {60, 0, {{-60, 0}, {468, 0}}},
        {0, 96, {{0, -96}, {0, 768}}},
        // An origin of -10 is first column -1 with the buffer offset 528 - 10.
        {-10, -10, {{-518, -854}, {-518, 10}, {10, -854}, {10, 10}}},
        {528 * 3 + 100, 864 * 2 + 100, {{-100, -100}, {-100, 764}, {428, -100}, {428, 764}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.originX << "," << k.originY);
        playView.viewOriginX = k.originX, playView.viewOriginY = k.originY;
        Ref<ClipRecorder> screen(new ClipRecorder());
        redrawDungeonView(Ref<Graphics>(screen));
        EXPECT_EQ(playView.windowFirstColumn, k.originX >= 0 ? k.originX / 48 : -1);
        EXPECT_EQ(playView.windowFirstRow, k.originY >= 0 ? k.originY / 48 : -1);
        const auto images = screen->images();
        ASSERT_EQ(images.size(), k.at.size());
        for (std::size_t i = 0; i < images.size(); ++i) {
            EXPECT_EQ(images[i].x, k.at[i].first) << i;
            EXPECT_EQ(images[i].y, k.at[i].second) << i;
        }
    }
}

TEST_F(PlayViewTest, OnlyDirtyAndNewSlotsAreDrawnAgain) {
    openView(480, 800, room(30, 30));
    playView.viewOriginX = playView.viewOriginY = 0;
    Ref<ClipRecorder> buffer = recordBuffer();
    Ref<ClipRecorder> screen(new ClipRecorder());
    redrawDungeonView(Ref<Graphics>(screen));
    EXPECT_EQ(buffer->clips.size(), 11u * 18u) << "the first frame draws every slot";
    EXPECT_FALSE(playView.fullRedraw);

    buffer->clips.clear();
    redrawDungeonView(Ref<Graphics>(screen));
    EXPECT_TRUE(buffer->clips.empty()) << "nothing changed";

    // A changed cell not marked stays as it was; marked, it alone is drawn.
    setCellWord(3 * 30 + 4, cellAt(5, 3));
    redrawDungeonView(Ref<Graphics>(screen));
    EXPECT_TRUE(buffer->clips.empty());
    markCellDirty(4, 3, true, true);
    redrawDungeonView(Ref<Graphics>(screen));
    ASSERT_EQ(buffer->clips.size(), 1u);
    EXPECT_EQ(buffer->clips[0], (std::array<std::int32_t, 4>{4 * 48, 2 * 48, 48, 96}));

    // A wall's upper half reaches into the slot above: marking the left wall's row 5 upwards
    // marks the whole column of walls above it, and nothing below.
    buffer->clips.clear();
    markCellDirty(0, 5, true, false);
    redrawDungeonView(Ref<Graphics>(screen));
    EXPECT_EQ(buffer->clips.size(), 6u);
    // Downwards over floor: the floor below does not reach up, so only the one slot.
    buffer->clips.clear();
    markCellDirty(4, 15, false, true);
    redrawDungeonView(Ref<Graphics>(screen));
    EXPECT_EQ(buffer->clips.size(), 1u);

    // One column of scroll draws just the column that came into view.
    buffer->clips.clear();
    playView.viewOriginX = 48;
    redrawDungeonView(Ref<Graphics>(screen));
    std::set<std::int32_t> xs;
    for (const auto& c : buffer->clips) xs.insert(c[0]);
    EXPECT_EQ(xs, (std::set<std::int32_t>{0}));  // column 11 lives where column 0 was
    EXPECT_GE(buffer->clips.size(), 18u);

    // A full redraw draws every slot again.
    buffer->clips.clear();
    requestFullRedraw();
    redrawDungeonView(Ref<Graphics>(screen));
    EXPECT_GE(buffer->clips.size(), 11u * 18u);
}

TEST_F(PlayViewTest, MarksOutsideTheWindowAreIgnored) {
    openView(480, 800, room(30, 30));
    playView.viewOriginX = playView.viewOriginY = 0;
    Ref<ClipRecorder> screen(new ClipRecorder());
    redrawDungeonView(Ref<Graphics>(screen));
    markCellDirty(20, 3, true, true);
    markCellDirty(3, 25, true, true);
    for (std::int32_t i = 0; i < viewTileDirty->length; ++i) EXPECT_EQ((*viewTileDirty.get())[i], 0) << i;
}

TEST_F(PlayViewTest, CellsOffTheMapAreBlackAndTheMapEdgeStaysInside) {
    // The window hangs over every edge of a small map: off-map slots are filled black and the
    // cells of the last row and column read no light or word from outside the map.
    openView(480, 800, room(6, 5));
    playView.viewOriginX = playView.viewOriginY = -100;
    Ref<ClipRecorder> buffer = recordBuffer();
    Ref<ClipRecorder> screen(new ClipRecorder());
    redrawDungeonView(Ref<Graphics>(screen));
    std::set<std::pair<std::int32_t, std::int32_t>> filled;
    for (const auto& c : buffer->calls)
        if (c.what == "fill" && c.w == 48 && c.h == 48) filled.insert({c.x, c.y});
    for (std::int32_t r = -3; r < 15; ++r)
        for (std::int32_t c = -3; c < 8; ++c)
            if (!isOnMap(c, r)) {
                EXPECT_TRUE(filled.count({bufferXOf(c), bufferYOf(r)})) << c << "," << r;
            }
    EXPECT_EQ(lightAt(6, 5), 0);
    EXPECT_EQ(lightAt(-1, 0), 0);
    EXPECT_EQ(cellAt(6, 0), 0);
    EXPECT_EQ(cellAt(0, 5), 0);
}

TEST_F(PlayViewTest, NoViewDrawsNothing) {
    startLevel(chunkFromRows(room(8, 8)));
    Ref<ClipRecorder> screen(new ClipRecorder());
    redrawDungeonView(Ref<Graphics>(screen));
    drawTileWindow(0, 0, 3, 3);
    markCellDirty(1, 1, true, true);
    EXPECT_TRUE(screen->calls.empty());
}

TEST(TileLetterFrame, Letters) {
    const std::pair<char, std::int32_t> cases[] = {
        {'^', 16}, {'_', 16}, {'`', 16}, {'a', 17}, {'b', 17}, {'c', 18}, {'d', 18}, {'e', 19}, {'f', 19},
        {'g', 20}, {'h', 20}, {'i', 21}, {'j', 21}, {'k', 22}, {'l', 23}, {'m', 24}, {'n', 0}, {'A', 0}, {0, 0},
    };
    for (auto [letter, frame] : cases) EXPECT_EQ(tileLetterFrame(letter), frame) << letter;
}

}  // namespace
}  // namespace gild
