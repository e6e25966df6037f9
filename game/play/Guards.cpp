/*
 * Moves the guards, the watchers and the tutorial guide, one object slot per call, in coordinates
 * of 65536 to a cell. Guards and watchers keep a state, its start frame and a parameter in the
 * object table. A guard also has a path slot holding its last sighting, alert memory, home node
 * and planned route. Sight or noise takes a guard from patrol through alert to chase, then search,
 * return and patrol again. Watchers don't chase: they set a noise deadline that guards within
 * reach treat as a sighting. The guide instead follows a timetable tied to the tutorial state.
 */
#include "game/play/Guards.h"

#include <cstdlib>

#include "game/frame/CampaignProgress.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/MathRoutines.h"
#include "game/play/ActorRoutines.h"
#include "game/play/Movement.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PathFinder.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"

namespace gild {

namespace {

constexpr std::int32_t kGoalMetSpeed = 9175;
// Each sighting refills the alert memory to this count, and the chase uses it up one per tick.
constexpr std::int32_t kAlertTicks = 16;
constexpr std::int32_t kNoiseReach = 0xC0000;  // twelve cells
constexpr std::int32_t kWatcherReach = 0x20000;
// About 0.15 of a cell per tick.
constexpr std::int32_t kStride = 9830;
constexpr std::int32_t kDoorSound = 12;
constexpr std::int32_t kAlarmSound = 8;

std::int32_t& alertMemory(std::int32_t p) { return (*guardAlertMemory.get())[p]; }
// Packed as row in bits 0-7, column in bits 8-15 and the player's facing from bit 16. The low 16
// bits have the layout of a path node, so the two can be compared directly.
std::int32_t& lastSeen(std::int32_t p) { return (*guardMemoryCells.get())[p]; }
// Packed differently from lastSeen: row in bits 0-7 but column in bits 16-23.
std::int32_t& homeNode(std::int32_t p) { return (*guardWaypoints.get())[p]; }
std::int8_t& guardMoving(std::int32_t p) { return (*guardMarks.get())[p]; }
std::int32_t& pathIndex(std::int32_t p) { return (*guardPathSteps.get())[p]; }
// All routes share one flat array, kPathNodes entries to a guard. An index outside the route reads
// as 0 instead of running into a neighbour's entries; p itself is not checked.
std::int32_t pathNode(std::int32_t p, std::int32_t i) {
    return i >= 0 && i < kPathNodes ? (*GuardPath.get())[p * kPathNodes + i] : 0;
}

std::int64_t abs64(std::int64_t v) { return v < 0 ? -v : v; }

// Turning and route decisions wait until both coordinates have no fraction at all, which is why
// the walking code has to snap.
bool isWhole(std::int32_t v) { return (v & 0xFFFF) == 0; }
bool atNode(std::int32_t slot) { return isWhole(objX(slot)) && isWhole(objY(slot)); }

bool freezeActive() { return play.selectedTool == kToolFreeze && isToolActive(); }

// Door noise is heard only near the view.
bool nearView(std::int32_t slot) {
    // Times 3, shifted by 12, makes one cell 48 units (65536 * 3 / 4096), so the margin of 96 is
    // two cells beyond the view's edge.
    const std::int64_t ax = (abs64(static_cast<std::int64_t>(objX(slot)) - playView.cameraX) * 3) >> 12;
    const std::int64_t ay = (abs64(static_cast<std::int64_t>(objY(slot)) - playView.cameraY) * 3) >> 12;
    return ax < playView.width / 2 + 96 && ay < playView.height / 2 + 96;
}

void doorSoundNear(std::int32_t slot) {
    if (nearView(slot)) soundEffect(kDoorSound);
}

std::int32_t playerSlot() { return level.playerSlot; }

// Takes 64-bit coordinates because callers probe several steps ahead or behind, which may leave
// the map. Negative or too large positions give 0, which callers treat as no cell.
std::int32_t cellWordUnder(std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x > 0x7FFFFFFF || y > 0x7FFFFFFF) return 0;
    return cellAt(static_cast<std::int32_t>(x >> 16), static_cast<std::int32_t>(y >> 16));
}

// Snaps each coordinate to the whole cell line when it lies within a step of it.
void snapToNode(std::int32_t slot, std::int32_t s) {
    for (std::int32_t* v : {&objX(slot), &objY(slot)}) {
        // Turns the fraction into a signed distance to the nearest line: 0x2FF00 has fraction
        // 0xFF00, becomes -0x100, and snaps up to 0x30000.
        std::int32_t f = *v & 0xFFFF;
        if (f > 0x8000) f -= 0x10000;
        // The comparison must stay strict. A guard that has just left a node by one full step is
        // exactly s away, and would otherwise be pulled back for ever.
        if (std::abs(f) < s) *v -= f;
    }
}

void recordSighting(std::int32_t p) {
    const std::int32_t ps = playerSlot();
    // Adding half a cell rounds to the nearest cell, so a player between two cells is recorded in
    // the one mostly occupied.
    const std::int32_t column = (objX(ps) + 0x8000) >> 16;
    const std::int32_t row = (objY(ps) + 0x8000) >> 16;
    lastSeen(p) = (row & 0xFF) | (column & 0xFF) << 8 | facingOf(ps) << 16;
}

// Expects the guard to be exactly on a node. Only a positive mark triggers the junction and
// becomes the home node, so a later return leads to the last marked cell passed.
void patrolAtNode(std::int32_t slot, std::int32_t p) {
    const std::int32_t column = objX(slot) >> 16;
    const std::int32_t row = objY(slot) >> 16;
    const std::int32_t mark = cellMarkAt(column, row);
    if (mark > 0) {
        patrolJunction(slot, mark);
        homeNode(p) = (row & 0xFF) | (column & 0xFF) << 16;
    }
}

// Resolves contact after a move. x0 and y0 are the position before that move, and vx and vy the
// step just tried.
void meetGuards(std::int32_t slot, std::int32_t x0, std::int32_t y0, std::int32_t vx, std::int32_t vy) {
    const std::int32_t found = findNearObjectSized(slot, 6, 0x10000, 0x10000);
    if (found == 0) return;
    // The result buffer is shared, so the hits are copied before anything else can run a query.
    std::int32_t slots[kObjectSlots];
    for (std::int32_t i = 0; i < found; ++i) slots[i] = (*queryResults.get())[i];
    // Backs off to one step behind the starting point, not just to it, to leave a gap between the
    // two objects.
    objX(slot) = x0 - vx;
    objY(slot) = y0 - vy;
    for (std::int32_t i = found - 1; i >= 0; --i) {
        const std::int32_t other = slots[i];
        if (objectType(other) == kTypeGuard) {
            std::int32_t toOther;
            if (objY(other) < objY(slot)) {
                toOther = kUp;
            } else if (objY(other) > objY(slot)) {
                toOther = kDown;
            } else {
                toOther = objX(other) < objX(slot) ? kLeft : kRight;
            }
            const std::int32_t otherState = objState(other);
            // A guard with its back to this one, or busy with anything but patrolling or looking
            // around, can't be drawn into a talk; this guard simply turns round.
            if (facingOf(other) == toOther || (otherState != kGuardPatrol && otherState != kGuardLookAround)) {
                setFacing(slot, oppositeDirection(facingOf(slot)));
                return;
            }
            // The parameter is the facing to take when the talk ends. A guard that was looking
            // around already held such a facing and keeps it; a patrolling one will go back the
            // way it came.
            const std::int32_t otherParam =
                otherState == kGuardLookAround ? objParam(other) : oppositeDirection(facingOf(other));
            setObjectStateFields(other, kGuardTalkMet, playFrame, otherParam);
            // The low half holds the facing for afterwards, the high half a random number that
            // updateGuard masks off. Both parameters must be computed before the setFacing calls
            // below turn the guards to each other.
            setObjectStateFields(slot, kGuardTalkBumped, playFrame,
                                 oppositeDirection(facingOf(slot)) | randomMod(4) << 16);
            setFacing(slot, toOther);
            setFacing(other, oppositeDirection(toOther));
        } else if (objectType(other) == kTypeWatcher && objState(slot) == kGuardPatrol) {
            // Stores the facing from before the turn, since updateGuard later sends the guard off
            // opposite to it.
            setObjectStateFields(slot, kGuardTurnedDisguised, playFrame, facingOf(slot));
            const std::int32_t dx = objX(slot) - objX(other);
            const std::int32_t dy = objY(slot) - objY(other);
            std::int32_t toGuard;
            // Compares the gaps left after subtracting both extents. The axis with the larger gap
            // is the one that separates the two, so they face each other along it.
            if (std::abs(dy) - (objectExtentY(kTypeGuard) + objectExtentY(kTypeWatcher)) <
                std::abs(dx) - (objectExtentX(kTypeGuard) + objectExtentX(kTypeWatcher))) {
                toGuard = objX(other) < objX(slot) ? kRight : kLeft;
            } else {
                toGuard = objY(other) < objY(slot) ? kDown : kUp;
            }
            setFacing(other, toGuard);
            setFacing(slot, oppositeDirection(toGuard));
            // The guard now faces the watcher, so this pushes the watcher a tenth of a cell away
            // from it.
            objX(other) += directionDx(facingOf(slot)) * 6553;
            objY(other) += directionDy(facingOf(slot)) * 6553;
            setObjectStateFields(other, 0, playFrame, 0);
        }
    }
}

// One patrol step: notice a door just passed, move, settle contacts, snap, then act on the cell's
// mark. Snapping has to precede atNode, which accepts only whole coordinates.
void patrolWalk(std::int32_t slot, std::int32_t p) {
    const std::int32_t state = objState(slot);
    std::int32_t s = isGoalMet() ? kGoalMetSpeed : slowTimeScale(kGuardWalkSpeed);
    if (state == kGuardRushUp) s = kGuardRushSpeed;
    const std::int32_t f = facingOf(slot);
    const std::int32_t vx = directionDx(f) * s;
    const std::int32_t vy = directionDy(f) * s;
    const std::int64_t x = objX(slot);
    const std::int64_t y = objY(slot);
    const std::int32_t behind3 = cellWordUnder(x - 3 * vx, y - 3 * vy);
    const std::int32_t behind2 = cellWordUnder(x - 2 * vx, y - 2 * vy);
    // True when the door's edge lies between two and three steps behind, so the guard has just
    // cleared it. The move below still takes place, leaving the edge farther back when the walk
    // resumes, so the same door isn't closed twice.
    if (behind3 != 0 && cellKind(behind3) == kKindDoor && (behind2 == 0 || cellKind(behind2) != kKindDoor)) {
        setObjectStateFields(slot, kGuardCloseDoor, playFrame, cellObjectNumber(behind3));
    }
    const std::int32_t x0 = objX(slot);
    const std::int32_t y0 = objY(slot);
    moveObject(slot, vx, vy);
    meetGuards(slot, x0, y0, vx, vy);
    snapToNode(slot, s);
    if (atNode(slot) && objState(slot) != kGuardRushUp) patrolAtNode(slot, p);
}

void turn(std::int32_t slot, std::int32_t facing) { setFacing(slot, facing); }

}  // namespace

