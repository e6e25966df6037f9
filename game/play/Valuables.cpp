/*
 * Turns contact with map cells into collected valuables, opened chests and opened doors. pickUpAt
 * handles contact with a given cell, while touchAround and touchCell probe points around a
 * position. Both decode the packed cell word into an object number and a letter code, and the
 * letter decides kind, class and burst size. Ordinary finds go through collectLetter to addValue,
 * which updates totals or challenge progress and sets the taken bit; the cell is then rewritten
 * without its number so that it cannot pay twice. Large items keep their cell word and rely on the
 * taken bits alone.
 */
#include "game/play/Valuables.h"

#include <algorithm>

#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/MathRoutines.h"
#include "game/play/LockGame.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"

namespace gild {

namespace {

constexpr std::int32_t kMinWalkSpeed = 13107;
constexpr std::int32_t kFullWalkSpeed = 18350;
constexpr std::int32_t kValuePopupTicks = 15;
constexpr std::int32_t kSubClosedChest = 23;
constexpr std::int32_t kSubLargeFour = 24;  // '<'
constexpr std::int32_t kSubLargeThree = 25;  // '='
constexpr std::int32_t kSubOpenedChest = 26;
constexpr std::int32_t kCoinsPerChest = 20;
constexpr std::int32_t kLastEmptyingLetter = 'U';

// These masks must match the shifts of the cell accessors in TileMap.h; a mismatch would damage
// neighbouring fields of the word.
constexpr std::int32_t kNumberMask = 511 << 19;
constexpr std::int32_t kClassMask = 7 << 16;
constexpr std::int32_t kSubTypeMask = 31 << 6;
constexpr std::int32_t kVariantMask = 31 << 11;

// The new value must be in 0..31, or its high bits would spill into the variant field.
std::int32_t withSubType(std::int32_t word, std::int32_t sub) { return (word & ~kSubTypeMask) | (sub << 6); }

bool inTutorialRoom(std::int32_t column, std::int32_t row) {
    return isTrainingLevel() && column >= 0 && column <= 15 && row >= 0 && row <= 5;
}

// A cell that a coin may land on: on the map, not empty, and free to walk.
bool isCoinCellFree(std::int32_t column, std::int32_t row) {
    std::int32_t w = cellAt(column, row);
    return w != 0 && cellCollisionClass(w) == kClassFree;
}

void redrawCell(std::int32_t column, std::int32_t row) {
    markCellDirty(column, row, true, true);
    playView.viewChanged = true;
}

void spawnBurst(std::int32_t x, std::int32_t y, std::int32_t facing, std::int32_t state, std::int32_t start,
                std::int32_t parameter) {
    spawnObject(kTypeBurst, x, y, facing, state, start, parameter);
}

std::int32_t currentWorld() { return level.run.world; }

}  // namespace

// The result serves as a text id for showValue and, less 216, as a database row. From '^' on each
// letter has its own kind: 'g' gives 221 + 9 = 230. Unknown letters give -1, for which addValue
// books no money.
std::int32_t valueKind(std::int32_t L) {
    if (L >= 'I' && L <= 'N') return 216;
    if (L >= 'O' && L <= 'T') return 217;
    if (L == 'U') return 218;
    if (L >= 'V' && L <= 'Y') return 219;
    if (L >= 'Z' && L <= ']') return 220;
    if (L >= '^' && L <= 'q') return 221 + (L - '^');
    return -1;
}

// The order of the tests matters: the last range overlaps the earlier ones and is left with only
// 'I'..'T' and 'n'..'p'.
std::int32_t valueClass(std::int32_t L) {
    if ((L >= 'U' && L <= ']') || L == 'q') return 211;
    if (L >= '^' && L <= 'd') return 209;
    if (L >= 'e' && L <= 'j') return 212;
    if (L >= 'k' && L <= 'm') return 214;
    if (L >= 'I' && L <= 'p') return 210;
    return -1;
}

// Selects the parameter of the burst shown at a pick-up. Letters outside 'I'..'p', including 'q',
// fall into class 2.
std::int32_t sizeClass(std::int32_t L) {
    if ((L >= 'O' && L <= 'T') || (L >= 'Z' && L <= ']') || L == 'b' || L == 'd' || L == 'f' || L == 'h' || L == 'j') {
        return 1;
    }
    if (L == 'U' || L == '^' || L == '_' || L == '`' || (L >= 'k' && L <= 'm') || L < 'I' || L > 'p') return 2;
    return 0;
}

// A challenge keeps its own bits. In the normal game an object counts as taken if it is recorded
// for this world and level or was collected in the current session.
bool isObjectTaken(std::int32_t n) {
    if (level.run.challengeMode) return testBit(*challengeTakenBits.get(), n);
    return isObjectCollected(level.run.world, level.run.level, n) || testBit(*sessionCollectedBits.get(), n);
}

// A value of -1 shows the text without a number.
void showValue(std::int32_t textId, std::int32_t value) {
    floatingText = neighbours.getText(textId);
    play.valuePopupTimer = kValuePopupTicks;
    floatingSubText = value == -1 ? StringRef() : String::concatInt(String::fromLiteral(u""), value);
}

void showChallengeCount() {
    floatingText = neighbours.getText(195 + challengeKind);
    StringRef amount = String::concatInt(String::fromLiteral(u""), challengeAmount);
    floatingSubText = String::concatInt(String::concatChar(amount, u'/'), challengeTarget);
    play.valuePopupTimer = kValuePopupTicks;
}

// Books one object number n. Callers must make sure that n has not been taken before, since
// nothing here checks it.
void addValue(std::int32_t n, std::int32_t kind, std::int32_t cls, std::int32_t count) {
    if (level.run.challengeMode) {
        play.pickupBlock = true;
        const std::int32_t row = challengeKind >= 0 && challengeKind < 13 ? challengeKind : 0;
        const std::int32_t first = (*wantedKindFirst.get())[row];
        // The wanted kinds form one run: a first kind of 221 with a count of 3 accepts 221, 222
        // and 223.
        const bool wanted = kind >= first && kind < first + (*wantedKindCount.get())[row];
        if (wanted) {
            const std::int32_t before = challengeAmount;
            // The clamp keeps the equality test in isGoalMet reliable: 9 collected plus 3 with a
            // target of 10 gives 10, not 12.
            challengeAmount = std::min(challengeAmount + count, challengeTarget);
            showChallengeCount();
            // The comparison with the earlier amount lets the finish run once, even if more wanted
            // pieces are taken afterwards.
            if (challengeAmount == challengeTarget && before != challengeTarget) {
                pushPopup(1, 164);
                soundEffect(8);
                play.timeUp = true;
                if (objectType(level.playerSlot) == kTypePlayer) objStateStart(level.playerSlot) = play.playTicks;
            }
        } else {
            holdCounter += 3;
        }
        // Set for unwanted objects as well, so they cannot be taken again.
        setBit(*challengeTakenBits.get(), n);
    } else {
        // Both bounds protect the subtractions below, which are used as a database row and array
        // indexes.
        if (kind >= 216 && cls >= 208 && cls <= 215) {
            std::int32_t v = dbValue(14, kind - 216, 0);
            // Large items and coins are priced per piece, other classes once. At a price of 50 and
            // a count of 3, a large item adds 150 and another class 50, while both add 3 to the
            // class count.
            if (cls == kLargeItemClass || cls == kCoinClass) v *= count;
            showValue(kind == kCoinKind ? 208 : kind, v);
            (*classValues.get())[cls - 208] += v;
            (*classCounts.get())[cls - 208] += count;
        }
        ++carriedCount;
        // Each booked object slows the walk evenly: 100 carried gives 18350 - 2621 = 15729. At 200
        // the formula reaches 13107, exactly the minimum used beyond that, so there is no jump in
        // speed.
        player.walkSpeed = carriedCount > 200 ? kMinWalkSpeed : kFullWalkSpeed - carriedCount * 5243 / 200;
        play.pickupBlock = true;
        setBit(*sessionCollectedBits.get(), n);
    }
    // Taking something ends a running hide and starts its cooldown.
    if (play.selectedTool == kToolHide && isToolActive()) {
        objState(level.toolSlot) = kToolCooling;
        objStateStart(level.toolSlot) = playFrame;
    }
}

void collectLetter(std::int32_t n, std::int32_t letter) {
    // The letters 'g' and 'h' stand for three pieces under a single object number.
    addValue(n, valueKind(letter), valueClass(letter), letter == 'g' || letter == 'h' ? 3 : 1);
}

void pickUpValuable(std::int32_t cellIndex, std::int32_t word, std::int32_t n) {
    const std::int32_t width = mapWidth();
    // The width divides the index below, so an unset map must be turned away first.
    if (width <= 0) return;
    const std::int32_t column = cellIndex % width;
    const std::int32_t row = cellIndex / width;
    // Subtype 2 is the letter 'I'; a subtype of 5 gives 76, 'L', which is kind 216.
    const std::int32_t letter = cellSubType(word) + 71;
    collectLetter(n, letter);
    neighbours.playRandomSound(1);
    // Clearing the number stops a second pick-up, and clearing the class leaves the cell free to
    // walk on.
    std::int32_t fresh = word & ~kNumberMask & ~kClassMask;
    if (letter <= kLastEmptyingLetter) {
        fresh = withSubType(fresh, 1);
        spawnBurst(toFixed16(column) + 32768, toFixed16(row), 0x600030, 0, 255, sizeClass(letter));
    } else {
        fresh = withSubType(fresh, 0);
        spawnBurst(toFixed16(column) + 32768, toFixed16(row) + 32768, 0x300030, 0, 0x100FF, sizeClass(letter));
    }
    setCellWord(cellIndex, fresh);
    redrawCell(column, row);
    if (inTutorialRoom(column, row)) ++play.tutorialCount;
}

void spawnCoins(std::int32_t column, std::int32_t row) {
    // None of the six landing cells lies above the chest.
    static constexpr std::int32_t kSpots[6][2] = {{-1, 1}, {-1, 0}, {1, 1}, {0, 1}, {1, 0}, {0, 2}};
    bool anyFree = false;
    for (const auto& s : kSpots) anyFree = anyFree || isCoinCellFree(column + s[0], row + s[1]);
    // With no free cell around the chest the coins stay inside; drawing for ever would hang.
    if (!anyFree) return;
    for (std::int32_t i = 0; i < kCoinsPerChest; ++i) {
        std::int32_t c;
        std::int32_t r;
        // Repeated draws must end, because one free cell is known to exist and placing coins does
        // not change the cells.
        do {
            const std::int32_t k = randomMod(6);
            c = column + kSpots[k][0];
            r = row + kSpots[k][1];
        } while (!isCoinCellFree(c, r));
        // The offsets keep a coin inside the chosen cell: 16396 to 49163 across, roughly the
        // middle half, and 0 to 49151 down, the upper three quarters.
        const std::int32_t x = randomMod(0x8000) + toFixed16(c) + 16396;
        const std::int32_t y = randomMod(0xC000) + toFixed16(r);
        const std::int32_t picture = randomMod(3) + 3;
        spawnObject(kTypeCoin, x, y, 0, 0, picture, 0);
    }
}

// Returns 0 when a valuable was taken or a door was opened by this contact, and 1 in all other
// cases.
std::int32_t pickUpAt(std::int32_t slot, std::int32_t cellIndex, std::int32_t word) {
    const std::int32_t n = cellObjectNumber(word);
    switch (cellKind(word)) {
        case kKindFloor: {
            if (n == 0 || play.timeUp || isDisguised()) return 1;
            const std::int32_t sub = cellSubType(word);
            if (sub >= 2 && sub <= 12) {
                // Small valuables take four contacts in a row.
                if (cellIndex != play.lastTouchedCell) {
                    play.lastTouchedCell = cellIndex;
                    play.touchCount = 0;
                    return 1;
                }
                // The first contact sets the count to 0, the next two make it 1 and 2, and the
                // fourth reaches 3 and passes. If canPickUp then refuses, the count stays, so the
                // next contact tries again at once. Touching another small valuable starts over.
                if (++play.touchCount < 3) return 1;
            }
            if (!canPickUp()) return 1;
            pickUpValuable(cellIndex, word, n);
            play.lastTouchedCell = -1;
            return 0;
        }
        case kKindFloorItem: {
            if (cellSubType(word) == kSubClosedChest && canPickUp()) {
                const std::int32_t width = mapWidth();
                // The new subtype is what stops the chest from giving coins again; its object
                // number stays in the word.
                setCellWord(cellIndex, withSubType(word, kSubOpenedChest));
                spawnCoins(cellIndex % width, cellIndex / width);
                setBit(*sessionCollectedBits.get(), n);
                redrawCell(cellIndex % width, cellIndex / width);
            }
            return 1;
        }
        case kKindDoor: {
            const std::int32_t lock = lockLevelOf(n);
            // An unlocked door opens only on a contact made while doorPushTicks is 3; until then
            // the contact is just noted as a push.
            if (lock == 0 && player.doorPushTicks != 3) {
                player.doorPushed = true;
                if (objectType(slot) != kFreeSlot) objState(slot) = 0;
                return 1;
            }
            if (lock > 0 && play.selectedTool != kToolLockOpener) {
                if ((isTrainingLevel() && play.TutorialState < 5) || isDisguised()) return 1;
                // Holding the door number here also bars tool use, since useSelectedTool refuses
                // while lockGameState is not -1. A door of lock level 1 starts the lock game with
                // 2.
                lockGameState = n;
                clearKeyState();
                startLockGame(lock + 1);
                return 1;
            }
            if (lock > 0) {
                useSelectedTool();
            } else if (isTrainingLevel() && play.TutorialState < 16) {
                return 1;
            }
            setObjectState(n);
            soundEffect(12);
            return 0;
        }
        default:
            return 1;
    }
}

// Tests one point in 16.16 coordinates, collects what its cell offers and returns the collision
// class read before any change. Large items and chests return subtype + 36 instead, so a closed
// chest gives 59. Points off the map give 0.
std::int32_t touchCell(std::int32_t x, std::int32_t y, bool tally) {
    if (x < 0 || y < 0) return 0;
    const std::int32_t column = x >> 16;
    const std::int32_t row = y >> 16;
    if (!isOnMap(column, row)) return 0;
    const std::int32_t width = mapWidth();
    const std::int32_t index = row * width + column;
    const std::int32_t word = cellWordAt(index);
    const std::int32_t k = cellCollisionClass(word);
    const std::int32_t fx = x & 0xFFFF;
    const std::int32_t fy = y & 0xFFFF;
    // Part of these cells is open and collects nothing: the right eighth for class 2, the left
    // eighth for class 3 and the lower third for class 1.
    if ((k == 2 && fx > 0xE000) || (k == 3 && fx < 0x2000) || (k == 1 && fy > 43690)) return k;
    const std::int32_t n = cellObjectNumber(word);
    if (n == 0) return k;
    const std::int32_t kind = cellKind(word);
    const std::int32_t sub = cellSubType(word);
    if (kind == kKindFloorItem && (sub == kSubLargeFour || sub == kSubLargeThree)) {
        const std::int32_t pieces = sub == kSubLargeFour ? 4 : 3;
        // Large items hold consecutive object numbers starting at n. In containerPieceClasses the
        // four-piece item uses entries 0..3 and the three-piece item 4..6.
        const std::int32_t firstCount = sub == kSubLargeFour ? 0 : 4;
        auto takePiece = [&](std::int32_t i) {
            // The cell word never changes for a large item, so this check alone keeps repeated
            // touches from counting a piece twice.
            if (isObjectTaken(n + i)) return;
            addValue(n + i, 242 + currentWorld(), kLargeItemClass, (*containerPieceClasses.get())[firstCount + i]);
            redrawCell(column - 1, row);
            redrawCell(column, row);
            redrawCell(column + 1, row);
        };
        if (tally && play.swingAngle != kNoSwing) {
            for (std::int32_t i = 0; i < pieces; ++i) takePiece(i);
        }
        if (tally) {
            // Converts the position across the cell to 0..47 and tries points 6 to either side. In
            // the middle px is 24, so 18 and 30 pick pieces 1 and 2 of four; the clamp keeps the
            // index valid at the cell's edges.
            const std::int32_t px = (fx * 3) >> 12;
            const std::int32_t probes[3] = {px - 6, px + 6, px + 6};
            for (std::int32_t p : probes) {
                p = std::clamp(p, 0, 47);
                takePiece(pieces * p / 48);
            }
        }
        return sub + 36;
    }
    // Touching a chest only reports it; pickUpAt is what opens one.
    if (kind == kKindFloorItem && (sub == kSubClosedChest || sub == kSubOpenedChest)) return sub + 36;
    // Other furniture holds its letter in the variant field, where 1 means '^'. This branch
    // ignores tally, so the probe from below collects here too.
    if (kind == kKindFloorItem) {
        const std::int32_t letter = cellVariant(word) + 93;
        collectLetter(n, letter);
        neighbours.playRandomSound(0);
        // Emptied furniture keeps no number, as a level loaded after the pick-up has it; a
        // number left behind would tally the picture frame as a letter on the next touch.
        std::int32_t fresh = (word & ~kVariantMask & ~kNumberMask) | ((neighbours.tileLetterFrame(letter) + 1) << 11);
        setCellWord(index, fresh);
        redrawCell(column, row);
        std::int32_t bx = toFixed16(column) + 32768;
        // The burst moves away from the open strip of the cell: left for class 2, right for class
        // 3.
        if (k == 2) bx -= 16383;
        if (k == 3) bx += 8192;
        spawnBurst(bx, toFixed16(row) + 32768, 0x200020, k == 1 ? -44 : -24, 131200, sizeClass(letter));
        if (inTutorialRoom(column, row)) ++play.tutorialCount;
        return k;
    }
    // Wall valuables are taken only with tally set. Subtype 1 means 'n'; only the number is
    // cleared, so the subtype stays and the zero number turns later touches away.
    if (kind == kKindWall && cellVariant(word) == 0 && sub != 0 && tally) {
        setCellWord(index, word & ~kNumberMask);
        collectLetter(n, sub + 109);
        spawnBurst(toFixed16(column) + 32768, toFixed16(row) + 32768, 0x480020, 0, 65716, sizeClass(sub + 109));
        neighbours.playRandomSound(0);
        redrawCell(column, row);
    }
    return k;
}

// Probes the point itself, just over half a cell to each side and just over three quarters of a
// cell up and down. The lower probe passes false, so wall valuables and large-item pieces below
// are left alone.
void touchAround(std::int32_t x, std::int32_t y) {
    touchCell(x, y, true);
    touchCell(x - 32769, y, true);
    touchCell(x + 32769, y, true);
    touchCell(x, y - 49153, true);
    touchCell(x, y + 49153, false);
}

}  // namespace gild
