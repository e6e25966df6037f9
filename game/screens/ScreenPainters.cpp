/*
 * Pairs screen numbers with the functions that paint them. registerScreenPainters asks
 * screenPainter for each number and registers what it gets; the engine's paintScreen then paints
 * by number between its begin and end calls. Painters take their timing from screenElapsed and
 * draw from shared statics. Several also change state while painting, such as the scroll target,
 * the pending event or the selected world, so calling one is not a pure redraw.
 */
#include "game/screens/ScreenPainters.h"

#include "game/frame/CampaignProgress.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SplashSequence.h"
#include "game/screens/Fireworks.h"
#include "game/screens/ListModels.h"
#include "game/screens/MenuPageKit.h"
#include "game/screens/PageLinks.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/PopupPages.h"
#include "game/screens/ResultPages.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/ScreenTexts.h"
#include "game/screens/WorldPages.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/Markup.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/Sprites.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextTable.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace gild {

namespace {

constexpr std::int32_t kNoTitle = -1;
// Each value is a sum of anchor bits: 1 centre, 2 middle, 4 left, 8 right, 16 top and 32 bottom.
// Centre plus top is 17.
constexpr std::int32_t kTopCentre = 17, kTopRight = 24, kBottomCentre = 33, kBottomRight = 40,
                       kLeftMiddle = 6, kCentred = 3;

Ref<Graphics> frame() { return frameGraphics.ref(); }

// Without a title the result is a null text, and the text table is not asked.
StringRef titleText(std::int32_t id) { return id == kNoTitle ? StringRef() : getText(id); }

// The letter drop of a text shown for d ms from t ms of screen time.
void letterDrop(std::int32_t d, std::int32_t t) {
    // Both values are shared statics holding one animation at a time, so call this right before
    // the drawing it times. The division turns milliseconds into whole ticks.
    animLength = d / kTickMillis;
    animFrame = (screenElapsed() - t) / kTickMillis;
}

std::function<void()> titled(std::int32_t title, std::int32_t backdrop) {
    // The title is looked up on each paint, not when the painter is registered, so it follows
    // whatever texts are loaded by then. The helpers below work the same way.
    return [=] { paintTitledPage(titleText(title), backdrop); };
}
std::function<void()> panelList(std::int32_t title, std::int32_t backdrop) {
    return [=] { paintPanelListPage(titleText(title), backdrop); };
}
std::function<void()> loading(std::int32_t text, std::int32_t backdrop) {
    return [=] { paintBackdropLoadingPage(getText(text), backdrop); };
}
std::function<void()> slide(bool reverse, std::int32_t backdrop) {
    return [=] { updateTitleBounce(reverse, backdrop); };
}
// Backdrop 3 under a running or paused level, else 2.
std::int32_t playOrMenuBackdrop() { return playState != kPlayStopped ? 3 : 2; }

// Suspension counts as a full paint because paintScreen then paints without any request. Painters
// that draw only once per change test this.
bool fullPaint() { return fullRepaintInProgress != 0 || gameState == kSuspended; }

}  // namespace

std::int32_t figureTargetFor(bool side) {
    // Scroll offset that places the figure for one side. With a viewport 240 wide, a right column
    // at 180 gives 120 - 180 + 100 = 40, and a left column at 40 gives (120 - 40) / 4 = 20.
    return side ? viewportWidth / 2 - menuRightColumnX + 100 : (viewportWidth / 2 - menuLeftColumnX) >> 2;
}

void paintMainMenu() {
    paintMenuBackdrop(false);
    paintListPanel(0);
    // The soft keys stay hidden while the splash still has something left.
    if (!splashLeft) paintSoftKeyBar();
}

void paintPlayOverlay() {
    // Draws nothing while a level is running or paused, and otherwise only on full repaints.
    if (playState == kPlayStopped && fullPaint()) paintSoftKeyOverlay();
}

void paintPlayDialog() {
    // The play screen goes first, since the dialog and the soft keys lie over it.
    pageLinks().paintPlayScreen();
    paintDialogBox(dialogBox, dialogUpArrow, dialogDownArrow, false);
    paintSoftKeyBar();
}

void paintSplashImagePage() {
    menuCameraY = playAreaBottom;
    // The menu backdrop is used only once the splash picture is loaded; until then the area gets a
    // plain fill.
    if (loadedImage(kSplashImage))
        paintPlainMenuBackdrop();
    else
        clearViewport(kBackdropFill);
    drawSplashImage();
}

