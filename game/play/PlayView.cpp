/*
 * Turns the level's camera into pixels and keeps a back buffer of 48-pixel cells that wraps like a
 * ring, so scrolling paints just the cells that came into view or changed. initDungeonView sizes
 * window and buffer; updateCamera then sets the view origin, and redrawDungeonView refreshes the
 * buffer through drawTileWindow and pastes it onto the screen. Changed cells arrive as flags from
 * markCellDirty or as requestFullRedraw. A cell's flag slot and its buffer position wrap at the
 * same point and must go on doing so. Walls paint into the row above their own, which governs
 * drawing order, clips and the spread of dirty flags.
 */
#include "game/play/PlayView.h"

#include <algorithm>

#include "game/frame/ContentMasks.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/play/PlayScreen.h"
#include "game/play/TileMap.h"
#include "game/play/Valuables.h"
#include "game/ui/Sprites.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace gild {

ViewLayout viewLayout;

std::int32_t fixedToPixels(std::int32_t v) {
    // One cell is 65536 * 3 >> 12 = 48 pixels. The product is taken in 64 bits, and negating
    // before the shift makes negative values round towards zero as positive ones do; a bare shift
    // would round them down.
    std::int64_t p = static_cast<std::int64_t>(v) * 3;
    return static_cast<std::int32_t>(v < 0 ? -((-p) >> 12) : p >> 12);
}

std::int32_t pixelsToFixed(std::int32_t p) {
    // The + 2 rounds up, so for p >= 0 fixedToPixels gives p back: 1 becomes 4098 / 3 = 1366, and
    // 1366 * 3 >> 12 is 1. Without it 1365 would come back as 0.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(p) * 4096 + 2) / 3);
}

