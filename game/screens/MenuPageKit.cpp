/*
 * Paints the menu, list, dialog, notice and loading pages, each built up from a backdrop, a title,
 * a panel and often a soft key bar, in back-to-front order. Input is handled while painting: list
 * entries and arrows test the pointer in the viewport they are drawn in, then change the
 * selection, the page or pendingEvent. Backdrop layers share one translation on the frame's
 * graphics, which setLayerDepth replaces each time, so a backdrop has to end at depth 0, 0. In the
 * same way, each pushed viewport must be popped before the function returns. Figure easing
 * advances once per painted backdrop or list panel, not by elapsed time.
 */
#include "game/screens/MenuPageKit.h"

#include <algorithm>

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/CampaignProgress.h"
#include "game/screens/ListModels.h"
#include "game/screens/PageLinks.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/WorldPages.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/Markup.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/Sprites.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextHelpers.h"
#include "game/ui/TextTable.h"
#include "game/frame/GameClock.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "runtime/StringBuffer.h"

namespace gild {

// Subtracted from the camera position when the topic figures are placed, so that they can slide
// independently of the layers behind them.
std::int32_t slideOrigin = 0;
std::int32_t menuLeftColumnX = 0;
std::int32_t menuRightColumnX = 0;
std::int32_t worldSlideDistance = 0;

namespace {

// splashLeft, set by action 28, makes the next list panel's items slide down into place.

Ref<Graphics> frame() { return frameGraphics.ref(); }

// Sprites of the backdrops and figures.
constexpr std::int32_t kBottomRow = 69, kHills = 64, kWorldLayer = 70, kMidRow = 67, kScatter = 68, kFrontRow = 66;
constexpr std::int32_t kFigureLeft = 76, kFigureAlt = 77, kFigureRight = 78, kPileSprite = 80, kRightPile = 75;
constexpr std::int32_t kMarkSprite = 4, kBonusMarkSprite = 71;
constexpr std::int32_t kMarkerBase = 54, kMarkerHigh = 73, kMarkerLow = 74;
constexpr std::int32_t kEmptyBar = 12, kFullBar = 11;

std::int32_t screenWidthNow() { return layoutWidth; }

// The left figure of the open page sequence at page p: a sprite, the pile (kPileSprite) or none (-1).
std::int32_t leftFigureFor(std::int32_t page) {
    // The page may be -1, because the slide asks for the page before the current one. That gives
    // the same figure as page 0, so an opening page does not slide in.
    if (sequenceFirstText == 89) return page < 3 ? kFigureAlt : kFigureLeft;
    // Pages 0 and 1 show the pile, page 2 nothing, pages 3 and 4 the alternative figure, and later
    // pages nothing.
    if (sequenceFirstText == 99) {
        if (page < 2) return kPileSprite;
        if (page == 3 || page == 4) return kFigureAlt;
        return -1;
    }
    return kFigureLeft;
}

void drawLeftFigure(std::int32_t figure, std::int32_t x, std::int32_t y) {
    if (figure < 0) return;
    if (figure == kPileSprite)
        paintValuablesPile(frame(), kPileSprite, x, y);
    else
        drawSprite(frame(), figure, x, y, 0);
}

void updateMenuStopwatch() {
    if (menuStopwatch) menuStopwatch->update();
}

}  // namespace

// A missing table or an unknown world reads as 0, so callers need no check of their own.
std::int32_t worldValueLeft(std::int32_t world) {
    if (!worldValues || world < 0 || world >= worldValues->length) return 0;
    return worldValues->data[world];
}

// Both columns are fixed distances from the middle: a width of 320 puts them at 11 and 274.
void placeMenuColumns(std::int32_t width) {
    menuLeftColumnX = width / 2 - 149;
    menuRightColumnX = width / 2 + 114;
    worldSlideDistance = worldSlideGap + width;
}

bool screenCondition(std::int32_t n) {
    // Conditions are numbered from 1, and a number outside the range is simply false. A number in
    // range without a hook is reported through missingNumbered before the call.
    if (n < 1 || n > kConditionCount) return false;
    const auto& body = gameHooks().conditions[n];
    if (!body) missingNumbered("ScreenCallbacks.condition", n);
    return body();
}

// menuScrollOffset and menuScrollTarget are the figures' shift and its target.
void easeFigureShift() {
    std::int32_t d = menuScrollTarget - menuScrollOffset;
    // Covers half the distance per call: a distance of 10 moves by 5, then 2, 1, 1 and 1. The last
    // step is taken whole because 1 >> 1 is 0 and the figures would stop one pixel short of the
    // target.
    menuScrollOffset += (d >= -1 && d <= 1) ? d : d >> 1;
}

// Sets the parallax shift for the layers drawn next. A larger divisor means a more distant layer:
// with the camera at 16, a divisor of 8 shifts by 16 pixels and 16 by only 8. Zero leaves that
// axis unshifted.
void setLayerDepth(std::int32_t dx, std::int32_t dy) {
    Ref<Graphics> g = frame();
    // The previous shift is taken back first, so depths replace each other and do not add up. The
    // stored shift must therefore match what the graphics currently carry.
    if (g) g->translate(-backdropShiftX, -backdropShiftY);
    std::int32_t x = dx != 0 ? 8 * menuCameraX / dx : 0;
    std::int32_t y = dy != 0 ? 8 * menuCameraY / dy : 0;
    if (g) g->translate(x, y);
    backdropShiftX = x;
    backdropShiftY = y;
}

void paintSpriteRow(std::int32_t sprite, std::int32_t y) {
    ShortArray* def = spriteDef(sprite);
    Image* image = spriteImage(sprite);
    if (!def || def->length <= spritedef::kCellW) return;
    // The cell width is the tile width, with the image's own width as fallback. A width of 0 has
    // to stop here, since the code below divides by it and steps by it.
    std::int32_t w = def->data[spritedef::kCellW];
    if (w <= 0 && image) w = image->getWidth();
    if (w <= 0) return;
    std::int32_t tx = frame() ? frame()->getTranslateX() : 0;
    std::int32_t left = -tx;
    // Rounds the left screen edge down to a whole tile so that the row has no gap while the camera
    // moves. With a shift of 50 and tiles of 100 the edge is at -50 and the first tile starts at
    // -100.
    std::int32_t x = left >= 0 ? left / w * w : -((-left + w - 1) / w) * w;
    for (; x < screenWidthNow() - tx; x += w) drawSpriteAt(frame(), sprite, x, y);
}

// Tiles like paintSpriteRow, but each tile is a screen-wide stretch of scattered sprites.
void paintScatterRow() {
    std::int32_t w = screenWidthNow();
    if (w <= 0) return;
    std::int32_t tx = frame() ? frame()->getTranslateX() : 0;
    std::int32_t left = -tx;
    std::int32_t x = left >= 0 ? left / w * w : -((-left + w - 1) / w) * w;
    for (; x < w - tx; x += w) paintScatterTile(x);
}

// The pattern generator, not the game's: a menu paint must not move gameplay's draws.
void paintScatterTile(std::int32_t x0) {
    Random& r = *decorRandom.ref();
    // Seeding again for each tile gives the same sequence every time, so the pattern neither
    // flickers between frames nor differs between tiles.
    r.setSeed(0);
    auto next = [&r] {
        // Held in 64 bits because the negation of the lowest 32-bit integer does not fit in 32
        // bits.
        std::int64_t v = r.nextInt();
        return v < 0 ? -v : v;
    };
    // The first sprite starts 1 to 96 pixels left of the tile; later ones follow at distances of
    // 192 to 287.
    std::int32_t x = x0 + static_cast<std::int32_t>(next() % 96) - 96;
    while (x < x0 + screenWidthNow()) {
        drawSpriteAt(frame(), kScatter, x, viewportHeight - static_cast<std::int32_t>(next() % 61));
        x += static_cast<std::int32_t>(next() % 96) + 192;
    }
}

// Paints the two farthest layers and advances the easing and the stopwatch, so it should run once
// per frame. It leaves the graphics at the depth of the hills, and the caller has to go on to
// another depth.
void paintBackLayers() {
    easeFigureShift();
    updateMenuStopwatch();
    clearViewport(kBackdropFill);
    setLayerDepth(0, 8);
    paintSpriteRow(kBottomRow, viewportHeight);
    paintSparkles();
    setLayerDepth(0, 6);
    drawSpriteAt(frame(), kHills, 38, viewportHeight - 246);
}

// Goes from the clouds to the nearest row with falling divisors, so nearer layers move more. The
// last depth stays set until the caller resets it.
void paintFrontLayers() {
    std::int32_t h = viewportHeight;
    setLayerDepth(0, 3);
    paintClouds();
    setLayerDepth(26, 2);
    paintSpriteRow(kMidRow, h - 30);
    setLayerDepth(16, 1);
    paintScatterRow();
    setLayerDepth(10, 1);
    paintSpriteRow(kFrontRow, h);
}

void paintMenuBackdrop(bool withoutMiddleLayer) {
    paintBackLayers();
    // The optional layer has divisor 4, between the hills at 6 and the clouds at 3, so it must be
    // painted between the two halves.
    if (!withoutMiddleLayer) {
        setLayerDepth(0, 4);
        drawSpriteAt(frame(), kWorldLayer, viewportWidth, viewportHeight);
    }
    paintFrontLayers();
    setLayerDepth(0, 0);
}

void paintTopicBackdrop() {
    paintBackLayers();
    paintFrontLayers();
    setLayerDepth(0, 1);
    // The horizontal movement is passed as an argument because depth 0, 1 shifts only vertically.
    paintTopicFigures(menuCameraX - slideOrigin);
    setLayerDepth(0, 0);
}

void paintPlainMenuBackdrop() {
    easeFigureShift();
    updateMenuStopwatch();
    clearViewport(kBackdropFill);
    setLayerDepth(0, 8);
    paintSparkles();
    setLayerDepth(0, 0);
}

void paintPlayBackdrop() {
    pageLinks().paintPlayScreen();
    // The fade covers the play screen only while play is not running and the HUD is not shown.
    if (playState != kPlayRunning && !pageLinks().hudShown()) pageLinks().paintPauseFade();
    paintSoftKeyBar();
}

// Selects the backdrop by number; an unknown type paints nothing and leaves the picture as it was.
void paintBackdrop(std::int32_t type) {
    switch (type) {
        case 0: clearViewport(kBackdropFill); break;
        case 1:
        case 2: paintMenuBackdrop(false); break;
        case 3: paintPlayBackdrop(); break;
        case 4: paintPlainMenuBackdrop(); break;
        case 5:
            paintWorldBackground(false, false, false);
            paintWorldForeground(false, false);
            break;
        case 6:
            paintWorldBackground(false, false, false);
            paintWorldForeground(false, false);
            paintWorldFooter();
            break;
        case 7: paintTopicBackdrop(); break;
        case 8:
            paintMenuBackdrop(true);
            paintCentreFigure(0);
            break;
        default: break;
    }
}

// On a low viewport the line lies below the bottom edge, so figures are cut off at the foot rather
// than pushed up out of view.
std::int32_t figureLine() { return std::max(viewportHeight, figureBaseA + figureBaseB + kFigureLineBase); }

void paintCentreFigure(std::int32_t a) {
    // Stands about halfway between the left column and the middle: with a width of 320 and the
    // column at 11, 149 >> 2 is 37 and x is 11 + 74 = 85 for a shift of 0.
    std::int32_t x = menuLeftColumnX + ((viewportWidth / 2 - menuLeftColumnX) >> 2) * 2 + 2 * a;
    drawSprite(frame(), kFigureLeft, x, figureLine(), 0);
}

void paintTopicFigures(std::int32_t a) {
    std::int32_t s = a + menuScrollOffset;
    std::int32_t x0 = menuLeftColumnX + 2 * s;
    std::int32_t y = figureLine();
    // A negative first text means that no page sequence is open, and the standard left figure is
    // shown.
    std::int32_t page = sequenceFirstText >= 0 ? sequencePage : 0;
    std::int32_t figure = sequenceFirstText >= 0 ? leftFigureFor(page) : kFigureLeft;
    std::int32_t elapsed = gameNow() - sequencePageTime;
    bool slid = false;
    if (sequenceFirstText >= 0 && elapsed >= 0 && elapsed < kPageTurnMillis) {
        std::int32_t old = leftFigureFor(page - 1);
        // The slide runs only when the figure changes; otherwise the figure would leave and return
        // between two pages that both show it.
        if (old != figure) {
            // The offset grows from 0 to the viewport width in steps of 1/1024. Halfway through,
            // with a width of 320, it is 160: the old figure has moved 160 to the left, and the
            // new one, coming in from the left, still has 160 to go.
            std::int32_t o = static_cast<std::int32_t>(
                static_cast<std::int64_t>(viewportWidth) * ((elapsed * 1024) / kPageTurnMillis) >> 10);
            drawLeftFigure(old, x0 - o, y);
            drawLeftFigure(figure, x0 + o - viewportWidth, y);
            slid = true;
        }
    }
    if (!slid) drawLeftFigure(figure, x0, y);

    std::int32_t xr = menuRightColumnX + 2 * s;
    // The order of the tests decides: the standing figure wins, then the pile, and the alternative
    // figure is left for condition 37 or the sequence that starts at text 112.
    if (hintCounter == 0 || screenCondition(36) || sequenceFirstText == 106)
        drawSprite(frame(), kFigureRight, xr, y, 0);
    else if (!screenCondition(37) && sequenceFirstText != 112)
        paintValuablesPile(frame(), kRightPile, xr, y);
    else
        drawSprite(frame(), kFigureAlt, xr, y, 1);
}

void paintValuablesPile(Ref<Graphics> g, std::int32_t sprite, std::int32_t x, std::int32_t y) {
    std::int64_t v = 0;
    for (std::int32_t w = 0; w < 4; ++w) v += dbValue(12, w, 1) - worldValueLeft(w);
    // One more layer for each 50000 of value, ten at most: 120000 gives n = 2 and draws frames 0,
    // 1 and 2, while 0 still draws frame 0. The limit is applied in 64 bits, before the narrowing.
    std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(v / 50000, 9));
    for (std::int32_t i = 0; i <= n; ++i) drawSprite(g, sprite, x, y, i);
}

