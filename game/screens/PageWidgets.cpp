#include "game/screens/PageWidgets.h"

#include <algorithm>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/LevelSession.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/screens/PageLinks.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/ScreenEngine.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/Markup.h"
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

std::int32_t slideFromWorld = 0;
std::int32_t slideStartTime = 0;

namespace {
constexpr std::int32_t kTopLeft = 4 | 16;
constexpr std::int32_t kLeftMiddle = 4 | 2;
constexpr std::int32_t kCentred = 3;
constexpr std::int32_t kTopCentre = 1 | 16;
constexpr std::int32_t kArrowMargin = 15;
constexpr std::int32_t kWorldStepSound = 1;
constexpr std::int32_t kNoticeFill = 0x0071B2;
constexpr std::int32_t kWhite = 0xFFFFFF;

Ref<Graphics> frame() { return frameGraphics.ref(); }

void pushArea(LayoutPair area) { pushViewportAt(area.size, area.position); }

void appendDigits(const StringBufferRef& out, const Ref<CharArray>& digits, std::int32_t value) {
    formatDigits(digits, value);
    appendCharArray(out, digits);
}

// A world arrow; true when it was tapped.
bool worldArrow(LayoutPair area, std::int32_t direction) {
    pushArea(area);
    std::int32_t bits = hitTestButton(area, area, false, false, false, true, kArrowMargin);
    paintScrollArrow(direction, (bits & 1) != 0, true);
    popViewport();
    return (bits & 2) != 0;
}

void tile(std::int32_t frameNumber, std::int32_t x, std::int32_t y) {
    drawSprite(frame(), kBorderSprite, x, y, frameNumber);
}

std::int32_t dropOffset(std::int32_t step) {
    if (!fontScaledOffsets || step < 0 || step >= fontScaledOffsets->length) return 0;
    return fontScaledOffsets->data[step];
}
}  // namespace

StringRef formatTimeText(std::int32_t ticks) {
    std::int64_t ms = std::int64_t{ticks} * 60;
    std::int32_t minutes = static_cast<std::int32_t>(ms / 60000);
    std::int32_t seconds = static_cast<std::int32_t>(ms / 1000 - std::int64_t{minutes} * 60);
    std::int32_t hundredths = static_cast<std::int32_t>(ms / 10 - (ms / 1000) * 100);
    StringBufferRef out = textBuilder.ref();
    out->clear();
    appendDigits(out, minutes < 100 ? timeDigits2.ref() : timeDigits3.ref(), minutes);
    out->appendChar(u':');
    appendDigits(out, timeDigits2.ref(), seconds);
    out->appendChar(u'.');
    appendDigits(out, timeDigits2.ref(), hundredths);
    return out->toString();
}

void paintBestTimeLine() {
    pushArea(bestTimeLabelArea);
    drawTextAnchored(1, getText(292), kLeftMiddle);
    popViewport();
    pushArea(bestTimeValueArea);
    // The play screen's time text, as the goal page shows the same best: an unset one reads
    // "--:--.--" on both, not 05:00.00 here.
    drawTextAnchored(0, pageLinks().formatTime(currentBestValue()), kLeftMiddle);
    popViewport();
}

void paintWorldArrows() {
    if (worldArrow(worldLeftArrow, 8)) stepWorld(+1);
    if (worldArrow(worldRightArrow, 2)) stepWorld(-1);
    std::int32_t d = pressedDirections(0);
    bool left = (d & 8) != 0, right = (d & 2) != 0;
    if (left != right) {
        stepWorld(left ? +1 : -1);
        repaintRequested = 1;
        fullRepaintRequested = 1;
    }
}

void stepWorld(std::int32_t direction) {
    worldPageSlide = direction;
    slideFromWorld = selectedWorld;
    slideStartTime = gameNow();
    // Once the campaign is won the fifth world joins the four; the arrows step through all five
    // (left alone, they would slide on the spot and hold the player on one world).
    selectedWorld = nextOpenWorld(-direction);
    // The level list keeps its cursor in the selected level: on the new world it must not rest on
    // a level that is locked there. Level 0 is open in every world.
    while (selectedLevel > 0 && !isLevelOpen(selectedLevel)) --selectedLevel;
    // The tap or key has done its work: it must not step again next frame.
    clearPressedKeys();
    actionsPressed = 0;
    pointerState = 0;
    refreshScreenElements(0);
    callHook(gameHooks().sound.queueEffect, "Sound.queueEffect", kWorldStepSound);
}

void paintTiledBorder(LayoutPair area, std::int32_t tailVariant, bool showTail) {
    const std::int32_t w = area.width(), h = area.height(), t = kBorderTile;
    // The tail is placed in the caller's viewport.
    const std::int32_t left = area.x() - viewportOriginX, top = area.y() - viewportOriginY;
    pushArea(area);
    tile(0, 0, 0);
    tile(1, w - t, 0);
    tile(2, 0, h - t);
    tile(3, w - t, h - t);
    for (std::int32_t x = t; x < w - 21; x += t) {
        tile(4, x, 0);
        tile(7, x, h - t);
    }
    tile(4, w - 2 * t, 0);
    tile(7, w - 2 * t, h - t);
    for (std::int32_t y = t; y < h - 21; y += t) {
        tile(6, 0, y);
        tile(5, w - t, y);
    }
    tile(6, 0, h - 2 * t);
    tile(5, w - t, h - 2 * t);
    if (w >= 29 && h >= 29) {
        setColor(frame(), kWhite);
        fillRect(frame(), t, t, w - 2 * t, h - 2 * t);
    }
    popViewport();
    if (showTail) tile(tailVariant == 0 ? 9 : 8, left + w / 2, top + h - 2);
}

