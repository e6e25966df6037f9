/*
 * Paints buttons, bars, boxes, frames and text panels from sprite cells, and turns button hits
 * into events. Drawing coordinates are relative to the viewport in force, so the painters push a
 * narrower one for the repeated middle pieces and must pop it on every path out. A soft key goes
 * from its hook's label through paintTextButton, which tests the pointer, paints the bar and
 * stores the pressed element in pendingEvent. The last part drives the menu camera by time and
 * sets up the play view.
 */
#include "game/ui/InterfaceKit.h"

#include <algorithm>

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/KitLinks.h"
#include "game/ui/Markup.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/Sprites.h"
#include "game/ui/TextDrawing.h"
#include "game/frame/GameClock.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"

namespace gild {

// Cleared at the start of paintSoftKeyBar and set by a text button under the pointer, so it is
// valid once the bar has been painted.
bool softKeyPointerOver = false;

namespace {
constexpr std::int32_t kSplashScreen = 124;
constexpr std::int32_t kLabelLift = 2;
constexpr std::int32_t kCentred = 3;
constexpr std::int32_t kPlayerSlot = 0;
constexpr std::int32_t kCameraAtOnce = 256;

Ref<Graphics> g() { return frameGraphics.ref(); }

// The cell size of a sprite drawn by cells; 0 for a sprite that is not there.
std::int32_t cellWidth(std::int32_t sprite) {
    const ShortArray* def = spriteDef(sprite);
    return def ? static_cast<std::uint16_t>(def->data[spritedef::kCellW]) : 0;
}
std::int32_t cellHeight(std::int32_t sprite) {
    const ShortArray* def = spriteDef(sprite);
    return def ? static_cast<std::uint16_t>(def->data[spritedef::kCellH]) : 0;
}

// How many pieces of size step cover length; one piece when the step is not positive, so a sprite
// without a cell size neither loops nor divides by zero.
std::int32_t pieces(std::int32_t length, std::int32_t step) {
    if (step <= 0) return 1;
    if (length <= 0) return 0;
    // Rounds up, so that a part piece still counts: length 100 with step 30 gives 4. The 64-bit
    // sum cannot overflow.
    return static_cast<std::int32_t>((std::int64_t{length} + step - 1) / step);
}

void cell(std::int32_t sprite, std::int32_t x, std::int32_t y, std::int32_t n) { drawSprite(g(), sprite, x, y, n); }

bool pointerInViewport() {
    return pointerX >= 0 && pointerX <= viewportWidth && pointerY >= 0 && pointerY <= viewportHeight;
}

StringRef softKeyLabel(bool left) {
    EngineHooks& e = gameHooks().engine;
    return left ? callHook(e.leftSoftKeyLabel, "ScreenEngine.leftSoftKeyLabel")
                : callHook(e.rightSoftKeyLabel, "ScreenEngine.rightSoftKeyLabel");
}

std::int32_t softKeyWidth(const StringRef& label) {
    return textWidth(kSoftKeyMeasureFont, label) + softKeyWidthBase - softKeyLabelBase;
}
}  // namespace

bool paintSoftKeyBar() {
    softKeyPointerOver = false;
    StringRef left = softKeyLabel(true);
    StringRef right = softKeyLabel(false);
    bool activated = false;
    if (left) {
        std::int32_t w = softKeyWidth(left);
        activated |= paintTextButton(LayoutPair::at(softKeyMargin, softKeyTop, w, softKeyHeight),
                                     fixedSlotElement(0, 5), left);
    }
    if (right) {
        std::int32_t w = softKeyWidth(right);
        // The right edge stays put while the width varies: with an edge plus margin of 236, a key
        // 60 wide starts at 176. The |= still paints this key when the left one was activated.
        activated |= paintTextButton(LayoutPair::at(softKeyRightEdge + softKeyMargin - w, softKeyTop, w, softKeyHeight),
                                     fixedSlotElement(1, 3), right);
    }
    return activated;
}

bool paintPageSoftKeys(std::int32_t type) {
    if (type < 7 || type > 9) return false;
    return paintSoftKeyBar();
}

bool paintTextButton(LayoutPair area, std::int32_t element, const StringRef& label) {
    pushViewportAt(area.size, area.position);
    if (pointerInViewport()) {
        softKeyPointerOver = true;
        // The splash screen takes a tap on release, before the button is drawn.
        if (currentScreen == kSplashScreen && pointerState == 3) {
            // The caller gets false here although the event is already set, and the button is not
            // drawn in this pass.
            pendingEvent = element;
            popViewport();
            return false;
        }
    }
    std::int32_t bits = hitTestButton(area, area, false, false, false, true, 0);
    bool held = (bits & 1) != 0;
    paintTitleBar(held ? kButtonHeldSprite : kButtonSprite);
    drawText(kSoftKeyLabelFont, label, viewportWidth >> 1, (viewportHeight >> 1) - (held ? kLabelLift : 0), kCentred);
    bool activated = (bits & 2) != 0;
    // While suspended, the press is still returned to the caller but leaves no event.
    if (activated && gameState != kSuspended) pendingEvent = element;
    popViewport();
    return activated;
}

void paintBarMiddle(std::int32_t sprite) {
    std::int32_t b = cellWidth(sprite);
    std::int32_t n = std::max(pieces(viewportWidth, b), 1);
    for (std::int32_t i = 0; i < n; ++i) cell(sprite, i * b, 0, 1);
}

void paintTitleBar(std::int32_t sprite) {
    std::int32_t b = cellWidth(sprite);
    std::int32_t vw = viewportWidth, vh = viewportHeight;
    cell(sprite, 0, 0, 0);
    // The middle runs between the two end cells; with a width of 100 and cells of 30 it is 40 wide
    // and takes two cells, the second cut at the viewport's edge.
    pushViewport(b, 0, vw - 2 * b, vh, b, 0);
    paintBarMiddle(sprite);
    popViewport();
    cell(sprite, vw - b, 0, 2);
}

// Cells 0 to 2 form the top row, 3 and 4 the sides, 5 to 7 the bottom row. For a 100 by 80 box of
// 16 by 16 cells, band is 48, giving 3 side rows, and inner is 68, giving 5 edge pieces. A
// negative colour leaves the middle unfilled.
void paintBox(std::int32_t sprite, std::int32_t colour) {
    std::int32_t c = cellWidth(sprite), d = cellHeight(sprite);
    std::int32_t vw = viewportWidth, vh = viewportHeight;
    std::int32_t band = vh - 2 * d;
    if (band > 0) {
        if (colour >= 0) {
            setColor(g(), colour);
            fillRect(g(), c, d, vw - 2 * c, band);
        }
        pushViewport(0, d, vw, band, 0, d);
        for (std::int32_t r = 0, rows = pieces(band, d); r < rows; ++r) {
            cell(sprite, 0, r * d, 3);
            cell(sprite, vw - c, r * d, 4);
        }
        popViewport();
    }
    // Painted after the fill and the sides but before the two rows, which therefore cover it where
    // they overlap.
    if (sprite == kBandBoxSprite) paintScrollingBand();

    std::int32_t inner = vw - 2 * c, edge = pieces(inner, c);
    // The bottom row sits in the lower half, so a box lower than two rows keeps its top row whole.
    std::int32_t half = vh >> 1;
    pushViewport(0, half, vw, half, 0, half);
    std::int32_t y = half - d;
    cell(sprite, 0, y, 5);
    pushViewport(c, 0, inner, half, c, 0);
    for (std::int32_t i = 0; i < edge; ++i) cell(sprite, i * c, y, 6);
    popViewport();
    cell(sprite, vw - c, y, 7);
    popViewport();

    pushViewport(0, 0, vw, vh, 0, 0);
    cell(sprite, 0, 0, 0);
    pushViewport(c, 0, inner, vh, c, 0);
    for (std::int32_t i = 0; i < edge; ++i) cell(sprite, i * c, 0, 1);
    popViewport();
    cell(sprite, vw - c, 0, 2);
    popViewport();
}

// Only the top and bottom rows are drawn, at the fixed corner size; there are no side pieces.
void paintFrameBorder() {
    std::int32_t vw = viewportWidth, vh = viewportHeight;
    std::int32_t bottom = vh - kFrameBottomRise;
    cell(kFrameSprite, 0, 0, 0);
    cell(kFrameSprite, vw - kFrameCorner, 0, 2);
    cell(kFrameSprite, 0, bottom, 3);
    cell(kFrameSprite, vw - kFrameCorner, bottom, 5);
    std::int32_t inner = vw - 2 * kFrameCorner;
    pushViewport(kFrameCorner, 0, inner, vh, kFrameCorner, 0);
    for (std::int32_t x = 0; x < inner; x += kFrameCorner) {
        cell(kFrameSprite, x, 0, 1);
        cell(kFrameSprite, x, bottom, 4);
    }
    popViewport();
}

void paintTextPanel(const StringRef& text, std::int32_t slot) {
    pushViewportAt(titleStrip.size, titleStrip.position);
    if (layoutLandscape != 0) {
        drawTextAnchored(slot, text, kCentred);
    } else {
        drawWrappedText(g(), 0, viewportWidth, viewportHeight, text, slot, slot, kCentred);
    }
    popViewport();
}

void paintCentredText(const StringRef& text) {
    drawWrappedText(g(), 0, viewportWidth, viewportHeight, text, 0, 0, kCentred);
}

void paintScrollArrow(std::int32_t direction, bool highlighted, bool firstSet) {
    std::int32_t n;
    // The direction is a single bit, 1, 2, 4 or 8, for frames 0 to 3; a sum of two, such as 3,
    // draws nothing.
    switch (direction) {
        case 1: n = 0; break;
        case 2: n = 1; break;
        case 4: n = 2; break;
        case 8: n = 3; break;
        default: return;
    }
    std::int32_t sprite = (firstSet ? 0 : 2) + (highlighted ? 1 : 0);
    cell(sprite, viewportWidth >> 1, viewportHeight >> 1, n);
}

void updateTitleBounce(bool reverse, std::int32_t backdropType) {
    std::int64_t now = gameNow();
    // The screen's own duration caps the elapsed time, so t stops growing once screenTimeout has
    // passed.
    std::int64_t t = std::min(now - screenEntryTime, std::int64_t{screenTimeout} - screenEntryTime);
    // The camera rests one screen height away: the height the play view last laid out.
    std::int32_t e = playAreaBottom;
    if (t > kTitleSlideMillis) {
        menuCameraY = reverse ? e : 0;
        if (t > kTitleSlideEventMillis) pendingEvent = kSlideDoneEvent;
    } else {
        std::int32_t f = e;
        if (t >= 250) {
            std::int32_t ms = static_cast<std::int32_t>(t);
            // Faster until 1125 ms, slower after: both pieces give 1312 there and 1750 at 2000 ms.
            std::int32_t progress = ms < 1125 ? (3 * ms - 750) / 2 : (ms - 250) / 2 + 875;
            // The angle goes from 128 at 250 ms, where progress is 0, to 384 at 2000 ms, where it
            // is 1750; f falls from e towards 0 on the way. Reverse mirrors this as e - f, moving
            // from 0 to e.
            f = e / 2 + mulSin(128 + progress * 512 / 3500, e / 2);
        }
        menuCameraY = reverse ? e - f : f;
    }
    kitLinks().paintBackdrop(backdropType);
}

void refreshPlayView() {
    // The view is set up before the camera moves; without a begun level or the object arrays there
    // is no player position to follow.
    callHook(gameHooks().gameplay.initDungeonView, "PlayView.initDungeonView");
    if (kitLinks().levelBegun() && objectX && objectY)
        kitLinks().updateCamera(objectX->data[kPlayerSlot], objectY->data[kPlayerSlot], kCameraAtOnce);
}

}  // namespace gild