// State 1 shows the base sprite alone; higher and lower states add an overlay of the same frame.
// Condition 37 outside challenge mode replaces the whole marker with the world layer sprite.
void paintWorldMarker(Ref<Graphics> g, std::int32_t frameNo, std::int32_t x, std::int32_t y, std::int32_t state) {
    if (screenCondition(37) && !ChallengeMode) {
        drawSpriteAt(g, kWorldLayer, x, y);
        return;
    }
    drawSprite(g, kMarkerBase, x, y, frameNo);
    if (state > 1)
        drawSprite(g, kMarkerHigh, x, y, frameNo);
    else if (state < 1)
        drawSprite(g, kMarkerLow, x, y, frameNo);
}

// The order is fixed: lay out the page, let the arrows change it, test the entries, then draw.
// Taps and scrolling thus act on the page before its entries are drawn in the same frame.
void paintListPanel(std::int32_t type) {
    easeFigureShift();
    updateMenuStopwatch();
    if (currentScreen != lastListScreen) {
        firstVisibleItem = 0;
        lastListScreen = currentScreen;
    }
    // Only a changed selection asks to be kept in view. Asking on every paint would undo the
    // arrows' scrolling at once.
    if (selectedItem() != listPanelLastSelection) {
        keepSelectionVisible = 1;
        listPanelLastSelection = selectedItem();
    }
    std::int32_t free = layoutListPage(type);
    LayoutPair area = listPanelArea[type];
    std::int32_t ax = area.x() - viewportOriginX, ay = area.y() - viewportOriginY;
    // Half of the unused height goes above the entries, which centres a short list in the panel.
    pushViewport(ax, ay + free / 2, area.width(), area.height(), ax, ay);

    if (type == 2) {
        pushViewportAt(listBackingArea[0].size, listBackingArea[0].position);
        // The backing is only as high as the entries in use plus its margins, not as high as the
        // whole panel.
        pushViewport(0, 0, viewportWidth, usedListHeight + listBackingBottom - listBackingTop, 0, 0);
        paintBox(kListBoxSet, kListBoxFill);
        popViewport();
        popViewport();
    }
    if (firstVisibleItem > 0 && !splashLeft) {
        LayoutPair up = listUpArrow[type];
        pushViewportAt(up.size, up.position);
        std::int32_t bits = hitTestButton(up, up, false, false, true, true, 0);
        // Bit 2 of the result triggers the action, while bit 1 only shows the arrow as pressed.
        if (bits & 2) {
            keepSelectionVisible = 0;
            free = scrollListUp(type);
        }
        paintScrollArrow(1, (bits & 1) != 0, type != 0);
        popViewport();
    }
    if (firstVisibleItem + visibleItemCount < itemCount() && !splashLeft) {
        LayoutPair down = listDownArrow[type];
        std::int32_t dx = down.x() - viewportOriginX, dy = down.y() - viewportOriginY;
        // The unused height is taken off so that the arrow moves up with the end of a short page.
        pushViewport(dx, dy - free, down.width(), down.height(), dx, dy);
        std::int32_t bits = hitTestButton(down, down, false, false, true, true, 0);
        if (bits & 2) {
            keepSelectionVisible = 0;
            free = scrollListDown(type);
        }
        paintScrollArrow(4, (bits & 1) != 0, type != 0);
        popViewport();
    }
    // Computed after the arrows, because either of them may have laid the page out again.
    std::int32_t last = std::min(firstVisibleItem + visibleItemCount, itemCount());
    std::int32_t y = 0;
    for (std::int32_t i = firstVisibleItem; i < last; ++i) {
        bool tall = isTwoLineItem(type, listItemText(i));
        // Each item's box is its own button: the pair moved down to the item.
        LayoutPair box = listItemBoxPair(type, tall);
        LayoutPair item = LayoutPair::at(box.x(), box.y() + y, box.width(), box.height());
        pushViewportAt(item.size, item.position);
        std::int32_t bits = hitTestButton(item, item, false, false, false, true, 0);
        // Selection comes with bit 1 and confirmation with bit 2, which posts the same event as
        // the left soft key. Running this pass before the drawing shows a new selection without a
        // frame's delay.
        if (isInViewport(pointerX, pointerY)) {
            if (bits & 2)
                pendingEvent = leftSoftKeyElement();
            else if (bits & 1)
                selectItem(i);
        }
        popViewport();
        y += box.height();
    }
    // Drawn from the bottom up: each item's place is what is left above it and the items below.
    std::int32_t below = 0;
    for (std::int32_t i = last - 1; i >= firstVisibleItem; --i) {
        below += listItemHeight(type, listItemText(i));
        // With entries 30, 40 and 30 high, the page uses 100 and they are placed at 70, 30 and 0.
        // Going upwards also lets a box that is drawn higher than its entry lie over the one
        // below.
        std::int32_t iy = usedListHeight - below;
        if (splashLeft) {
            std::int32_t e = screenElapsed();
            // A quarter sine wave carries the entry from 0 to its place, fast at first and slow at
            // the end. Once splashLeft is cleared the arrows can appear again.
            if (e < kListSlideMillis) iy = mulSin(e * 128 / kListSlideMillis, iy);
            if (e > kListSlideEndMillis) splashLeft = 0;
        }
        paintListItem(type, i, iy);
    }
    popViewport();
}

