/*
 * Fills the hook tables that carry the game from start-up through loading: the toolkit's loaders
 * and drawing, the text panels, sound and level loading, the splash steps, and the actions,
 * conditions and painters of the screens shown meanwhile. wireStartup only stores and registers
 * functions; they read the shared state when they are called. A second entry point builds the list
 * of resource names and depends on the offered language codes being known.
 */
#include "game/StartupWiring.h"

#include "game/frame/ContentLoader.h"
#include "game/frame/ContentMasks.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GamePreparation.h"
#include "game/frame/LoadTasks.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SplashSequence.h"
#include "game/frame/StartupSteps.h"
#include "game/play/LevelLoader.h"
#include "game/play/NumberCodes.h"
#include "game/play/PlayState.h"
#include "game/screens/MenuPageKit.h"
#include "game/sound/SoundTable.h"
#include "game/ui/FontFile.h"
#include "game/ui/ImagePack.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/Languages.h"
#include "game/ui/ScreenPanels.h"
#include "game/ui/Sprites.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextHelpers.h"
#include "game/ui/TextTable.h"
#include "game/ui/Viewport.h"

namespace gild {

namespace {

// Adapts a function without a result to an action's signature by answering 0 after it has run.
std::int32_t done(void (*body)()) {
    body();
    return 0;
}

// The toolkit's loaders, drawing and page panels as the start-up and the loader use them.
void wireToolkitSteps() {
    PresentationHooks& p = gameHooks().presentation;
    p.initLanguage = &initLanguage;
    // The language count and index are read when the fonts load, so the language has to be settled
    // by then; values captured during wiring could be out of date.
    p.loadFonts = [] { loadFonts(languageCount, languageIndex); };
    p.loadSprites = &loadSprites;
    p.loadTextIndex = &loadTextIndex;
    p.defineSystemFont = &defineSystemFont;
    p.countImagesToLoad = &countImagesToLoad;
    p.imageLoadStep = &imageLoadStep;
    p.countTextsToLoad = &countTextsToLoad;
    p.openTextFile = &openTextFile;
    p.loadNextText = &loadNextText;
    p.loadImage = [](StringRef path) { return loadImage(path); };
    p.isSpriteLoaded = [](std::int32_t sprite) { return spriteImage(sprite) != nullptr; };
    // The hook has no graphics parameter, so the sprite goes to whatever frameGraphics holds at
    // the time of the call.
    p.drawSpriteAt = [](std::int32_t sprite, std::int32_t x, std::int32_t y) { drawSpriteAt(frameGraphics.ref(), sprite, x, y); };
    p.drawText = [](std::int32_t font, StringRef text, std::int32_t x, std::int32_t y, std::int32_t anchor) {
        drawText(font, text, x, y, anchor);
    };
    p.createTextPanels = &createTextPanels;
    p.createSparkles = &createSparkles;
    p.paintPlainMenuBackdrop = &paintPlainMenuBackdrop;
    p.paintSoftKeyBar = [] { return paintSoftKeyBar(); };

    TextPanelHooks& panel = gameHooks().panel;
    panel.clearText = &TextPanel::clearText;
    panel.updateScreenText = &updateScreenText;
    panel.screenHasPanel = [] { return static_cast<bool>(screenTextPanel()); };
    // What a change of size carries over to the current page's new panel.
    panel.panelFlag = [] {
        // A page without a panel reports 0, and setPanelFlag ignores such a page, so the flag can
        // be carried over without asking first whether a panel exists.
        Ref<TextPanel> shown = screenTextPanel();
        return shown ? shown->pageMarks : std::int8_t{0};
    };
    panel.setPanelFlag = [](std::int8_t flag) {
        if (Ref<TextPanel> shown = screenTextPanel()) shown->pageMarks = flag;
    };
    panel.setPanelStartTime = [](std::int32_t ms) { panelLastChange = ms; };
}

// Gameplay's level loader and number-code switch, and the object table's counters (the play
// view's set-up is wired with the rest of gameplay, GameWiring.cpp).
void wireGameplaySteps() {
    GameplayHooks& g = gameHooks().gameplay;
    g.loadLevel = [] { return loadLevel(); };
    g.readCodeSwitch = &readCodeSwitch;
    // Both fields go back to zero together so that they cannot disagree; the table's slots
    // themselves are not touched here.
    g.resetObjectCounters = [] {
        objectTable.freeSlotHint = 0;
        objectTable.objectCount = 0;
    };
}

void wireSoundSteps() {
    SoundHooks& s = gameHooks().sound;
    s.countSoundsToLoad = &countSoundsToLoad;
    s.openAudioPack = &openAudioPack;
    // The hook answers with a number, so true becomes 1 and false becomes 0.
    s.loadNextSound = [] { return loadNextSound() ? 1 : 0; };
}

}  // namespace

std::vector<StringRef> gamePackResources() {
    // Twelve fixed names come first, then one for each level pack and one for each offered
    // language: with two languages the list has 12 + 5 + 2 = 19 names.
    std::vector<StringRef> names = {schemaResourceName.ref(),  baseTablesResourceName.ref(), gameTablesResourceName.ref(),
                                    fontResourceName.ref(),    spriteResourceName.ref(),     imageResourceName.ref(),
                                    textCheckResourceName.ref(), audioResourceName.ref(),    publisherSplashName.ref(),
                                    studioSplashName.ref(),    gameSplashName.ref(),         outroSplashName.ref()};
    // The pack number is appended to the base name, so these names end in 0 to 4. A further pack
    // needs this limit raised, or its name is missing from the list.
    for (std::int32_t pack = 0; pack < 5; ++pack)  // a world's three levels each, the training level last
        names.push_back(String::concatInt(levelResourceName.ref(), pack));
    // One string holds the codes separated by commas. It is fetched anew on each call, so the list
    // follows the languages offered at that moment.
    const StringRef codes = offeredLanguageCodes();
    for (std::int32_t i = 0; i < commaFieldCount(codes); ++i) names.push_back(textFileNameFor(commaField(codes, i)));
    return names;
}

void wireStartup() {
    wireToolkitSteps();
    wireSoundSteps();
    wireGameplaySteps();

    LoaderHooks& l = gameHooks().loader;
    l.prepareBuiltInTexts = &prepareBuiltInTexts;
    l.tagMask = [](std::int32_t tag) { return tagMask(tag); };
    // The reference arrives by value and is moved on, which spares another change of its count.
    l.addTagToMask = [](Ref<ByteArray> mask, std::int32_t tag) { return addTagToMask(std::move(mask), tag); };
    l.updateContentLoad = [](Ref<ByteArray> mask, Ref<IntArray> extra) {
        return updateContentLoad(std::move(mask), std::move(extra));
    };
    l.runLoadTask = &loadTaskAfterData;
    l.runPreLoadTask = &loadTaskBeforeData;
    l.loadLevelTask = &loadLevelTask;
    l.applySelectedLanguage = &applySelectedLanguage;
    l.loadOutroSplash = &loadOutroSplash;
    // Each of the ten entries keeps its own slot by value, so entry 3 still runs runSplashSlot(3)
    // after the loop has ended.
    for (std::int32_t slot = 0; slot < 10; ++slot) l.splashSteps[slot] = [slot] { runSplashSlot(slot); };

    // Registered by address, so the number the function returns is the action's result, unlike the
    // two splash actions below, which answer 0.
    registerAction(17, &runLoadingStep);
    registerAction(32, &prepareGame);
    registerAction(80, [] { return done(&beginSplashStep); });
    registerAction(81, [] { return done(&endSplashStep); });
    registerAction(82, &loadContentTag2);
    registerCondition(54, &isStartupComplete);
    registerPainter(24, &paintLoadingStepsScreen);
    registerPainter(47, &paintSoundPromptScreen);
    for (std::int32_t screen : {107, 122, 123}) registerPainter(screen, &paintBlankScreen);
    registerPainter(124, &paintSplash);
}

}  // namespace gild
