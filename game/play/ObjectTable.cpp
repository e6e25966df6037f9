/*
 * Keeps the level's objects in parallel arrays indexed by slot, and a second list, drawOrder, that
 * sorts the live slots by y. drawOrderIndex is the inverse of that list and must change with it.
 * The sorted list serves both the proximity queries, which can stop after one cell, and the
 * painting from back to front. updateObjects runs the actors' rules and restores the order after
 * each move; drawObjects then picks the visible objects, paints them with the cells that stand in
 * front, and removes effects whose time is over. The queries and the visible range both write
 * their answers to queryResults, so an answer lasts only until the next one.
 */
#include "game/play/ObjectTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/frame/GameplayStatics.h"
#include "game/frame/MathRoutines.h"
#include "game/play/ActorRoutines.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "game/ui/Sprites.h"
#include "graphics/Graphics.h"

namespace gild {

namespace {

constexpr std::int32_t kCell = 65536;

std::int32_t& orderAt(std::int32_t i) { return (*drawOrder.get())[i]; }
std::int32_t& orderIndex(std::int32_t slot) { return (*drawOrderIndex.get())[slot]; }
std::int32_t yOf(std::int32_t slot) { return (*objectY.get())[slot]; }
std::int32_t xOf(std::int32_t slot) { return (*objectX.get())[slot]; }

bool validSlot(std::int32_t slot) { return slot >= 0 && slot < kObjectSlots; }

// Both inverse entries are rewritten after the swap; otherwise a later removal or query would
// start at the wrong place.
void swapOrder(std::int32_t i, std::int32_t j) {
    std::swap(orderAt(i), orderAt(j));
    orderIndex(orderAt(i)) = i;
    orderIndex(orderAt(j)) = j;
}

// Milliseconds on the play stopwatch. A type that gives 0 has no running progress and is not
// removed by the timer in drawObjects.
std::int32_t effectDuration(std::int32_t type) {
    switch (type) {
    case kTypeBurst: return 700;
    case kTypeFadingSprite: return 400;
    case kTypeSparkleRing: return 2500;
    default: return 0;
    }
}

std::int32_t stopwatchMs() {
    if (!playStopwatch) return 0;
    playStopwatch->update();
    return playStopwatch->elapsed;
}

}  // namespace

void clearObjectTable() {
    // Every byte 0xFF: each type kFreeSlot, each draw order entry -1.
    std::memset(objectTypes->data, 0xFF, kObjectSlots);
    std::memset(drawOrder->data, 0xFF, sizeof(std::int32_t) * kObjectSlots);
    std::memset(drawOrderIndex->data, 0, sizeof(std::int32_t) * kObjectSlots);
    objectTable.freeSlotHint = 0;
    objectTable.objectCount = 0;
    objectTable.visibleCount = 0;
    objectTable.firstVisible = 0;
    objectTable.guardListCount = 0;
    objectTable.frontCellCount = 0;
    objectTable.chaseFlag = false;
}

// A slot out of range reads as free, so callers can rule out bad and empty slots with one test.
std::int32_t objectType(std::int32_t slot) {
    if (!validSlot(slot)) return kFreeSlot;
    return (*objectTypes.get())[slot];
}

// Half widths in 16.16 cells: two objects meet when their distance is less than the sum of both. A
// guard and a tool meet below 32768 + 25942 = 58710 across and 32768 + 16384 = 49152 down.
std::int32_t objectExtentX(std::int32_t type) {
    if (type == kTypeGuard) return 0x8000;
    if (type == kTypeWatcher) return 0x4000;
    return 25942;
}

std::int32_t objectExtentY(std::int32_t type) {
    if (type == kTypeGuard) return 0x8000;
    if (type == kTypeBonus) return 0x2000;
    return 0x4000;
}

// Returns the new slot, or -1 with nothing changed when the table is full. The search starts at
// freeSlotHint, which relies on no slot below the hint being free; removeObject lowers it to keep
// that true.
std::int32_t spawnObject(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t facing, std::int32_t state,
                         std::int32_t stateStart, std::int32_t parameter) {
    std::int32_t slot = objectTable.freeSlotHint;
    if (slot < 0) slot = 0;
    while (slot < kObjectSlots && (*objectTypes.get())[slot] != kFreeSlot) ++slot;
    if (slot >= kObjectSlots) return -1;
    (*objectTypes.get())[slot] = static_cast<std::int8_t>(type);
    (*objectX.get())[slot] = x;
    (*objectY.get())[slot] = y;
    (*objectFacing.get())[slot] = facing;
    (*objectStates.get())[slot] = state;
    (*objectStateStarts.get())[slot] = stateStart;
    (*objectParams.get())[slot] = parameter;
    (*objectPathSlots.get())[slot] = 0;
    (*objectSpawnTimes.get())[slot] = type >= kTypeBurst && type <= kTypeSparkleRing ? stopwatchMs() : 0;
    objectTable.freeSlotHint = slot + 1;
    std::int32_t at = objectTable.objectCount++;
    orderAt(at) = slot;
    orderIndex(slot) = at;
    // The object was appended at the end of the order, so it has to sink to its place by y before
    // a query or a paint uses the list.
    resortObject(slot);
    return slot;
}

// Removing an empty or invalid slot does nothing. The order list is closed up by one: with five
// objects and position 1 removed, entries 2 to 4 move to 1 to 3, their inverse entries follow, and
// entry 4 becomes -1.
void removeObject(std::int32_t slot) {
    if (!validSlot(slot) || (*objectTypes.get())[slot] == kFreeSlot) return;
    if (slot < objectTable.freeSlotHint) objectTable.freeSlotHint = slot;
    objectTable.objectCount -= 1;
    (*objectTypes.get())[slot] = kFreeSlot;
    for (std::int32_t i = orderIndex(slot); i < objectTable.objectCount; ++i) {
        orderAt(i) = orderAt(i + 1);
        orderIndex(orderAt(i)) = i;
    }
    orderAt(objectTable.objectCount) = -1;
    if (objectTable.firstVisible >= objectTable.objectCount) objectTable.firstVisible = 0;
}

// Moves one object to its place, assuming the others are already in order, so it must be called
// after each change of a y. Objects with equal y are not swapped, which keeps their painting order
// from flickering.
void resortObject(std::int32_t slot) {
    if (!validSlot(slot) || (*objectTypes.get())[slot] == kFreeSlot) return;
    std::int32_t pos = orderIndex(slot);
    std::int32_t y = yOf(slot);
    bool moved = false;
    while (pos > 0 && yOf(orderAt(pos - 1)) > y) {
        swapOrder(pos - 1, pos);
        --pos;
        moved = true;
    }
    if (moved) return;
    while (pos < objectTable.objectCount - 1 && yOf(orderAt(pos + 1)) < y) {
        swapOrder(pos, pos + 1);
        ++pos;
    }
}

std::int32_t findNearObject(std::int32_t slot, std::int32_t typeMask) {
    std::int32_t type = objectType(slot);
    return findCollidingObject(slot, xOf(slot), yOf(slot), typeMask, objectExtentX(type), objectExtentY(type));
}

std::int32_t findNearObjectSized(std::int32_t slot, std::int32_t typeMask, std::int32_t extentX, std::int32_t extentY) {
    return findCollidingObject(slot, xOf(slot), yOf(slot), typeMask, extentX, extentY);
}

// Writes the slots it finds to queryResults and returns their number; typeMask has one bit per
// type. The walk goes outward from the slot's own place in the order, so y should be the slot's
// stored y, as both callers here pass it; dy is then never negative. Larger extents do not widen
// the search beyond one cell, because both loops and the dx test stop there.
std::int32_t findCollidingObject(std::int32_t slot, std::int32_t x, std::int32_t y, std::int32_t typeMask,
                                 std::int32_t extentX, std::int32_t extentY) {
    if (!validSlot(slot) || (*objectTypes.get())[slot] == kFreeSlot) return 0;
    std::int32_t found = 0;
    std::int32_t pos = orderIndex(slot);
    auto consider = [&](std::int32_t other, std::int64_t dy) {
        std::int32_t type = (*objectTypes.get())[other];
        if (type < 0 || (typeMask >> type & 1) == 0) return;
        std::int64_t dx = std::llabs(static_cast<std::int64_t>(xOf(other)) - x);
        if (dx >= kCell) return;
        if (dx < extentX + objectExtentX(type) && dy < extentY + objectExtentY(type)) (*queryResults.get())[found++] = other;
    };
    for (std::int32_t i = pos - 1; i >= 0; --i) {
        std::int32_t other = orderAt(i);
        std::int64_t dy = static_cast<std::int64_t>(y) - yOf(other);
        if (dy >= kCell) break;
        consider(other, dy);
    }
    for (std::int32_t i = pos + 1; i < objectTable.objectCount; ++i) {
        std::int32_t other = orderAt(i);
        std::int64_t dy = static_cast<std::int64_t>(yOf(other)) - y;
        if (dy > kCell - 1) break;
        consider(other, dy);
    }
    return found;
}

bool isObjectIdle(std::int32_t slot) { return validSlot(slot) && (*objectStates.get())[slot] == 0; }

std::int32_t spawnMarkerEffect() {
    std::int32_t p = level.playerSlot;
    if (objectType(p) != kTypePlayer) return -1;
    return spawnObject(kTypeSparkleRing, xOf(p), yOf(p), 0, 0, 0, 0);
}

void updateBonus(std::int32_t slot) {
    std::int32_t p = level.playerSlot;
    if (objectType(p) != kTypePlayer || !validSlot(slot)) return;
    // Whole cells, truncated towards zero.
    std::int32_t dx = (xOf(p) - xOf(slot)) / kCell;
    std::int32_t dy = (yOf(p) - yOf(slot)) / kCell;
    if (std::abs(dx) < 10 && std::abs(dy) < 10) showHint(2);
}

// Goes by slot number and not by draw order, because resorting moves entries of the order list
// while the loop runs. Effects are skipped: their life depends on the stopwatch and ends in
// drawObjects.
void updateObjects() {
    objectTable.guardListCount = 0;
    objectTable.chaseFlag = false;
    std::int32_t visited = 0;
    for (std::int32_t slot = 0; slot < kObjectSlots && visited < objectTable.objectCount; ++slot) {
        std::int32_t type = (*objectTypes.get())[slot];
        if (type == kFreeSlot) continue;
        ++visited;
        if (type >= kTypeBurst) continue;
        std::int32_t y = yOf(slot);
        switch (type) {
        case kTypePlayer: updatePlayer(slot); break;
        case kTypeGuard:
            // The list holds 16 guards at most; a guard beyond that is still updated but does not
            // appear in it.
            if (objectTable.guardListCount < 16) (*guardSlots.get())[objectTable.guardListCount++] = slot;
            updateGuard(slot);
            break;
        case kTypeWatcher: updateWatcher(slot); break;
        case kTypeBonus:
            if (!isHintShown(2)) updateBonus(slot);
            break;
        case kTypeTool: updateToolActor(slot); break;
        case kTypeGuide: updateTutorialGuide(slot); break;
        default: break;
        }
        // The type is read again because an update may have removed its own object.
        if ((*objectTypes.get())[slot] != kFreeSlot && yOf(slot) != y) resortObject(slot);
    }
}

// Collects the objects near the view in y order. The search starts from the place found last time,
// clamped because removals may have shortened the list, and usually has little way to go. A lamp
// is kept up to two cells beyond the sides of the view, other objects half a cell.
void visibleObjectRange() {
    std::int32_t count = objectTable.objectCount;
    objectTable.visibleCount = 0;
    if (count <= 0) return;
    std::int64_t h = pixelsToFixed(playView.height);
    std::int64_t w = pixelsToFixed(playView.width);
    std::int64_t camX = playView.cameraX, camY = playView.cameraY;
    std::int64_t line = camY - (h + 4 * kCell) / 2;

    std::int32_t pos = std::clamp(objectTable.firstVisible, 0, count - 1);
    if (pos > 0 && yOf(orderAt(pos - 1)) > line) {
        while (pos > 0 && yOf(orderAt(pos - 1)) > line) --pos;
    } else {
        while (pos < count - 1 && yOf(orderAt(pos + 1)) < line) ++pos;
    }
    objectTable.firstVisible = pos;

    for (std::int32_t i = pos; i < count; ++i) {
        std::int32_t slot = orderAt(i);
        std::int64_t dy = std::llabs(yOf(slot) - camY);
        if (dy > camY + h / 2 + 4 * kCell) break;
        std::int64_t e = (*objectTypes.get())[slot] == kTypeLamp ? 4 * kCell : kCell;
        if (dy < h + 2 * kCell && std::llabs(xOf(slot) - camX) < (w + e) / 2)
            (*queryResults.get())[objectTable.visibleCount++] = slot;
    }
}

void paintObject(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py) {
    switch ((*objectTypes.get())[slot]) {
    case kTypePlayer: paintPlayer(g, slot, px, py); break;
    case kTypeGuard: paintGuard(g, slot, px, py); break;
    case kTypeWatcher: paintWatcher(g, slot, px, py); break;
    case kTypeBonus: paintBonus(g, slot, px, py); break;
    case kTypeTool:
        // With tool 0 selected, a tool object in state 1 is not painted.
        if (play.selectedTool == 0 && (*objectStates.get())[slot] == 1) break;
        paintToolActor(g, slot, px, py, play.selectedTool);
        break;
    // A coin's state start field is passed as the picture argument, so it must not be treated as a
    // time.
    case kTypeCoin: drawSprite(g, 43, px, py + 6, (*objectStateStarts.get())[slot]); break;
    case kTypeGuide: paintTutorialGuide(g, slot, px, py); break;
    case kTypeExit: paintExit(g, slot, px, py); break;
    case kTypeLamp: paintType10Actor(g, slot, px, py); break;
    default: break;
    }
}

void drawFrontCells(Ref<Graphics> g) {
    std::int32_t count = objectTable.frontCellCount;
    // The queue is emptied before the check for a null g, so cells never carry over into a later
    // call.
    objectTable.frontCellCount = 0;
    if (!g || count == 0) return;
    std::int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
    for (std::int32_t i = count - 1; i >= 0; --i) {
        std::int32_t index = objectTable.frontCells[i];
        std::int32_t column = index % level.mapWidth, row = index / level.mapWidth;
        std::int32_t x = column * 48 - playView.viewOriginX, y = row * 48 - playView.viewOriginY;
        // Each picture may reach one cell above its own, hence a clip 96 pixels high. The caller's
        // clip is put back at the end.
        g->setClip(x, y - 48, 48, 96);
        drawCell(g, cellWordAt(index), column, row, x, y);
    }
    g->setClip(cx, cy, cw, ch);
}

void drawObjects(Ref<Graphics> g) {
    visibleObjectRange();
    // Painters may run proximity queries, which reuse queryResults.
    std::int32_t visible[kObjectSlots];
    std::int32_t n = objectTable.visibleCount;
    for (std::int32_t i = 0; i < n; ++i) visible[i] = (*queryResults.get())[i];
    objectTable.frontCellCount = 0;
    std::int32_t now = stopwatchMs();
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t slot = visible[i];
        std::int32_t type = (*objectTypes.get())[slot];
        if (type == kFreeSlot) continue;
        std::int32_t x = xOf(slot), y = yOf(slot);
        // The -1 puts an object exactly on a row boundary into the row above: y = 196608 gives row
        // 2, so blocking cells of row 3 are drawn over it. The player's extra 2731 moves it to row
        // 3 there.
        std::int32_t row = (y + (type == kTypePlayer ? 2731 : 0) - 1) >> 16;
        if (row < 0) row = 0;
        // Cells queued for the previous object are drawn now, before this one, so that an object
        // further down covers them.
        if (row > 0) drawFrontCells(g);
        if (row < level.mapHeight - 1) {
            // Half a cell and one unit to each side: an object in the middle of column 2 queues
            // columns 1 to 3.
            std::int32_t first = std::max(x - 32769, 0) >> 16;
            std::int32_t last = static_cast<std::int32_t>((static_cast<std::int64_t>(x) + 32769) >> 16);
            for (std::int32_t c = first; c <= last; ++c) {
                if (!isOnMap(c, row + 1) || !cellBlocking(cellAt(c, row + 1))) continue;
                std::int32_t index = (row + 1) * level.mapWidth + c;
                bool queued = false;
                for (std::int32_t k = 0; k < objectTable.frontCellCount; ++k) queued |= objectTable.frontCells[k] == index;
                if (!queued && objectTable.frontCellCount < 64) objectTable.frontCells[objectTable.frontCellCount++] = index;
            }
        }
        std::int32_t px = fixedToPixels(x) - playView.viewOriginX;
        std::int32_t py = fixedToPixels(y) - playView.viewOriginY;
        if (type < kTypeBurst) {
            if (g) paintObject(g, slot, px, py);
            continue;
        }
        std::int32_t duration = effectDuration(type);
        std::int32_t p = 0;
        if (duration > 0) {
            // Progress runs from 0 to 1024, so a burst of 700 ms is at 512 after 350 ms. The cap
            // makes the test for removal below exact.
            std::int64_t progress = ((static_cast<std::int64_t>(now) - (*objectSpawnTimes.get())[slot]) << 10) / duration;
            p = static_cast<std::int32_t>(std::min<std::int64_t>(progress, 1024));
        }
        // Depends only on the position, so an effect that stays put keeps the same pattern from
        // frame to frame.
        std::int32_t seed = static_cast<std::int32_t>((static_cast<std::uint32_t>(x) + 2u * static_cast<std::uint32_t>(y)) * 4u + 212570u);
        if (g) drawEffect(g, slot, px, py, p, seed);
        if (p == 1024) removeObject(slot);
    }
    drawFrontCells(g);
}