void paintListItem(std::int32_t type, std::int32_t index, std::int32_t y) {
    StringRef text = listItemText(index);
    std::int32_t flags = listItemFlags(index);
    bool tall = isTwoLineItem(type, text);
    LayoutPair box = listItemBoxPair(type, tall);
    LayoutPair area = listItemTextPair(type, tall);
    std::int32_t grow = 0;
    // The boxes of types 0 and 1 are drawn a little higher than their layout height: a unit of 16
    // adds 4 - 1 = 3. The text moves down by half of that to stay centred.
    if (type == 0 || type == 1) grow = listItemBoxUnit / 4 - listItemBoxUnit / 16;
    std::int32_t bx = box.x() - viewportOriginX, by = box.y() - viewportOriginY;
    pushViewport(bx, by + y, box.width(), box.height() + grow, bx, by);
    std::int32_t bw = viewportWidth, bh = viewportHeight;
    if (type == 0 || type == 1) {
        if (index == selectedItem())
            paintBox(kSelectedBoxSet, kSelectedBoxFill);
        else
            paintBox(kListBoxSet, kListBoxFill);
    } else if (index == selectedItem()) {
        // Type 2 has one common backing, so only the selected entry gets a decoration of its own.
        paintScrollingBand();
        paintFrameBorder();
    }
    // The text area is made relative to the box, since it is pushed inside the box's viewport.
    std::int32_t tx = area.x() - box.x(), ty = area.y() - box.y() + grow / 2;
    pushViewport(tx, ty, area.width(), area.height(), tx, ty);
    // For wrapped text the width is in the upper 16 bits of the measurement. It places the marks
    // 20 pixels outside the text: a box of 200 with text of 100 has them at 30 and 170.
    std::int32_t tw = tall ? measureText(area.width(), area.height(), text, 1, 1) >> 16 : textWidth(1, text);
    drawWrappedText(frame(), 0, viewportWidth, viewportHeight, text, 1, 1, 3);
    popViewport();
    std::int32_t mark = flags == kItemMarked ? kMarkSprite : flags == kItemBonusMarked ? kBonusMarkSprite : -1;
    if (mark >= 0) {
        drawSprite(frame(), mark, (bw - tw) / 2 - 20, bh / 2, 0);
        drawSprite(frame(), mark, (tw + bw) / 2 + 20, bh / 2, 0);
    }
    popViewport();
}