void paintNoticeImagePage() {
    // Nothing here moves, so partial frames leave the earlier picture standing.
    if (!fullPaint()) return;
    clearViewport(kWhite);
    paintNoticeImage();
    paintNoticeTitle();
    paintNoticeMessage();
}

void paintCelebrationPage() {
    paintPlainMenuBackdrop();
    drawWrappedText(frame(), 0, viewportWidth, viewportHeight, getText(129), 0, 0, kCentred);
    paintFireworks(frame());
    paintSoftKeyBar();
}

void paintLevelTimePage() {
    std::int32_t t = screenElapsed();
    std::int32_t fh = fontHeight(0);
    std::int32_t vw = viewportWidth, vh = viewportHeight;
    paintPlainMenuBackdrop();
    // A last best value of at least 1 is preferred to the stored one; below that, the record of
    // the selected goal is used.
    std::int32_t best = lastBestValue >= 1 ? lastBestValue : bestValue(selectedWorld, selectedLevel, selectedGoal);
    // Goal texts run by world, level and goal, with three levels to a world and three goals to a
    // level: world 2, level 1, goal 2 is 18 + 3 + 2 = 23.
    drawText(1, goalText(selectedWorld * 9 + selectedLevel * 3 + selectedGoal), vw / 2, vh / 2 - 29, kBottomCentre);

    StringRef clock = pageLinks().formatTime(levelClock);
    letterDrop(2500, 0);
    // The letters drop during the first half of the 2500 ms; after that the same text is drawn at
    // rest in the same place.
    if (animFrame < animLength / 2)
        paintDroppingString(frame(), clock, vw / 2, vh / 2 - 29, true);
    else
        drawText(0, clock, vw / 2, vh / 2 - 29, kTopCentre);

    // Label and value share this y, the label above it and the value below. With a font height of
    // 16 and the strip at 300, y is 276: the value ends at 292, half a line above the soft keys.
    std::int32_t x = vw - fh, y = softKeyStripTop - fh / 2 - fh;
    // The old best stays up for the first 1.5 seconds, then a faster time drops in over it. An
    // equal time is not a new best, so the old line remains.
    if (t > 1499 && levelClock < best) {
        drawText(1, getText(293), x, y, kBottomRight);
        letterDrop(2500, 1500);
        if (animFrame < animLength / 2)
            paintDroppingString(frame(), clock, x, y, false);
        else
            drawText(0, clock, x, y, kTopRight);
    } else {
        drawText(1, getText(292), x, y, kBottomRight);
        drawText(0, pageLinks().formatTime(best), x, y, kTopRight);
    }
    paintSoftKeyBar();
}

void paintWorldResultPage() {
    std::int32_t t = screenElapsed();
    bool slideDone = screenCondition(29);
    // Compares the condition with the remembered flag, so the rebuild runs once per change and not
    // on every frame.
    if (slideDone != (revealDone != 0)) {
        // The elements are rebuilt on the new value: condition 40 offers "continue" once shown.
        revealDone = revealDone ? 0 : 1;
        refreshScreenElements(0);
        // paintScreen cleared its requests before calling the painter, so these two hold for the
        // next frame.
        repaintRequested = 1;
        fullRepaintRequested = 1;
    }
    paintWorldBackground(false, false, false);
    paintWorldForeground(false, false);
    paintWorldFooter();
    // The caption needs value still left in the world after this result, a world not fully
    // collected, and a time inside the 3500 ms drop that starts at 800.
    if (worldValueLeft(selectedWorld) - resultTotal >= 1 && !isWorldFullyCollected(selectedWorld) && t >= 801 &&
        t <= 4299) {
        std::int32_t s = worldState(selectedWorld);
        // A state lower than the one kept with the result picks text 265 and a higher one 266; an
        // unchanged state shows no caption.
        std::int32_t text = s < resultWorldState ? 265 : s > resultWorldState ? 266 : -1;
        if (text >= 0) {
            letterDrop(3500, 800);
            paintTextBlock(frame(), text, viewportWidth / 2, viewportHeight / 2 - fontHeight(0) / 2);
        }
    }
    paintSoftKeyBar();
}

