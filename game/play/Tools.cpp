/*
 * Drives the selected tool through a small state machine kept in the object at level.toolSlot:
 * ready, in use, cooling, and blocked while a sighting bars the disguise. useSelectedTool checks
 * the gates, moves a ready object to in use and runs the tool's immediate effect; updateToolActor
 * then times the use and the cooldown from the object's state start and moves the object near the
 * player. Running effects are polled through isDisguised, isHidden and slowTimeScale, which
 * combine play.selectedTool with that state. The sweep fills swingArea and play.swingAngle, and
 * the actor update reads both to shape the swing.
 */
#include "game/play/Tools.h"

#include <algorithm>
#include <cstdlib>

#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/ActorRoutines.h"
#include "game/play/Guards.h"
#include "game/play/Movement.h"
#include "game/play/Neighbours.h"
#include "game/play/NumberCodes.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/Player.h"
#include "game/play/TileMap.h"
#include "game/play/Valuables.h"

namespace gild {

namespace {

constexpr std::int32_t kToolSound = 7;
constexpr std::int32_t kClickSound = 0;
constexpr std::int32_t kJumpTries = 20;
constexpr std::int32_t kJumpClearance = 0x30000;  // three cells
constexpr std::int32_t kSweepReachMax = 3;

bool toolObjectExists() { return objectType(level.toolSlot) == kTypeTool; }

// A missing tool object answers -1, which matches no tool state, so the callers refuse the use.
std::int32_t toolState() { return toolObjectExists() ? objState(level.toolSlot) : -1; }

void clearAlertMemories() {
    IntArray& memory = *guardAlertMemory.get();
    for (std::int32_t i = 0; i < memory.length; ++i) memory[i] = 0;
}

// The mask keeps the index in 0..7 even when no tool is selected: -1 reads entry 7 instead of
// running off the front of the table.
std::int32_t toolDuration(std::int32_t t) { return (*toolMaxFrames.get())[t & 7]; }
std::int32_t toolCooldown(std::int32_t t) { return (*toolMinFrames.get())[t & 7]; }

bool blockedBySighting() { return play.selectedTool == kToolDisguise && play.seenLastTick; }

}  // namespace

// Equality is enough in challenge mode because addValue clamps the amount to the target.
bool isGoalMet() {
    if (level.run.challengeMode) return challengeAmount == challengeTarget;
    return levelClock == 0;
}

// Reaching the goal switches the effects off at once, even while the object itself is still in its
// in-use state.
bool isToolActive() {
    if (isGoalMet()) return false;
    return toolObjectExists() && objState(level.toolSlot) == kToolInUse;
}

// A toggle tool can be ended by using it again; the look tool has this only with extraToolFlag.
bool isToggleTool() { return play.selectedTool == kToolDisguise || (play.selectedTool == kToolLook && extraToolFlag); }

bool isDisguised() { return play.selectedTool == kToolDisguise && isToolActive(); }

bool isHidden() { return play.selectedTool == kToolHide && isToolActive(); }

// Halves v while slow time runs, rounding down: 5 gives 320 >> 7 = 2, and -5 gives -3. The product
// must fit 32 bits, so v has to stay below 33554432.
std::int32_t slowTimeScale(std::int32_t v) {
    if (play.selectedTool == kToolSlowTime && isToolActive()) return (v * 64) >> 7;
    return v;
}

// Steps from the current tool until a bit of allowedToolMask is set. With mask binary 101, a step
// of 1 from tool 0 passes over 1 and stops at 2. Wrapping goes to the first or last tool and
// carries no remainder, so this works evenly only for steps of 1 and -1. Step 0 just reports the
// selection.
std::int32_t cycleTool(std::int32_t step) {
    if (step == 0) return play.selectedTool;
    const std::int32_t before = play.selectedTool;
    std::int32_t t = play.selectedTool;
    // The mask always holds a tool once the campaign is set up; a bound keeps an empty one safe.
    for (std::int32_t i = 0; i < kToolCount + 1; ++i) {
        t += step;
        if (t < 0) t = kToolCount - 1;
        if (t > kToolCount - 1) t = 0;
        if (((allowedToolMask >> t) & 1) != 0) {
            play.selectedTool = t;
            // Input pending from before the change is dropped, so it cannot also act on the new
            // tool.
            clearKeyState();
            pointerPressLatch = 0;
            pointerReleaseLatch = 0;
            // If the search comes round to the tool it started from, nothing changed and no click
            // is played.
            if (play.selectedTool != before && playState != 2) soundEffect(kClickSound);
            break;
        }
    }
    return play.selectedTool;
}

// Text ids lie in two blocks indexed by tool number: tool 2 has its name at 314 and its
// description at 322, the id that useSelectedTool also shows as a popup.
StringRef toolNameText(std::int32_t t) { return neighbours.getText(312 + t); }
StringRef toolInfoText(std::int32_t t) { return neighbours.getText(320 + t); }

// The cooldown is counted from the playFrame stored here.
void endToolUse() {
    if (toolObjectExists()) setObjectStateFields(level.toolSlot, kToolCooling, playFrame, 0);
}

// Returns true only when a use was started or a toggle tool was switched off. A refused call
// leaves the tool object as it was.
bool useSelectedTool() {
    if (isTrainingLevel()) {
        if (play.TutorialState < 11) return false;
        // Raised before the remaining checks, so in training an attempt that they refuse raises it
        // too.
        play.tutorialToolStarted = true;
    }
    if (isGoalMet() || lockGameState != -1) return false;
    const std::int32_t t = play.selectedTool;
    // The lock opener is never started here; having it selected is what lets pickUpAt open a
    // locked door without the lock game.
    if (t < 0 || t == kToolLockOpener || t >= kToolCount) return false;
    if (t == kToolDisguise && play.seenLastTick) return false;
    const std::int32_t state = toolState();
    if (state == kToolInUse) {
        if (!isToggleTool()) return false;
        endToolUse();
        soundEffect(kToolSound);
        return true;
    }
    if (state != kToolReady) return false;
    setObjectStateFields(level.toolSlot, kToolInUse, playFrame, level.playerSlot);
    const std::int32_t ps = level.playerSlot;
    switch (t) {
        case kToolLook:
            if (objectType(ps) == kTypePlayer) {
                setObjectStateFields(ps, 0, playFrame, 0);
                // The look starts from the player's own position.
                player.lookTargetX = objX(ps);
                player.lookTargetY = objY(ps);
            }
            play.lookMode = true;
            play.tutorialToolStarted = true;
            break;
        case kToolDisguise:
        case kToolHide: clearAlertMemories(); break;
        case kToolSweep: sweepValuables(); break;
        case kToolJump: jumpToSafeSpot(); break;
        case kToolFreeze:
            if (objectType(ps) == kTypePlayer) spawnObject(kTypeSparkleRing, objX(ps), objY(ps), 0, 0, 0, 0);
            break;
        // Slow time needs no starting action: slowTimeScale asks for the tool's state whenever it
        // is called.
        default: break;
    }
    pushPopup(1, 320 + t);
    soundEffect(kToolSound);
    return true;
}

// Repeats the refusals of useSelectedTool without changing anything, and adds the screen, message
// and level-end checks. Look mode is answered first, so it can still be offered when a later check
// would refuse.
bool canOfferToolUse() {
    if (play.playMessage != -1) return false;
    if (play.lookMode) return true;
    if (currentScreen != kPlayScreen) return false;
    if (isTrainingLevel() && (play.TutorialState < 11 || play.guideCaught)) return false;
    if (hasPlayerEscaped() || levelEndFrame != -1 || isGoalMet() || lockGameState != -1) return false;
    if (play.selectedTool < 0 || blockedBySighting()) return false;
    const std::int32_t state = toolState();
    return state == kToolReady || (state == kToolInUse && isToggleTool());
}

// Measures how far the sweep reaches in four directions, then collects from the whole rectangle
// those reaches span: valuables in cells first, then coins, then the level bonus.
void sweepValuables() {
    const std::int32_t ps = level.playerSlot;
    const std::int32_t ts = level.toolSlot;
    if (objectType(ps) != kTypePlayer || !toolObjectExists()) return;
    // The swing starts at the tool's present bearing from the player. This must be set before the
    // cells are touched, because touchCell takes all pieces of a large item only while swingAngle
    // differs from kNoSwing.
    play.swingAngle = atan2Angle(objY(ts) - objY(ps), objX(ts) - objX(ps));
    const std::int32_t c = objX(ps) >> 16;
    const std::int32_t r = objY(ps) >> 16;
    // The order is up, right, down, left; updateToolActor reads swingArea with the same indexes.
    static constexpr std::int32_t kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    ByteArray& reach = *swingArea.get();
    for (std::int32_t i = 0; i < 4; ++i) {
        std::int32_t n = 0;
        // Counts open cells up to the limit, stopping at a wall, a door or the map's edge. With a
        // wall two cells above the player, reach[0] becomes 1.
        while (n < kSweepReachMax) {
            const std::int32_t w = cellAt(c + kSteps[i][0] * (n + 1), r + kSteps[i][1] * (n + 1));
            const std::int32_t kind = cellKind(w);
            if (w == 0 || (kind != kKindFloor && kind != kKindFloorItem)) break;
            ++n;
        }
        reach[i] = static_cast<std::int8_t>(n);
    }
    // With the player at column 10, row 5 and reaches of 1 up, 3 right, 0 down and 2 left, this
    // covers columns 8..13 and rows 4..5. Corner cells are included although only the straight
    // lines were measured.
    const std::int32_t top = r - reach[0];
    const std::int32_t bottom = r + reach[2];
    const std::int32_t left = c - reach[3];
    const std::int32_t right = c + reach[1];
    for (std::int32_t row = top; row <= bottom; ++row) {
        for (std::int32_t column = left; column <= right; ++column) {
            if (!isOnMap(column, row)) continue;
            const std::int32_t x = toFixed16(column);
            const std::int32_t y = toFixed16(row);
            // Probes the middle of the cell and a point just past each side, so valuables in
            // bordering walls are reached too. The probe below passes false, which leaves out wall
            // valuables and large-item pieces. Points left of or above the map are ignored by
            // touchCell.
            touchCell(x + 0x8000, y + 0x8000, true);
            touchCell(x - 1, y + 0x8000, true);
            touchCell(x + 65537, y + 0x8000, true);
            touchCell(x + 0x8000, y - 16385, true);
            touchCell(x + 0x8000, y + 81921, false);
            const std::int32_t index = row * mapWidth() + column;
            const std::int32_t w = cellWordAt(index);
            // touchCell does not collect from floor cells, so they are picked up directly, without
            // the repeated contacts that pickUpAt asks for. The word is read after the probes
            // because they may have rewritten it.
            if (cellKind(w) == kKindFloor && cellObjectNumber(w) != 0) pickUpValuable(index, w, cellObjectNumber(w));
        }
    }
    // Coins are objects and leave no trace in the cell words, so the whole slot table is searched.
    for (std::int32_t s = 0; s < kObjectSlots; ++s) {
        if (objectType(s) != kTypeCoin) continue;
        const std::int32_t column = objX(s) >> 16;
        const std::int32_t row = objY(s) >> 16;
        if (objX(s) >= 0 && objY(s) >= 0 && column >= left && column <= right && row >= top && row <= bottom) {
            collectCoin(s, true);
        }
    }
    const std::int32_t bs = level.bonusSlot;
    if (objectType(bs) == kTypeBonus && objX(bs) >= 0 && objY(bs) >= 0) {
        const std::int32_t column = objX(bs) >> 16;
        const std::int32_t row = objY(bs) >> 16;
        if (column >= left && column <= right && row >= top && row <= bottom) takeLevelBonus(bs);
    }
}

// Tries up to 20 random cells and keeps the first that is walkable and has no nearby object in the
// tested type range. If none fits, the player stays put, but the alert memories are cleared either
// way.
void jumpToSafeSpot() {
    const std::int32_t ps = level.playerSlot;
    if (objectType(ps) == kTypePlayer) {
        const std::int32_t x0 = objX(ps);
        const std::int32_t y0 = objY(ps);
        for (std::int32_t i = 0; i < kJumpTries; ++i) {
            const std::int32_t column = randomMod(mapWidth());
            const std::int32_t row = randomMod(mapHeight());
            const std::int32_t w = cellAt(column, row);
            if (w == 0 || cellCollisionClass(w) != kClassFree) continue;
            // The player is moved to the cell's centre before the crowding test, which measures
            // from his new position; a crowded spot is undone below.
            objX(ps) = toFixed16(column) + 32768;
            objY(ps) = toFixed16(row) + 32768;
            bool crowded = false;
            for (std::int32_t s = 0; s < kObjectSlots && !crowded; ++s) {
                const std::int32_t type = objectType(s);
                // The player's own slot is scanned too, so his type must lie outside this range or
                // he would crowd every spot himself.
                if (type < kTypeGuard || type > kTypeBonus) continue;
                // Both axes must be within three cells: an object 3 cells right and 2 down rules
                // the spot out, one 4 cells right does not.
                crowded = std::abs(objX(s) - objX(ps)) <= kJumpClearance && std::abs(objY(s) - objY(ps)) <= kJumpClearance;
            }
            if (!crowded) {
                resortObject(ps);
                updateCamera(objX(ps) + player.cameraLeadX, objY(ps) + player.cameraLeadY, 16);
                break;
            }
            objX(ps) = x0;
            objY(ps) = y0;
        }
    }
    clearAlertMemories();
}

// Advances the tool object by one tick: first the state changes and the target, then the movement.
// By default the target is one cell behind the player.
void updateToolActor(std::int32_t slot) {
    const std::int32_t ps = level.playerSlot;
    if (objectType(ps) != kTypePlayer) return;
    const std::int32_t t = play.selectedTool;
    const std::int32_t m = playFrame - objStateStart(slot);
    const std::int32_t away = oppositeDirection(facingOf(ps));
    std::int32_t tx = objX(ps) + directionDx(away) * 65536;
    std::int32_t ty = objY(ps) + directionDy(away) * 65536;
    // The share of the remaining distance covered per tick, in 128ths: 32 is a quarter, 128 the
    // full distance.
    std::int32_t factor = 32;
    const std::int32_t state = objState(slot);
    if (state == kToolReady) {
        if (blockedBySighting()) setObjectStateFields(slot, kToolBlocked, playFrame, 0);
    } else if (state == kToolInUse) {
        if (t == kToolSweep) {
            const ByteArray& reach = *swingArea.get();
            const std::int32_t up = reach[0], right = reach[1], down = reach[2], left = reach[3];
            // A full turn is 512 units and the swing covers 640 in 17 ticks, one and a quarter
            // turns. The double remainder keeps the angle in 0..511 when swingAngle is negative.
            const std::int32_t a = ((m * 640 / 17 + play.swingAngle) % 512 + 512) % 512;
            // The path is an ellipse fitted to the reaches. With 3 cells right and 1 left, the
            // centre lies 1 cell right of the player and the radius is 2, so it spans -1 to +3.
            // Adding 128 turns the sine into a cosine.
            tx = objX(ps) + (((right - left) * 65536) >> 1) + mulSin(a + 128, ((right + left) * 65536) >> 1);
            ty = objY(ps) + (((down - up) * 65536) >> 1) + mulSin(a, ((down + up) * 65536) >> 1);
            factor = 128;
            if (m > 16) {
                // Clearing the angle also ends the rule in touchCell that takes all pieces of a
                // large item.
                play.swingAngle = kNoSwing;
                endToolUse();
            }
        } else if (t == kToolLook) {
            tx = playView.cameraX;
            ty = playView.cameraY;
        } else if (t >= 0 && m >= toolDuration(t)) {
            endToolUse();
        }
    }
    // The entry state decides: a use that ends this tick still moves once more.
    switch (state) {
        case kToolBlocked:
            objX(slot) = tx;
            objY(slot) = ty;
            if (!blockedBySighting()) setObjectStateFields(slot, kToolReady, playFrame, level.playerSlot);
            return;
        case kToolCooling:
            // After a look the object stays where it was for 14 ticks before returning to the
            // player; other tools return at once.
            if (t != kToolLook || m >= 14) {
                objX(slot) = tx;
                objY(slot) = ty;
            }
            // A disguise whose cooldown has run out still waits here until the player is no longer
            // seen.
            if (m >= toolCooldown(t) && !blockedBySighting()) {
                setObjectStateFields(slot, kToolReady, playFrame, level.playerSlot);
            }
            return;
        default: break;
    }
    if (objX(slot) == tx && objY(slot) == ty) {
        // Records only the first tick of an arrival; any later movement resets it to -1.
        if (play.toolActorArrived == -1) play.toolActorArrived = play.playTicks;
        return;
    }
    auto stepTowards = [factor](std::int32_t from, std::int32_t to) {
        std::int32_t step = static_cast<std::int32_t>((static_cast<std::int64_t>(to - from) * factor) >> 7);
        // Without a minimum step the object would stall just short of its target: 3 units away at
        // factor 32 gives 96 >> 7 = 0, so it moves 1.
        if (step == 0) step = to > from ? 1 : -1;
        return step;
    };
    // stepTowards never returns 0, so an axis already on target has to skip it.
    const std::int32_t sx = objX(slot) == tx ? 0 : stepTowards(objX(slot), tx);
    const std::int32_t sy = objY(slot) == ty ? 0 : stepTowards(objY(slot), ty);
    objX(slot) += sx;
    objY(slot) += sy;
    std::int32_t direction = (sx < 0 ? kLeft : sx > 0 ? kRight : 0) | (sy < 0 ? kUp : sy > 0 ? kDown : 0);
    // Only the axis with the larger step is kept, and a tie goes to left or right: steps of -300
    // and 200 face left.
    direction &= std::abs(sy) <= std::abs(sx) ? (kLeft | kRight) : (kUp | kDown);
    play.toolActorDirection = direction;
    play.toolActorArrived = -1;
}

}  // namespace gild