void paintPageTitle(const StringRef& title) {
    if (title) paintTextPanel(title, 0);
}

// Types not listed paint no background, so the notice appears over whatever is already there.
void paintNoticeBackground(std::int32_t type) {
    switch (type) {
        case 0:
        case 1:
        case 10: clearViewport(kBackdropFill); break;
        case 2: pageLinks().paintPlayScreen(); break;
        case 3:
        case 4:
            pushViewportAt(fullScreenArea.size, fullScreenArea.position);
            clearViewport(kWhite);
            popViewport();
            break;
        case 8: paintMenuBackdrop(false); break;
        default: break;
    }
}

void paintTitleStrip(const StringRef& title) {
    if (!title) return;
    pushViewportAt(titleStrip.size, titleStrip.position);
    paintCentredText(title);
    popViewport();
}

void paintNoticePage(std::int32_t type, const StringRef& title) {
    paintNoticeBackground(type);
    paintTitleStrip(title);
}

void paintMenuNoticePage(const StringRef& title) {
    paintMenuBackdrop(false);
    paintPageTitle(title);
    paintNoticeBox();
    paintPageSoftKeys(8);
}

void paintNoticeStripPage(const StringRef& title) {
    paintNoticePage(8, title);
    paintNoticeBox();
    paintPageSoftKeys(8);
}