namespace {

constexpr std::int32_t T = kTilePixels;
constexpr std::int32_t kTopLeft = 20;
constexpr std::int32_t kWallSprite = 21, kFloorSprite = 22, kItemSprite = 27, kLargeItemSprite = 28;
constexpr std::int32_t kDoorSideClosed = 23, kDoorSideOpen = 24, kDoorClosed = 25, kDoorOpen = 26, kLockMark = 40;
constexpr std::int32_t kContentsSprite = 99, kFloorDecor = 100, kWallDecor = 111, kWallValuable = 98;
constexpr std::int32_t kWorldWallValuable = 106, kWorldFloorDecor = 101;

std::int32_t clampTarget(std::int32_t t, std::int32_t low, std::int32_t high) {
    // The low limit is tested last and so wins when low exceeds high, a case std::clamp does not
    // allow.
    if (t > high) t = high;
    if (t < low) t = low;
    return t;
}

// The distance times c overflows 32 bits on wide maps.
std::int32_t approach(std::int32_t at, std::int32_t target, std::int32_t c) {
    // With c = 256 the step is the whole distance. The shift rounds down, so with c = 32 a camera
    // up to 7 units above its target stays there, while one below it still creeps up by 1; both
    // are far less than a pixel.
    std::int64_t step = ((static_cast<std::int64_t>(at) - target) * c) >> 8;
    return static_cast<std::int32_t>(at - step);
}

std::int64_t floorMod64(std::int64_t a, std::int64_t n) {
    // C++ gives the remainder the sign of a, and the view origin can be negative, so a negative
    // remainder is lifted into 0 .. n - 1.
    std::int64_t m = a % n;
    return m < 0 ? m + n : m;
}

std::int32_t floorDiv(std::int32_t a, std::int32_t n) {
    // Rounds down for negative values too: with n = 48, -1 and -48 give -1 and -49 gives -2. Plain
    // division would put pixel -1 in cell 0.
    return a >= 0 ? a / n : -((n - 1 - a) / n);
}

bool hasView() {
    // Must hold before viewSlotOf is used, which divides by both counts, and before the flags or
    // the buffer are touched.
    return playView.viewColumns > 0 && playView.viewRows > 0 && viewTileDirty && viewBufferGraphics;
}

std::int8_t& slotFlag(std::int32_t column, std::int32_t row) { return (*viewTileDirty.get())[viewSlotOf(column, row)]; }

bool inWindow(std::int32_t column, std::int32_t row) {
    // The window is the one of the last redraw: redrawDungeonView moves it after drawing. Cells
    // outside it have no valid content in the buffer yet.
    return row >= playView.windowFirstRow && row < playView.windowFirstRow + playView.viewRows &&
           column >= playView.windowFirstColumn && column < playView.windowFirstColumn + playView.viewColumns;
}

std::int32_t currentWorld() { return level.run.world; }

bool doorOpen(std::int32_t word) { return isObjectStateSet(cellObjectNumber(word)); }

// Wall pieces of sprite 21 by tile type 1..15.
constexpr std::int8_t kWallPieces[16][7] = {
    {0},
    {3, 0, 1, 2},
    {4, 3, 4, 5, 6},
    {4, 12, 14, 16, 19},
    {5, 3, 5, 8, 10, 11},
    {5, 4, 6, 7, 9, 11},
    {4, 13, 15, 17, 18},
    {4, 12, 14, 16, 1},
    {4, 3, 4, 5, 6},
    {4, 13, 15, 17, 0},
    {6, 12, 13, 14, 15, 16, 17},
    {6, 12, 13, 14, 15, 16, 17},
    {5, 7, 8, 9, 10, 11},
    {5, 22, 24, 26, 3, 5},
    {5, 21, 23, 25, 4, 6},
    {3, 18, 19, 20},
};

void blackRect(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    g->setColor(0);
    g->fillRect(x, y, w, h);
}

void drawWall(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t word) {
    const std::int32_t t = cellTileType(word);
    // Type 0 is plain black, and returning here also skips the edges, the decoration and the door
    // parts below.
    if (t == 0) {
        blackRect(g, x, y, T, T);
        return;
    }
    // The first number of a row in kWallPieces is the count of frames that follow; the zeros
    // filling up the row are not drawn. Type 1 draws the three frames 0, 1 and 2.
    for (std::int32_t i = 1; i <= kWallPieces[t][0]; ++i) drawSprite(g, kWallSprite, x, y, kWallPieces[t][i]);
    // Black edges where the map ends.
    switch (cellEdgeShape(word)) {
    // The rectangles start above y because the wall itself reaches into the row above: 96 pixels
    // from y - T cover both cells, 72 from y - 24 cover half of the upper one.
    case 1: blackRect(g, x, y - T, 24, 96); break;
    case 2: blackRect(g, x + 24, y - T, 24, 96); break;
    case 3: blackRect(g, x, y - 24, T, 72); break;
    case 4: blackRect(g, x, y - 24, 24, 72); break;
    case 5: blackRect(g, x + 24, y - 24, 24, 72); break;
    case 6:
        blackRect(g, x, y - T, 24, 96);
        blackRect(g, x, y - 24, T, 72);
        break;
    case 7:
        blackRect(g, x + 24, y - T, 24, 96);
        blackRect(g, x, y - 24, T, 72);
        break;
    default: break;
    }
    const std::int32_t s = cellSubType(word);
    // Object number 0 means mere decoration. With a number, sub type 4 takes a sprite that depends
    // on the world, and the others take frame s - 1 of the common one.
    if (s != 0) {
        if (cellObjectNumber(word) == 0) {
            drawSprite(g, kWallDecor, x, y, s - 1);
        } else if (s == 4) {
            drawSprite(g, kWorldWallValuable + currentWorld(), x, y, 0);
        } else {
            drawSprite(g, kWallValuable, x, y, s - 1);
        }
    }
    // Walls beside a door carry its object number, so their door parts switch together with the
    // door itself. Variant 2 has a part to show only while the door is open.
    const bool open = doorOpen(word);
    switch (cellVariant(word)) {
    case 1:
        drawSprite(g, open ? kDoorOpen : kDoorClosed, x, y, 1);
        drawSprite(g, open ? kDoorOpen : kDoorClosed, x, y, 2);
        break;
    case 2:
        if (open) {
            drawSprite(g, kDoorOpen, x, y, 5);
            drawSprite(g, kDoorOpen, x, y, 6);
        }
        break;
    case 3: drawSprite(g, open ? kDoorSideOpen : kDoorSideClosed, x, y, 1); break;
    case 4: drawSprite(g, open ? kDoorSideOpen : kDoorSideClosed, x, y, open ? 3 : 4); break;
    default: break;
    }
}

void drawFloorTile(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t type, std::int32_t column,
                   std::int32_t row) {
    // The lit ground goes first because the floor sprite is laid over it; types 1 and 15 show the
    // ground alone.
    drawLitTile(g, x, y, row * level.mapWidth + column, type);
    if (type != 1 && type != 15) drawSprite(g, kFloorSprite, x, y, type);
}

void drawFloor(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t word, std::int32_t column,
               std::int32_t row) {
    drawFloorTile(g, x, y, cellTileType(word), column, row);
    const std::int32_t s = cellSubType(word);
    if (s == 0) return;
    // Sub types 1 to 13 are frames 0 to 12 of the common sprite; from 14 on the frames belong to
    // the world. In world 2, sub type 15 is frame 1 of sprite 103.
    if (s < 14) {
        drawSprite(g, kFloorDecor, x, y, s - 1);
    } else {
        drawSprite(g, kWorldFloorDecor + currentWorld(), x, y, s - 14);
    }
}

void drawFloorItem(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t word, std::int32_t column,
                   std::int32_t row) {
    drawFloorTile(g, x, y, cellTileType(word), column, row);
    const std::int32_t s = cellSubType(word);
    drawSprite(g, kItemSprite, x, y, s);
    const std::int32_t v = cellVariant(word);
    // The variant is one more than the contents frame, 0 meaning none. The cell's collision class
    // shifts the picture by a few pixels.
    if (v != 0 && s != 23 && s != 26) {
        std::int32_t dx = 0, dy = 0;
        switch (cellClass(word)) {
        case 1: dy = -19; break;
        case 2: dx = -7; break;
        case 3: dx = 8; break;
        default: break;
        }
        drawSprite(g, kContentsSprite, x + dx, y + dy, v - 1);
    }
    const std::int32_t n = cellObjectNumber(word);
    // Sub type 24 holds four separate objects, n to n + 3, and a piece disappears as soon as its
    // own number is taken.
    if (s == 24) {
        for (std::int32_t i = 0; i < 4; ++i) {
            if (!isObjectTaken(n + i)) drawSprite(g, kLargeItemSprite, x, y, i);
        }
    } else if (s == 25) {
        // The item owns n .. n + 2: frame 4 shows the left piece with n, frames 5 and 6 the middle
        // with n + 1 and the right with n + 2; frame 7 closes the right edge with n + 2.
        const std::int32_t owner[4] = {n, n + 1, n + 2, n + 2};
        for (std::int32_t i = 0; i < 4; ++i) {
            if (!isObjectTaken(owner[i])) drawSprite(g, kLargeItemSprite, x, y, 4 + i);
        }
    }
}

void drawDoor(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t word) {
    const std::int32_t n = cellObjectNumber(word);
    const bool open = isObjectStateSet(n);
    const bool locked = lockLevelOf(n) >= 1;
    // The lock mark shows only on a closed door whose lock level is at least 1, so opening the
    // door hides it without a change to the level.
    const bool mark = !open && locked;
    switch (cellTileType(word)) {
    case 0:
        drawSprite(g, open ? kDoorOpen : kDoorClosed, x - T, y + 24, 0);
        if (open) {
            drawSprite(g, kDoorOpen, x, y, 3);
            drawSprite(g, kDoorOpen, x, y, 4);
        }
        if (mark) drawSprite(g, kLockMark, x + 24, y, 0);
        break;
    case 1:
        drawSprite(g, open ? kDoorOpen : kDoorClosed, x - T, y + 24, 0);
        if (!open) {
            drawSprite(g, kDoorClosed, x, y, 3);
            drawSprite(g, kDoorClosed, x, y, 4);
        }
        if (mark) drawSprite(g, kLockMark, x + 24, y - T, 0);
        break;
    case 2:
        // Frame 0 of the closed sprite serves both states here; only the second piece follows the
        // door.
        drawSprite(g, kDoorSideClosed, x, y, 0);
        drawSprite(g, open ? kDoorSideOpen : kDoorSideClosed, x, y, 2);
        if (mark) drawSprite(g, kLockMark, x + T, y, 0);
        break;
    case 3:
        if (open) {
            drawSprite(g, kDoorSideOpen, x, y, 0);
            drawSprite(g, kDoorSideOpen, x, y, 4);
        } else {
            drawSprite(g, kDoorSideClosed, x, y, 0);
            drawSprite(g, kDoorSideClosed, x, y, 3);
        }
        if (mark) drawSprite(g, kLockMark, x, y, 0);
        break;
    }
}

// Clip of g as (x, y, w, h), and back.
struct SavedClip {
    explicit SavedClip(Ref<Graphics> graphics) : g(std::move(graphics)) {
        // Read through g, since the parameter has been moved from. The destructor puts the clip
        // back on every way out of the scope.
        x = g->getClipX();
        y = g->getClipY();
        w = g->getClipWidth();
        h = g->getClipHeight();
    }
    ~SavedClip() { g->setClip(x, y, w, h); }
    Ref<Graphics> g;
    std::int32_t x, y, w, h;
};

}  // namespace