// Challenge runs keep their own flag, so the one for the other mode is not consulted there.
bool isPlayerCaught() { return level.run.challengeMode ? challengeCaughtFlag != 0 : caughtFlag != 0; }

bool hasPlayerEscaped() { return (escapedFlag != 0); }

std::int32_t turnClockwise(std::int32_t f) {
    switch (f) {
        case kUp: return kRight;
        case kRight: return kDown;
        case kDown: return kLeft;
        default: return kUp;
    }
}

// Of the four draws, one turns clockwise, one anticlockwise and two keep the facing.
std::int32_t randomTurn(std::int32_t f) {
    const std::int32_t r = randomMod(4);
    if (r == 0) return turnClockwise(f);
    if (r == 1) {
        switch (f) {
            case kUp: return kLeft;
            case kRight: return kUp;
            case kDown: return kRight;
            default: return kDown;
        }
    }
    return f;
}

// No cell counts as opaque. Kinds other than wall and floor, doors among them, block until their
// object's state is set, except that floor items block only for two subtypes.
bool blocksSight(std::int32_t w) {
    if (w == 0) return true;
    switch (cellKind(w)) {
        case kKindWall: return true;
        case kKindFloor: return false;
        case kKindFloorItem: return cellSubType(w) == 24 || cellSubType(w) == 25;
        default: return !isObjectStateSet(cellObjectNumber(w));
    }
}