void paintNoticeKeyPage(std::int32_t type, const StringRef& title) {
    paintNoticePage(type, title);
    paintNoticeBox();
    // Only types 7 to 9 get a soft key bar.
    if (type >= 7 && type <= 9) paintSoftKeyBar();
}

void paintListPage(const StringRef& title) {
    paintBackdrop(2);
    paintPageTitle(title);
    paintListPanel(1);
    paintSoftKeyBar();
}

void paintPanelListPage(const StringRef& title, std::int32_t backdrop) {
    paintBackdrop(backdrop);
    paintListPanel(2);
    // The title comes after the panel here, so it stays on top where the two overlap.
    paintPageTitle(title);
    paintSoftKeyBar();
}

void paintDialogPage(const StringRef& title, std::int32_t backdrop) {
    paintBackdrop(backdrop);
    paintDialogBox(dialogBox, dialogUpArrow, dialogDownArrow, false);
    paintPageTitle(title);
    paintSoftKeyBar();
}

void paintPagedDialogPage(const StringRef& title, const StringRef& text, std::int32_t page, std::int32_t pageCount) {
    paintBackdrop(2);
    paintDialogBox(dialogBox, pagedDialogUpArrow, dialogDownArrow, false);
    paintPagedText(text, page, pageCount);
    paintPageTitle(title);
    paintSoftKeyBar();
}

