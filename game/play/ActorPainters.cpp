// The per-type painters of the draw pass: the player, guards, watchers, the guide, the bonus, exits,
// lamps and the tool object. A slot or sprite that is not there draws nothing.

#include <algorithm>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/SavedRecords.h"
#include "game/frame/ScreenLayout.h"
#include "game/play/ActorPainters.h"
#include "game/play/ActorRoutines.h"
#include "game/play/Guards.h"
#include "game/play/Movement.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PathFinder.h"
#include "game/play/Player.h"
#include "game/play/PlayScreen.h"
#include "game/play/PlayState.h"
#include "game/play/PlayView.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"
#include "game/play/Valuables.h"
#include "game/ui/Markup.h"
#include "game/ui/Sprites.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"

namespace gild {

namespace {

constexpr std::int32_t T = kTilePixels;
// Some of these are the first of a run: the guard and watcher sprites are indexed by world(), the
// tool icons by tool, and the lamp by a value kept in its slot. The watcher of world 2 is sprite
// 91.
constexpr std::int32_t kBonusSprite = 29, kWaitSymbol = 33, kWaitSymbolLong = 34, kSearchSymbol = 35,
                       kTurnSymbol = 36, kAlertMark = 41, kExitSprite = 44, kLampSprite = 47, kPlayerSprite = 82,
                       kGhostSprite = 83, kGuardSprite = 84, kWatcherSprite = 89, kToolParts = 94, kToolEyes = 95,
                       kGuideSprite = 96, kShadow = 97, kToolFlash = 112, kToolIcon = 113, kToolIconBack = 121,
                       kToolPuff = 130;
constexpr std::int32_t kCentre = 3;
// Pixels the tool object's trailing parts lag behind per step direction.
constexpr std::int32_t kTrail = 4;

// The sign is tested before the table is read, so callers may pass -1 for no object.
bool live(std::int32_t slot) { return slot >= 0 && objectType(slot) != kFreeSlot; }

std::int32_t elapsedIn(std::int32_t slot) { return playFrame - objStateStart(slot); }

std::int32_t world() { return level.run.world; }

// 0 up, 1 right, 2 down, 3 left; -1 without a direction.
std::int32_t directionBlock(std::int32_t facing) {
    // The low four bits must equal one direction exactly. Anything else gives -1, which
    // paintWatcher and paintGuard raise to 0.
    switch (facing & 15) {
    case kUp: return 0;
    case kRight: return 1;
    case kDown: return 2;
    case kLeft: return 3;
    default: return -1;
    }
}

bool toolObjectPresent() { return live(level.toolSlot) && objectType(level.toolSlot) == kTypeTool; }

// Needs the tool to be the selected one as well as its object to be in use, so at most one tool
// counts as in use at a time.
bool toolInUse(std::int32_t tool) {
    return play.selectedTool == tool && toolObjectPresent() && objState(level.toolSlot) == kToolInUse;
}

// Opens the clip to the whole viewport instead of restoring an earlier one; the wall clips are
// ended this way.
void clipToViewport(Ref<Graphics> g) { g->setClip(0, 0, viewportWidth, viewportHeight); }

void paintBubbleIf(bool shown, std::int32_t x, std::int32_t y, std::int32_t textId) {
    if (shown) paintSpeechBubble(x, y, textId);
}

}  // namespace

// The disguise wins over the ghost look and borrows the watcher sprite of the current world.
std::int32_t playerSprite(bool disguised, bool ghost) {
    if (disguised) return kWatcherSprite + world();
    return ghost ? kGhostSprite : kPlayerSprite;
}

std::int32_t playerFrame(bool pose, bool ghost, bool walking) {
    (void)ghost;
    const std::int32_t slot = level.playerSlot;
    if (!live(slot)) return 0;
    // Walking frames follow the distance covered, two per whole unit of the 16-bit fraction, so
    // the legs keep pace with the speed; standing frames change every two ticks. The product is
    // widened to 64 bits so that it cannot overflow before the shift.
    std::int32_t b = walking ? static_cast<std::int32_t>((static_cast<std::int64_t>(player.strideDistance) * 2) >> 16)
                             : (play.playTicks - objStateStart(slot)) >> 1;
    if (pose && walking) b = static_cast<std::int32_t>((static_cast<std::int64_t>(player.strideDistance) * 8) >> 16);
    // Frames per direction. Without the pose, four times 10 standing frames fill 0 to 39 and
    // walking starts at 40; with it, four times 2 fill 0 to 7 and walking starts at 8, the layout
    // paintWatcher uses.
    const std::int32_t c = pose ? (walking ? 8 : 2) : (walking ? 6 : 10);
    const std::int32_t d = directionBlock(facingOf(slot));
    // The double remainder keeps a negative count in range: -1 with 6 frames gives 5. Walking
    // right without the pose at count 10 gives 4 + 6 + 40 = 50.
    return ((b % c) + c) % c + c * d + (walking ? (pose ? 8 : 40) : 0);
}

void clipPlayerToWalls(Ref<Graphics> g, std::int32_t px, std::int32_t py) {
    const std::int32_t mx = px + playView.viewOriginX, my = py + playView.viewOriginY;
    // Rounds down for negative positions too, so -1 falls in column -1 and not in column 0.
    const std::int32_t column = mx >= 0 ? mx / T : -((T - 1 - mx) / T);
    const std::int32_t row = my >= 0 ? my / T : -((T - 1 - my) / T);
    // The cell below is read next, so the last row has to be left out.
    if (row < 0 || row >= level.mapHeight - 1) return;
    if (cellCollisionClass(cellAt(column, row + 1)) == kClassFree) return;
    // With something other than free floor below, drawing is held to the player's own row, from
    // one tile left of the column to its right edge.
    g->setClip(column * T - playView.viewOriginX - T, row * T - playView.viewOriginY, 2 * T, T);
}

void paintRisingSprite(Ref<Graphics> g, std::int32_t sprite, std::int32_t x, std::int32_t y, std::int32_t t) {
    saveClip(g);
    // The clip ends at y, so whatever is still below that line is cut off. The sprite starts 126
    // pixels low and comes up through the line as the sine grows.
    g->clipRect(x - 17, 0, 34, y);
    drawSprite(g, sprite, x, y - mulSin(t, 126) + 126, 0);
    restoreClip(g);
}

void paintPlayer(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py) {
    if (!live(slot) || escapedFlag != 0 || toolInUse(kToolJump)) return;
    // Stored after the early return, so during a jump the hud keeps the place where the player was
    // last painted.
    hud.lastPlayerX = px, hud.lastPlayerY = py;
    // The wall clip holds for the shadow only; it is lifted before the player's sprite is drawn.
    clipPlayerToWalls(g, px, py + 2);
    drawSprite(g, kShadow, px, py - 1, 0);
    clipToViewport(g);

    const std::int32_t t = play.selectedTool;
    bool flash = false;
    std::int32_t w = 0;
    if (toolObjectPresent() && t >= 0) {
        const std::int32_t state = objState(level.toolSlot);
        const std::int32_t m = elapsedIn(level.toolSlot);
        // The flash plays at the start of use and, for these four tools, again at the start of
        // cooling.
        const bool flashState = state == kToolInUse ||
                                (state == kToolCooling && (t == kToolLook || t == kToolDisguise || t == kToolJump || t == kToolHide));
        if (flashState && m >= 0 && m < 12) {
            flash = true;
            // Stretches frames 0 to 11 over 0 to 256, so frame 5 gives 116. w and flash are kept
            // for the part of the effect drawn over the player below.
            w = m * 256 / 11;
            drawSprite(g, kToolFlash, px, py + 1, t);
            paintRisingSprite(g, kToolIcon + t, px, py + 7, w);
            paintRisingSprite(g, kToolIconBack + t, px + mulSin(w + 384, 17), py + 2 - mulSin(w, 10), w);
        }
    }
    const bool hiding = toolInUse(kToolHide);
    bool ghost = hiding || play.guardsIgnorePlayer;
    if (hiding && !numberCodeUsed) {
        // u counts down from 255 as hiding goes on. From 50 to 25 the ghost look switches every
        // four frames and below 25 on every frame, which warns that the time is running out. With
        // numberCodeUsed set there is no blinking.
        const std::int32_t u = objStateStart(level.toolSlot) + 255 - playFrame;
        if (u < 25) {
            ghost = (u & 1) != 0;
        } else if (u <= 50) {
            ghost = (u & 4) != 0;
        }
    }
    const bool disguised = toolInUse(kToolDisguise);
    const bool walking = player.playerSpeed != 0;
    const std::int32_t sprite = playerSprite(disguised, ghost);
    const std::int32_t frame = playerFrame(disguised, ghost, walking);
    for (std::int32_t i = 0; i < (ghost ? 4 : 1); ++i) drawSprite(g, sprite, px, py + 5, frame);
    if (flash) {
        // Drawn after the player, so this pair lies in front, while the pair above lies behind.
        drawSprite(g, kToolIcon + t, px, py + 7, w);
        drawSprite(g, kToolIconBack + t, px + mulSin(w + 128, 17), py + 2 + mulSin(w, 10), w);
    }
}

void paintTutorialGuide(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py) {
    if (!live(slot)) return;
    drawSprite(g, kShadow, px, py - 2, 0);
    const bool left = facingOf(slot) == kLeft;
    std::int32_t frame = left ? 1 : 0;
    // Frames 0 and 1 stand facing right and left; state 1 plays eight frames from 2, or from 10
    // when facing left, each held for two. Seven frames in, facing left, gives 3 + 8 + 2 = 13.
    if (objState(slot) == 1) frame = ((elapsedIn(slot) / 2) % 8) + 8 * (left ? 1 : 0) + 2;
    drawSprite(g, kGuideSprite, px, py + 2, frame);
}

void paintSpeechBubble(std::int32_t x, std::int32_t y, std::int32_t textId) {
    StringRef text = neighbours.getText(textId);
    if (!text) return;
    // The measure packs the widest line's width over the text's height.
    const std::int32_t measured = measureText(bubbleTextWidth, 0x7FFF, text, 7, 7);
    const std::int32_t h = (measured & 0xFFFF) + bubbleHeightBase - 14;
    // bubbleWidthBase belongs to a text that fills bubbleTextWidth, and a narrower text takes off
    // the difference. With a base of 120 and a text width of 100, a 60 pixel text gives a bubble
    // of 80.
    const std::int32_t w = std::min(measured >> 16, bubbleTextWidth) + bubbleWidthBase - bubbleTextWidth;
    // Absolute screen position, kept on the screen.
    std::int32_t left = x - w / 2 + viewportOriginX;
    std::int32_t top = y - 96 - h + viewportOriginY;
    // std::clamp needs an upper bound no lower than the lower one. The max with 0 ensures that,
    // and a bubble larger than the layout starts at 0.
    left = std::clamp(left, 0, std::max(layoutWidth - w, 0));
    top = std::clamp(top, 0, std::max(layoutHeight - h, 0));
    // The message box is drawn over the speakers: a bubble it would hide goes below the speaker,
    // and below the box.
    if (play.playMessage != -1) {
        const LayoutPair box = messageBoxRect();
        const std::int32_t boxBottom = box.y() + box.height();
        // The comparisons are strict, so a bubble that only touches the edge of the box stays
        // where it is.
        if (top < boxBottom && top + h > box.y() && left < box.x() + box.width() && left + w > box.x())
            top = std::clamp(std::max(y + viewportOriginY, boxBottom), 0, std::max(layoutHeight - h, 0));
    }
    playScreenLinks().paintTiledBorder(LayoutPair::at(left, top, w, h));
    // The border above takes absolute positions; the text is centred in a viewport of the bubble's
    // own size, which has to be popped again.
    pushViewportAt(LayoutPair::at(0, 0, w, h).size, LayoutPair::at(left, top, w, h).position);
    drawWrappedText(frameGraphics.ref(), 0, viewportWidth, viewportHeight, text, 7, 7, kCentre);
    popViewport();
}

void paintWatcher(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py) {
    if (!live(slot)) return;
    const std::int32_t m = elapsedIn(slot), d = std::max(directionBlock(facingOf(slot)), 0);
    std::int32_t frame = 0;
    switch (objState(slot)) {
    // Standing has two frames per direction in 0 to 7, walking eight per direction from 8 on.
    // Walking down with m at 6 gives 3 + 16 + 8 = 27.
    case 0: frame = 2 * d + ((m >> 1) % 2); break;
    case 1: frame = ((m >> 1) % 8) + 8 * d + 8; break;
    case 18:
        frame = 2 * d;
        drawSprite(g, kAlertMark, px, py - 76, playFrame >> 1);
        break;
    default: break;
    }
    drawSprite(g, kShadow, px, py - 2, 0);
    drawSprite(g, kWatcherSprite + world(), px, py, frame);
}

void clipGuardToWalls(Ref<Graphics> g, std::int32_t px, std::int32_t py) {
    // The 1 taken off keeps a guard whose feet are exactly on a tile's lower edge in that tile and
    // not in the one below.
    const std::int32_t my = py + playView.viewOriginY - 1, mx = px + playView.viewOriginX;
    const std::int32_t row = my >= 0 ? my / T : -((T - 1 - my) / T);
    const std::int32_t column = mx >= 0 ? mx / T : -((T - 1 - mx) / T);
    // The cells below and to the left are read next and must be on the map. A return here leaves
    // the clip as it was.
    if (row >= level.mapHeight - 1 || column >= level.mapWidth || row < 0 || column <= 0) return;
    std::int32_t y = py - T, h = 2 * T;
    if (cellCollisionClass(cellAt(column, row + 1)) != kClassFree) {
        y = row * T - playView.viewOriginY;
        h = T;
    }
    std::int32_t x = px - T, w = 2 * T;
    // The box reaches one tile to each side of px. A solid cell on the left moves its left edge to
    // px, and a solid cell in the guard's own column takes off the right half; with both, the
    // width is 0 and the shadow disappears.
    if (cellCollisionClass(cellAt(column - 1, row)) == kClassSolid) x = px, w = T;
    if (cellCollisionClass(cellAt(column, row)) == kClassSolid) w -= T;
    g->setClip(x, y, std::max(w, 0), h);
}

void paintGuard(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py) {
    if (!live(slot)) return;
    std::int32_t s = objState(slot), start = objStateStart(slot);
    if (toolInUse(kToolFreeze)) {
        // Only the local copies change: the guard looks as if it were waiting since the freeze
        // began, while its stored state stays untouched.
        s = kGuardWait;
        start = objStateStart(level.toolSlot);
    }
    const std::int32_t m = playFrame - start;
    const std::int32_t pathSlot = guardPathSlot(slot);
    // A guard without a valid path slot counts as not moved and is drawn standing.
    const bool moved = pathSlot >= 0 && pathSlot < guardMarks->length && (*guardMarks.get())[pathSlot] != 0;
    const bool walking = moved && (s == 1 || s == 2 || s == kGuardChase || s == kGuardReturn || s == kGuardRushUp);
    const std::int32_t k = walking ? 8 : 1;
    // Frames 0 to 3 stand, one per direction, and walking has eight per direction from 4 on.
    // Walking left with m at 10 gives 5 + 24 + 4 = 33.
    const std::int32_t frame = ((m >> 1) % k + k) % k + k * std::max(directionBlock(facingOf(slot)), 0) + (walking ? 4 : 0);
    clipGuardToWalls(g, px, py);
    drawSprite(g, kShadow, px, py - 2, 0);
    clipToViewport(g);
    drawSprite(g, kGuardSprite + world(), px, py, frame);
    const std::int32_t hx = px, hy = py - 84;
    switch (s) {
    case kGuardWait:
        if (m >= 5) drawSprite(g, kWaitSymbol, hx, hy, std::min((m - 5) / 3, 2));
        // The frame comes from the place and the start of the wait, not from m, so it holds still
        // during one wait and can differ in the next.
        if (m >= 15) drawSprite(g, kWaitSymbolLong, hx, hy, objX(slot) + objY(slot) + start);
        break;
    case kGuardTalkMet:
        // The two talk states take turns if they began together: this one speaks in frames 0 to 29
        // and 60 to 99, kGuardTalkBumped in 30 to 59 and from 101 on.
        paintBubbleIf(m <= 29, hx, py, 130);
        paintBubbleIf(m >= 60 && m <= 99, hx, py, 132 + countCompleted());
        break;
    case kGuardAlerted: drawSprite(g, kAlertMark, px, py - 76, playFrame >> 1); break;
    case kGuardSearch:
    case kGuardTurnedHidden:
        drawSprite(g, kWaitSymbol, hx, hy, std::min(m / 3, 2));
        if (m >= 6) drawSprite(g, kSearchSymbol, hx, hy, 0);
        break;
    case kGuardTalkBumped:
        paintBubbleIf(m >= 30 && m < 60, hx, py, 131);
        // The text is chosen by the upper half of the parameter; the unsigned cast keeps the shift
        // from bringing in the sign.
        paintBubbleIf(m >= 101, hx, py, 145 + (static_cast<std::uint32_t>(objParam(slot)) >> 16));
        break;
    case kGuardTurnedDisguised:
        drawSprite(g, kWaitSymbol, hx, hy, std::min(m / 3, 2));
        if (m >= 10) drawSprite(g, kTurnSymbol, hx, hy, m / 5);
        break;
    default: break;
    }
}

void paintBonus(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py) {
    if (!live(slot)) return;
    drawSprite(g, kBonusSprite, px, py + 14, 0);
    if (level.bonusPending) drawSprite(g, kBonusSprite, px, py + 14, currentLevelIndex() + 2);
}

void paintExit(Ref<Graphics> g, std::int32_t, std::int32_t px, std::int32_t py) {
    drawSprite(g, kExitSprite, px, py - T, isGoalMet() ? 1 : 0);
}

void paintType10Actor(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py) {
    if (!live(slot)) return;
    const std::int32_t clock = playStopwatch ? playStopwatch->elapsed : 0;
    // This type keeps no time in its slot: the state start field picks the sprite and the state
    // field shifts it sideways. Without a stopwatch it stays on frame 0.
    drawSprite(g, kLampSprite + objStateStart(slot), px + objState(slot), py + 24, clock / 100);
}

void paintToolActor(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py, std::int32_t t) {
    if (t < 0 || escapedFlag != 0) return;
    // Outside play (slot -1) the object rests; in play it is the level's tool object.
    const std::int32_t objectSlot = slot >= 0 ? slot : -1;
    if (slot >= 0 && !live(slot)) return;
    const std::int32_t state = objectSlot >= 0 ? objState(objectSlot) : kToolReady;
    if (t == kToolJump && state != kToolReady) return;
    if (t == kToolSweep && state == kToolCooling) return;
    // Outside play the age is set far beyond the limits below, so the object shows whole, with no
    // appearing effect.
    const std::int32_t e = objectSlot >= 0 ? play.playTicks - objStateStart(objectSlot) : 1 << 20;
    const bool active = objectSlot >= 0 && state == kToolInUse;
    // The stage of vanishing: -1 shows the object whole, 0 to 2 lay a puff over it, and 3 leaves
    // out its two main parts. The eyes need 0 or less.
    std::int32_t v = -1;
    const std::int32_t screen = currentScreen;
    if (screen != 16 && screen != 60) {
        if (!active) {
            if (state == kToolBlocked || (state == kToolCooling && t != kToolDisguise && t != kToolSweep)) {
                // Thirteen ticks take v from 0 to 3, after which the object is not drawn. Becoming
                // ready runs the same stages backwards, from 3 at tick 0 to 0 at tick 12.
                if (e <= 12) v = e * 4 / 13;
                else return;
            } else if (state == kToolReady && e < 13) {
                v = 3 - e * 4 / 13;
            }
        } else if (t == kToolLook) {
            if (e < 13) v = e * 3 / 13;
        } else if (t == kToolSlowTime || t == kToolFreeze || t == kToolHide) {
            // These tools stop at stage 1, so the object stays visible under its puff, without
            // eyes, for as long as the tool is in use.
            v = e < 6 ? e * 2 / 6 : 1;
        } else {
            const std::int32_t n = t == kToolSweep ? 17 : 13;
            if (e < n) v = e * 4 / n;
            else return;
        }
    }
    const std::int32_t c = (slot < 0 || hud.letterbox) ? gameNow() : (playStopwatch ? playStopwatch->elapsed : 0);
    if (slot >= 0) drawSprite(g, kToolParts, px, py + 12, t + 24);
    // The clock swings the object up and down; the other two parts use the same clock moved by 200
    // and 300, so they sway slightly out of step with it.
    const std::int32_t y0 = py - 12 + mulSin(c >> 2, 12);
    const std::int32_t dir = slot >= 0 ? play.toolActorDirection : 0;
    // Opposite directions cancel out. Moving right gives 4, so the second part is drawn 4 pixels
    // behind and the third 8.
    const std::int32_t dx = (dir & kRight ? kTrail : 0) - (dir & kLeft ? kTrail : 0);
    const std::int32_t dy = (dir & kDown ? kTrail : 0) - (dir & kUp ? kTrail : 0);
    if (v < 3) {
        drawSprite(g, kToolParts, px, y0, t);
        drawSprite(g, kToolParts, px - dx, y0 - mulSin((c + 200) >> 2, 2) - dy, t + 8);
    }
    drawSprite(g, kToolParts, px - 2 * dx, y0 - 2 * dy - mulSin((c + 300) >> 2, 4), t + 16);
    if (isTrainingLevel() && play.TutorialState == 10) paintSpeechBubble(px, y0 + 36, 361);
    // On the way up the eyes are left out until toolActorArrived is set.
    const bool movingUp = slot >= 0 && (dir & kUp) != 0 && play.toolActorArrived == -1;
    if (!movingUp && v <= 0) {
        // n steps through 0, 1 and 2, one every 64 ticks. Each view has three rows of eight tools:
        // moving right with n at 2 gives t + 24 + 16. From 49 ticks after arrival the view follows
        // n as well, so the eyes look around.
        const std::int32_t n = (play.playTicks >> 6) % 3;
        std::int32_t base = t;
        if (play.toolActorArrived != -1 && play.playTicks - play.toolActorArrived >= 49) {
            base = t + 24 * n;
        } else if (dir & kRight) {
            base = t + 24;
        } else if (dir & kLeft) {
            base = t + 48;
        }
        drawSprite(g, kToolEyes, px, y0, base + 8 * n);
    }
    if (v >= 0 && v < 3) drawSprite(g, kToolPuff, px, y0, v == 1 ? t + 8 : t);
}

}  // namespace gild