// Walks at most four cells, moving on both axes at once while both differ: (2,2) to (5,3) goes
// through (3,3) and (4,3). Neither the first nor the last cell is tested for being open.
bool clearPathWithin4(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    std::int32_t c = x0 >> 16;
    std::int32_t r = y0 >> 16;
    const std::int32_t tc = x1 >> 16;
    const std::int32_t tr = y1 >> 16;
    for (std::int32_t step = 0; step <= 4; ++step) {
        if (c == tc && r == tr) return true;
        if (step > 0) {
            const std::int32_t w = cellAt(c, r);
            const std::int32_t kind = cellKind(w);
            const bool open = w != 0 && (kind == kKindFloor || kind == kKindFloorItem ||
                                         (kind == kKindDoor && isObjectStateSet(cellObjectNumber(w))));
            if (!open) return false;
        }
        if (step == 4) break;
        c += (tc > c) - (tc < c);
        r += (tr > r) - (tr < r);
    }
    return false;
}

// Not a pure test: success refills the alert memory and ends look mode, so call it only for a
// guard that is really acting. A caught, escaped, disguised or hidden player is never noticed, not
// even by noise.
bool guardSeesPlayer(std::int32_t slot) {
    const std::int32_t ps = playerSlot();
    if (play.guardsIgnorePlayer || hasPlayerEscaped() || isPlayerCaught() || isDisguised() || isHidden()) return false;
    if (objectType(ps) != kTypePlayer) return false;
    const std::int32_t p = guardPathSlot(slot);
    const std::int64_t dx = static_cast<std::int64_t>(objX(slot)) - objX(ps);
    const std::int64_t dy = static_cast<std::int64_t>(objY(slot)) - objY(ps);
    // Noise works in every direction and through walls. It reaches less than twelve cells on each
    // axis separately, and does not set seenThisTick.
    if (playFrame < play.noiseDeadline && abs64(dx) < kNoiseReach && abs64(dy) < kNoiseReach) {
        alertMemory(p) = kAlertTicks;
        if (play.lookMode) stopToolUse();
        return true;
    }
    const std::int32_t state = objState(slot);
    // Range in cells: the longer one applies once the goal is met or while the guard is looking
    // around, chasing or searching.
    const std::int64_t range =
        isGoalMet() || state == kGuardLookAround || state == kGuardChase || state == kGuardSearch ? 14 : 6;
    // Normally the player must be within 45 degrees of the facing; a chasing guard sees everything
    // on its front side. dx and dy are guard minus player, so a player above gives a positive dy.
    const bool halfPlane = state == kGuardChase;
    const std::int64_t adx = abs64(dx);
    const std::int64_t ady = abs64(dy);
    switch (facingOf(slot)) {
        case kUp:
            if (dy < 0 || (!halfPlane && adx > dy)) return false;
            break;
        case kRight:
            if (dx > 0 || (!halfPlane && adx < ady)) return false;
            break;
        case kDown:
            if (dy > 0 || (!halfPlane && adx > ady)) return false;
            break;
        case kLeft:
            if (dx < 0 || (!halfPlane && dx < ady)) return false;
            break;
        default: break;
    }
    // Whole cells truncated toward zero times the offset; 64 bits so wide maps cannot wrap.
    if ((dx / 65536) * dx + (dy / 65536) * dy > range * range * 65536) return false;
    const std::int64_t gx = objX(slot);
    const std::int64_t gy = objY(slot);
    // Samples the line in sixteenths, starting at the player's position and ending one sixteenth
    // short of the guard's.
    std::int64_t tx = 16 * dx;
    std::int64_t ty = 16 * dy;
    std::int64_t lastColumn = -1;
    std::int64_t lastRow = -1;
    for (std::int32_t k = 0; k < 16; ++k) {
        const std::int64_t sx = gx - tx / 16;
        const std::int64_t sy = gy - ty / 16;
        const std::int64_t column = sx >> 16;
        const std::int64_t row = sy >> 16;
        // Neighbouring samples often share a cell, which needs testing only once.
        if (k == 0 || column != lastColumn || row != lastRow) {
            if (blocksSight(cellWordUnder(sx, sy))) return false;
        }
        lastColumn = column;
        lastRow = row;
        tx -= dx;
        ty -= dy;
    }
    play.seenThisTick = true;
    alertMemory(p) = kAlertTicks;
    if (play.lookMode) stopToolUse();
    return true;
}

