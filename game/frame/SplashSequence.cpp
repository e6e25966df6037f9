/*
 * Plays the start-up images from a step counter and the game clock. beginSplashStep loads the
 * step's image and notes the time; paintSplash then draws frames from the elapsed time and, when a
 * step has run its length, ends it, raises the counter and begins the next. After the last step it
 * sets splashDone, which isStartupComplete combines with the loader's flag. paintSplash begins
 * only the later steps, so beginSplashStep must be called once from elsewhere for step 0.
 */
#include "game/frame/SplashSequence.h"

#include "game/frame/ContentLoader.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ResourceReads.h"
#include "game/frame/ScreenLayout.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace gild {

std::int32_t splashStep = 0;
std::int32_t splashStepStart = 0;
std::int8_t splashDone = 0;

namespace {
constexpr std::int32_t kCentred = 3;  // horizontal and vertical centre
constexpr std::int32_t kSplashPainter = 34;
constexpr std::int32_t kSparkleSpriteId = 63;

std::int32_t now() { return gameClock ? gameClock->elapsed : 0; }

// Eases toward the target by half the distance, or all of it when one pixel or less is left.
void easeMenuScroll() {
    std::int32_t d = menuScrollTarget - menuScrollOffset;
    // A distance of 5 closes in moves of 2, 1, 1 and 1. The special case is needed because 1 >> 1
    // is 0, which would leave the scroll one pixel short for good.
    menuScrollOffset += (d >= -1 && d <= 1) ? d : (d >> 1);
}
}  // namespace

void resetSplashSequence() {
    splashStep = 0;
    splashStepStart = 0;
    splashDone = 0;
}

void showSplashImage(StringRef name) {
    Ref<Image> image = callHook(gameHooks().presentation.loadImage, "Viewport.loadImage", resourcePath(std::move(name)));
    // The new image is already loaded here, so both are held for a moment unless the old one was
    // released first, as endSplashStep does.
    splashImage.ref().clear();
    splashImage = std::move(image);
}

void showPublisherSplash() {
    showSplashImage(publisherSplashName.ref());
    callHook(gameHooks().presentation.createSparkles, "MenuEffects.createSparkles");
}
void showStudioSplash() { showSplashImage(studioSplashName.ref()); }
void showGameSplash() { showSplashImage(gameSplashName.ref()); }
void releaseSplashImage() { splashImage.ref().clear(); }

void beginSplashStep() {
    switch (splashStep) {
        case 0: showPublisherSplash(); break;
        case 1: showStudioSplash(); break;
        case 2: showGameSplash(); break;
        default: break;
    }
    splashStepStart = now();
}

void endSplashStep() {
    // The last step keeps its image for the screens that show it later.
    if (splashStep == 0 || splashStep == 1) releaseSplashImage();
}

void drawSplashImage() {
    Ref<Image> image = splashImage.ref();
    Graphics* g = frameGraphics.get();
    if (!image || g == nullptr) return;
    PresentationHooks& p = gameHooks().presentation;
    std::int32_t w = callHook(p.viewportWidth, "Presentation.viewportWidth");
    std::int32_t h = callHook(p.viewportHeight, "Presentation.viewportHeight");
    g->drawImage(std::move(image), w / 2, h / 2, kCentred);
}

// The result depends on t alone, so an image that is not there does not hold up the sequence. At t
// 300 only the backdrop shows, at 301 the image joins it, and 2000 ends the step.
bool paintSplashStep(std::int32_t t) {
    pushLayoutViewport(fullScreenArea);
    ++splashFrameCount;
    parallaxHeight = playAreaBottom;
    easeMenuScroll();
    if (menuStopwatch) menuStopwatch->update();
    if (splashFrameCount > kSparkleFrames && callHook(gameHooks().presentation.isSpriteLoaded, "Sprites.spriteImage", kSparkleSpriteId)) {
        callHook(gameHooks().presentation.paintPlainMenuBackdrop, "MenuPageKit.paintPlainMenuBackdrop");
    } else {
        callHook(gameHooks().presentation.clearViewport, "Presentation.clearViewport", kSplashBackdrop);
    }
    if (t > kSplashImageDelay) drawSplashImage();
    callHook(gameHooks().presentation.paintSoftKeyBar, "InterfaceKit.paintSoftKeyBar");
    popLayoutViewport();
    return t >= kSplashStepMillis;
}

void paintSplash() {
    std::int32_t t = now() - splashStepStart;
    bool shown = splashStep >= 0 && splashStep <= kLastSplashStep && paintSplashStep(t);
    if (!shown) return;
    if (splashStep < kLastSplashStep) {
        // endSplashStep reads splashStep to decide on the release, so it runs before the
        // increment; beginSplashStep needs the raised value to load the next image.
        endSplashStep();
        ++splashStep;
        requestRepaint(0);
        beginSplashStep();
    } else if (splashDone == 0) {
        // Later frames go on painting the last image, but the flag keeps them from asking for
        // another refresh.
        splashDone = 1;
        callHook(gameHooks().engine.refreshScreenElements, "ScreenEngine.refreshScreenElements", 0);
    }
}

bool isStartupComplete() { return startLoadDone != 0 && splashDone != 0; }

// Slots 0 to 8 are the step times three, plus 0, 1 or 2: slot 5 ends step 1. Slot 8 falls to the
// default, which keeps the last image. splashStep and splashStepStart are left as they are.
void runSplashSlot(std::int32_t slot) {
    switch (slot) {
        case 0: showPublisherSplash(); break;
        case 3: showStudioSplash(); break;
        case 6: showGameSplash(); break;
        case 1:
        case 4:
        case 7: paintSplashStep(now() - splashStepStart); break;
        case 2:
        case 5: releaseSplashImage(); break;
        case 9: {
            // Screen 125 is painted as screen 34 is.
            const auto& painter = gameHooks().painters[kSplashPainter - 1];
            if (!painter) missingNumbered("ScreenCallbacks.paint screen", kSplashPainter);
            painter();
            break;
        }
        default: break;
    }
}

}  // namespace gild
