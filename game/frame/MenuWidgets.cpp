/*
 * Paints buttons, lists, arrows and the loading bar, and reads the pointer in the same pass. A
 * button painter pushes a viewport, asks hitTestButton for its bits, draws the face they call for
 * and pops the viewport again. The press is remembered between paints in pressKey, pressRect and
 * pressTarget, so a button must give the same layout pairs each time. Activations leave as a
 * return value or through pendingEvent.
 */
#include "game/frame/FixedTexts.h"
#include "game/frame/ScreenLayout.h"
#include "game/frame/MenuWidgets.h"

#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "graphics/Graphics.h"

namespace gild {

namespace {
constexpr std::int32_t kRepeatGap = 500;
constexpr std::int32_t kSoftKeyHeight = 46;
constexpr std::int32_t kSoftKeyBottom = 52;
constexpr std::int32_t kSoftKeyMargin = 8;
constexpr std::int32_t kSoftKeyPadding = 34;

std::int32_t viewportW() { return callHook(gameHooks().presentation.viewportWidth, "Presentation.viewportWidth"); }
std::int32_t viewportH() { return callHook(gameHooks().presentation.viewportHeight, "Presentation.viewportHeight"); }

bool samePair(const std::int32_t (&stored)[2], LayoutPair pair) {
    return stored[0] == pair.size && stored[1] == pair.position;
}
void store(std::int32_t (&stored)[2], LayoutPair pair) {
    stored[0] = pair.size;
    stored[1] = pair.position;
}

// Layout pairs are absolute, while pushViewport takes a position relative to the current origin: a
// pair at (20, 300) under an origin of (20, 280) goes in as (0, 20). Passing x and y again as the
// last arguments moves the origin along, so nested pairs can be absolute too.
void pushAt(LayoutPair pair) {
    PresentationHooks& p = gameHooks().presentation;
    std::int32_t x = ((pair.position >> 16) & 0xFFFF) - callHook(p.viewportOriginX, "Presentation.viewportOriginX");
    std::int32_t y = (pair.position & 0xFFFF) - callHook(p.viewportOriginY, "Presentation.viewportOriginY");
    callHook(p.pushViewport, "Presentation.pushViewport", x, y, (pair.size >> 16) & 0xFFFF, pair.size & 0xFFFF, x, y);
}

Graphics* g() { return frameGraphics.get(); }

ButtonWatcher& buttonWatcher() {
    static ButtonWatcher watcher;
    return watcher;
}

void vline(std::int32_t x, std::int32_t y1, std::int32_t y2) { g()->drawLine(x, y1, x, y2); }
void point(std::int32_t x, std::int32_t y) { g()->drawLine(x, y, x, y); }
void rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (w >= 1 && h >= 1) g()->fillRect(x, y, w, h);
}
}  // namespace

void watchButtons(ButtonWatcher watcher) { buttonWatcher() = std::move(watcher); }

