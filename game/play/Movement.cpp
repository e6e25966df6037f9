/*
 * Moves objects through the map in 16.16 cell coordinates and turns held keys, the pointer and
 * patrol marks into directions. moveObject is the basic step: it tests the object's box against
 * the blocked part of each cell it covers and sets the object back to the edge it met. cornerSlide
 * and unstickObject use the same cell classes to find a way round a corner or out of a solid cell.
 * Directions are single bits, so sets of them can be masked together. The patrol functions share
 * the directionChoices array as scratch space, filled by patrolJunction and thinned in place by
 * dropDoorDirections.
 */
#include "game/play/Movement.h"

#include "game/frame/FrameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/ScreenLayout.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/TileMap.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/Viewport.h"
#include "runtime/Missing.h"

namespace gild {

namespace {

constexpr std::int32_t kCell = 65536;

std::int32_t& fieldX(std::int32_t slot) { return (*objectX.get())[slot]; }
std::int32_t& fieldY(std::int32_t slot) { return (*objectY.get())[slot]; }

// The cell of a 16.16 coordinate, flooring.
std::int32_t cellOf(std::int32_t v) { return v >> 16; }

// Strict comparisons mean that boxes which merely touch do not overlap, so an object resting
// against a wall can slide along it.
bool overlaps(const BlockedArea& a, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return a.left < right && a.right > left && a.top < bottom && a.bottom > top;
}

// Fixes the priority when several keys count at once: up, down, right, left.
std::int32_t firstOf(std::int32_t bits) {
    for (std::int32_t d : {kUp, kDown, kRight, kLeft})
        if (bits & d) return d;
    return 0;
}

}  // namespace

std::int32_t directionDx(std::int32_t d) { return d == kRight ? 1 : d == kLeft ? -1 : 0; }
std::int32_t directionDy(std::int32_t d) { return d == kDown ? 1 : d == kUp ? -1 : 0; }

// Class 1 blocks the top third of the cell, class 2 the left two thirds, class 3 the right two
// thirds and class 4 all of it; 21845 and 43690 are a third and two thirds of 65536. When the
// answer is false, out is left as it was.
bool blockedArea(std::int32_t cls, std::int32_t column, std::int32_t row, BlockedArea& out) {
    std::int32_t c = toFixed16(column), r = toFixed16(row);
    switch (cls) {
    case 1: out = {c, r, c + kCell, r + 21845}; return true;
    case 2: out = {c, r, c + 43690, r + kCell}; return true;
    case 3: out = {c + 21845, r, c + kCell, r + kCell}; return true;
    case 4: out = {c, r, c + kCell, r + kCell}; return true;
    default: return false;
    }
}

std::int32_t effectiveClass(std::int32_t word, std::int32_t type) {
    if (cellClass(word) == kClassDoor && type == kTypeWatcher) return kClassSolid;
    return cellCollisionClass(word);
}

// Returns true when something stopped the move or the box left the map. Call it with only one of
// dx and dy set: when both are given, a collision is resolved along x alone. An object other than
// the player stays where it was if its new box would leave the map.
bool moveObject(std::int32_t slot, std::int32_t dx, std::int32_t dy) {
    if (dx == 0 && dy == 0) return false;
    std::int32_t type = objectType(slot);
    if (type == kFreeSlot) return false;
    std::int32_t nx = fieldX(slot) + dx, ny = fieldY(slot) + dy;
    std::int32_t left = nx - kHalfBox, top = ny - kHalfBox, right = nx + kHalfBox, bottom = ny + kHalfBox;
    if (left < 0 || top < 0 || cellOf(right) >= level.mapWidth || cellOf(bottom) >= level.mapHeight) {
        // Only the player may walk off the map.
        if (type == kTypePlayer) {
            fieldX(slot) = nx;
            fieldY(slot) = ny;
        }
        return true;
    }
    bool collided = false;
    bool contact = false;
    for (std::int32_t r = cellOf(top); r <= cellOf(bottom); ++r) {
        for (std::int32_t c = cellOf(left); c <= cellOf(right); ++c) {
            if (!isOnMap(c, r)) continue;
            std::int32_t index = r * level.mapWidth + c;
            BlockedArea area;
            if (!blockedArea(effectiveClass(cellWordAt(index), type), c, r, area)) continue;
            if (!overlaps(area, left, top, right, bottom)) continue;
            // Pick-ups and doors react to the first blocking cell of a move only, so one step
            // cannot trigger two of them.
            bool first = !contact;
            contact = true;
            if (type == kTypePlayer && first) {
                // A zero from pickUpAt lets the player pass through this cell; any other answer
                // ends the walk and the cell blocks like a wall.
                if (pickUpAt(slot, index, cellWordAt(index)) == 0) continue;
                (*objectStates.get())[slot] = 0;
                player.playerSpeed = 0;
            } else if (type == kTypeGuard && first) {
                std::int32_t word = cellWordAt(index);
                if (cellKind(word) == kKindDoor) {
                    (*objectStates.get())[slot] = 3;
                    (*objectStateStarts.get())[slot] = playFrame;
                    (*objectParams.get())[slot] = cellObjectNumber(word);
                }
            }
            // The box is put flush against the blocked edge. Moving right into a solid column 5,
            // whose left edge is 327680, leaves nx at 311296 and the box's right side exactly on
            // that edge.
            if (dx > 0) nx = area.left - kHalfBox;
            else if (dx < 0) nx = area.right + kHalfBox;
            else if (dy <= 0) ny = area.bottom + kHalfBox;
            else ny = area.top - kHalfBox;
            collided = true;
            // Later cells are tested against the box where this one stopped it.
            left = nx - kHalfBox;
            top = ny - kHalfBox;
            right = nx + kHalfBox;
            bottom = ny + kHalfBox;
        }
    }
    fieldX(slot) = nx;
    fieldY(slot) = ny;
    return collided;
}

// Finds the direction that takes a blocked object round a corner, or 0 if there is none. It probes
// four points just under half a cell from the centre and answers with the first open one that lies
// on the side of the attempted move. The order of the table decides ties: moving right with both
// right corners open gives down, since lower-right comes before upper-right. A probe off the map
// ends the search with 0.
std::int32_t cornerSlide(std::int32_t slot, std::int32_t dx, std::int32_t dy) {
    std::int32_t type = objectType(slot);
    if (type == kFreeSlot) return 0;
    std::int32_t x = fieldX(slot), y = fieldY(slot);
    struct Corner {
        std::int32_t sx, sy;
        std::int32_t left, right, up, down;  // answers for dx < 0, dx > 0, dy < 0, dy > 0
    };
    static constexpr Corner kCorners[4] = {
        {-1, 1, 4, 0, 0, 8},   // lower-left
        {1, 1, 0, 4, 0, 2},    // lower-right
        {1, -1, 0, 1, 2, 0},   // upper-right
        {-1, -1, 1, 0, 8, 0},  // upper-left
    };
    for (const Corner& k : kCorners) {
        std::int32_t px = x + k.sx * 0x7FFF, py = y + k.sy * 0x7FFF;
        if (px < 0 || py < 0 || !isOnMap(cellOf(px), cellOf(py))) return 0;
        std::int32_t word = cellAt(cellOf(px), cellOf(py));
        std::int32_t cls = effectiveClass(word, type);
        // An uncollected valuable on the floor gives way while pick-ups are allowed.
        if (cls == kClassSolid && cellKind(word) == kKindFloor && canPickUp()) cls = kClassFree;
        BlockedArea a;
        if (blockedArea(cls, cellOf(px), cellOf(py), a) && px >= a.left && px <= a.right && py >= a.top &&
            py <= a.bottom)
            continue;
        std::int32_t answer = 0;
        if (dx < 0) answer = k.left;
        else if (dx > 0) answer = k.right;
        if (answer == 0) {
            if (dy < 0) answer = k.up;
            else if (dy > 0) answer = k.down;
        }
        if (answer != 0) return answer;
    }
    return 0;
}

bool unstickObject(std::int32_t slot) {
    std::int32_t type = objectType(slot);
    if (type == kFreeSlot) return false;
    std::int32_t x = fieldX(slot), y = fieldY(slot);
    // One unit less than kHalfBox, so an object standing flush against a solid cell is not taken
    // to be inside it.
    std::int32_t left = x - 0x3FFF, top = y - 0x3FFF, right = x + 0x3FFF, bottom = y + 0x3FFF;
    if (left < 0 || top < 0 || cellOf(right) >= level.mapWidth || cellOf(bottom) >= level.mapHeight) return false;
    for (std::int32_t r = cellOf(top); r <= cellOf(bottom); ++r) {
        for (std::int32_t c = cellOf(left); c <= cellOf(right); ++c) {
            if (effectiveClass(cellAt(c, r), type) != kClassSolid) continue;
            static constexpr std::int32_t kNeighbours[3][2] = {{0, -1}, {1, 0}, {0, 1}};
            // The cells above, to the right and below are tried in that order, and the first free
            // one wins. Only the coordinate that differs is moved to the neighbour's centre.
            for (const auto& n : kNeighbours) {
                std::int32_t nc = c + n[0], nr = r + n[1];
                // Off the map counts as not free.
                if (!isOnMap(nc, nr) || effectiveClass(cellAt(nc, nr), type) != kClassFree) continue;
                if (nc != c) fieldX(slot) = toFixed16(nc) + 32768;
                if (nr != r) fieldY(slot) = toFixed16(nr) + 32768;
                return true;
            }
        }
    }
    return false;
}

// The newest key wins while it stays down, and its release falls back to a key still held. With
// right held (2), adding up gives held = 3 and the answer up; letting go of up makes held 2 again
// and the answer right.
std::int32_t keyLatch(std::int32_t held) {
    std::int32_t fresh = held & ~keyLatchState.keyLatchHeld;
    if (fresh != 0) keyLatchState.keyLatchDirection = firstOf(fresh);
    keyLatchState.keyLatchHeld = held;
    if (keyLatchState.keyLatchDirection != 0 && (held & keyLatchState.keyLatchDirection) != 0)
        return keyLatchState.keyLatchDirection;
    keyLatchState.keyLatchDirection = 0;
    keyLatchState.keyLatchHeld = 0;
    if (held == 0) return 0;
    keyLatchState.keyLatchDirection = firstOf(held);
    keyLatchState.keyLatchHeld = held;
    return keyLatchState.keyLatchDirection;
}

std::int32_t pointerQuarter(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // Above or below each diagonal of the width × height box.
    std::int64_t main = static_cast<std::int64_t>(y) * width - static_cast<std::int64_t>(x) * height;
    // The products are 64-bit so that large coordinates cannot overflow. In a 240 × 320 box the
    // point (120, 40) gives -28800 for both diagonals, which is up; a point exactly on a diagonal
    // counts as below it.
    std::int64_t anti = static_cast<std::int64_t>(y) * width - static_cast<std::int64_t>(width - x) * height;
    if (main < 0) return anti < 0 ? kUp : kRight;
    return anti < 0 ? kLeft : kDown;
}

std::int32_t pointerDirection(std::int32_t direction) {
    if (pointerState != 1 && pointerState != 2) return direction;
    if (pointerY >= softKeyStripTop) return direction;
    // An on-screen button under the pointer keeps it: the interface kit marks it as it draws.
    if (softKeyPointerOver) return direction;
    return pointerQuarter(pointerX, pointerY, viewportWidth, viewportHeight);
}

// The low five bits of the mark pick a row of choices, the next two the mode. Mark 46 is code 14
// in mode 1: up or left. A guard facing down drops up as the way back, so left goes into the
// parameter with state 6, and the facing itself is not changed here. Codes 7 to 10 allow even the
// way back.
void patrolJunction(std::int32_t slot, std::int32_t mark) {
    if (mark == 0 || objectType(slot) == kFreeSlot) return;
    std::int32_t code = mark & 31, mode = (mark >> 5) & 3;
    std::int32_t& facing = (*objectFacing.get())[slot];
    std::int32_t f = facing & 15;
    static constexpr std::int32_t kChoices[15][5] = {
        {1, 1},          {1, 2},          {1, 4},          {1, 8},           // 7..10, forced
        {2, 4, 1},       {2, 2, 8},       {2, 1, 2},       {2, 1, 8},        // 11..14
        {2, 4, 2},       {2, 4, 8},       {3, 1, 4, 2},    {3, 1, 4, 8},     // 15..18
        {3, 1, 8, 2},    {3, 4, 8, 2},    {4, 1, 4, 8, 2},                   // 19..21
    };
    std::int32_t count = 0;
    if (code >= 7 && code <= 21) {
        const std::int32_t* row = kChoices[code - 7];
        bool forced = code <= 10;
        std::int32_t back = oppositeDirection(f);
        for (std::int32_t i = 1; i <= row[0]; ++i)
            if (forced || row[i] != back) (*directionChoices.get())[count++] = row[i];
    }
    if (mode == 3) count = dropDoorDirections(count, slot);
    // With nothing left to choose, which includes codes outside 7..21, the guard turns round at
    // once whatever the mode. This also keeps randomMod from being called with zero.
    if (count == 0) {
        facing = (facing & ~15) | (oppositeDirection(f) & 15);
        return;
    }
    std::int32_t choice = (*directionChoices.get())[randomMod(count)];
    if (mode == 1 || (mode == 2 && levelClock > 0)) {
        (*objectStates.get())[slot] = mode == 1 ? 6 : 5;
        (*objectStateStarts.get())[slot] = playFrame;
        (*objectParams.get())[slot] = choice;
        return;
    }
    facing = (facing & ~15) | choice;
}

// Removes the directions that meet a closed door within five cells; the look ahead ends at the map
// edge or at the next marked cell. Returns how many remain at the front of directionChoices,
// possibly zero.
std::int32_t dropDoorDirections(std::int32_t count, std::int32_t slot) {
    std::int32_t column = fieldX(slot) >> 16, row = fieldY(slot) >> 16;
    IntArray& choices = *directionChoices.get();
    std::int32_t i = 0;
    while (i < count) {
        std::int32_t d = choices[i];
        bool shut = false;
        std::int32_t c = column, r = row;
        for (std::int32_t step = 0; step < 5; ++step) {
            c += directionDx(d);
            r += directionDy(d);
            if (!isOnMap(c, r) || cellMarkAt(c, r) != 0) break;
            std::int32_t word = cellAt(c, r);
            if (cellKind(word) == kKindDoor && !isObjectStateSet(cellObjectNumber(word))) {
                shut = true;
                break;
            }
        }
        if (shut) {
            // The last choice takes the removed one's place, so i stays put and that choice is
            // tested next.
            choices[i] = choices[count - 1];
            --count;
        } else {
            ++i;
        }
    }
    return count;
}

}  // namespace gild