void paintFinalRankPage() {
    std::int32_t t = screenElapsed();
    // World 4 has to be set before the background and foreground calls, so that they draw that
    // world whichever one was selected before.
    selectedWorld = 4;
    slideFromWorld = 4;
    paintWorldBackground(false, false, false);
    paintWorldForeground(false, false);
    pushViewportAt(bestTimeLabelArea.size, bestTimeLabelArea.position);
    drawTextAnchored(1, getText(283 + rankOfTotal(campaignTotal)), kLeftMiddle);
    popViewport();
    pushViewportAt(bestTimeValueArea.size, bestTimeValueArea.position);
    drawTextAnchored(0, getText(122), kLeftMiddle);
    popViewport();
    // Two captions alternate in an 11 second cycle, the first up to 3500 ms and the second from
    // 5500 to 9000, with nothing shown between them.
    std::int32_t u = t % 11000;
    std::int32_t x = viewportWidth / 2, y = viewportHeight * 3 / 4 - fontHeight(0) / 2;
    if (u <= 3500) {
        // t - u is the start of the current cycle: at 12000 ms, u is 1000 and the drop counts from
        // 11000. The second caption starts 5500 later, so at 17000 its drop is 500 ms old.
        letterDrop(3500, t - u);
        paintTextBlock(frame(), 123, x, y);
    } else if (u >= 5500 && u <= 9000) {
        letterDrop(3500, t - u + 5500);
        paintTextBlock(frame(), 124, x, y);
    }
    paintSoftKeyBar();
}

void paintTopicPagePopup() {
    // The page's layout decides both where the figure scrolls to and which side the popup takes.
    bool side = topicPageLayout(sequencePage);
    menuScrollTarget = figureTargetFor(side);
    paintTopicPopup(side);
}

void awaitTopicSide() {
    std::int32_t p = sequencePage;
    bool side = topicPageLayout(p);
    // The figure has to move only if the previous page used the other side. Frames are then
    // painted until the offset equals the target exactly; with the same side, the step ends at
    // once and paints nothing.
    if (topicPageLayout(p - 1) != side) {
        menuScrollTarget = figureTargetFor(side);
        paintTopicBackdrop();
        if (menuScrollOffset != menuScrollTarget) return;
    }
    // Posts the event that ends this step, for the engine to handle later; the painter itself does
    // not navigate.
    pendingEvent = kTimedStepDone;
}

void paintTopicTextBox() {
    paintTopicBackdrop();
    paintTiledBorder(popupBoxArea, 0, true);
    paintDialogBox(LayoutPair{}, LayoutPair{}, LayoutPair{}, false);
    paintSoftKeyBar();
}

void slideOutWorldOverlay() {
    updateTitleBounce(true, 5);
    // The foreground is drawn at depth 8 during the slide, and layer 0 is set back right after so
    // that later drawing is not affected.
    setLayerDepth(0, 8);
    paintWorldForeground(false, false);
    setLayerDepth(0, 0);
}

void paintWorldInfoPage() {
    paintWorldBackground(false, false, false);
    paintWorldFooter();
    paintWorldForeground(false, false);
    paintSoftKeyBar();
}

void paintWorldListPage() {
    paintWorldBackground(false, false, false);
    paintWorldForeground(false, false);
    paintWorldFooter();
    paintWorldForeground(false, false);
    paintListPanel(2);
    paintSoftKeyBar();
}

void paintInfoDialogPage() { paintPagedDialogPage(getText(179), pageText(), pageIndex, infoPageCount()); }