// Advances one tick along the route, at speed s. Between nodes the guard keeps its facing and
// deals with doors; on a node it may replan, finish or choose the next direction.
void followGuardPath(std::int32_t slot, std::int32_t s) {
    const std::int32_t p = guardPathSlot(slot);
    // Wait behind a guard of a lower slot that is on the hunt too.
    for (std::int32_t other = 0; other < slot; ++other) {
        if (objectType(other) != kTypeGuard) continue;
        const std::int32_t st = objState(other);
        // Relies on the hunting states being numbered without a gap from alerted to return. As
        // only lower slots are considered, two guards can't wait for each other.
        if (st < kGuardAlerted || st > kGuardReturn) continue;
        if (abs64(static_cast<std::int64_t>(objX(other)) - objX(slot)) < 65536 &&
            abs64(static_cast<std::int64_t>(objY(other)) - objY(slot)) < 65536) {
            guardMoving(p) = 0;
            return;
        }
    }
    const std::int32_t state = objState(slot);
    if (!atNode(slot)) {
        const std::int32_t f = facingOf(slot);
        const std::int32_t vx = directionDx(f) * s;
        const std::int32_t vy = directionDy(f) * s;
        const std::int64_t x = objX(slot);
        const std::int64_t y = objY(slot);
        const std::int32_t ahead = cellWordUnder(x + 3 * vx, y + 3 * vy);
        // A returning guard stops to open the door through a state of its own; a guard in any
        // other state opens it at once and runs on.
        if (ahead != 0 && cellKind(ahead) == kKindDoor && !isObjectStateSet(cellObjectNumber(ahead))) {
            if (state == kGuardReturn) {
                setObjectStateFields(slot, kGuardReturnOpenDoor, playFrame, cellObjectNumber(ahead));
                return;
            }
            setObjectState(cellObjectNumber(ahead));
        }
        if (state == kGuardReturn) {
            const std::int32_t behind3 = cellWordUnder(x - 3 * vx, y - 3 * vy);
            const std::int32_t behind2 = cellWordUnder(x - 2 * vx, y - 2 * vy);
            // As on patrol, the door is closed once just cleared, but only if it is still open.
            if (behind3 != 0 && cellKind(behind3) == kKindDoor && (behind2 == 0 || cellKind(behind2) != kKindDoor) &&
                isObjectStateSet(cellObjectNumber(behind3))) {
                setObjectStateFields(slot, kGuardReturnCloseDoor, playFrame, cellObjectNumber(behind3));
                return;
            }
        }
        moveObject(slot, vx, vy);
        snapToNode(slot, s);
        return;
    }
    const std::int32_t column = objX(slot) >> 16;
    const std::int32_t row = objY(slot) >> 16;
    // Routes are walked from the highest index down, so entry 0 is the destination. If the latest
    // sighting is in another cell, the route is stale and is planned anew.
    if (state == kGuardChase && (lastSeen(p) & 0xFFFF) != pathNode(p, 0)) {
        planGuardPath(slot, (lastSeen(p) >> 8) & 0xFF, lastSeen(p) & 0xFF);
    }
    // The route is used up: a returning guard resumes its patrol from this node, while a chasing
    // one starts to search.
    if (pathIndex(p) < 0) {
        if (state == kGuardReturn) {
            setObjectStateFields(slot, kGuardIdle, playFrame, 0);
            patrolAtNode(slot, p);
        } else {
            setObjectStateFields(slot, kGuardSearch, playFrame, 0);
        }
        return;
    }
    const std::int32_t node = pathNode(p, pathIndex(p));
    const std::int32_t nc = (node >> 8) & 0xFF;
    const std::int32_t nr = node & 0xFF;
    // The index drops on setting out for a neighbouring node, not on arrival. At column 4, row 7
    // with node 0x0507 the guard steps right, and by the next whole cell the following node is
    // due.
    if (std::abs(column - nc) < 2 && std::abs(row - nr) < 2) --pathIndex(p);
    std::int32_t step = 0;
    if (nc < column) {
        step = kLeft;
    } else if (nc > column) {
        step = kRight;
    } else if (nr > row) {
        step = kDown;
    } else if (nr < row) {
        step = kUp;
    }
    if (step == kRight && isTrainingLevel() && !level.run.challengeMode) step = kUp;
    // The node was the guard's own cell; the index has already dropped, so the next tick takes the
    // next node.
    if (step == 0) return;
    setFacing(slot, step);
    moveObject(slot, directionDx(step) * s, directionDy(step) * s);
}