void paintTitledPage(const StringRef& title, std::int32_t backdrop) {
    paintBackdrop(backdrop);
    paintPageTitle(title);
    paintNoticeBox();
    paintSoftKeyBar();
}

void paintMenuLoadingPage(const StringRef& text) {
    paintMenuBackdrop(false);
    // Element 1 of the progress array is the amount done and element 0 the total.
    paintLoadingBar(text, loadProgress->data[1], loadProgress->data[0]);
}

void paintBackdropLoadingPage(const StringRef& text, std::int32_t backdrop) {
    // Without a title paintPageTitle draws nothing, which leaves the backdrop and the bar.
    paintTitledLoadingPage(StringRef(), text, backdrop);
}

void paintTitledLoadingPage(const StringRef& title, const StringRef& text, std::int32_t backdrop) {
    paintBackdrop(backdrop);
    paintPageTitle(title);
    paintLoadingBar(text, loadProgress->data[1], loadProgress->data[0]);
}

void paintPagedText(const StringRef& text, std::int32_t page, std::int32_t pageCount) {
    // Pages count from 0 but are shown from 1, so page 0 of 3 fills in 1 and 3. If no buffer is
    // available only the counter is left out.
    if (StringBufferRef counter = startTextFormat(getText(269))) {
        insertPlaceholder(counter, 0, String::concatInt(String::fromLiteral(u""), page + 1));
        insertPlaceholder(counter, 1, String::concatInt(String::fromLiteral(u""), pageCount));
        LayoutPair c = pageCounterArea;
        std::int32_t cx = c.x() - viewportOriginX, cy = c.y() - viewportOriginY + pageCounterDrop / 4;
        pushViewport(cx, cy, c.width(), c.height(), cx, cy);
        drawTextAnchored(7, counter->toString(), 3);
        popViewport();
    }

    pushViewportAt(pageTextArea.size, pageTextArea.position);
    drawWrappedText(frame(), 0, viewportWidth, viewportHeight, text, 1, 1, 3);
    popViewport();

    auto arrow = [](LayoutPair pair, std::int32_t step, std::int32_t direction) {
        pushViewportAt(pair.size, pair.position);
        std::int32_t bits = hitTestButton(pair, pair, false, false, false, true, 15);
        // The arrows turn the story's pages too: a drawn arrow that ignores a tap leaves the
        // player without a way on where there are no keys.
        if ((bits & 2) && (currentScreen == 5 || currentScreen == 6)) {
            // No wrapping is needed, because an arrow exists only where there is a page on that
            // side.
            pageIndex += step;
            pendingEvent = 61;
        }
        paintScrollArrow(direction, (bits & 1) != 0, true);
        popViewport();
    };
    if (page > 0) arrow(pageLeftArrow, -1, 8);
    if (page < pageCount - 1) arrow(pageRightArrow, 1, 2);
}