// The camera is the point at the screen's centre. Along an axis where the map is larger than the
// screen it stays far enough inside that no black shows beyond the map's edge, but for the margins
// the heads-up band leaves (above it the clock, below it the soft keys), into which the map's
// first and last rows may come so that the clock and the keys cover none of them; where the map
// is smaller the whole map is shown, in the middle of the band. (The demo's levels are a few cells
// wider or narrower than a screen: a camera on the player left half the view black and cut off the
// rest.)
namespace {
std::int32_t keepViewOnMap(std::int32_t t, std::int32_t extent, std::int32_t viewPixels, std::int32_t before,
                           std::int32_t after) {
    // Margins that are negative or leave no band are dropped; a view of 0 pixels ends up here too.
    if (before < 0 || after < 0 || before + after >= viewPixels) before = after = 0;
    const std::int32_t mapPixels = fixedToPixels(extent);
    const std::int32_t band = viewPixels - before - after;
    // Example: a view of 800 with margins 60 and 100 leaves a band of 640. A map of 480 pixels
    // puts the camera at 400 - 60 - 80 = 260, so the view origin is -140 and the first row appears
    // at y = 140, which is 80 below the band's top.
    if (mapPixels <= band) return pixelsToFixed(viewPixels / 2 - before - (band - mapPixels) / 2);
    // Limits taken from whole pixels, so that the view's edge lands on the map's to the pixel.
    return clampTarget(t, pixelsToFixed(viewPixels / 2 - before),
                       pixelsToFixed(mapPixels - (viewPixels - viewPixels / 2) + after));
}
}  // namespace