// Cases that break go on to the sight test at the end; those that return skip it for this tick.
void updateGuard(std::int32_t slot) {
    const std::int32_t p = guardPathSlot(slot);
    if (freezeActive()) {
        // Moving the start along with the frame counter holds the elapsed time still, so the exact
        // tick matches below aren't missed. Alert memory still runs out meanwhile.
        ++objStateStart(slot);
        if (alertMemory(p) > 0) --alertMemory(p);
        return;
    }
    const bool caught = isPlayerCaught();
    // Overrides any state on every tick, and the idle case then returns, so guards stand still
    // once the player is caught.
    if (caught) objState(slot) = kGuardIdle;
    guardMoving(p) = 1;
    const std::int32_t frame = playFrame;
    // Ticks spent in the state. A state entered with this frame is first handled at 1 on the next
    // tick.
    const std::int32_t m = frame - objStateStart(slot);
    switch (objState(slot)) {
        case kGuardIdle:
            if (caught) return;
            objState(slot) = kGuardPatrol;
            objStateStart(slot) = frame;
            return;
        case kGuardOpenDoor:
        case kGuardReturnOpenDoor:
            if (m >= 5) {
                objState(slot) = objState(slot) == kGuardOpenDoor ? kGuardIdle : kGuardReturn;
                setObjectState(objParam(slot));
                doorSoundNear(slot);
            }
            break;
        case kGuardCloseDoor:
        case kGuardReturnCloseDoor:
            // Turn to the door at 2, shut it at 6, turn back at 8.
            if (m == 2) turn(slot, oppositeDirection(facingOf(slot)));
            if (m == 6) {
                doorSoundNear(slot);
                clearObjectState(objParam(slot));
            }
            if (m == 8) {
                turn(slot, oppositeDirection(facingOf(slot)));
                if (objState(slot) == kGuardCloseDoor) {
                    setObjectStateFields(slot, kGuardIdle, frame, 0);
                } else {
                    objState(slot) = kGuardReturn;
                }
            }
            break;
        case kGuardWait:
            if (m < 75) return;
            turn(slot, objParam(slot));
            setObjectStateFields(slot, kGuardIdle, frame, 0);
            return;
        case kGuardLookAround:
            // Turns at 20, 40, 60 and 80 make a full circle before the guard takes the facing in
            // its parameter.
            if (m % 20 == 0) turn(slot, turnClockwise(facingOf(slot)));
            if (m == 80) {
                turn(slot, objParam(slot));
                setObjectStateFields(slot, kGuardIdle, frame, 0);
            }
            break;
        case kGuardTalkMet:
        case kGuardTalkBumped:
            if (m == 130) {
                turn(slot, objParam(slot) & 0xFFFF);
                setObjectStateFields(slot, kGuardIdle, frame, 0);
            }
            break;
        case kGuardAlerted: {
            showHint(3);
            // A chase starts from a whole cell, so the guard first walks on to the next node, then
            // waits until more than 9 ticks have passed.
            if (!atNode(slot)) {
                const std::int32_t s = slowTimeScale(kGuardWalkSpeed);
                const std::int32_t f = facingOf(slot);
                moveObject(slot, directionDx(f) * s, directionDy(f) * s);
                snapToNode(slot, s);
            } else if (m > 9) {
                startChase(slot);
            }
            break;
        }
        case kGuardChase:
            objectTable.chaseFlag = true;
            // After losing sight, the guard still learns the player's true cell for 15 more ticks
            // (16, less the one used on the sighting itself), which lets it follow round corners.
            if (guardSeesPlayer(slot) || alertMemory(p) > 0) {
                --alertMemory(p);
                recordSighting(p);
            }
            followGuardPath(slot, slowTimeScale(kGuardRushSpeed));
            return;
        case kGuardSearch:
            // Looks first the way the player was facing when last recorded, then turns at 9, 19,
            // 29, 39 and 49.
            if (m < 9) {
                turn(slot, (lastSeen(p) >> 16) & 15);
            } else if (m % 10 == 9 && !hasPlayerEscaped()) {
                turn(slot, turnClockwise(facingOf(slot)));
            }
            if (m >= 50) {
                setObjectStateFields(slot, kGuardReturn, frame, 0);
                planGuardPath(slot, (homeNode(p) >> 16) & 0xFF, homeNode(p) & 0xFF);
                return;
            }
            break;
        case kGuardReturn:
            followGuardPath(slot, slowTimeScale(kGuardWalkSpeed));
            break;
        case kGuardRushUp:
            turn(slot, kUp);
            patrolWalk(slot, p);
            break;
        case kGuardPatrol:
        case 2:
            patrolWalk(slot, p);
            break;
        case kGuardTurnedHidden:
        case kGuardTurnedDisguised:
            if (m >= 51) {
                const std::int32_t back = oppositeDirection(objParam(slot));
                setObjectStateFields(slot, kGuardPatrol, frame, 0);
                turn(slot, back);
            }
            break;
        default: break;
    }
    // A searching guard resumes the chase at once; others go through the alert and its sound.
    // Guards already alerted or chasing only get the newer sighting.
    if (guardSeesPlayer(slot)) {
        recordSighting(p);
        const std::int32_t state = objState(slot);
        if (state == kGuardSearch) {
            startChase(slot);
        } else if (state != kGuardAlerted && state != kGuardChase) {
            setObjectStateFields(slot, kGuardAlerted, frame, 0);
            soundEffect(kAlarmSound);
        }
    }
}