// Pointer state 1 starts a press, 2 continues it and 3 ends it. The press records its owner, and
// later calls answer only for a widget with the same key; to activate, the target must also still
// be the pressed one.
std::int32_t hitTestButton(LayoutPair key, LayoutPair target, bool e, bool f, bool repeat, bool h, std::int32_t l) {
    std::int32_t x = pointerX;
    std::int32_t y = pointerY;
    // The pointer is kept relative to the viewport, so the viewport's screen corner is where the
    // raw pointer and the kept one differ.
    if (buttonWatcher()) buttonWatcher()(rawPointerX - x - l, rawPointerY - y - l, viewportW() + 2 * l, viewportH() + 2 * l);
    bool inside = x + l >= 0 && y + l >= 0 && x - l <= viewportW() && y - l <= viewportH();
    std::int32_t result = 0;
    bool repeatFlag = autoRepeat != 0;
    if (inside) {
        if (pointerState == 1) {
            store(pressKey, key);
            store(pressRect, target);
            store(pressTarget, target);
            activateOnRelease = h ? 1 : 0;
            autoRepeat = repeat ? 1 : 0;
            // Zero lets the press itself pass the repeat gap below, once the clock is past 500.
            lastRepeatTime = 0;
            result = f ? 3 : 1;
            repeatFlag = repeat;
        } else if (samePair(pressKey, key)) {
            if (pointerState == 2) {
                result = (e || repeat || h) ? 1 : 0;
                // Sliding onto another target under the same key forgets the pressed one until the
                // next press, so sliding back cannot activate it; the highlight may still follow
                // the pointer.
                if (!samePair(pressTarget, target)) pressTarget[0] = pressTarget[1] = 0;
                if (autoRepeat != 0) {
                    if (samePair(pressTarget, target)) result |= 2;
                    requestRepaint(1);
                }
            } else if (pointerState == 3 && samePair(pressTarget, target)) {
                result = ((e || h) ? 1 : 0) | (activateOnRelease != 0 ? 2 : 0);
            }
            if (!samePair(pressTarget, target)) result &= ~2;
        }
        if ((result & 2) != 0) {
            // The first activation stamps the time, and further ones are dropped until more than
            // 500 have passed. With a stamp of 2000, a call at 2500 is still held back and one at
            // 2501 goes through.
            if (repeatFlag && gameNow() <= lastRepeatTime + kRepeatGap) {
                result &= ~2;
            } else if (repeatFlag) {
                lastRepeatTime = gameNow();
            }
            requestRepaint(1);
        }
    }
    // This stands outside the inside test so that letting go anywhere ends the press. It compares
    // pressRect, which sliding leaves alone, since pressTarget may have been zeroed by then.
    if (pointerState == 3 && samePair(pressRect, target)) pressKey[0] = pressKey[1] = 0;
    return result;
}

void clearView() {
    if (fullRepaintInProgress == 0 && gameState != kSuspended) return;
    g()->setColor(0xFFFFFF);
    rect(0, 0, layoutWidth, layoutHeight);
}

std::int32_t buttonFont(bool plain, bool alternateLook) { return (alternateLook ? 5 : 3) + (plain ? 0 : 1); }

// The order of the layers matters, since the gloss paints over the face. The face ends at row h -
// 5 and the border fills the four rows below: at a height of 46, rows 0 to 41 and 42 to 45.
void drawFramedBox(bool hi, bool tallGloss) {
    std::int32_t w = viewportW();
    std::int32_t h = viewportH();
    g()->setColor(0xD9E2F1);
    vline(0, 8, h - 6);
    vline(1, 6, h - 4);
    vline(2, h - 6, h - 3);
    vline(3, h - 4, h - 2);
    vline(4, h - 3, h - 2);
    point(5, h - 3);
    rect(5, h - 2, w - 10, 2);
    vline(w - 1, 8, h - 6);
    vline(w - 2, 6, h - 4);
    vline(w - 3, h - 6, h - 3);
    vline(w - 4, h - 4, h - 2);
    vline(w - 5, h - 3, h - 2);
    point(w - 6, h - 3);
    g()->setColor(0xADC0E2);
    vline(2, h - 8, h - 7);
    vline(3, h - 6, h - 5);
    rect(4, h - 5, 2, 2);
    rect(6, h - 4, w - 12, 2);
    rect(w - 6, h - 5, 2, 2);
    vline(w - 4, h - 6, h - 5);
    vline(w - 3, h - 8, h - 7);
    g()->setColor(hi ? 0x61BEEB : 0xC3F0FF);
    for (auto [x, y] : {std::pair{6, 0}, {w - 7, 0}, {4, 1}, {w - 5, 1}, {3, 2}, {w - 4, 2}, {2, 4}, {w - 3, 4}}) point(x, y);
    g()->setColor(hi ? 0x61A9DE : 0xC3E9F9);
    for (auto [x, y] : {std::pair{2, h - 9}, {w - 3, h - 9}, {3, h - 7}, {w - 4, h - 7}, {4, h - 6}, {w - 5, h - 6}, {6, h - 5},
                        {w - 7, h - 5}})
        point(x, y);
    g()->setColor(hi ? 0x0071B2 : 0x9FE5FF);
    rect(7, 0, w - 14, 1);
    rect(5, 1, w - 10, 1);
    rect(4, 2, w - 8, 1);
    rect(3, 3, w - 6, 2);
    rect(2, 5, w - 4, h - 14);
    rect(3, h - 9, w - 6, 2);
    rect(4, h - 7, w - 8, 1);
    rect(5, h - 6, w - 10, 1);
    rect(7, h - 5, w - 14, 1);
    g()->setColor(hi ? 0x219AD9 : 0xC3F0FF);
    rect(7, 1, w - 14, 1);
    if (tallGloss) {
        rect(6, 2, w - 12, 5);
        rect(7, 7, w - 14, 2);
        rect(8, 9, w - 16, 1);
        rect(10, 10, w - 20, 1);
        rect(14, 11, w - 28, 1);
    } else {
        rect(6, 2, w - 12, 3);
        rect(7, 5, w - 14, 2);
        rect(8, 7, w - 16, 1);
        rect(10, 8, w - 20, 1);
        rect(14, 9, w - 28, 1);
    }
}