void paintTextBlock(Ref<Graphics> g, std::int32_t textId, std::int32_t x, std::int32_t y) {
    paintDroppingString(std::move(g), getText(textId), x, y, true);
}

void paintDroppingString(Ref<Graphics> g, const StringRef& text, std::int32_t x, std::int32_t y, bool centred) {
    animFrame += 1;
    const std::int32_t f = animFrame, n = animLength;
    const std::int32_t length = text ? text->length() : 0;
    const std::int32_t fh = fontHeight(kDropFont);
    saveClip(g);
    setClip(g, 0, y, viewportWidth, fh);
    std::int32_t w = textWidth(kDropFont, text);
    std::int32_t cx = centred ? x - w / 2 : x - w;
    for (std::int32_t i = 0; i < length; ++i) {
        std::int32_t age = f - i;
        if (age < 0) break;  // this letter and the ones after it have not started
        std::int32_t ly = y;
        if (age < kDropSteps) {
            ly = y - dropOffset(age);
        } else if (age > n - length) {
            ly = y + fh;
        } else if (age > n - length - kDropSteps) {
            ly = y + dropOffset(n - age - length);
        }
        cx += drawTextRange(kDropFont, g, text, i, 1, cx, ly, kTopLeft) - glyphOverlap;
    }
    restoreClip(g);
    if (animFrame >= n) animFrame = -1;
}

void paintBurstRing(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t t, std::int32_t k) {
    if (static_cast<std::uint32_t>(t) > 1024) return;
    std::int32_t r = static_cast<std::int32_t>((std::int64_t{t} * k) >> 10);
    std::int32_t time = t <= 512 ? 4 : 4 - ((4 * t - 2048) >> 9);
    for (std::int32_t i = 0; i < 15; ++i) {
        std::int32_t angle = i * 512 / 15;
        drawSprite(g, kBurstSprite, x + mulSin(angle + 128, r), y + mulSin(angle, r) / 2, time);
    }
}

void paintBurstSpiral(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t xAmplitude, std::int32_t yAmplitude,
                      std::int32_t t, bool front) {
    if (static_cast<std::uint32_t>(t) > 1024) return;
    std::int32_t n = mulSin(t >> 2, 12);
    std::int32_t a = t;
    for (std::int32_t i = 0; i < n; ++i, a -= 32) {
        std::int32_t c = mulSin(a + 128, 128);
        if ((c >= 1) != front) continue;
        std::int32_t d = (4 * n - 4 * i) / n + ((c + 128) * 2) / 256;
        if (a >= 769) d = ((1024 - a) * d) / 256;
        drawSprite(g, kBurstSprite, x + mulSin((a >> 2) - 128, xAmplitude), y + mulSin(a, yAmplitude), d);
    }
}

void paintProgressStrip(std::int32_t done, std::int32_t total) {
    if (!callHook(gameHooks().conditions[kRegularModeCondition], "ScreenCallbacks.condition 8")) return;
    // The strip divides by the total; without one there is nothing to show.
    if (total <= 0) return;
    std::int32_t width = static_cast<std::int32_t>(std::int64_t{std::max(done, 0)} * kStripWidth / total);
    std::int32_t vh = viewportHeight;
    pushViewport(0, 0, width, vh, 0, 0);
    std::int32_t x = 0;
    for (; x < width; x += kStripTile) drawSprite(frame(), kStripSprite, x, 0, 0);
    popViewport();
    if (width < kStripWidth) {
        pushViewport(width, 0, kStripWidth - width, vh, width, 0);
        // The grid goes on from the last tile of the done part, which the rest covers over.
        std::int32_t start = (width > 0 ? x - kStripTile : 0) - width;
        for (std::int32_t px = start; px < kStripWidth - width; px += kStripTile)
            drawSprite(frame(), kStripSprite, px, 0, 1);
        popViewport();
    }
}

void paintNoticeImage() {
    // The image may have been released already: then there is nothing to show.
    if (!splashImage || !frameGraphics) return;
    frameGraphics->drawImage(splashImage.ref(), noticeImageX + noticeImageWidth / 2,
                             noticeImageY + noticeImageHeight / 2, kCentred);
}

void paintNoticeTitle() {
    pushArea(noticeTitleArea);
    drawTextAnchored(3, getText(281), kTopCentre);
    popViewport();
}

void paintNoticeMessage() {
    pushArea(noticeBoxArea);
    clearViewport(kNoticeFill);
    popViewport();
    pushArea(noticeTextArea);
    drawWrappedText(frame(), 0, viewportWidth, viewportHeight, getText(282), 4, 4, kCentred);
    popViewport();
}

}  // namespace gild