void updateCamera(std::int32_t tx, std::int32_t ty, std::int32_t c) {
    // The limits apply to the target, not to the camera, so a camera outside them eases in instead
    // of jumping, unless c is 256.
    tx = clampTarget(tx, playView.cameraMinX, level.mapExtentX);
    ty = clampTarget(ty, playView.cameraMinY, level.mapExtentY);
    tx = keepViewOnMap(tx, level.mapExtentX, playView.width, 0, 0);
    ty = keepViewOnMap(ty, level.mapExtentY, playView.height, playViewControlsInset,
                       playView.height - playViewControlsInset - playViewControlsTop);
    playView.cameraX = approach(playView.cameraX, tx, c);
    playView.cameraY = approach(playView.cameraY, ty, c);
    // The same half of the view that keepViewOnMap uses must be subtracted here, or the map's edge
    // would miss the margin by a pixel in views of odd size.
    playView.viewOriginX = fixedToPixels(playView.cameraX) - playView.width / 2;
    playView.viewOriginY = fixedToPixels(playView.cameraY) - playView.height / 2;
}

void requestFullRedraw() {
    playView.fullRedraw = true;
    playView.viewChanged = true;
}

std::int32_t viewSlotOf(std::int32_t column, std::int32_t row) {
    // Cells one whole window apart share a slot. With 11 columns and 18 rows, cell (12, 19) falls
    // on row 1, column 1, slot 12, and column -1 of row 0 on slot 10.
    return static_cast<std::int32_t>(floorMod64(row, playView.viewRows) * playView.viewColumns +
                                     floorMod64(column, playView.viewColumns));
}

// 64-bit: a column past 44 million pixels would wrap the product.
std::int32_t bufferXOf(std::int32_t column) {
    return static_cast<std::int32_t>(floorMod64(static_cast<std::int64_t>(column) * T, viewLayout.bufferWidth));
}

std::int32_t bufferYOf(std::int32_t row) {
    // The buffer height is viewRows * T, so rows wrap here exactly where viewSlotOf wraps them.
    return static_cast<std::int32_t>(floorMod64(static_cast<std::int64_t>(row) * T, viewLayout.bufferHeight));
}

