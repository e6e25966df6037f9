/*
 * Runs the player's tick and the pick-up of coins and the level's bonus. updatePlayer turns the
 * pressed direction into a speed, moves the player, settles contacts with nearby objects and
 * lastly aims the camera. The position from before the move goes along to the contact handlers,
 * which can put the player back there, so contacts have to follow the move and the camera has to
 * follow both. Being caught, the look-around tool and the level's end each cut the tick short or
 * take the direction away.
 */
#include "game/play/Player.h"

#include <algorithm>
#include <cstdlib>

#include "game/frame/GameDatabase.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/MathRoutines.h"
#include "game/play/ActorRoutines.h"
#include "game/play/Guards.h"
#include "game/play/Movement.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"
#include "game/play/Valuables.h"

namespace gild {

namespace {

constexpr std::int32_t kTimeUpSpeed = 19660;
constexpr std::int32_t kGlideStop = 1884;
constexpr std::int32_t kPushStep = 6553;  // a tenth of a cell
constexpr std::int32_t kContactMask = 0x1DE;
constexpr std::int32_t kContactMaskIgnored = 0xD0;
constexpr std::int32_t kCoinValue = 100;

// Takes part/256 off: 128 halves the value, 48 removes about a fifth. The shift rounds down, so
// with 48 a positive rest of 5 or less stays, while a negative one runs down to 0.
std::int32_t decay(std::int32_t v, std::int32_t part) { return v - ((v * part) >> 8); }

void standAt(std::int32_t slot, std::int32_t x0, std::int32_t y0) {
    // Undoes this tick's move and leaves the player standing.
    objX(slot) = x0;
    objY(slot) = y0;
    objState(slot) = 0;
}

// One of the four directions, pointing from the player towards an object beside it.
std::int32_t directionTowards(std::int32_t player, std::int32_t other) {
    // The axis with the wider gap beyond the guard's size decides, and a tie goes to the vertical.
    // The guard's size is used whatever the other object is.
    const std::int32_t gapX = std::abs(objX(other) - objX(player)) - objectExtentX(kTypeGuard);
    const std::int32_t gapY = std::abs(objY(other) - objY(player)) - objectExtentY(kTypeGuard);
    if (gapY < gapX) return objX(other) > objX(player) ? kRight : kLeft;
    return objY(other) > objY(player) ? kDown : kUp;
}

void pushFromGuard(std::int32_t slot, std::int32_t guard, bool hidden, bool disguised) {
    const std::int32_t f = directionTowards(slot, guard);
    if (!hidden && !disguised) setFacing(slot, f);
    // With the guard to the right, f is right: the guard turns left to face the player, who is
    // shifted a tenth of a cell to the left.
    const std::int32_t away = oppositeDirection(f);
    setFacing(guard, away);
    objX(slot) += directionDx(away) * kPushStep;
    objY(slot) += directionDy(away) * kPushStep;
}

void passGuard(std::int32_t slot, std::int32_t guard, bool hidden, bool disguised) {
    // Only a patrolling guard reacts. Once turned it has another state, so lasting contact does
    // not start the turn again on each tick.
    if (objState(guard) != kGuardPatrol) return;
    setObjectStateFields(guard, hidden ? kGuardTurnedHidden : kGuardTurnedDisguised, playFrame, facingOf(guard));
    pushFromGuard(slot, guard, hidden, disguised);
}

void touchGuard(std::int32_t slot, std::int32_t guard, std::int32_t x0, std::int32_t y0, bool hidden,
                bool disguised) {
    // Hidden is tested before disguised and keeps the player's new position; in the other two
    // cases the player goes back first and the push starts from there.
    if (hidden) {
        passGuard(slot, guard, hidden, disguised);
        return;
    }
    standAt(slot, x0, y0);
    if (disguised) {
        passGuard(slot, guard, hidden, disguised);
        return;
    }
    onPlayerCaught();
    objState(guard) = kGuardIdle;
    pushFromGuard(slot, guard, hidden, disguised);
}

void handleContacts(std::int32_t slot, std::int32_t x0, std::int32_t y0) {
    const bool hidden = isHidden();
    const bool disguised = isDisguised();
    const std::int32_t found =
        findNearObject(slot, play.guardsIgnorePlayer ? kContactMaskIgnored : kContactMask);
    // Copy first: the handlers run further queries.
    std::int32_t slots[kObjectSlots];
    for (std::int32_t i = 0; i < found; ++i) slots[i] = (*queryResults.get())[i];
    for (std::int32_t i = found - 1; i >= 0; --i) {
        const std::int32_t other = slots[i];
        // The type is read again for each entry, because an earlier handler may have freed a slot
        // in the copied list; kFreeSlot skips those.
        switch (objectType(other)) {
            case kTypeGuard: touchGuard(slot, other, x0, y0, hidden, disguised); break;
            case kTypeWatcher:
                standAt(slot, x0, y0);
                setObjectStateFields(other, 0, playFrame, 0);
                break;
            case kTypeBonus:
                standAt(slot, x0, y0);
                // A disguised player is stopped by the bonus but does not get it.
                if (level.bonusPending && !disguised) takeLevelBonus(slot);
                break;
            case 6: break;
            case kTypeCoin: collectCoin(other, false); break;
            case kFreeSlot: break;
            default: standAt(slot, x0, y0); break;
        }
    }
}

// The current walk frame of the player, as the painter shows it.
std::int32_t playerWalkFrame(std::int32_t slot) {
    const std::int32_t facing = facingOf(slot);
    std::int32_t block = -1;
    if (facing == kUp) block = 0;
    if (facing == kRight) block = 1;
    if (facing == kDown) block = 2;
    if (facing == kLeft) block = 3;
    // The picture changes every half cell, six to a direction. Facing down after 1.5 cells gives 3
    // + 6 * 2 + 40 = 55.
    const std::int32_t b = (player.strideDistance * 2) >> 16;
    return b % 6 + 6 * block + 40;
}

}  // namespace

// Three levels to a world: world 2, level 1 is index 7.
std::int32_t currentLevelIndex() { return level.run.world * 3 + level.run.level; }

void collectCoin(std::int32_t slot, bool all) {
    std::int32_t coins = 1;
    if (all) {
        // The state start of a coin slot counts the coins beyond the first, so a value of 2 stands
        // for three coins. It has to be read before the slot is removed; taking one at a time
        // lowers it until the last coin removes the object.
        coins = objStateStart(slot) + 1;
        removeObject(slot);
    } else if (objStateStart(slot) > 0) {
        --objStateStart(slot);
    } else {
        removeObject(slot);
    }
    for (std::int32_t i = 0; i < coins; ++i) addValue(-1, kCoinKind, kCoinClass, kCoinValue);
}

void addLevelBonusValue() {
    const std::int32_t value = dbValue(11, currentLevelIndex(), 1);
    (*classValues.get())[7] += value;
    (*classCounts.get())[7] += 1;
    showValue(247 + currentLevelIndex(), value);
}

void takeLevelBonus(std::int32_t slot) {
    // Cleared just below, so a second call adds nothing while no new bonus is pending.
    if (!level.bonusPending) return;
    bonusTakenFlag = 1;
    level.bonusPending = false;
    setBit(*sessionCollectedBits.get(), 511);
    addLevelBonusValue();
    soundEffect(13);
    // Slot 0 collects the bonus without the burst.
    if (slot > 0 && level.bonusSlot >= 0) {
        spawnObject(kTypeBurst, objX(level.bonusSlot), objY(level.bonusSlot), 0x300030, -24, 255, 0);
    }
    // In world 4, outside challenge mode, the bonus also ends the level: with levelEndFrame set,
    // updatePlayer returns at once from the next tick on.
    if (level.run.world == 4 && !level.run.challengeMode) {
        levelDoneFlag = 1;
        commitCollectedObjects();
        levelEndFrame = playFrame;
        if (objectType(level.playerSlot) == kTypePlayer) setObjectStateFields(level.playerSlot, 0, playFrame, 0);
        refreshShownElements();
        callHook(gameHooks().sound.playLevelEndMusic, "Sound.playLevelEndMusic");
    }
}

void updatePlayer(std::int32_t slot) {
    if ((escapedFlag != 0) || levelEndFrame >= 0) return;
    if (isTrainingLevel() && play.guideCaught) return;

    // Free camera of the look-around tool.
    if (play.lookMode) {
        // While no direction of group 3 is pressed, the target moves half a cell a tick and the
        // player's own tick is skipped. Such a press ends the tool and goes on into an ordinary
        // tick.
        if (pressedDirections(3) == 0) {
            const std::int32_t d = pointerDirection(pressedDirections(0));
            if (isTrainingLevel() && d != 0) play.tutorialToolAimed = true;
            player.lookTargetX = std::clamp(player.lookTargetX + directionDx(d) * 0x8000, playView.cameraMinX,
                                            level.mapExtentX);
            player.lookTargetY = std::clamp(player.lookTargetY + directionDy(d) * 0x8000, playView.cameraMinY,
                                            level.mapExtentY);
            player.cameraLeadX = decay(player.cameraLeadX, 128);
            player.cameraLeadY = decay(player.cameraLeadY, 128);
            updateCamera(player.lookTargetX, player.lookTargetY, 96);
            return;
        }
        stopToolUse();
        releaseDirection(4);
    }

    std::int32_t direction = 0;
    if (isPlayerCaught()) {
        // With direction still 0 this leads into the standing branch below, so a caught player
        // stops without gliding.
        player.playerSpeed = 0;
    } else {
        direction = pointerDirection(keyLatch(pressedDirections(0)));
        if (pressedDirections(3) != 0 && useSelectedTool()) releaseDirection(4);
    }

    const std::int32_t x0 = objX(slot);
    const std::int32_t y0 = objY(slot);
    std::int32_t cameraFactor = 32;
    if (play.pickupBlock) play.pickupBlock = false;

    std::int32_t speed = 0;
    if (direction == 0 && player.playerSpeed == 0) {
        // Set only on the tick the player comes to rest, so it keeps the start of the standing
        // time.
        if (objState(slot) != 0) objStateStart(slot) = play.playTicks;
        player.cameraLeadX = decay(player.cameraLeadX, 48);
        player.cameraLeadY = decay(player.cameraLeadY, 48);
        objState(slot) = 0;
    } else if (direction == 0) {
        // The braking grows by 2048 each tick: from 8192 the speed goes 8192, 6144, 2048, then 0.
        // glideTicks must therefore be reset while a direction is held, as the walking branch
        // does.
        const std::int32_t next = player.playerSpeed - player.glideTicks * 2048;
        ++player.glideTicks;
        player.cameraLeadX = decay(player.cameraLeadX, 64);
        player.cameraLeadY = decay(player.cameraLeadY, 64);
        cameraFactor = 64;
        if (next < 0) {
            player.playerSpeed = 0;
            objState(slot) = 0;
        } else {
            player.playerSpeed = next;
            speed = next;
            if (next < kGlideStop) objState(slot) = 0;
        }
        setFacing(slot, player.lastMoveDirection);
        if (canPickUp()) touchAround(x0, y0);
    } else {
        lockGameState = -1;
        if (objState(slot) == 0) {
            // A walk from rest begins with the first step picture; the camera follows at the
            // slower factor on that tick and at 64 afterwards.
            player.strideDistance = 0;
            objStateStart(slot) = play.playTicks;
        } else {
            cameraFactor = 64;
        }
        setFacing(slot, direction);
        objState(slot) = 1;
        if (canPickUp()) touchAround(x0, y0);
        speed = play.timeUp ? kTimeUpSpeed : player.walkSpeed;
        // The disguise comes last and so overrides both the walking speed and the speed after time
        // is up.
        if (isDisguised()) speed = kWatcherSpeed;
        player.glideTicks = 0;
        player.lastMoveDirection = direction;
        player.playerSpeed = speed;
    }
    player.strideDistance += speed;

    const std::int32_t dx = directionDx(direction);
    const std::int32_t dy = directionDy(direction);
    if (!moveObject(slot, dx * speed, dy * speed)) {
        play.lastTouchedCell = -1;
        player.cameraLeadX = decay(player.cameraLeadX, 48);
        player.cameraLeadY = decay(player.cameraLeadY, 48);
    } else {
        // The lead goes 48/256 of the way towards two cells ahead. From 0, moving right, it
        // becomes 24576, or 0.375 of a cell, and then 44544.
        player.cameraLeadX -= ((player.cameraLeadX - dx * 0x20000) * 48) >> 8;
        player.cameraLeadY -= ((player.cameraLeadY - dy * 0x20000) * 48) >> 8;
        const std::int32_t slide = cornerSlide(slot, dx * speed, dy * speed);
        // The slide round a corner is taken only if the move touched no cell, so that pressing
        // against something usable does not turn the player away.
        if (slide > 0 && play.lastTouchedCell == -1) {
            setFacing(slot, slide);
            objState(slot) = 1;
            moveObject(slot, directionDx(slide) * speed, directionDy(slide) * speed);
        }
    }

    const std::int32_t x = objX(slot);
    const std::int32_t y = objY(slot);
    // cellAt gives 0 beyond the right and lower edges too, so leaving the map on any side queues
    // the message.
    if (x < 0 || y < 0 || cellAt(x >> 16, y >> 16) == 0) {
        queueLevelEndMessage();
    }
    // Only without speed, so walking and gliding do not come here. If it acts, the door count, the
    // contacts and the camera are left out for this tick.
    if (speed == 0 && unstickObject(slot)) return;

    if (player.doorPushed) {
        // Counts ticks in a row: the flag is used up each time, and one tick without a push sets
        // the count back to 0.
        ++player.doorPushTicks;
        player.doorPushed = false;
    } else {
        player.doorPushTicks = 0;
    }

    if (!isPlayerCaught()) handleContacts(slot, x0, y0);

    const std::int32_t f = facingOf(slot);
    // The position is read again because contacts may have moved the player. The aim is one cell
    // ahead of the facing, plus the lead, and one cell higher.
    updateCamera(objX(slot) + player.cameraLeadX + directionDx(f) * 65536,
                 objY(slot) + player.cameraLeadY + directionDy(f) * 65536 - 65536, cameraFactor);

    // standAt clears the state, so a tick ended by a contact leaves no fading picture.
    if (play.timeUp && objState(slot) != 0) {
        spawnObject(kTypeFadingSprite, objX(slot), objY(slot) - 1, playerWalkFrame(slot), 0, 0, 0);
    }
}

}  // namespace gild