bool drawSoftKeyButton(bool alternateLook, LayoutPair r, std::int32_t element, StringRef label) {
    pushAt(r);
    // The test comes before the drawing because its bits choose the face and the font. With only
    // the release flag set, the key lights up while held and activates when let go over it.
    std::int32_t bits = hitTestButton(r, r, false, false, false, true, 0);
    drawFramedBox((bits & 1) != 0, false);
    callHook(gameHooks().presentation.drawTextAnchored, "Presentation.drawTextAnchored", buttonFont((bits & 1) == 0, alternateLook),
             std::move(label), 3);
    bool activated = (bits & 2) != 0;
    if (activated && gameState != kSuspended) pendingEvent = element;
    callHook(gameHooks().presentation.popViewport, "Presentation.popViewport");
    return activated;
}

bool drawSoftKeys(bool useGiven, StringRef left, StringRef right, bool alternateLook, bool tall) {
    PresentationHooks& p = gameHooks().presentation;
    if (!useGiven) {
        left = callHook(gameHooks().engine.leftSoftKeyLabel, "ScreenEngine.leftSoftKeyLabel");
        right = callHook(gameHooks().engine.rightSoftKeyLabel, "ScreenEngine.rightSoftKeyLabel");
    }
    std::int32_t font = alternateLook ? 5 : 3;
    std::int32_t minimum = tall ? callHook(p.fontHeight, "Presentation.fontHeight", font) + 16 : 0;
    std::int32_t w = layoutWidth;
    std::int32_t h = layoutHeight;
    bool activated = false;
    // A null label means no key on that side. The lower edge stays at h - 6 whatever the height:
    // with h at 320, a 46 high key starts at 268 and a 56 high one at 258, and both end at 314.
    auto key = [&](StringRef label, bool isLeft) {
        if (!label) return;
        std::int32_t width = callHook(p.textWidth, "Presentation.textWidth", font, label) + kSoftKeyPadding;
        std::int32_t height = minimum > kSoftKeyHeight ? minimum : kSoftKeyHeight;
        std::int32_t y = h - kSoftKeyBottom - (height - kSoftKeyHeight);
        std::int32_t x = isLeft ? kSoftKeyMargin : w - kSoftKeyMargin - width;
        LayoutPair r{(width << 16) | (height & 0xFFFF), (x << 16) | (y & 0xFFFF)};
        if (drawSoftKeyButton(alternateLook, r, isLeft ? fixedSlotElement(0, 5) : fixedSlotElement(1, 3), std::move(label))) activated = true;
    };
    key(std::move(left), true);
    key(std::move(right), false);
    return activated;
}