void updateWatcher(std::int32_t slot) {
    const std::int32_t ps = playerSlot();
    if (objectType(ps) != kTypePlayer) return;
    const std::int32_t wx = objX(slot);
    const std::int32_t wy = objY(slot);
    const std::int32_t px = objX(ps);
    const std::int32_t py = objY(ps);
    // The hint needs only a clear path, so it may appear while the player is disguised or hidden.
    if (!isHintShown(5) && clearPathWithin4(wx, wy, px, py)) showHint(5);
    const std::int32_t frame = playFrame;
    // Repeats on every tick the player is within two cells on both axes, restarting the alarm's
    // time; the sound plays only on entering the state.
    if (!isHidden() && !isDisguised() && abs64(static_cast<std::int64_t>(wx) - px) < kWatcherReach &&
        abs64(static_cast<std::int64_t>(wy) - py) < kWatcherReach && clearPathWithin4(wx, wy, px, py)) {
        if (objState(slot) != kWatcherAlarm) soundEffect(kAlarmSound);
        setObjectStateFields(slot, kWatcherAlarm, frame, 0);
        // Guards read this in guardSeesPlayer, so the noise lasts until ten ticks after the last
        // alarm.
        play.noiseDeadline = frame + 10;
    }
    const std::int32_t m = frame - objStateStart(slot);
    switch (objState(slot)) {
        case 0:
            if (m > 80) {
                // Reversing the random turn gives back, left or right, but never the direction it
                // was facing before.
                turn(slot, oppositeDirection(randomTurn(facingOf(slot))));
                setObjectStateFields(slot, 1, frame, frame);
            }
            break;
        case 1: {
            // In this state the parameter is the frame of the last turn, keeping random turns more
            // than 30 ticks apart.
            if (objParam(slot) < frame - 30 && randomMod(32) == 0) {
                turn(slot, randomTurn(facingOf(slot)));
                objParam(slot) = frame;
            }
            const std::int32_t f = facingOf(slot);
            if (moveObject(slot, directionDx(f) * kWatcherSpeed, directionDy(f) * kWatcherSpeed)) {
                setObjectStateFields(slot, 0, frame, 0);
            }
            break;
        }
        case kWatcherAlarm: {
            if (m > 30) setObjectStateFields(slot, 0, frame, 0);
            const std::int64_t dx = static_cast<std::int64_t>(wx) - px;
            const std::int64_t dy = static_cast<std::int64_t>(wy) - py;
            if (abs64(dx) < abs64(dy)) {
                turn(slot, wx < px ? kRight : kLeft);
            } else {
                turn(slot, wy < py ? kDown : kUp);
            }
            break;
        }
        default: break;
    }
}