// An empty result means that the number has no painter, and registerScreenPainters skips it.
std::function<void()> screenPainter(std::int32_t screen) {
    switch (screen) {
        case 1: return panelList(171, 3);
        case 2: case 3: case 4: return titled(171, 3);
        case 5: case 6: return paintInfoDialogPage;
        case 7: case 10: return slideWorldPage;
        case 8: return titled(294, 5);
        case 9: case 89: return paintWorldChooser;
        case 11: return slide(false, 5);
        case 12: return panelList(39, 2);
        case 13: return paintPlayOverlay;
        // Registers a painter that draws nothing, which differs from having none.
        case 14: return [] {};
        case 15: return [] { paintDialogPage(getText(337), 3); };
        case 16: return paintToolPage;
        case 17: case 60: return paintNewToolPopup;
        // The backdrop is chosen inside the lambda, so it follows the play state at paint time;
        // passing it to panelList would fix it at registration.
        case 18: return [] { paintPanelListPage(getText(44), playOrMenuBackdrop()); };
        case 19: case 20: return [] { paintDialogPage(getText(178), playOrMenuBackdrop()); };
        case 22: case 23: return [] { paintNoticeKeyPage(0, StringRef()); };
        case 25: return slide(true, 5);
        case 26: return paintPlayBackdrop;
        case 27: return paintPlayDialog;
        case 28: return titled(168, 3);
        // The world tip's text is the world pages' own (text slot 16): it stands over the worlds,
        // not over the play screen of a level that has ended and whose pictures are unloaded.
        case 49: return titled(168, 5);
        case 29: return [] {
            updateTitleBounce(false, 2);
            drawSplashImage();
        };
        case 30: return slide(false, 2);
        case 31: case 54: return paintMainMenu;
        case 32: return paintLevelTimePage;
        case 33: return paintCelebrationPage;
        case 34: case 94: return paintSplashImagePage;
        case 36: return panelList(47, 2);
        case 37: case 95: case 98: return loading(172, 2);
        case 38: return panelList(kNoTitle, 6);
        case 39: return [] {
            paintPanelListPage(StringRef(), 5);
            paintBestTimeLine();
        };
        case 40: case 41: case 92: return titled(kNoTitle, 6);
        // These two popups keep one side, while screen 43 takes its side from the current page.
        case 42: case 44: return [] { paintTopicPopup(true); };
        case 43: return paintTopicPagePopup;
        case 45: return paintCentredPopup;
        case 46: return paintTopicTextBox;
        case 48: case 82: return slide(true, 2);
        case 50: return paintTallyPage;
        case 51: return paintScoreTotalPage;
        case 52: case 56: case 58: case 96: case 97: case 99: case 111: return loading(172, 4);
        case 21: case 53: case 57: case 63: case 100: case 102: case 103: case 116: case 121:
            return titled(kNoTitle, 2);
        case 55: return titled(53, 2);
        case 59: return paintWorldResultPage;
        case 61: return awaitTopicSide;
        case 62: return loading(173, 4);
        case 64: return [] { paintScoreCount(false); };
        case 65: case 67: return [] {
            paintScoreCount(true);
            paintSoftKeyBar();
        };
        case 66: return paintRankReveal;
        case 68: return paintFinalRankPage;
        case 69: case 85: case 87: return [] { paintWorldSlideFrame(true, false); };
        case 70: case 78: case 93: return slideOutWorldOverlay;
        case 71: case 75: case 76: return [] { paintWorldSlideFrame(false, false); };
        case 72: return [] {
            menuScrollTarget = viewportWidth / 2 - menuRightColumnX + 100;
            updateTitleBounce(false, 7);
        };
        case 73: return [] {
            // Division rounds toward zero while the shift in figureTargetFor rounds down, so the
            // results agree except for a negative difference that is not a multiple of four.
            menuScrollTarget = (viewportWidth / 2 - menuLeftColumnX) / 4;
            updateTitleBounce(false, 7);
        };
        case 74: return [] {
            // Aims at the side of the page about to be shown, so the figure moves there as the
            // title slides in.
            menuScrollTarget = figureTargetFor(topicPageLayout(sequencePage));
            updateTitleBounce(false, 7);
        };
        case 77: case 79: case 80: case 81: case 83: return slide(true, 7);
        case 84: return [] {
            // Sends the figure back to its unscrolled place.
            menuScrollTarget = 0;
            updateTitleBounce(false, 5);
        };
        case 86: return [] { paintWorldSlideFrame(true, true); };
        case 88: return paintWorldPopupSlide;
        case 90: return paintWorldInfoPage;
        case 91: return paintWorldListPage;
        case 101: return [] { paintTitledLoadingPage(getText(39), getText(173), 4); };
        case 104: return [] { paintTitledLoadingPage(getText(176), getText(174), 4); };
        case 105: return titled(176, 2);
        case 106: return titled(39, 2);
        case 108: case 110: case 113: case 114: return [] { paintMenuLoadingPage(getText(172)); };
        case 109: return [] { paintMenuNoticePage(getText(56)); };
        case 112: return [] { paintNoticeStripPage(getText(56)); };
        case 115: return [] { clearViewport(kWhite); };
        case 117: return paintNoticeImagePage;
        case 118: case 119: return loading(172, 0);
        case 120: return [] { paintListPage(StringRef()); };
        // Numbers such as 24, 35, 47 and 107 end here.
        default: return {};
    }
}

void registerScreenPainters() {
    // Starts at 1 because screen 0 has no painter. kPaintedScreens is an exclusive bound, so a new
    // case at or above it would never be registered.
    for (std::int32_t screen = 1; screen < kPaintedScreens; ++screen)
        if (auto painter = screenPainter(screen)) registerPainter(screen, std::move(painter));
    registerWorldPageCallbacks();
}

}  // namespace gild
