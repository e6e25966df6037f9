/*
 * Plans a guard's walk as a best-first search over cell corners and leaves the route in the
 * guard's path slot. planGuardPath sets the goal and empties the queue, then spreads out from the
 * guard's node: canExpandNode tests a step, enqueuePathNode records its cost and queues it by
 * priority. When the goal is popped, storePlan has traceGuardPath follow falling costs back to the
 * guard. The queue, the cost table and pathSearch are shared between searches, so one plan must
 * finish before the next starts and a trace fits only the search just run.
 */
#include "game/play/PathFinder.h"

#include <algorithm>
#include <cstdlib>

#include "game/frame/GameplayStatics.h"
#include "game/play/ObjectTable.h"
#include "game/play/TileMap.h"

namespace gild {

namespace {

IntArray& queue() { return *pathQueue.get(); }
ShortArray& costs() { return *PathCosts.get(); }

bool nodeInCosts(std::int32_t c, std::int32_t r) {
    return c >= 0 && r >= 0 && c < level.mapWidth && r < level.mapHeight;
}

// Nodes off the map read as the highest cost, so a trace, which moves only to cheaper nodes,
// cannot step onto them.
std::int32_t costAt(std::int32_t c, std::int32_t r) {
    if (!nodeInCosts(c, r)) return kUnvisited;
    return costs()[c + r * level.mapWidth];
}

// Any of the four cells around the node is a wall (or off the map).
bool touchesWall(std::int32_t c, std::int32_t r) {
    return cellKind(cellAt(c - 1, r - 1)) == kKindWall || cellKind(cellAt(c, r - 1)) == kKindWall ||
           cellKind(cellAt(c - 1, r)) == kKindWall || cellKind(cellAt(c, r)) == kKindWall;
}

// A cell a guard may pass between: free or a door (open or shut). Off the map it is not.
bool passCell(std::int32_t c, std::int32_t r) {
    if (!isOnMap(c, r)) return false;
    std::int32_t cls = cellClass(cellAt(c, r));
    return cls == kClassFree || cls == kClassDoor;
}

// The step from (c, r) in direction d (1 up, 2 right, 4 down, 8 left).
bool stepPassable(std::int32_t c, std::int32_t r, std::int32_t d) {
    // Node (c, r) is the top-left corner of cell (c, r), so a step runs along the edge between two
    // cells and needs only one of them passable: up from (3, 5) lies between cells (2, 4) and (3,
    // 4).
    switch (d) {
    case 1: return passCell(c - 1, r - 1) || passCell(c, r - 1);
    case 2: return passCell(c, r - 1) || passCell(c, r);
    case 4: return passCell(c - 1, r) || passCell(c, r);
    case 8: return passCell(c - 1, r - 1) || passCell(c - 1, r);
    default: return passCell(0, 0);
    }
}

std::int32_t dx(std::int32_t d) { return d == 2 ? 1 : d == 8 ? -1 : 0; }
std::int32_t dy(std::int32_t d) { return d == 4 ? 1 : d == 1 ? -1 : 0; }

std::int32_t guardNodeColumn(std::int32_t slot) { return (*objectX.get())[slot] / 65536; }
std::int32_t guardNodeRow(std::int32_t slot) { return (*objectY.get())[slot] / 65536; }

void storePlan(std::int32_t slot, std::int32_t p) {
    std::int32_t& lastSeen = (*guardMemoryCells.get())[p];
    // Only the low half changes. The node comes from pathSearch, so a fallback goal must be stored
    // there before this call.
    lastSeen = (lastSeen & ~0xFFFF) | packNode(pathSearch.goalColumn, pathSearch.goalRow);
    // The trace sets the length from which the first step is taken: a path of 5 nodes starts at
    // step 4, the entry nearest the guard.
    traceGuardPath(slot);
    (*guardPathSteps.get())[p] = (*guardPathLengths.get())[p] - 1;
}

void noPath(std::int32_t p) {
    (*guardPathLengths.get())[p] = 0;
    (*guardPathSteps.get())[p] = -1;
}

}  // namespace

// A free slot or an index out of range gives 0, which callers cannot tell from a real path slot 0.
std::int32_t guardPathSlot(std::int32_t slot) {
    if (objectType(slot) == kFreeSlot) return 0;
    std::int32_t p = (*objectPathSlots.get())[slot];
    return (p >= 0 && p < 16) ? p : 0;
}

bool edgePassable(std::int32_t column, std::int32_t row, std::int32_t nextColumn, std::int32_t nextRow) {
    if (column == nextColumn && row == nextRow) return true;
    std::int32_t d = 0;
    if (nextRow == row && nextColumn == column + 1) d = 2;
    else if (nextRow == row && nextColumn == column - 1) d = 8;
    else if (nextColumn == column && nextRow == row - 1) d = 1;
    else if (nextColumn == column && nextRow == row + 1) d = 4;
    return stepPassable(column, row, d);
}

bool canExpandNode(std::int32_t column, std::int32_t row, std::int32_t direction, std::int32_t cost) {
    std::int32_t nc = column + dx(direction), nr = row + dy(direction);
    // Border nodes are refused because some of their four cells lie off the map: with a width of
    // 20, columns 1 to 19 remain.
    if (nc < 1 || nc > level.mapWidth - 1 || nr < 1 || nr > level.mapHeight - 1) return false;
    // enqueuePathNode adds the same ten, so callers pass the cost without it. The two must agree,
    // or the cost compared here would not be the one stored.
    if (touchesWall(nc, nr)) cost += 10;
    // Demanding a strict gain is what lets the search end: an equally dear route does not reopen a
    // node.
    if (cost >= costAt(nc, nr)) return false;
    return stepPassable(column, row, direction);
}

void enqueuePathNode(std::int32_t column, std::int32_t row, std::int32_t cost) {
    if (!nodeInCosts(column, row)) return;
    if (touchesWall(column, row)) cost += 10;
    // The cap keeps a reached node distinct from kUnvisited and within 16 bits.
    std::int32_t stored = cost >= 32767 ? 32766 : cost;
    costs()[column + row * level.mapWidth] = static_cast<std::int16_t>(stored);
    // Each remaining step counts two, though a step can cost just one, which pulls the search
    // toward the goal but may miss the cheapest route. Cost 5 at (10, 4) with the goal at (12, 7)
    // gives 5 + 2 * 5 = 15.
    std::int32_t priority = (stored + 2 * (std::abs(row - pathSearch.goalRow) + std::abs(column - pathSearch.goalColumn))) & 0xFFFF;
    // Column, row and priority share one word: (10, 4) with priority 15 packs to 0x0A04000F.
    // Column and row have eight bits each.
    std::int32_t entry = static_cast<std::int32_t>(static_cast<std::uint32_t>(column) << 24 |
                                                   static_cast<std::uint32_t>(row & 0xFF) << 16 |
                                                   static_cast<std::uint32_t>(priority));
    std::int32_t& head = pathSearch.queueHead;
    std::int32_t& count = pathSearch.queueCount;
    if (count == 0) {
        queue()[head] = entry;
        count = 1;
        return;
    }
    // The ring stays in priority order, ties in arrival order: the entry goes after the last one
    // not dearer than it, looked for from the back, where a search's new nodes mostly belong.
    std::int32_t* const ring = queue().data;
    std::int32_t i = count;
    while (i > 0 && priority < (ring[(head + i - 1) % kPathQueueSize] & 0xFFFF)) --i;
    if (i == count) {
        if (count < kPathQueueSize) {
            ring[(head + count) % kPathQueueSize] = entry;
            ++count;
        }
        return;
    }
    // Move the tail one place back; with a full ring the last entry falls off.
    std::int32_t last = count < kPathQueueSize ? count : kPathQueueSize - 1;
    // Copying from the back moves each entry before its place is overwritten.
    for (std::int32_t k = last; k > i; --k) ring[(head + k) % kPathQueueSize] = ring[(head + k - 1) % kPathQueueSize];
    ring[(head + i) % kPathQueueSize] = entry;
    if (count < kPathQueueSize) ++count;
}

void traceGuardPath(std::int32_t slot) {
    std::int32_t p = guardPathSlot(slot);
    std::int32_t c = pathSearch.goalColumn, r = pathSearch.goalRow;
    std::int32_t gc = guardNodeColumn(slot), gr = guardNodeRow(slot);
    std::int32_t w = level.mapWidth, h = level.mapHeight;
    for (std::int32_t i = 0; i < kPathNodes; ++i) {
        (*GuardPath.get())[p * kPathNodes + i] = packNode(c, r);
        std::int32_t nc = c, nr = r;
        std::int32_t best = costAt(c, r);
        auto tryStep = [&](std::int32_t tc, std::int32_t tr) {
            std::int32_t cost = costAt(tc, tr);
            // A cheap neighbour may lie across a blocked edge, so the step is tested too. On equal
            // costs the first one tried wins.
            if (cost < best && edgePassable(c, r, tc, tr)) {
                nc = tc;
                nr = tr;
                best = cost;
            }
        };
        if (c >= 1) tryStep(c - 1, r);
        if (r > 0) tryStep(c, r - 1);
        if (c < w - 1) tryStep(c + 1, r);
        if (r < h - 1) tryStep(c, r + 1);
        // The guard's own node ends the trace without being stored. Having no cheaper passable
        // neighbour ends it too, so one node is not recorded over and over.
        if ((nc == gc && nr == gr) || (nc == c && nr == r)) {
            (*guardPathLengths.get())[p] = i + 1;
            return;
        }
        c = nc;
        r = nr;
    }
    (*guardPathLengths.get())[p] = kPathNodes;
}

void planGuardPath(std::int32_t slot, std::int32_t goalColumn, std::int32_t goalRow) {
    std::int32_t p = guardPathSlot(slot);
    std::int32_t w = level.mapWidth, h = level.mapHeight;
    if (goalColumn > w - 1) goalColumn = w - 1;
    if (goalColumn < 0) goalColumn = 0;
    if (goalRow > h - 1) goalRow = h - 1;
    if (goalRow < 0) goalRow = 0;
    pathSearch.queueHead = 0;
    pathSearch.queueCount = 0;
    pathSearch.goalColumn = goalColumn;
    pathSearch.goalRow = goalRow;

    std::int32_t c = guardNodeColumn(slot), r = guardNodeRow(slot);
    // Only the map's own cells are ever read back (costAt), so only they start unvisited.
    std::fill_n(costs().data, std::clamp(w * h, 0, costs().length), static_cast<std::int16_t>(kUnvisited));
    if (objectType(slot) == kFreeSlot || !nodeInCosts(c, r)) {
        noPath(p);
        return;
    }
    // The start is not queued; the first round of the loop expands it directly.
    costs()[c + r * w] = 0;
    bool haveFallback = false;
    std::int32_t fallbackColumn = 0, fallbackRow = 0;
    std::int32_t cost = 0;
    for (;;) {
        for (std::int32_t d : {2, 8, 1, 4})
            if (canExpandNode(c, r, d, cost + 1)) enqueuePathNode(c + dx(d), r + dy(d), cost + 1);
        if (pathSearch.queueCount == 0) break;
        std::int32_t entry = queue()[pathSearch.queueHead];
        pathSearch.queueCount -= 1;
        pathSearch.queueHead = (pathSearch.queueHead + 1) % kPathQueueSize;
        c = static_cast<std::int32_t>(static_cast<std::uint32_t>(entry) >> 24);
        r = entry >> 16 & 0xFF;
        // Remembers the last popped node diagonal to the goal, for goals that cannot be entered.
        // Column 0 is never expanded, so a goal of (0, 5) can still end at (1, 4).
        if (std::abs(c - goalColumn) == 1 && std::abs(r - goalRow) == 1) {
            haveFallback = true;
            fallbackColumn = c;
            fallbackRow = r;
        }
        if (c == goalColumn && r == goalRow) {
            storePlan(slot, p);
            return;
        }
        // The entry's priority includes the distance to the goal, so the cost is read from the
        // table, which also picks up a cheaper route found while the entry waited.
        cost = costAt(c, r);
    }
    if (!haveFallback) {
        noPath(p);
        return;
    }
    // The trace starts from the goal in pathSearch, so the path and the remembered node both end
    // at the fallback.
    pathSearch.goalColumn = fallbackColumn;
    pathSearch.goalRow = fallbackRow;
    storePlan(slot, p);
}

void startChase(std::int32_t slot) {
    if (objectType(slot) == kFreeSlot) return;
    (*objectStates.get())[slot] = 9;
    (*objectStateStarts.get())[slot] = playFrame;
    (*objectParams.get())[slot] = 0;
    std::int32_t pl = level.playerSlot;
    std::int32_t px = objectType(pl) == kTypePlayer ? (*objectX.get())[pl] : 0;
    std::int32_t py = objectType(pl) == kTypePlayer ? (*objectY.get())[pl] : 0;
    // Adding half a tile rounds the player to the nearest node: 3.5 becomes 4, while
    // guardNodeColumn cuts the same position to 3. With no player object the goal is (0, 0).
    planGuardPath(slot, (px + 0x8000) >> 16, (py + 0x8000) >> 16);
    if ((*guardPathSteps.get())[guardPathSlot(slot)] == -1) {
        (*objectStates.get())[slot] = 10;
        (*objectStateStarts.get())[slot] = playFrame;
        (*objectParams.get())[slot] = 0;
    }
}

}  // namespace gild
