/*
 * Reads and writes the level's cell words, door states and lock levels, and paints floor squares
 * shaded by the light map. Reads outside the map or the number range give 0 and such writes do
 * nothing, so callers may ask about neighbours without checking. Door states live apart from the
 * cell words: cellCollisionClass joins the two, and changing a state asks for a full redraw.
 */
#include "game/play/TileMap.h"

#include "game/frame/GameplayStatics.h"
#include "game/play/PlayState.h"
#include "game/play/PlayView.h"
#include "graphics/Graphics.h"

namespace gild {

std::int32_t packCell(const CellFields& f) {
    // From the lowest bit up: kind 2 bits, tile type 4, sub type 5, variant 5, class 3, object
    // number 9, blocking 1, edge shape 3, together 32. Each field is cut to its width, so object
    // number 512 would become 0. Kind 1 with tile type 3 gives 1 + 12 = 13. The work is unsigned
    // because the edge shape reaches the top bit.
    std::uint32_t w = static_cast<std::uint32_t>(f.kind & 3) | static_cast<std::uint32_t>(f.tileType & 15) << 2 |
                      static_cast<std::uint32_t>(f.subType & 31) << 6 | static_cast<std::uint32_t>(f.variant & 31) << 11 |
                      static_cast<std::uint32_t>(f.collisionClass & 7) << 16 |
                      static_cast<std::uint32_t>(f.objectNumber & 511) << 19 |
                      static_cast<std::uint32_t>(f.blocking & 1) << 28 | static_cast<std::uint32_t>(f.edgeShape & 7) << 29;
    return static_cast<std::int32_t>(w);
}

CellFields unpackCell(std::int32_t w) {
    // The values are matched by position, so their order must stay that of the members of
    // CellFields.
    return {cellKind(w),  cellTileType(w),       cellSubType(w),        cellVariant(w),
            cellClass(w), cellObjectNumber(w), cellBlocking(w) ? 1 : 0, cellEdgeShape(w)};
}

std::int32_t mapWidth() { return level.mapWidth; }
std::int32_t mapHeight() { return level.mapHeight; }

bool isOnMap(std::int32_t column, std::int32_t row) {
    return column >= 0 && row >= 0 && column < level.mapWidth && row < level.mapHeight;
}

std::int32_t cellAt(std::int32_t column, std::int32_t row) {
    // Needed for the column as well: at a width of 20, column 20 of row 1 would otherwise read
    // index 40, the first cell of row 2.
    if (!isOnMap(column, row)) return 0;
    return (*cellMap.get())[row * level.mapWidth + column];
}

std::int32_t cellWordAt(std::int32_t index) {
    if (index < 0 || index >= level.mapWidth * level.mapHeight) return 0;
    return (*cellMap.get())[index];
}

void setCellWord(std::int32_t index, std::int32_t word) {
    // Writes the word only; for the change to show, the caller also has to mark the cell or
    // request a redraw.
    if (index < 0 || index >= level.mapWidth * level.mapHeight) return;
    (*cellMap.get())[index] = word;
}

std::int32_t cellMarkAt(std::int32_t column, std::int32_t row) {
    if (!isOnMap(column, row)) return 0;
    return (*patrolCodes.get())[row * level.mapWidth + column];
}

std::int32_t lightAt(std::int32_t column, std::int32_t row) {
    if (!isOnMap(column, row)) return 0;
    return (*LightMap.get())[row * level.mapWidth + column];
}

bool isObjectStateSet(std::int32_t n) {
    if (n < 0 || n >= kDoorNumbers) return false;
    // Number 37 is bit 5 of word 1.
    return ((*ObjectStateSet.get())[n >> 5] >> (n & 31) & 1) != 0;
}

void setObjectState(std::int32_t n) {
    if (n < 0 || n >= kDoorNumbers) return;
    (*ObjectStateSet.get())[n >> 5] |= static_cast<std::int32_t>(1u << (n & 31));
    // Everything is redrawn because a number is not tied to one cell: the door and the wall pieces
    // beside it look up the same state.
    requestFullRedraw();
}

void clearObjectState(std::int32_t n) {
    if (n < 0 || n >= kDoorNumbers) return;
    (*ObjectStateSet.get())[n >> 5] &= ~static_cast<std::int32_t>(1u << (n & 31));
    requestFullRedraw();
}

std::int32_t lockLevelOf(std::int32_t n) {
    // 0 reads as unlocked, since drawDoor shows a lock from level 1 on.
    if (n < 0 || n >= kDoorNumbers) return 0;
    return (*lockLevels.get())[n];
}

void setLockLevel(std::int32_t n, std::int32_t lockLevel) {
    if (n < 0 || n >= kDoorNumbers) return;
    (*lockLevels.get())[n] = static_cast<std::int8_t>(lockLevel);
}

std::int32_t cellCollisionClass(std::int32_t word) {
    std::int32_t cls = cellClass(word);
    // Only doors depend on their state; the other classes come straight from the word.
    if (cls != kClassDoor) return cls;
    return isObjectStateSet(cellObjectNumber(word)) ? kClassFree : kClassSolid;
}

std::int32_t checkerRampA(std::int32_t v) {
    // Red and blue share one sum and green has its own, so the masks keep the channels apart.
    // Light 0 gives 0x1D212D and 256 gives 0x60462D.
    return ((((v * 0x430000) >> 8) + 0x1D002D) & 0xFF00FF) | ((((v * 0x2500) >> 8) + 0x2100) & 0xFF00);
}

std::int32_t checkerRampB(std::int32_t v) {
    // Blue falls while red rises: the factor is 0x5B0000 less 0x22, so light 0 gives 0x333950 and
    // 256 gives 0x8E602E.
    return ((((v * 0x5AFFDE) >> 8) + 0x330050) & 0xFF00FF) | ((((v * 0x2700) >> 8) + 0x3900) & 0xFF00);
}

namespace {

// Red and blue interpolate together in one word, green apart.
std::int32_t blend(std::int32_t dark, std::int32_t lit, std::int32_t k) {
    // A falling blue borrows from red in the difference, and adding the dark colour pays it back.
    // Halfway from 0x391724 to 0x7F281D (k = 128) the result is 0x5C1F20.
    std::int32_t rb = (dark & 0xFF00FF) + ((((lit & 0xFF00FF) - (dark & 0xFF00FF)) * k) >> 8);
    std::int32_t g = (dark & 0xFF00) + ((((lit & 0xFF00) - (dark & 0xFF00)) * k) >> 8);
    return (rb & 0xFF00FF) | (g & 0xFF00);
}

}  // namespace

void drawLitTile(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t cellIndex, std::int32_t floorType) {
    std::int32_t w = level.mapWidth;
    // A map without width would divide by zero; its light then reads as 0 and the tile is dark.
    std::int32_t column = w > 0 ? cellIndex % w : 0;
    std::int32_t row = w > 0 ? cellIndex / w : 0;
    // Corners past the map's last row or column read as dark.
    std::int32_t tl = lightAt(column, row);
    std::int32_t tr = lightAt(column + 1, row);
    std::int32_t bl = lightAt(column, row + 1);
    std::int32_t br = lightAt(column + 1, row + 1);

    if (floorType == 1) {
        bool dark = (tl | tr | bl | br) == 0;
        std::int32_t colours[4] = {dark ? 0x1D212D : checkerRampA(tl), dark ? 0x333950 : checkerRampB(tr),
                                   dark ? 0x333950 : checkerRampB(bl), dark ? 0x1D212D : checkerRampA(br)};
        for (std::int32_t i = 0; i < 4; ++i) {
            g->setColor(colours[i]);
            // Four squares of 24 pixels, each lit by its own corner alone; i & 1 is the column and
            // i >> 1 the row, so the two ramps alternate.
            g->fillRect(x + (i & 1) * 24, y + (i >> 1) * 24, 24, 24);
        }
        return;
    }

    std::int32_t darkColour = floorType < 3 ? 0x1D212D : 0x391724;
    std::int32_t litColour = floorType < 3 ? 0x60462D : 0x7F281D;
    if ((tl | tr | bl | br) == 0) {
        g->setColor(darkColour);
        g->fillRect(x, y, 48, 48);
        return;
    }
    // The corners are scaled by 256, and a quarter of each difference is added per step. With 0 on
    // the left and 128 on the right, the four squares get 0, 32, 64 and 96; the next cell carries
    // on with 128.
    std::int32_t left = tl * 256;
    std::int32_t right = tr * 256;
    std::int32_t leftStep = (bl - tl) * 64;
    std::int32_t rightStep = (br - tr) * 64;
    for (std::int32_t sy = 0; sy < 4; ++sy) {
        std::int32_t l = left;
        std::int32_t step = (right - left) >> 2;
        for (std::int32_t sx = 0; sx < 4; ++sx) {
            g->setColor(blend(darkColour, litColour, l >> 8));
            g->fillRect(x + sx * 12, y + sy * 12, 12, 12);
            l += step;
        }
        left += leftStep;
        right += rightStep;
    }
}

}  // namespace gild