void initDungeonView() {
    const std::int32_t w = layoutWidth > 0 ? layoutWidth : 480;
    const std::int32_t h = layoutHeight > 0 ? layoutHeight : 800;
    playView.width = w;
    playView.height = h;
    // Rounded up, plus one for a view that starts inside a cell: 480 pixels are 10 cells, but from
    // offset 47 they touch 11. A height of 800 gives 17 + 1 = 18 rows.
    playView.viewColumns = (w + T - 1) / T + 1;
    playView.viewRows = (h + T - 1) / T + 1;
    ViewLayout& v = viewLayout;
    v.bufferWidth = playView.viewColumns * T;
    v.bufferHeight = playView.viewRows * T;
    v.hudControlsTop = playViewControlsTop + playViewControlsInset - 14;
    v.hudControlsLeft = playViewMarginLeft + 14;
    v.hudControlsInset = playViewControlsInset + 14;
    v.hudControlsRight = playViewMarginLeft + playViewControlsWidth - 14;
    v.screenHeight = h;
    playScreenLinks().placeMenuColumns(w);
    // One flag per buffer slot, so the array is made anew whenever the window's size is set. What
    // the new flags hold does not matter, as createViewBuffer below asks for a full redraw.
    viewTileDirty = Ref<ByteArray>(new ByteArray(playView.viewRows * playView.viewColumns));
    viewObjects = Ref<IntArray>(new IntArray(playView.viewColumns));
    level.mapExtentX = toFixed16(level.mapWidth);
    level.mapExtentY = toFixed16(level.mapHeight);
    playView.cameraMinX = 0;
    playView.cameraMinY = 0;
    // The camera is kept from before and only brought inside the map, which needs the extents set
    // above.
    playView.cameraX = clampTarget(playView.cameraX, 0, level.mapExtentX);
    playView.cameraY = clampTarget(playView.cameraY, 0, level.mapExtentY);
    if (maskHasTag(7, getCurrentContentMask())) {
        if (auto& chooseFont = gameHooks().actions[51]) chooseFont();
    }
    // Comes after the buffer size is set, because that size decides whether the old image can
    // stay.
    createViewBuffer();
}

void createViewBuffer() {
    // The image is square, with the longer side of the ring. Positions still wrap at bufferWidth
    // and bufferHeight, so a strip along the shorter side stays unused.
    const std::int32_t s = std::max(viewLayout.bufferWidth, viewLayout.bufferHeight);
    Ref<Image> image = viewBufferImage.ref();
    if (image && (image->width() != s || image->height() != s)) {
        viewBufferGraphics = Ref<Graphics>();
        viewBufferImage = Ref<Image>();
        image = Ref<Image>();
    }
    if (!image) {
        image = Image::createMutableImage(s, s);
        viewBufferImage = image;
        // If no image could be made the graphics stay empty too, and hasView then keeps the
        // drawing functions from running.
        viewBufferGraphics = image ? image->getGraphics() : Ref<Graphics>();
    }
    playView.fullRedraw = true;
}

void markCellDirty(std::int32_t column, std::int32_t row, bool up, bool down) {
    if (!hasView() || !inWindow(column, row)) return;
    std::int8_t& flag = slotFlag(column, row);
    // A slot already marked ends the spread, which also bounds the recursion.
    if (flag != 0) return;
    flag = 1;
    if (row < 0) return;
    // A blocking cell has painted over the one above, so that one must be drawn again; a blocking
    // cell below has painted over this one and must follow it. If (3, 5) blocks and (3, 4) does
    // not, the upward chain marks both and ends at row 4.
    if (up && cellBlocking(cellAt(column, row))) markCellDirty(column, row - 1, true, false);
    if (down && row < level.mapHeight - 1 && cellBlocking(cellAt(column, row + 1))) {
        markCellDirty(column, row + 1, false, true);
    }
}

void drawCell(Ref<Graphics> g, std::int32_t word, std::int32_t column, std::int32_t row, std::int32_t x, std::int32_t y) {
    if (!g) return;
    // The kind has two bits, and the one value without a case of its own is the door. The cells
    // may paint outside their square, so limiting them is left to the caller's clip.
    switch (cellKind(word)) {
    case kKindWall: drawWall(g, x, y, word); break;
    case kKindFloor: drawFloor(g, x, y, word, column, row); break;
    case kKindFloorItem: drawFloorItem(g, x, y, word, column, row); break;
    default: drawDoor(g, x, y, word); break;
    }
}