std::int32_t effectStep(std::int32_t s) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(s) + 138805u) ^ 0x36728AE2u);
}

// The shift and mask leave 27 bits, so the result is never negative and can be used with %
// directly.
std::int32_t effectHash(std::int32_t s) {
    std::uint32_t v = static_cast<std::uint32_t>(s) * 0x247C46CBu + 11u;
    return static_cast<std::int32_t>(v) >> 4 & 0x7FFFFFF;
}

// The object's fields are packed differently for a burst: facing holds the height in its upper 16
// bits and the width in the lower, state is a vertical offset, and stateStart holds the size
// reduction above and 32 times the number of pieces below.
void drawBurst(Ref<Graphics> g, std::int32_t px, std::int32_t py, std::int32_t facing, std::int32_t state,
               std::int32_t stateStart, std::int32_t p, std::int32_t seed, std::int32_t parameter) {
    std::int32_t a = facing >> 16, b = facing & 0xFFFF;
    std::int32_t n = (stateStart & 0xFFFF) >> 5;
    std::int32_t k = stateStart >> 16;
    std::int32_t baseX = px - b / 2, baseY = py - a / 2 + state;
    std::int32_t s = seed;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t dx, dy, size;
        if (i == 0) {
            dx = b / 2;
            dy = a / 2;
            size = 7 - k;
        } else {
            s = effectStep(s);
            std::int32_t h1 = effectHash(s);
            s = effectStep(s);
            std::int32_t h2 = effectHash(s);
            dx = b > 0 ? h1 % b : 0;
            dy = a > 0 ? h2 % a : 0;
            size = 3 - k - (2 * i / n);
        }
        // Pieces start one after another: with n = 4 at progress 0, 128, 256 and 384, each lasting
        // 511 steps, so the last is gone by 896. The random numbers are drawn before this test,
        // which keeps each piece in its place while others come and go.
        std::int32_t local = p - (i * 512 / n);
        if (local < 1 || local > 511) continue;
        drawSprite(g, 30 + parameter, baseX + dx, baseY + dy, mulSin(local / 2, size));
    }
}

