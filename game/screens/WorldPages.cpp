/*
 * Draws the world pages and moves the menu camera between them. A slide runs while worldPageSlide
 * is 1 or -1: the painters put menuCameraX where slidePosition says for the time gone by, draw the
 * moving parts by their distance from slideOrigin, and call commitSlide once kSlideMillis has
 * passed. They share these slide globals, so the direction must be set before a slide is painted
 * and read before commitSlide clears it. The registration at the end hands the actions,
 * conditions, text and start-up reset to the game's tables.
 */
#include "game/screens/WorldPages.h"

#include <algorithm>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/PresentationStatics.h"
#include "game/screens/Fireworks.h"
#include "game/screens/MenuPageKit.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/PopupPages.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/ScreenTexts.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/Sprites.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextTable.h"
#include "game/frame/GameClock.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"

namespace gild {

std::int8_t worldNameCompact = 0;

namespace {

constexpr std::int32_t kWorldButtonSprite = 51, kUnlitMark = 52, kLitMark = 53, kWorldPicture = 55,
                       kBorderColumn = 50, kWorldLayer = 70;

Ref<Graphics> frame() { return frameGraphics.ref(); }

bool worldHasBonus(std::int32_t w) { return hasWorldBonus(w); }

// The marker stands 59 above the bottom edge but never higher than 472 from the top: a viewport
// 640 high puts it at 581, one 500 high at 472.
void drawMarkerAt(std::int32_t world, std::int32_t state, std::int32_t offset) {
    std::int32_t d = std::min(viewportHeight - 472, 59);
    paintWorldMarker(frame(), world, viewportWidth + 2 * offset, viewportHeight - d, state);
}

// The world state the marker of screen 59 shows while the result runs in.
std::int32_t resultMarkerState(std::int32_t s) {
    // Runs from the state s to resultWorldState in whole steps: from 1 to 3, half of the time
    // gives 2. Once the time is up, a caught player sees state 0 instead.
    std::int32_t t = screenElapsed();
    if (t < kWorldResultMillis) return s + (resultWorldState - s) * t / kWorldResultMillis;
    return caughtFlag ? 0 : resultWorldState;
}

std::int32_t now() { return gameNow(); }

}  // namespace

// Fixed point with 12 fraction bits, so 4096 stands for the whole slide. The three pieces have to
// meet at their joints or the camera jumps: 199 ms gives 623 and 200 ms gives 630; 500 ms gives
// 2521 and 501 ms gives 2527.
std::int32_t easeCurve(std::int32_t x) {
    if (x > kSlideMillis) return 4096;
    std::int64_t t = static_cast<std::int64_t>(x) * 4096 / kSlideMillis;
    if (t < 819) {
        std::int64_t a = (15753 * t) >> 12;
        return static_cast<std::int32_t>((a * t) >> 12);
    }
    if (t <= 2048) return static_cast<std::int32_t>(((6301 * t) >> 12) - 629);
    std::int64_t a = (-6300 * t) >> 12;
    return static_cast<std::int32_t>(((a * t) >> 12) + ((12602 * t) >> 12) - 2204);
}

// The direction is applied after the shift, so both directions round alike. With a distance of
// 240, 500 ms gives 2521 * 240 >> 12 = 147 units from the origin.
std::int32_t slidePosition(std::int32_t t) {
    std::int64_t e = easeCurve(t);
    return slideOrigin + worldPageSlide * static_cast<std::int32_t>((e * worldSlideDistance) >> 12);
}

// The direction is used before it is cleared. A second call adds nothing, since worldPageSlide is
// 0 by then.
void commitSlide() {
    slideOrigin += worldPageSlide * worldSlideDistance;
    menuCameraX = slideOrigin;
    worldPageSlide = 0;
}

// Drawn from back to front, so the order of the calls decides what covers what. f is the camera's
// way from the origin, 0 at rest. slideLayer is for a slide between a world page and the menu,
// slideFrame for one between a world page and a topic page.
void paintWorldBackground(bool slideLayer, bool slideFrame, bool fromSide) {
    std::int32_t vw = viewportWidth, vh = viewportHeight;
    std::int32_t f = menuCameraX - slideOrigin;
    std::int32_t dir = worldPageSlide;
    paintBackLayers();
    if (currentScreen == kFinalRankScreen) paintFireworks(frame());
    if (slideLayer) {
        // Going forward the layer arrives, from one slide distance off to 0; going back it starts
        // at 0 and leaves.
        setLayerDepth(0, 4);
        drawSpriteAt(frame(), kWorldLayer, vw + 2 * (f - (dir == 1 ? worldSlideDistance : 0)), vh);
    }
    std::int32_t s = worldState(selectedWorld);
    std::int32_t s2 = worldState(slideFromWorld);
    setLayerDepth(0, 4);
    if (slideFrame) {
        if (fromSide) f += worldSlideDistance;
        if (!worldHasBonus(selectedWorld) || (dir == -1 && !fromSide)) drawMarkerAt(selectedWorld, s, f);
    } else {
        // Between two worlds, the marker of the world being left starts at offset 0 and the
        // selected one's ends there. With slideLayer only one world takes part: the one left when
        // going forward, the selected one when going back.
        if (dir != 0 && !(dir == -1 && slideLayer)) {
            if (!worldHasBonus(slideFromWorld) && selectedWorld < kTrainingWorld) drawMarkerAt(slideFromWorld, s2, f);
        }
        if (!(dir == 1 && slideLayer) && !worldHasBonus(selectedWorld)) {
            std::int32_t state = currentScreen == kWorldResultScreen ? resultMarkerState(s) : s;
            drawMarkerAt(selectedWorld, state, f - worldSlideDistance * dir);
        }
    }
    paintFrontLayers();
    if (slideFrame) {
        setLayerDepth(0, 1);
        paintTopicFigures(fromSide ? f : f - worldSlideDistance * dir);
    }
    // The depth outlives this call, so it is put back for whatever is drawn next.
    setLayerDepth(0, 0);
}

// During a slide, otherWorld places the page where the leaving one belongs, and without it the
// page arrives at offset 0. The leaving page shows slideFromWorld, unless sliding is set: then the
// selected world itself is leaving for a page that is no world. At rest both flags have no effect.
void paintWorldForeground(bool otherWorld, bool sliding) {
    // The pattern generator, reseeded, so every frame twinkles alike and gameplay's draws stay put.
    Random& random = *decorRandom.ref();
    random.setSeed(0);
    std::int32_t w = selectedWorld;
    std::int32_t c = worldStateFor(w);
    std::int32_t x0 = 0;
    std::int32_t dir = worldPageSlide;
    if (dir != 0) {
        x0 = menuCameraX - slideOrigin;
        if (!otherWorld)
            x0 -= dir * worldSlideDistance;
        else if (!sliding) {
            w = slideFromWorld;
            c = worldStateFor(w);
        }
    }
    // The marks change to the result's state after 1000 ms, while the marker and the footer strip
    // still run until kWorldResultMillis.
    if (currentScreen == kWorldResultScreen && screenElapsed() > 1000) c = resultWorldState;

    LayoutPair pic = worldPictureArea;
    std::int32_t px = pic.x() - viewportOriginX, py = pic.y() - viewportOriginY;
    pushViewport(px + x0, py + 4 * menuCameraY, pic.width(), pic.height(), px, py);
    // Read after the push, so they measure the picture area and not the page.
    std::int32_t vw = viewportWidth, vh = viewportHeight;
    for (std::int32_t y = 0; y < vh; y += 18) {
        drawSprite(frame(), kBorderColumn, 0, y, 0);
        drawSprite(frame(), kBorderColumn, vw - 94, y, 1);
    }
    // Bit j lights mark j. States above 2 and the training world light all sixteen, states of 0 or
    // less none. States 1 and 2 take their bits from the table: world 2 reads entry 2 in state 1
    // and entry 6 in state 2.
    std::int32_t pattern;
    if (c > 2 || w == kTrainingWorld)
        pattern = 0xFFFF;
    else if (c <= 0)
        pattern = 0;
    else
        pattern = pagePatternBits->data[(w + 4 * (c - 1)) & 7];
    std::int32_t stopwatch = menuStopwatch ? menuStopwatch->elapsed : 0;
    std::int32_t j = 0;
    for (std::int32_t r = 0; r < 3; ++r) {
        for (std::int32_t k = 0; k < 3; ++k) {
            std::int32_t x = 40 + 60 * k, y = 20 + 60 * r;
            // The middle cell of the last row holds the world's picture. It leaves j alone, so the
            // other eight cells, two marks each, use bits 0 to 15 without a gap.
            if (r == 2 && k == 1) {
                drawSprite(frame(), kWorldPicture, vw / 2, vh, w);
                continue;
            }
            for (std::int32_t m = 0; m < 2; ++m, ++j) {
                std::int32_t mx = m == 0 ? x - 28 : x;
                if (pattern >> j & 1) {
                    // Each lit mark gets its own phase of 0 to 1999, and its image number rises by
                    // one for every 256 on the stopwatch: 1000 with phase 300 gives 1300 >> 8 = 5.
                    // The 64-bit v lets even the lowest int be negated.
                    std::int64_t v = random.nextInt();
                    std::int64_t twinkle = (stopwatch + (v < 0 ? -v : v) % 2000) >> 8;
                    drawSprite(frame(), kLitMark, mx, y, static_cast<std::int32_t>(twinkle));
                } else {
                    drawSprite(frame(), kUnlitMark, mx, y, 0);
                }
            }
        }
    }
    popViewport();
    LayoutPair button = worldButtonArea;
    std::int32_t bx = button.x() - viewportOriginX, by = button.y() - viewportOriginY;
    pushViewport(bx + x0, by + 4 * menuCameraY, button.width(), button.height(), bx, by);
    drawSprite(frame(), kWorldButtonSprite, viewportWidth / 2, viewportHeight, w);
    popViewport();
}

void paintWorldFooter() {
    std::int32_t world = selectedWorld;
    pushViewportAt(bestTimeLabelArea.size, bestTimeLabelArea.position);
    drawTextAnchored(1, getText(276 + dbValue(12, world, 0)), 6);
    popViewport();
    pushViewportAt(bestTimeValueArea.size, bestTimeValueArea.position);
    drawTextAnchored(worldNameCompact ? 2 : 0, getText(271 + world), 6);
    popViewport();

    pushViewportAt(worldProgressArea.size, worldProgressArea.position);
    std::int32_t total = dbValue(12, world, 1);
    std::int64_t v = 0, c = 0;
    // The range test comes first because a shift by a negative count or by 32 and more is
    // undefined.
    bool bonus = world >= 0 && world < 32 && (worldBonusBits >> world & 1);
    if (!bonus) {
        v = worldValueLeft(world);
        // An eighteenth of the total is added to both ends of the strip, so a world with nothing
        // left still shows a small rest. Only a world with its bonus starts from 0.
        c = total / 18;
    }
    if (currentScreen == kWorldResultScreen) {
        std::int64_t drop = resultTotal;
        // When the result uses up what is left, the padding c must go too, so the strip runs down
        // to 0. Otherwise it falls by resultTotal: with a total of 1800, 900 left and a result of
        // 300, half of the time shows 850 of 1900.
        if (v - resultTotal <= 0 || isWorldFullyCollected(world)) drop = v + c;
        std::int32_t t = screenElapsed();
        v -= t > kWorldResultMillis - 1 ? drop : drop * t / kWorldResultMillis;
    }
    paintProgressStrip(static_cast<std::int32_t>(c + v), static_cast<std::int32_t>(c + total));
    popViewport();
}

// Slides between a world page and the menu: forward leaves slideFromWorld, back brings in the
// selected world.
void slideWorldPage() {
    std::int32_t t = now() - slideStartTime;
    menuScrollTarget = 0;
    if (t <= kSlideMillis) {
        menuCameraX = slidePosition(t);
        paintWorldBackground(true, false, false);
        paintWorldForeground(worldPageSlide != -1, false);
        return;
    }
    // Event 67 tells the screen that its timed step is done; it is set once the slide has run its
    // full time.
    pendingEvent = 67;
    // Taken before commitSlide, which resets the direction to 0.
    bool forward = worldPageSlide == 1;
    commitSlide();
    if (forward) {
        paintMenuBackdrop(false);
    } else {
        paintWorldBackground(false, false, false);
        paintWorldForeground(false, false);
    }
}

void paintWorldChooser() {
    bool sliding = worldPageSlide != 0;
    if (sliding) {
        std::int32_t t = now() - slideStartTime;
        if (t <= kSlideMillis) {
            menuCameraX = slidePosition(t);
        } else {
            commitSlide();
            // This slide ends within the same screen, so the elements are refreshed here and no
            // event is raised.
            refreshScreenElements(0);
        }
        paintWorldBackground(false, false, false);
    } else {
        menuCameraX = slideOrigin;
        paintWorldBackground(false, false, false);
        // Painted only on frames that begin at rest, so the footer comes back one frame after the
        // arrows.
        paintWorldFooter();
    }
    paintWorldForeground(true, false);
    paintWorldForeground(false, false);
    // A slide that has just ended gives the arrows back on this frame.
    if (worldPageSlide == 0) paintWorldArrows();
    paintSoftKeyBar();
}

// The slide is timed from the screen's opening, not from slideStartTime, so the direction must
// already be set by then, as actions 64 and 65 do. worldsSide means that the slide ends on the
// world page.
void paintWorldSlideFrame(bool worldsSide, bool withFigure) {
    std::int32_t t = screenElapsed();
    if (t <= kSlideMillis) {
        menuCameraX = slidePosition(t);
        if (withFigure) {
            paintWorldBackground(false, false, worldsSide);
            paintWorldForeground(!worldsSide, true);
            paintCentreFigure(menuCameraX - slideOrigin);
        } else {
            paintWorldBackground(false, true, worldsSide);
            paintWorldForeground(!worldsSide, true);
        }
        return;
    }
    pendingEvent = 67;
    commitSlide();
    if (worldsSide) {
        paintWorldBackground(false, false, false);
        paintWorldForeground(false, false);
        return;
    }
    if (withFigure) {
        paintMenuBackdrop(true);
        paintCentreFigure(0);
    }
    paintTopicBackdrop();
}

void paintWorldPopupSlide() {
    std::int32_t t = screenElapsed();
    if (t <= kSlideMillis) {
        menuCameraX = slidePosition(t);
        paintTopicBackdrop();
        // For a slide back the figure's offset runs from worldSlideDistance down to 0, where
        // paintCentredPopup takes over.
        paintCentreFigure(menuCameraX + worldSlideDistance - slideOrigin);
        return;
    }
    pendingEvent = 67;
    commitSlide();
    paintCentredPopup();
}

void previousWorldPage() {
    worldPageSlide = -1;
    slideStartTime = now();
    // The training world cannot stay selected in challenge mode or while it is closed, so the
    // selection falls back to world 0.
    if ((ChallengeMode || !isWorldOpen(kTrainingWorld)) && selectedWorld == kTrainingWorld) selectedWorld = 0;
}

void nextWorldPage() {
    worldPageSlide = 1;
    // Keeps the world being left, which the painters need once selectedWorld has changed.
    slideFromWorld = selectedWorld;
    slideStartTime = now();
}

// Marks one tool per call, the lowest one waiting. unlockScreenText looks up the same tool, so its
// text has to be built before this runs.
void announceUnlock() {
    std::int32_t tool = nextUnannouncedUnlock();
    if (tool >= 0) announcedToolMask |= 1 << tool;
}

// Measures all five names in font 0, so one font serves every world. They must fit the info width
// and also have either more than 472 of height below worldInfoTop or enough width beside the 184
// kept free.
void chooseWorldNameFont() {
    std::int32_t widest = 0;
    for (std::int32_t n = 271; n <= 275; ++n) widest = std::max(widest, textWidth(0, getText(n)));
    bool fits = worldInfoWidth >= widest &&
                (layoutHeight - worldInfoTop > 472 || layoutWidth - worldInfoLeft - 184 >= widest);
    worldNameCompact = fits ? 0 : 1;
}

void initWorldSlides() {
    worldPageSlide = 0;
    slideFromWorld = 0;
    slideStartTime = 0;
    slideOrigin = 0;
    menuCameraX = 0;
}

void setWorldSlideForward() { worldPageSlide = 1; }
void setWorldSlideBack() { worldPageSlide = -1; }

// Clearing the lowest set bit leaves something only if a second one is set: 0b0110 leaves 0b0100,
// while 0b0100 and 0 leave 0.
bool hasSeveralTools() { return (allowedToolMask & (allowedToolMask - 1)) != 0; }
bool hasUnannouncedUnlock() { return nextUnannouncedUnlock() != -1; }
bool isTrainingWorldWithoutBonus() { return selectedWorld == kTrainingWorld && bonusTakenFlag == 0; }
bool isRevealDone() { return revealDone != 0; }
StringRef worldPageText() { return getText(267); }

void registerWorldPageCallbacks() {
    auto action = [](std::int32_t n, void (*body)()) {
        // An action has to return a number; these have none to report, so the wrapper returns 0.
        registerAction(n, [body] {
            body();
            return std::int32_t{0};
        });
    };
    action(4, previousWorldPage);
    action(5, nextWorldPage);
    action(12, announceUnlock);
    action(51, chooseWorldNameFont);
    action(64, setWorldSlideForward);
    action(65, setWorldSlideBack);
    registerCondition(9, hasSeveralTools);
    registerCondition(10, hasUnannouncedUnlock);
    registerCondition(39, isTrainingWorldWithoutBonus);
    registerCondition(40, isRevealDone);
    gameHooks().screenTexts[kWorldPageTextOperation] = worldPageText;
    gameHooks().engine.initWorldSlides = initWorldSlides;
}

}  // namespace gild