void paintLoadingBar(const StringRef& text, std::int32_t done, std::int32_t total) {
    // An unknown total counts as finished, which also avoids dividing by 0. Otherwise the total is
    // raised to at least the amount done, so the bar cannot run past its end.
    if (total == 0) {
        done = 1;
        total = 1;
    } else {
        total = std::max(total, done);
    }
    if (text) {
        pushViewportAt(loadingTextArea.size, loadingTextArea.position);
        drawTextAnchored(1, text, 3);
        popViewport();
    }
    // Taken before the bar's viewport is pushed: this is the width of the surrounding area, while
    // u below is the width of the bar.
    std::int64_t w0 = viewportWidth;
    std::int64_t e = screenElapsed();
    pushViewportAt(loadingBarArea.size, loadingBarArea.position);
    std::int64_t u = viewportWidth;
    paintTitleBar(kEmptyBar);
    // The bar starts at one eighth: with a width of 160, 1 of 2 steps gives 20 + 70 = 90.
    std::int64_t byLoad = u / 8 + static_cast<std::int64_t>(done) * (u - u / 8) / total;
    std::int64_t byTime = w0 / 8 + (w0 - w0 / 8) * e / 1000;
    // The smaller value wins, so even a load that finishes at once fills the bar gradually during
    // the first moments of the screen.
    std::int32_t filled = static_cast<std::int32_t>(std::min(byLoad, byTime));
    // The full bar is painted over the empty one in a viewport only as wide as the filled part.
    pushViewport(0, 0, filled, viewportHeight, 0, 0);
    paintTitleBar(kFullBar);
    popViewport();
    popViewport();
}

void paintSoftKeyOverlay() {
    Ref<Graphics> g = frame();
    // The whole scene is painted again, but the clip lets only the soft key strip change. The clip
    // must be widened afterwards, or later painting would stay confined to the strip.
    setClip(g, 0, softKeyStripTop, layoutWidth, softKeyStripHeight);
    if (playState != kPlayStopped)
        pageLinks().paintPlayScreen();
    else
        paintBackdrop(2);
    setClip(g, 0, 0, layoutWidth, layoutHeight);
}

}  // namespace gild