bool drawSoftKeyBar() { return drawSoftKeys(false, nullptr, nullptr, false, false); }

}  // namespace gild

namespace gild {

namespace {
void popView() { callHook(gameHooks().presentation.popViewport, "Presentation.popViewport"); }
}  // namespace

void drawLoadingBar(StringRef label, std::int32_t step) {
    PresentationHooks& p = gameHooks().presentation;
    if (label && startLoadDone != 0) {
        pushAt(loadingTextArea);
        callHook(p.drawTextAnchored, "Presentation.drawTextAnchored", 3, std::move(label), 3);
        popView();
    }
    LayoutPair bar = loadingBarArea;
    pushAt(bar);
    drawFramedBox(false, false);
    Graphics* graphics = g();
    // The lit face is drawn at full size over the plain one and cut by the clip, which keeps its
    // rounded left end in shape. A bar 160 wide at step 3 shows (160 + 3 * 160) / 8 = 80.
    std::int32_t cx = graphics->getClipX(), cy = graphics->getClipY();
    std::int32_t cw = graphics->getClipWidth(), ch = graphics->getClipHeight();
    // Past the last step the bar stays full; it never draws beyond its own width.
    std::int32_t shown = step > 7 ? 7 : step;
    graphics->setClip(0, 0, (bar.width() + shown * bar.width()) / 8, bar.height());
    drawFramedBox(true, false);
    graphics->setClip(cx, cy, cw, ch);
    popView();
}

void drawArrowGlyph(LayoutPair r, bool darkLook, bool pointsUp) {
    pushAt(r);
    std::int32_t w = viewportW();
    std::int32_t h = viewportH();
    std::int32_t c = w / 2;
    std::int32_t outline = darkLook ? 0x219AD9 : 0x7CCFFF;
    std::int32_t fill = darkLook ? 0x0071B2 : 0xFFFFFF;
    // Row i reaches i pixels to each side of the centre, so the height alone sets the size: 8 rows
    // give a widest row of 15. The shorter fill leaves the outline showing at both ends.
    for (std::int32_t i = 0; i < h; ++i) {
        std::int32_t y = pointsUp ? i : h - 1 - i;
        g()->setColor(outline);
        g()->drawLine(c - i, y, c + i, y);
        if (i >= 1) {
            g()->setColor(fill);
            g()->drawLine(c - i + 1, y, c + i - 1, y);
        }
    }
    popView();
}

bool drawArrowButton(LayoutPair button, LayoutPair glyph, std::int32_t yShift, bool pointsUp) {
    PresentationHooks& p = gameHooks().presentation;
    std::int32_t ox = button.x() - callHook(p.viewportOriginX, "Presentation.viewportOriginX");
    std::int32_t oy = button.y() - callHook(p.viewportOriginY, "Presentation.viewportOriginY");
    // Only the viewport takes yShift; the origin stays at the unshifted button. The glyph is
    // placed from that origin and so moves along: with the button at y 100 and the glyph at 110,
    // it sits 10 below the button's top at any shift.
    callHook(p.pushViewport, "Presentation.pushViewport", ox, oy + yShift, button.width(), button.height(), ox, oy);
    // The press scrolls at once and holding repeats it. The unshifted pair is the key, so a
    // changed shift does not break a running press.
    std::int32_t bits = hitTestButton(button, button, false, true, true, false, 0);
    drawFramedBox((bits & 1) != 0, false);
    drawArrowGlyph(glyph, (bits & 1) == 0, pointsUp);
    popView();
    return (bits & 2) != 0;
}

void drawListRow(LayoutPair row, std::int32_t index, StringRef text, std::int32_t selectedIndex) {
    pushAt(row);
    drawFramedBox(index == selectedIndex, true);
    callHook(gameHooks().presentation.drawTextAnchored, "Presentation.drawTextAnchored", index == selectedIndex ? 4 : 3,
             std::move(text), 3);
    popView();
}

void drawLanguageList() {
    LanguageServiceHooks& language = gameHooks().language;
    PresentationHooks& p = gameHooks().presentation;
    std::int32_t count = callHook(language.count, "LanguageService.languageCount");
    std::int32_t selected = callHook(language.currentIndex, "LanguageService.languageIndex");
    std::int32_t h = layoutHeight;
    LayoutPair area = scrollListRowsArea;
    // At a height of 320 outside landscape, 206 are available, which holds 4 rows at a pitch of
    // 50. With 10 languages 4 are shown, and the centred list starts at 160 - 98 = 62.
    std::int32_t available = h - 114 - (layoutLandscape ? 52 : 0);
    std::int32_t pitch = kListRowHeight + kListRowGap;
    std::int32_t visibleRows = available / pitch;
    std::int32_t shown = visibleRows < count ? visibleRows : count;
    std::int32_t listY = (h >> 1) - ((shown * pitch - kListRowGap) >> 1);
    // The selection is brought into view only when it has changed, so the arrows can scroll away
    // from it. With 4 rows visible from 0 and row 6 selected, the first row becomes 6 - 4 + 1 = 3.
    if (selected != lastDrawnSelection) {
        if (selected < firstVisibleRow) firstVisibleRow = selected;
        if (selected >= firstVisibleRow + visibleRows) firstVisibleRow = selected - visibleRows + 1;
        if (firstVisibleRow + visibleRows > count) firstVisibleRow = 0;
    }
    // The arrows are handled before the rows, so a scroll already shows in this paint.
    if (firstVisibleRow > 0 &&
        drawArrowButton(scrollListUpArrow, scrollListUpArrowImage, listY - area.y(), true)) {
        if (firstVisibleRow > 0) --firstVisibleRow;
        requestRepaint(1);
    }
    if (firstVisibleRow + visibleRows < count) {
        LayoutPair down = scrollListDownArrow;
        if (drawArrowButton(down, scrollListDownArrowImage, listY + shown * pitch - kListRowGap + 4 - down.y(), false)) {
            if (firstVisibleRow < count - 1) ++firstVisibleRow;
            requestRepaint(1);
        }
    }
    for (std::int32_t i = 0; i < shown; ++i) {
        std::int32_t n = firstVisibleRow + i;
        LayoutPair row = LayoutPair::at(area.x(), listY + i * pitch, area.width(), kListRowHeight);
        pushAt(row);
        // The whole area is the key and the row the target, so one press can slide over the rows
        // and select the one under it. Release activates only a row that was selected when
        // pressed: a first tap selects, a second confirms.
        std::int32_t bits = hitTestButton(area, row, true, false, false, n == selected, 0);
        popView();
        if ((bits & 1) != 0) {
            callHook(language.selectLanguage, "LanguageService.selectLanguage", n);
            selected = n;
        }
        if ((bits & 2) != 0) {
            selectItem(n);
            // Confirming a row posts the same element as the left soft key.
            pendingEvent = fixedSlotElement(0, 5);
        }
        drawListRow(row, n, callHook(p.languageName, "Presentation.languageName", n), selected);
    }
    lastDrawnSelection = selected;
}

void paintLanguageScreen() {
    std::int32_t current = callHook(gameHooks().language.currentIndex, "LanguageService.languageIndex");
    // A skipped paint skips the hit tests too, as they run inside the drawing.
    if (fullRepaintInProgress == 0 && gameState != kSuspended && current == lastDrawnSelection) return;
    g()->setColor(0xFFFFFF);
    rect(0, 0, layoutWidth, layoutHeight);
    drawLanguageList();
    drawSoftKeyBar();
}

void pushLayoutViewport(LayoutPair pair) { pushAt(pair); }
void popLayoutViewport() { popView(); }

}  // namespace gild
