/*
 * Paints a frame of play in layers. paintPlayScreen fixes their order and decides which ones show:
 * the dungeon, objects and borders inside the play area's viewport, then the lock game and
 * floating value, and, only while playing, the clock, guard markers, popups, messages and tool
 * button. What must last between frames, such as the border's progress and a message's opening
 * time, is kept in hud, so painting also advances state. Painters measure from the current
 * viewport, so each push needs its pop. Page pieces are reached through playScreenLinks, which
 * must be filled in before they are used.
 */
#include "game/play/PlayScreen.h"

#include <algorithm>
#include <utility>

#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/ActorRoutines.h"
#include "game/play/Guards.h"
#include "game/play/LockGame.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/PlayView.h"
#include "game/play/Tools.h"
#include "game/play/Valuables.h"
#include "game/frame/FixedTexts.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/Markup.h"
#include "game/ui/Sprites.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextHelpers.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"
#include "runtime/Missing.h"
#include "runtime/StringBuffer.h"

namespace gild {

HudState hud;

namespace {

constexpr std::int32_t kPlaying = 1;
constexpr std::int32_t kPaused = 2;
constexpr std::int32_t kArrowSprite = 39, kAlertMark = 41, kAlertIcon = 42, kGuardMarker = 38,
                       kGuardMarkerBlink = 37, kWaitSymbol = 33, kSearchSymbol = 35, kLookBorder = 129,
                       kValueIcon = 72;
constexpr std::int32_t kCentre = 3, kBottomCentre = 33, kTopCentre = 17;
constexpr std::int32_t kFadeColour = 0x193E4E;
// formatTime shows this tick count as dashes, even if a clock really reaches it.
constexpr std::int32_t kUnsetTime = 5000;

Ref<Graphics> frame() { return frameGraphics.ref(); }

std::int32_t now() { return gameNow(); }

// Reads as zero while there is no stopwatch, so the animations need no check of their own.
std::int32_t stopwatch() { return playStopwatch ? playStopwatch->elapsed : 0; }

// Wrapped text across the view, bottom-centred, one layout line above the bottom.
void paintBottomText(const StringRef& text) {
    if (!text) return;
    drawWrappedText(frame(), 0, viewportWidth, viewportHeight - softKeyStripHeight, text, 1, 1, kBottomCentre);
}

}  // namespace

// Each default ends in missing(), so a link must be replaced before a painter reaches it. The
// goalText one has no return value, which relies on missing() not coming back.
PlayScreenLinks missingPlayScreenLinks() {
    PlayScreenLinks l;
    l.paintTextBlock = [](Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t) { missing("PageKit.paintTextBlock"); };
    l.paintTiledBorder = [](LayoutPair) { missing("PageKit.paintTiledBorder"); };
    l.placeMenuColumns = [](std::int32_t) { missing("PageKit.placeMenuColumns"); };
    l.goalText = [](std::int32_t) -> StringRef { missing("Pages.goalText"); };
    return l;
}

// The static is built on the first call, so links can be assigned through the reference whatever
// the order of start-up.
PlayScreenLinks& playScreenLinks() {
    static PlayScreenLinks links = missingPlayScreenLinks();
    return links;
}

// A fadeMessage of -1 matches no open message, so the next message starts its fade afresh.
void resetHud() {
    hud.hudShown = false;
    hud.hudSlide = 0;
    hud.letterbox = false;
    hud.fadeMessage = -1;
}

void paintPlayScreen() {
    Ref<Graphics> g = frame();
    if (!g) return;
    pushViewportAt(playScreenArea.size, playScreenArea.position);
    redrawDungeonView(g);
    // The list goes into queryResults, which the proximity queries also fill, so no query may run
    // between this and drawObjects.
    visibleObjectRange();
    drawObjects(g);
    const bool looking = play.selectedTool == kToolLook && level.toolSlot >= 0 &&
                         objectType(level.toolSlot) == kTypeTool && objState(level.toolSlot) == kToolInUse;
    if (looking) {
        // Painted after the objects so that it lies over them.
        paintToolActor(g, level.toolSlot, fixedToPixels(objX(level.toolSlot)) - playView.viewOriginX,
                       fixedToPixels(objY(level.toolSlot)) - playView.viewOriginY, play.selectedTool);
    }
    if (hud.letterbox) paintLetterbox();
    // Moves one step per painted frame, so opening or closing fully takes eight paints.
    hud.lookBorder = play.lookMode ? std::min(hud.lookBorder + 1, 8) : std::max(hud.lookBorder - 1, 0);
    if (hud.lookBorder > 0) paintLookBorder();
    popViewport();
    if (lockGameState != -1) paintLockGame(g);
    if (play.valuePopupTimer > 0) paintFloatingValue();
    // The lock game and the floating value are painted in other play states too; everything below
    // is not.
    if (playState != kPlaying) return;
    if (!isTrainingLevel()) paintCountdown();
    paintGuardIcons();
    if (shownPopup != -1) paintPopup();
    if (ChallengeMode != 0 && stopwatch() < 5000) paintLevelTitle();
    // The fade comes before paintMessages, so it dims the scene and the markers but not the
    // message box.
    if (play.playMessage != -1 && !play.guideCaught) paintPauseFade();
    paintMessages();
    if (canOfferToolUse()) paintUseToolButton();
}

void paintLetterbox() {
    Ref<Graphics> g = frame();
    const std::int32_t h = softKeyStripHeight * 3 / 2;
    setColor(g, 0);
    fillRect(g, 0, viewportHeight - h, viewportWidth, h);
    fillRect(g, 0, 0, viewportWidth, h);
}

void paintLookBorder() {
    Ref<Graphics> g = frame();
    // Of the border's 112 pixels, a have slid in: at step 4, a is 56, the top strip starts at -56
    // and the bottom one 56 above the lower edge. At step 8 both are fully in.
    const std::int32_t s = hud.lookBorder, a = s * 112 / 8;
    const std::int32_t w = viewportWidth, h = viewportHeight;
    for (std::int32_t x = 0; x < w; x += kTilePixels) {
        drawSprite(g, kLookBorder, x, a - 112, 0);
        drawSprite(g, kLookBorder, x, h - a, 2);
    }
    for (std::int32_t y = 0; y < h; y += kTilePixels) {
        drawSprite(g, kLookBorder, w - a, y, 3);
        drawSprite(g, kLookBorder, a - 112, y, 1);
    }
    // One term varies with the stopwatch, the other with the border's progress. A larger c moves
    // all four arrows outward, which is why it is subtracted at the top and left and added at the
    // bottom and right.
    const std::int32_t c = 46 - mulSin(stopwatch() >> 1, 6) - mulSin(s * 16, 52);
    drawSprite(g, kArrowSprite, w / 2, viewLayout.hudControlsInset - c, 3);
    drawSprite(g, kArrowSprite, w / 2, viewLayout.hudControlsTop + c, 13);
    drawSprite(g, kArrowSprite, viewLayout.hudControlsLeft - c, h / 2, 8);
    drawSprite(g, kArrowSprite, viewLayout.hudControlsRight + c, h / 2, 18);
}

// Takes the distance outside the view in tiles and gives 4 for the nearest down to 0. The arrow
// stays at 0 however far away its target is; other markers get -1, meaning hidden, from 10 tiles
// on.
std::int32_t markerSizeFrame(std::int32_t sprite, std::int32_t e) {
    if (sprite == kArrowSprite) return e < 3 ? 4 : e < 6 ? 3 : e < 9 ? 2 : e <= 11 ? 1 : 0;
    return e < 2 ? 4 : e < 4 ? 3 : e < 6 ? 2 : e < 8 ? 1 : e <= 9 ? 0 : -1;
}

MarkerPlace offscreenMarkerPlace(std::int32_t px, std::int32_t py, std::int32_t sprite) {
    MarkerPlace place;
    const std::int32_t f = px - playView.viewOriginX;
    // The vertical range is shifted down by a tile, so a point less than one tile below the view's
    // top edge already counts as outside.
    const std::int32_t b = py - (playView.viewOriginY + kTilePixels);
    const std::int32_t w = playView.width, h = playView.height;
    // Points in view, and below those too far away, return the place untouched, so a MarkerPlace
    // must start out as not shown.
    if (f >= 0 && f <= w && b >= 0 && b <= h) return place;
    const std::int32_t excessX = f < 0 ? -f : f > w ? f - w : 0;
    const std::int32_t excessY = b < 0 ? -b : b > h ? b - h : 0;
    // The excess on both axes is added up: half a tile out on each counts as one tile.
    const std::int32_t m = markerSizeFrame(sprite, (excessX + excessY) / kTilePixels);
    if (m < 0) return place;
    const ViewLayout& v = viewLayout;
    // Here yt is the upper limit and yb the lower one, although yb is read from hudControlsTop.
    const std::int32_t xl = v.hudControlsLeft, xr = v.hudControlsRight, yt = v.hudControlsInset, yb = v.hudControlsTop;
    std::int32_t l = 0;
    if (f < xl || f > xr) {
        const bool left = f < xl;
        place.x = left ? xl : xr;
        if (b < yt) {
            l = left ? 4 : 6, place.y = yt;
        } else if (b > yb) {
            l = left ? 5 : 7, place.y = yb;
        } else {
            l = left ? 1 : 3, place.y = b;
        }
    } else if (b < yt) {
        l = 0, place.x = f, place.y = yt;
    } else {
        l = 2, place.x = f, place.y = yb;
    }
    place.shown = true;
    // Frames come in groups of five sizes per direction: 0 up, 1 left, 2 down, 3 right, then 4
    // up-left, 5 down-left, 6 up-right, 7 down-right. Size 3 pointing down-left is 3 + 5 * 5 = 28.
    place.frame = m + 5 * l;
    return place;
}

void paintOffscreenMarker(std::int32_t px, std::int32_t py, std::int32_t sprite, std::int32_t kind) {
    const MarkerPlace place = offscreenMarkerPlace(px, py, sprite);
    if (!place.shown) return;
    Ref<Graphics> g = frame();
    drawSprite(g, sprite, place.x, place.y, place.frame);
    if (kind == 1) {
        drawSprite(g, kAlertMark, place.x, place.y + 19, 0);
    } else if (kind == 2) {
        drawSprite(g, kWaitSymbol, place.x, place.y + 19, 2);
        drawSprite(g, kSearchSymbol, place.x, place.y + 19, 0);
    }
}

void paintGuardIcons() {
    std::int32_t alerted = 0, searching = 0;
    for (std::int32_t i = 0; i < objectTable.guardListCount; ++i) {
        const std::int32_t slot = (*guardSlots.get())[i];
        // A listed slot that no longer holds a guard is skipped.
        if (objectType(slot) != kTypeGuard) continue;
        const std::int32_t state = objState(slot);
        const std::int32_t px = fixedToPixels(objX(slot)), py = fixedToPixels(objY(slot));
        if (state == kGuardAlerted) {
            paintOffscreenMarker(px, py, kGuardMarker, 1);
        } else if (state == kGuardSearch) {
            paintOffscreenMarker(px, py, kGuardMarker, 2);
        } else if (state == kGuardChase) {
            // The marker changes sprite every three play frames.
            paintOffscreenMarker(px, py, (playFrame / 3) % 2 != 0 ? kGuardMarker : kGuardMarkerBlink, 0);
        } else {
            paintOffscreenMarker(px, py, kGuardMarker, 0);
        }
        if (state == kGuardAlerted || state == kGuardChase) ++alerted;
        if (state == kGuardSearch) ++searching;
    }
    const std::int32_t n = alerted + searching;
    if (n > 0) {
        std::int32_t spacing = 35;
        // Icons that do not fit move closer together: 4 icons in a width of 100 get 34 + (100 -
        // 140) / 4 = 24 pixels each.
        if (playViewControlsWidth < 35 * n) spacing = 34 + (playViewControlsWidth - 35 * n) / n;
        // The icons counted for searching guards come last and blink, being left out half of the
        // time. The row is centred for all n, so the others do not shift when that happens.
        const std::int32_t shown = (stopwatch() & 16) != 0 ? n : alerted;
        const std::int32_t first = playView.width / 2 - (n - 1) * spacing / 2;
        for (std::int32_t i = 0; i < shown; ++i) drawSprite(frame(), kAlertIcon, first + i * spacing, viewLayout.hudControlsTop, 0);
    }
    if (isGoalMet()) {
        for (std::int32_t i = 0; i < level.exitCount; ++i) {
            // An exit cell holds its column in the high half and its row in the low half.
            const std::int32_t cell = level.exitCells[i];
            paintOffscreenMarker((cell >> 16) * kTilePixels + 24, (cell & 0xFFFF) * kTilePixels + 24, kArrowSprite, 0);
        }
    }
}

void paintCountdown() {
    // With no time left the clock blinks, eight frames shown and eight hidden.
    if (levelClock <= 0 && (playFrame & 8) == 0) return;
    pushViewportAt(countdownArea.size, countdownArea.position);
    drawTextAnchored(0, formatTime(levelClock), kCentre);
    popViewport();
}

StringRef formatTime(std::int32_t ticks) {
    if (ticks == kUnsetTime) return String::fromLiteral(u"--:--.--");
    // Converts ticks to hundredths of a second, six to a tick, with a 64-bit product against
    // overflow: 1234 ticks are 7404 hundredths, shown as 01:14.04.
    const std::int32_t h = static_cast<std::int32_t>(static_cast<std::int64_t>(ticks) * 60 / 10);
    const std::int32_t s = h / 100;
    StringBufferRef shared = textBuilder.ref();
    if (!shared) shared = StringBuffer::construct(8);
    StringBuffer& out = *shared;
    // This wipes the shared builder, so formatTime must not be called while another text is being
    // built in it.
    out.clear();
    Ref<CharArray> digits = timeDigits2.ref();
    if (!digits) digits = Ref<CharArray>(new CharArray(2));
    for (std::int32_t field : {s / 60, s % 60, h % 100}) {
        // The length so far tells which separator is due, which relies on each field adding
        // exactly two characters.
        if (out.length() == 2) out.appendChar(u':');
        if (out.length() == 5) out.appendChar(u'.');
        formatDigits(digits, field);
        out.appendChars(digits->data, 2);
    }
    return out.toString();
}

void paintPopup() {
    // In challenge mode the floating value draws around the same banner, so the popup gives way to
    // it.
    if (ChallengeMode != 0 && play.valuePopupTimer > 0) return;
    // A text that has run its course waits for the play tick to drop it; a repaint must not
    // start it again.
    if (play.dropTextFrame < 0) return;
    pushViewportAt(bannerArea.size, bannerArea.position);
    playScreenLinks().paintTextBlock(frame(), shownPopup, viewportWidth / 2, 0);
    popViewport();
}

void paintFloatingValue() {
    if (ChallengeMode == 0 && play.swingAngle != 0x7FFFFFFF) return;
    const std::int32_t rowY = bannerTop - bannerHalfHeight;
    // Banner coordinates are absolute, so the current viewport's origin is taken off before
    // pushing.
    pushViewport(bannerLeft - viewportOriginX, rowY - viewportOriginY, bannerWidth, 2 * bannerHalfHeight, 0, 0);
    drawTextAnchored(1, floatingText.ref(), kBottomCentre);
    popViewport();
    if (ChallengeMode != 0) {
        pushViewport(bannerArea.x() - viewportOriginX, bannerArea.y() + bannerHalfHeight - viewportOriginY,
                     bannerArea.width(), bannerArea.height(), 0, 0);
        drawTextAnchored(0, floatingSubText.ref(), kTopCentre);
        popViewport();
        return;
    }
    if (!floatingSubText) return;
    // The text hops and settles as the timer runs down. At 13, e is 2 and k is 192, which lifts it
    // 6 pixels; at 10, e is 5 and k is -48, which puts it 2 pixels low; from e = 6 on, k is held
    // at 0 and it rests.
    const std::int32_t e = 15 - play.valuePopupTimer;
    std::int32_t k = (4 - e) * e * 48;
    if (e > 4) {
        k += (e - 4) * (e - 4) * 192;
        if (k > 0) k = 0;
    }
    pushViewport(bannerArea.x() - viewportOriginX, bannerArea.y() - (k >> 5) - viewportOriginY, bannerArea.width(),
                 bannerArea.height(), 0, 0);
    const std::int32_t w = drawTextAnchored(0, floatingSubText.ref(), kTopCentre);
    // The centred text ends at half of viewportWidth + w, so the extra 15 leaves a gap of about
    // seven pixels before the icon.
    drawSprite(frame(), kValueIcon, (viewportWidth + w + 15) / 2, (fontHeight(0) - 34) / 2, 0);
    popViewport();
}

void paintLevelTitle() {
    // Rows run three goals to a level and nine to a world: goal 1 of world 1, level 2 is row 1 + 9
    // + 6 = 16.
    const std::int32_t row = selectedGoal + level.run.world * 9 + level.run.level * 3;
    StringRef goal = playScreenLinks().goalText(row);
    StringBufferRef text = startTextFormat(neighbours.getText(167));
    insertPlaceholder(text, 0, goal);
    paintBottomText(text->toString());
}

// Rises evenly to 204 of 255 and stays there: t = 100 gives 102, and a negative t gives 0.
std::int32_t pauseFadeAlpha(std::int32_t t) {
    if (t >= 200) return 204;
    return std::max(t, 0) * 204 / 200;
}

void paintPauseFade() {
    // A different message restarts the fade from its own opening time.
    if (play.playMessage != hud.fadeMessage) {
        hud.fadeMessage = play.playMessage;
        hud.messageOpenedAt = now();
    }
    // Under an open message the fade runs from its opening; under the pause pages from the pause.
    const std::int32_t from = playState == kPlaying && play.playMessage != -1 ? hud.messageOpenedAt : hud.pauseTime;
    const std::int32_t alpha = pauseFadeAlpha(now() - from);
    // Alpha goes in the top byte, shifted as unsigned because values from 128 up would reach the
    // sign bit.
    fillTranslucent(frame(), viewportWidth, viewportHeight, static_cast<std::int32_t>(static_cast<std::uint32_t>(alpha) << 24 | kFadeColour));
}

void paintMessages() {
    if (play.playMessage != -1) paintMessageBox();
    if (play.hintText != -1) paintBottomText(neighbours.getText(play.hintText));
}

namespace {
// The open message's box and its text's rectangle: the fixed ones, or grown for a taller text.
std::pair<LayoutPair, LayoutPair> messageRects() {
    StringRef text = neighbours.getText(play.playMessage);
    const std::int32_t height = measureText(messageTextWidth, 0x7FFF, text, 7, 7) & 0xFFFF;  // below the width
    LayoutPair box = messageBoxArea, area = messageTextArea;
    if (height >= messageMinTextHeight) {
        // Box and text area grow together: with a minimum of 60, a text 75 high adds 15 to the box
        // and makes the area 76 high.
        const std::int32_t extra = height - messageMinTextHeight;
        box = LayoutPair::at(box.x(), box.y(), box.width(), box.height() + extra);
        area = LayoutPair::at(area.x(), area.y(), area.width(), height + 1);
    }
    return {box, area};
}
}  // namespace

LayoutPair messageBoxRect() { return messageRects().first; }

void paintMessageBox() {
    StringRef text = neighbours.getText(play.playMessage);
    const auto [box, area] = messageRects();
    playScreenLinks().paintTiledBorder(box);
    pushViewportAt(area.size, area.position);
    drawTextPanel(frame(), 0, viewportWidth, viewportHeight, text, 7, 7, kCentre);
    popViewport();
}

bool paintCentredTextButton(const StringRef& label) {
    // softKeyWidthBase belongs to a label softKeyLabelBase wide, so a label 20 pixels wider makes
    // the button 20 wider.
    const std::int32_t width = softKeyWidthBase + textWidth(7, label) - softKeyLabelBase;
    const LayoutPair area =
        LayoutPair::at(viewportOriginX + (viewportWidth - width) / 2, softKeyTop, width, softKeyHeight);
    return paintTextButton(area, kNoElement, label);
}

void paintUseToolButton() {
    if (playState == kPaused) return;
    // paintTextButton draws and answers in one call, so the tool starts or stops in the middle of
    // painting. As this is the last layer, the rest of the frame still shows the state before the
    // change.
    if (!paintCentredTextButton(neighbours.getText(29))) return;
    if (play.lookMode) {
        stopToolUse();
    } else {
        useSelectedTool();
    }
}

}  // namespace gild