// Plays the guide's scripted walk. Contacts come first, since meeting a guard ends the scene and
// the timetable must not run on.
void updateTutorialGuide(std::int32_t slot) {
    const std::int32_t frame = playFrame;
    if (play.guideCaught) {
        objState(slot) = 0;
        updateCamera(objX(slot), objY(slot), 96);
        return;
    }
    const std::int32_t found = findNearObject(slot, 3);
    std::int32_t slots[kObjectSlots];
    for (std::int32_t i = 0; i < found; ++i) slots[i] = (*queryResults.get())[i];
    for (std::int32_t i = found - 1; i >= 0; --i) {
        const std::int32_t other = slots[i];
        if (objectType(other) == kTypePlayer) {
            // Keeps the player 0.625 of a cell below the guide, then re-sorts it because its y has
            // changed.
            objY(other) = objY(slot) + 0xA000;
            resortObject(other);
        } else if (objectType(other) == kTypeGuard) {
            // Latches the capture: from the next tick the guide only stands and holds the camera
            // on itself.
            play.guideCaught = true;
            if (play.lookMode) stopToolUse();
            onPlayerCaught();
            objState(slot) = 0;
            objState(other) = 0;
            if (objectType(playerSlot()) == kTypePlayer) {
                objState(playerSlot()) = 0;
                objStateStart(playerSlot()) = frame;
            }
            return;
        }
    }
    // The steps below match exact values of this count, so the function has to run on every tick.
    const std::int32_t d = frame - play.tutorialFrame;
    auto walk = [&] { setObjectStateFields(slot, 1, frame, 0); };
    auto stand = [&] { setObjectStateFields(slot, 0, frame, 0); };
    // Changes x directly instead of calling moveObject, so the distance is fixed by the number of
    // ticks: state 4 makes 33 + 12 strides, about 6.75 cells.
    auto stride = [&] { objX(slot) += kStride; };
    auto open = [&](std::int32_t door) {
        setObjectState(door);
        soundEffect(kDoorSound);
    };
    switch (play.TutorialState) {
        case 4:
            if (d == 5) turn(slot, kRight);
            if (d == 10 || d == 54) walk();
            if ((d >= 11 && d <= 43) || (d >= 55 && d <= 66)) stride();
            if (d == 44) stand();
            if (d == 49) open(0);
            if (d == 67) {
                stand();
                enterTutorialState(5);
            }
            break;
        case 8:
            if (d == 5) walk();
            if (d >= 6 && d <= 44) stride();
            if (d == 45) {
                stand();
                enterTutorialState(9);
            }
            break;
        case 9:
            // Waits until no message is up. Storing the slot keeps the tool from being spawned
            // again on the next tick.
            if (d >= 6 && play.playMessage == -1 && level.toolSlot < 0) {
                level.toolSlot = spawnObject(kTypeTool, objX(slot) + 65536, objY(slot), 0, 0, frame, level.playerSlot);
                play.selectedTool = kToolLook;
                // The guide has shown the spyglass: no page after a level announces it again.
                announcedToolMask |= 1 << kToolLook;
            }
            break;
        case 15:
            if (d == 5) walk();
            if (d >= 6 && d <= 23) stride();
            if (d == 24) stand();
            if (d == 29) open(2);
            if (d == 34) enterTutorialState(16);
            break;
        case 18:
            if (d == 5) walk();
            if (d >= 6 && d <= 17) stride();
            if (d == 18) stand();
            break;
        default: break;
    }
}

}  // namespace gild
