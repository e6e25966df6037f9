/*
 * Runs the start-up load either one step a call, through runLoadingStep, or in a single blocking
 * call, through runAllLoadingSteps. Both hand the numbered steps to runStep in order, then repeat
 * the content load until it returns 1, set startLoadDone and refresh the screen elements.
 * loadingStep is the shared progress, and paintLoadingStepsScreen draws its bar from it.
 */
#include "game/frame/StartupSteps.h"

#include "game/frame/ContentLoader.h"
#include "game/frame/ContentMasks.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"

namespace gild {

std::int32_t loadingStep = 0;

namespace {
constexpr std::int32_t kPromptBlue = 0x006AA6;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kPromptFont = 3;
constexpr std::int32_t kPromptSprite = 135;
constexpr std::int32_t kSoundQuestion = 1;
constexpr std::int32_t kTopCentre = 17;
// Drawn far outside the screen: it only makes the prompt's font ready.
constexpr std::int32_t kOffScreen = 2048;

void refreshElements() { callHook(gameHooks().engine.refreshScreenElements, "ScreenEngine.refreshScreenElements", 0); }

std::int32_t loadStartupContent() { return updateContentLoad(tagMask(kStartupContentTag), nullptr); }

// Steps 0..6; the content load is the caller's.
void runStep(std::int32_t step) {
    switch (step) {
        case 0: languageChoicePending = callHook(gameHooks().presentation.initLanguage, "Languages.initLanguage"); break;
        case 1: callHook(gameHooks().presentation.loadFonts, "FontFile.loadFonts"); break;
        case 2: callHook(gameHooks().presentation.loadSprites, "Sprites.loadSprites"); break;
        case 3: callHook(gameHooks().presentation.createTextPanels, "Presentation.createTextPanels"); break;
        case 4: callHook(gameHooks().sound.loadSoundTable, "AudioFactory.loadSoundTable"); break;
        case 5: callHook(gameHooks().presentation.loadTextIndex, "TextTable.loadTextIndex"); break;
        // Step 6 has no work here: runLoadingStep spends a call on it, while runAllLoadingSteps
        // leaves it out.
        default: break;
    }
}
}  // namespace

void resetStartupSteps() { loadingStep = 0; }

void prepareBuiltInTexts() {
    fillBuiltInTexts();
    callHook(gameHooks().presentation.defineSystemFont, "FontFile.defineSystemFont", 5, kPromptBlue);
    callHook(gameHooks().presentation.defineSystemFont, "FontFile.defineSystemFont", 6, kWhite);
}

std::int32_t runLoadingStep() {
    // A screen that keeps running this after the load must not start the load of tag 1 again.
    if (startLoadDone != 0) return 0;
    // Counts 0 to 6 use up one call each; from 7 on, each call goes to the content load below.
    if (loadingStep >= 0 && loadingStep < kLastLoadingStep) {
        runStep(loadingStep);
        ++loadingStep;
        return 0;
    }
    if (loadStartupContent() == 1) {
        // Set before the refresh, so that isStartupComplete already counts the load as done if the
        // refresh asks it.
        startLoadDone = 1;
        refreshElements();
        // Only this path raises the event; runAllLoadingSteps finishes the same load without it.
        pendingEvent = kStartupLoadedEvent;
    }
    // The result is 0 even on the call that completes the load; startLoadDone and pendingEvent
    // tell of the end.
    return 0;
}

// Starts from step 0 whatever loadingStep holds and does not look at startLoadDone, so a second
// call repeats every step.
void runAllLoadingSteps() {
    for (std::int32_t step = 0; step < kLastLoadingStep - 1; ++step) {
        runStep(step);
        loadingStep = step + 1;
    }
    // Does not return to the caller between the parts of the load, so the loading bar is not
    // repainted from here.
    while (loadStartupContent() != 1) {
    }
    loadingStep = kLastLoadingStep;
    startLoadDone = 1;
    refreshElements();
}

void paintLoadingStepsScreen() {
    clearView();
    drawLoadingBar(nullptr, loadingStep);
}

void paintBlankScreen() { clearView(); }

void paintSoundPromptScreen() {
    // The prompt does not move, so outside a full repaint it is painted only in the suspended
    // state.
    if (fullRepaintInProgress == 0 && gameState != kSuspended) return;
    PresentationHooks& p = gameHooks().presentation;
    pushLayoutViewport(fullScreenArea);
    callHook(p.clearViewport, "Presentation.clearViewport", kWhite);
    popLayoutViewport();

    // The viewport size is asked for after the push, so half of it is the middle of this area and
    // not of the screen.
    pushLayoutViewport(loadingSpinnerArea);
    callHook(gameHooks().presentation.drawSpriteAt, "Sprites.drawSpriteAt", kPromptSprite, callHook(p.viewportWidth, "Presentation.viewportWidth") / 2,
                   callHook(p.viewportHeight, "Presentation.viewportHeight") / 2);
    popLayoutViewport();

    pushLayoutViewport(loadingPageTextArea);
    callHook(gameHooks().presentation.drawText, "TextDrawing.drawText", kPromptFont, String::fromLiteral(u"."), kOffScreen, kOffScreen, 0);
    callHook(p.drawTextPanel, "Presentation.drawTextPanel", frameGraphics.ref(), 0,
             callHook(p.viewportWidth, "Presentation.viewportWidth"), callHook(p.viewportHeight, "Presentation.viewportHeight"),
             callHook(p.builtInText, "Presentation.builtInText", kSoundQuestion), kPromptFont, kPromptFont, kTopCentre);
    popLayoutViewport();

    drawSoftKeyBar();
}

std::int32_t loadContentTag2() { return updateContentLoad(tagMask(kMenuContentTag), nullptr); }

}  // namespace gild
