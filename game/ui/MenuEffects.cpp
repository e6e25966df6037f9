/*
 * Paints the menu decoration as a function of stopwatch time, so its speed does not depend on the
 * frame rate. Sparkles keep a start time and a place in three parallel arrays and are renewed
 * while painting; clouds and the band store nothing and are worked out afresh on each paint.
 * Before createSparkles has run the stopwatch reads 0, so clouds and band stand still and no
 * sparkle shows. The dialog painters draw a box, then the current screen's text panel, then the
 * paging arrows, whose taps scroll that panel. Each viewport pushed here is popped before its
 * function returns.
 */
#include "game/ui/MenuEffects.h"

#include <algorithm>

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/Markup.h"
#include "game/ui/Sprites.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextPanel.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"
#include "runtime/Random.h"

namespace gild {

std::int32_t menuCameraX = 0;
std::int32_t menuCameraY = 0;

namespace {
constexpr std::int32_t kSparkleDelay = 3000;
constexpr std::int32_t kSparkleLife = 999;
constexpr std::int32_t kSparkleFramesPerSecond = 13;
constexpr std::int32_t kCloudCount = 8;
constexpr std::int32_t kCloudSeed = 15;
constexpr std::int32_t kCloudMargin = 244;
constexpr std::int32_t kCloudWobble = 29;
constexpr std::int32_t kBandPeriod = 148;
constexpr std::int32_t kBandColumn = 12;
constexpr std::int32_t kArrowMargin = 15;
constexpr std::int32_t kBottomRight = 8 | 32;
constexpr std::int32_t kTopLeft = 4 | 16;
constexpr std::int32_t kMarkerFont = 7;

Ref<Graphics> g() { return frameGraphics.ref(); }

std::int32_t stopwatchNow() { return menuStopwatch ? menuStopwatch->elapsed : 0; }

// |r| mod n in 64 bits, so the most negative draw has its true absolute value; a size of 0 or
// less gives 0 instead of a remainder.
std::int32_t absMod(std::int32_t r, std::int32_t n) {
    if (n <= 0) return 0;
    std::int64_t a = r < 0 ? -std::int64_t{r} : std::int64_t{r};
    return static_cast<std::int32_t>(a % n);
}

bool isNone(LayoutPair p) { return p.size == 0 && p.position == 0; }

// The "..." that stands for an arrow a screen does not give, in a corner of the popup box.
void paintMoreMarker(bool atEnd) {
    pushViewportAt(popupBoxArea.size, popupBoxArea.position);
    std::int32_t half = fontHeight(kMarkerFont) / 2;
    StringRef dots = String::fromLiteral(u"...");
    if (atEnd) {
        drawText(kMarkerFont, dots, viewportWidth - half, viewportHeight - half, kBottomRight);
    } else {
        drawText(kMarkerFont, dots, half, half, kTopLeft);
    }
    popViewport();
}

// A paging arrow; true when it was tapped.
bool pagingArrow(LayoutPair pair, std::int32_t direction) {
    pushViewportAt(pair.size, pair.position);
    // Bit 1 of the result only affects how the arrow is painted; bit 2 is the tap reported to the
    // caller.
    std::int32_t bits = hitTestButton(pair, pair, false, false, false, true, kArrowMargin);
    paintScrollArrow(direction, (bits & 1) != 0, true);
    popViewport();
    return (bits & 2) != 0;
}
}  // namespace

void createSparkles() {
    // The stopwatch doubles as the mark that setup has run. It is started and the arrays are made
    // before the loop below, since respawnSparkle needs them all.
    if (menuStopwatch) return;
    menuStopwatch = GameClock::construct(nullptr);
    menuStopwatch->start();
    sparkleStarts = Ref<IntArray>(new IntArray(kSparkleCount));
    sparkleX = Ref<IntArray>(new IntArray(kSparkleCount));
    sparkleY = Ref<IntArray>(new IntArray(kSparkleCount));
    for (std::int32_t i = kSparkleCount - 1; i >= 0; --i) respawnSparkle(i);
}

void respawnSparkle(std::int32_t i) {
    if (!sparkleStarts || !sparkleX || !sparkleY || !gameRandom) return;
    std::int32_t now = stopwatchNow();
    std::int32_t r1 = gameRandom->nextInt();
    std::int32_t r2 = gameRandom->nextInt();
    std::int32_t r3 = gameRandom->nextInt();
    // The start lies up to 2999 ms ahead, which staggers the flashes. With now = 5000 and a draw
    // of -7301 the remainder is 1301, so the sparkle shows from 6301 to 7300.
    sparkleStarts->data[i] = now + absMod(r1, kSparkleDelay);
    sparkleX->data[i] = absMod(r2, layoutWidth);
    // Stored relative to the camera, matching the bounds test in paintSparkles: with a height of
    // 320 and a camera of -40, y falls between 40 and 359.
    sparkleY->data[i] = absMod(r3, layoutHeight) - menuCameraY;
}

void paintSparkles() {
    if (!menuStopwatch || !sparkleStarts || !sparkleX || !sparkleY) return;
    // Sparkles are placed by remainders of the screen size: none on a screen without one.
    if (layoutWidth <= 0 || layoutHeight <= 0) return;
    std::int64_t now = stopwatchNow();
    for (std::int32_t i = kSparkleCount - 1; i >= 0; --i) {
        std::int64_t age = now - sparkleStarts->data[i];
        std::int32_t y = sparkleY->data[i];
        // A sparkle is renewed when its flash is over or when the camera has moved it out of view.
        // The new one waits for a later paint.
        if (age > kSparkleLife || y < -menuCameraY || y > layoutHeight - menuCameraY) {
            respawnSparkle(i);
            continue;
        }
        // A negative age means the start is still ahead. Otherwise the animation value runs from 0
        // to 12, as 999 * 13 / 1000 is 12.
        if (age >= 0)
            drawSprite(g(), kSparkleSprite, sparkleX->data[i], y,
                       static_cast<std::int32_t>(age * kSparkleFramesPerSecond / 1000));
    }
}

void paintClouds() {
    if (!decorRandom) return;
    // The strip is 244 pixels wider than the screen and clouds are drawn 244 to the left of x, so
    // they wrap around outside the left edge.
    std::int32_t strip = layoutWidth + kCloudMargin;
    if (strip <= 0) return;
    std::int32_t h = viewportHeight;
    std::int64_t t = stopwatchNow();
    for (std::int32_t pass = 1; pass >= 0; --pass) {
        // The same seed for both passes: the second pass draws the same clouds' other cells.
        decorRandom->setSeed(kCloudSeed);
        for (std::int32_t n = kCloudCount - 1; n >= 0; --n) {
            // Three separate statements fix the order of the draws, which both passes must repeat
            // exactly to put the clouds in the same places.
            std::int32_t r1 = decorRandom->nextInt();
            std::int32_t r2 = decorRandom->nextInt();
            std::int32_t r3 = decorRandom->nextInt();
            std::int32_t x0 = absMod(r1, strip);
            std::int32_t y = h + absMod(r2, 118) - 185;
            // Speeds are 244 to 487 pixels per 8192 ms. A cloud with x0 = 100 and speed 300 is at
            // x = 400 after 8192 ms on a strip of 484.
            std::int32_t speed = absMod(r3, kCloudMargin) + kCloudMargin;
            // 64 bits: speed times an hour and more of stopwatch overflows 32.
            std::int32_t x = static_cast<std::int32_t>((x0 + ((speed * t) >> 13)) % strip);
            std::int32_t wobble = mulSin((x + x0) >> 1, kCloudWobble);
            // The first pass uses cells 0 and 1, the second lays cells 2 and 3 over them; the
            // cloud's number picks odd or even.
            std::int32_t cell = (n & 1) + (pass == 1 ? 0 : 2);
            drawSprite(g(), kCloudSprite, x - kCloudMargin, y + wobble, cell);
        }
    }
}

void paintScrollingBand() {
    std::int64_t c = stopwatchNow();
    pushViewport(9, 6, viewportWidth - 18, viewportHeight - 12, 9, 6);
    // 64 bits: the scroll product passes 32 bits after about four hours.
    std::int64_t scroll = (c * kBandPeriod) >> 12;
    for (std::int32_t x = 0; x < viewportWidth; x += kBandColumn) {
        // Each column sits 3 pixels higher than the one to its left, which slants the band. The
        // two copies lie one period apart: d = 50 draws at -98 and 50.
        std::int32_t d = static_cast<std::int32_t>((scroll - x / 4) % kBandPeriod);
        drawSpriteAt(g(), kBandSprite, x, d - kBandPeriod);
        drawSpriteAt(g(), kBandSprite, x, d);
    }
    popViewport();
}

bool titleSlideDone() {
    std::int64_t now = gameNow();
    // The elapsed time is capped by the screen's whole duration, so a screen that lasts no longer
    // than the slide never reports it as done.
    std::int64_t t = std::min(now - screenEntryTime, std::int64_t{screenTimeout} - screenEntryTime);
    return t > kTitleSlideMillis;
}

void paintDialogBox(LayoutPair box, LayoutPair up, LayoutPair down, bool centreShort) {
    if (!isNone(box)) {
        pushViewportAt(box.size, box.position);
        paintBox(kDialogBoxSprite, kDialogFill);
        popViewport();
    }
    Ref<TextPanel> panel = screenTextPanel();
    if (!panel) return;
    // Centring applies only when the whole text fits on one page; a text that has been scrolled or
    // has more to come goes through the panel's own drawing.
    if (centreShort && !panelMore && panelFirstLine == 0) {
        pushViewportAt(panel->sizeWord, panel->positionWord);
        drawWrappedText(g(), 0, viewportWidth, viewportHeight, panel->getText(), 1, 7, 3);
        popViewport();
    } else {
        panel->draw(g());
    }
    if (panelMore) {
        if (isNone(down)) {
            paintMoreMarker(true);
        } else if (pagingArrow(down, 4)) {
            // Taps are handled after the text was drawn, so the new page appears with the next
            // paint.
            panel->scrollForward();
        }
    }
    if (panelFirstLine > 0) {
        if (isNone(up)) {
            paintMoreMarker(false);
        } else if (pagingArrow(up, 1)) {
            panel->scrollBack();
        }
    }
}

void paintNoticeBox() {
    pushViewportAt(noticeDialogBox.size, noticeDialogBox.position);
    paintBox(kNoticeBoxSprite, kNoticeFill);
    popViewport();
    // The box is already painted with the notice's own sprite and fill, so an empty pair makes
    // paintDialogBox skip its box.
    paintDialogBox(LayoutPair{}, noticeDialogUpArrow, noticeDialogDownArrow, true);
}

}  // namespace gild