void drawTileWindow(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow, std::int32_t lastColumn) {
    if (!hasView()) return;
    Ref<Graphics> g = viewBufferGraphics.ref();
    // The row after this slot wraps to y = 0 and cannot reach up into it. With 18 rows the slot is
    // at y = 816, while the next row's upper part would land at -48, outside the image.
    const std::int32_t bottomSlotY = viewLayout.bufferHeight - T;
    // Rows go from top to bottom so that a wall covers the cell above it, which has been drawn
    // just before.
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        const std::int32_t y = bufferYOf(r);
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            const std::int32_t x = bufferXOf(c);
            std::int8_t& flag = slotFlag(c, r);
            // Only a cell that was in the previous window and is unmarked may be skipped; one that
            // has just scrolled in shares its slot with a cell that left, so its flag says nothing
            // about it.
            if (!playView.fullRedraw && inWindow(c, r) && flag == 0) continue;
            if (isOnMap(c, r)) {
                // The slot above the first row belongs to the window's last row in the ring, so
                // the first row must not paint there. Later rows get two cells of height for their
                // walls.
                if (r == firstRow) {
                    g->setClip(x, y, T, T);
                } else {
                    g->setClip(x, y - T, T, 2 * T);
                }
                drawCell(g, cellAt(c, r), c, r, x, y);
                // The wall below reaches up into this slot; keep it when that row is not drawn next.
                if (r < level.mapHeight - 1 && (r == firstRow || r == lastRow || y == bottomSlotY) &&
                    cellBlocking(cellAt(c, r + 1))) {
                    // The clip ends at y + T, so of the lower cell only the part that rises into
                    // this slot appears.
                    drawCell(g, cellAt(c, r + 1), c, r + 1, x, y + T);
                }
                flag = 0;
            } else {
                g->setClip(x, y, T, T);
                blackRect(g, x, y, T, T);
                // Above the map's first row this shows the tops of its walls; elsewhere off the
                // map the square stays black.
                if (isOnMap(c, r + 1)) drawCell(g, cellAt(c, r + 1), c, r + 1, x, y + T);
            }
        }
    }
}

void redrawDungeonView(Ref<Graphics> g) {
    if (!hasView() || !g || !viewBufferImage) return;
    const std::int32_t r0 = floorDiv(playView.viewOriginY, T);
    const std::int32_t c0 = floorDiv(playView.viewOriginX, T);
    // Drawn before the window and fullRedraw are updated, since both tell drawTileWindow what the
    // buffer held until now.
    drawTileWindow(r0, c0, r0 + playView.viewRows - 1, c0 + playView.viewColumns - 1);
    playView.windowFirstColumn = c0;
    playView.windowFirstRow = r0;
    playView.fullRedraw = false;

    const std::int32_t W = playView.width, H = playView.height;
    const std::int32_t ox = static_cast<std::int32_t>(floorMod64(playView.viewOriginX, viewLayout.bufferWidth));
    const std::int32_t oy = static_cast<std::int32_t>(floorMod64(playView.viewOriginY, viewLayout.bufferHeight));
    // Pixels left in the ring to the right of and below the origin. With a buffer of 528, a view
    // of 480 and ox = 500, the first piece is 28 wide and the second shows the other 452 from the
    // buffer's start. The ring is never smaller than the view, so two pieces an axis are enough.
    const std::int32_t a = viewLayout.bufferWidth - ox, b = viewLayout.bufferHeight - oy;
    Ref<Image> buffer = viewBufferImage.ref();
    SavedClip saved(g);
    auto piece = [&](std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, std::int32_t cw, std::int32_t ch) {
        // The clip picks the wanted part, as drawImage places the whole buffer; clipRect then
        // trims it to the view.
        g->setClip(cx, cy, cw, ch);
        g->clipRect(0, 0, W, H);
        g->drawImage(buffer, x, y, kTopLeft);
    };
    piece(-ox, -oy, 0, 0, std::min(W, a), std::min(H, b));
    if (b < H) piece(-ox, b, 0, b, std::min(W, a), H - b);
    if (a < W) {
        piece(a, -oy, a, 0, W - a, std::min(H, b));
        if (b < H) piece(a, b, a, b, W - a, H - b);
    }
}

std::int32_t tileLetterFrame(std::int32_t letter) {
    // Characters outside '^' to 'm' give frame 0, the same as an unknown letter.
    switch (letter) {
    case '^': case '_': case '`': return 16;
    case 'a': case 'b': return 17;
    case 'c': case 'd': return 18;
    case 'e': case 'f': return 19;
    case 'g': case 'h': return 20;
    case 'i': case 'j': return 21;
    case 'k': return 22;
    case 'l': return 23;
    case 'm': return 24;
    default: return 0;
    }
}

}  // namespace gild