void drawEffect(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py, std::int32_t p, std::int32_t seed) {
    std::int32_t type = (*objectTypes.get())[slot];
    if (type == kTypeBurst) {
        drawBurst(g, px, py, (*objectFacing.get())[slot], (*objectStates.get())[slot], (*objectStateStarts.get())[slot], p, seed,
                  (*objectParams.get())[slot]);
    } else if (type == kTypeFadingSprite) {
        if (p <= 0) return;
        // Fading is done by stacking fewer copies: four just after the start, two at p = 512 and
        // none at 1024.
        std::int32_t layers = (5120 - 5 * p) >> 10;
        for (std::int32_t i = 0; i < layers; ++i) drawSprite(g, 83, px, py + 2, (*objectFacing.get())[slot]);
    } else if (type == kTypeSparkleRing) {
        drawSparkleRing(g, px, py, p);
    }
}

void drawSparkleRing(Ref<Graphics> g, std::int32_t px, std::int32_t py, std::int32_t p) {
    std::int32_t radiusMax = std::max(playView.width, playView.height);
    std::int32_t s = px + py + 9706;
    for (std::int32_t n = 16; n >= 0; --n) {
        s = effectStep(s);
        // Each of the 17 sparks gets a head start of 0 to 127 and moves outward as p grows.
        // Nothing is drawn once p passes 511, about half way through the effect's 2500 ms.
        std::int32_t grow = static_cast<std::int32_t>((11u - static_cast<std::uint32_t>(s) * 53u) & 127u) + p;
        s = effectStep(s);
        if (grow < 1 || grow > 511) continue;
        std::int32_t angle = effectHash(s);
        std::int32_t radius = grow * radiusMax >> 9;
        drawSprite(g, 32, px + mulSin(angle, radius), py + mulSin(angle + 128, radius), grow + n);
    }
}

}  // namespace gild
