#include "game/StartupWiring.h"

#include "game/frame/ContentLoader.h"
#include "game/frame/ContentMasks.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/SavedRecords.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GamePreparation.h"
#include "game/frame/LayerHooks.h"
#include "game/frame/LoadTasks.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/frame/SplashSequence.h"
#include "game/frame/StartupHooks.h"
#include "game/frame/StartupSteps.h"
#include "game/ui/FontFile.h"
#include "game/ui/ImagePack.h"
#include "game/ui/LanguageScreen.h"
#include "game/ui/Languages.h"
#include "game/ui/Markup.h"
#include "game/ui/ScreenPanels.h"
#include "game/ui/Sprites.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextPanel.h"
#include "game/ui/TextTable.h"
#include "game/ui/Viewport.h"
#include "sound/AudioFactory.h"
#include "sound/MusicSettings.h"
#include "sound/SoundQueue.h"
#include "sound/SoundTable.h"

namespace gild {

void wirePresentation() {
    PresentationHooks& p = gameHooks().presentation;
    p.initTextPanelStatics = TextPanel::initStatics;
    p.releaseTextPanelStatics = TextPanel::releaseStatics;
    p.beginPaint = beginPaint;
    p.endPaint = endPaint;
    p.pushViewport = [](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t ox, std::int32_t oy) {
        pushViewport(x, y, w, h, ox, oy);
    };
    p.popViewport = [] { popViewport(); };
    p.clearViewport = [](std::int32_t rgb) { clearViewport(rgb); };
    p.viewportWidth = [] { return viewportWidth; };
    p.viewportHeight = [] { return viewportHeight; };
    p.viewportOriginX = [] { return viewportOriginX; };
    p.viewportOriginY = [] { return viewportOriginY; };
    p.widgetLayout = [](WidgetLayout which) {
        switch (which) {
            case WidgetLayout::screen: return fullScreenArea;
            case WidgetLayout::loadingLabel: return loadingTextArea;
            case WidgetLayout::loadingBar: return loadingBarArea;
            case WidgetLayout::listArea: return scrollListRowsArea;
            case WidgetLayout::upArrowButton: return scrollListUpArrow;
            case WidgetLayout::upArrowGlyph: return scrollListUpArrowImage;
            case WidgetLayout::downArrowButton: return scrollListDownArrow;
            case WidgetLayout::downArrowGlyph: return scrollListDownArrowImage;
        }
        return LayoutPair{};
    };
    p.builtInText = [](std::int32_t n) { return builtInText(n); };
    p.getUiText = [](std::int32_t element) { return getUiText(element); };
    p.drawTextAnchored = [](std::int32_t font, StringRef text, std::int32_t anchor) {
        return drawTextAnchored(font, text, anchor);
    };
    p.textWidth = [](std::int32_t font, StringRef text) { return textWidth(font, text); };
    p.fontHeight = [](std::int32_t font) { return fontHeight(font); };
    p.drawTextPanel = [](Ref<Graphics> g, std::int32_t, std::int32_t y, std::int32_t w, std::int32_t h, StringRef text,
                         std::int32_t font, std::int32_t headingFont, std::int32_t anchor) {
        drawTextPanel(std::move(g), y, w, h, text, headingFont, font, anchor);
    };
    p.languageName = [](std::int32_t n) { return languageName(n); };
    p.createTextPanels = createTextPanels;
    p.toggleTestBanner = toggleTestBanner;
    p.stepFontViewer = stepFontViewer;
    p.paintFontViewer = paintFontViewer;
    // Until the text-fit check is part of the game no report can exist: it has nothing to draw or
    // drop. Running the check itself stays missing.
    if (!p.hasTextCheckReport) p.hasTextCheckReport = [] { return false; };
    if (!p.dropTextCheckReport) p.dropTextCheckReport = [] {};
    if (!p.paintTextCheck) p.paintTextCheck = [](Ref<Graphics>, std::int32_t, std::int32_t) {};

    TextPanelHooks& panel = gameHooks().panel;
    panel.updateScreenText = updateScreenText;
    panel.screenHasPanel = [] { return static_cast<bool>(screenTextPanel()); };
}

void wireSound() {
    SoundHooks& h = gameHooks().sound;
    h.runSoundQueue = runSoundQueue;
    h.pauseSounds = pauseSounds;
    h.resumeSounds = resumeSounds;
    h.stopAllSounds = stopAllSounds;
    h.queueSoundCommand = enqueueSoundCommand;
    h.setSoundClassEnabled = [](std::int32_t soundClass, bool on) { setSoundClassEnabled(on, soundClass); };
    h.loadSoundTable = [] { loadSoundTable(); };
    h.isAnySoundPlaying = [] { return isAnySoundPlaying(); };
    LayerHooks& layer = layerHooks();
    layer.setSoundClassLevel.install(setSoundClassLevel);
    layer.setSoundClassEnabled.install(setSoundClassEnabled);
    layer.queueEffect.install([](std::int32_t id, std::int32_t) { queueEffect(id); });
    layer.playLevelEndMusic.install(playLevelEndMusic);
    StartupHooks& s = startupHooks();
    s.countSoundsToLoad.install(countSoundsToLoad);
    s.openAudioPack.install(openAudioPack);
    s.loadNextSound.install([] { return loadNextSound() ? 1 : 0; });
}

void wireLanguages() {
    LanguageHooks& service = gameHooks().language;
    service.count = getLanguageCount;
    service.currentCode = getLanguageCode;
    service.currentIndex = getLanguageIndex;
    service.setLanguage = setLanguage;
    service.isLanguageScreen = isLanguageScreen;
    service.selectLanguage = selectLanguage;
    LanguageLinks& links = languageHooks();
    links.appProperty = [](StringRef key) {
        Ref<GameMidlet> app = gameInstance();
        return app ? app->getAppProperty(std::move(key)) : StringRef();
    };
    links.loadRecord = [](StringRef suffix) { loadRecord(std::move(suffix)); };
    links.saveRecord = [](StringRef suffix) { saveRecord(std::move(suffix)); };
    links.onChange = [](std::int32_t, std::int32_t) {
        if (Ref<GameMidlet> app = gameInstance()) app->onChange();
    };
    registerAction(73, [] {
        applyLanguage();
        return std::int32_t{0};
    });
    registerAction(74, [] {
        languageScreenKeys();
        return std::int32_t{0};
    });
    registerCondition(45, [] { return isLanguageChoicePending() != 0; });
}

void wireStartup() {
    StartupHooks& s = startupHooks();
    s.countImagesToLoad.install(countImagesToLoad);
    s.imageLoadStep.install(imageLoadStep);
    s.countTextsToLoad.install(countTextsToLoad);
    s.openTextFile.install(openTextFile);
    s.loadNextText.install(loadNextText);
    s.initLanguage.install(initLanguage);
    s.loadFonts.install([] { loadFonts(languageCount, languageIndex); });
    s.loadSprites.install(loadSprites);
    s.loadTextIndex.install(loadTextIndex);
    s.defineSystemFont.install(defineSystemFont);
    s.loadImage.install([](StringRef path) { return loadImage(path); });
    s.isSpriteLoaded.install([](std::int32_t sprite) { return spriteImage(sprite) != nullptr; });
    s.drawSpriteAt.install(
        [](std::int32_t sprite, std::int32_t x, std::int32_t y) { drawSpriteAt(frameGraphics.ref(), sprite, x, y); });
    s.drawText.install([](std::int32_t font, StringRef text, std::int32_t x, std::int32_t y, std::int32_t anchor) {
        drawText(font, text, x, y, anchor);
    });

    LoaderHooks& l = gameHooks().loader;
    l.prepareBuiltInTexts = prepareBuiltInTexts;
    l.tagMask = [](std::int32_t tag) { return tagMask(tag); };
    l.addTagToMask = [](Ref<ByteArray> mask, std::int32_t tag) { return addTagToMask(std::move(mask), tag); };
    l.updateContentLoad = [](Ref<ByteArray> mask, Ref<IntArray> extra) {
        return updateContentLoad(std::move(mask), std::move(extra));
    };
    l.runLoadTask = loadTaskAfterData;
    l.runPreLoadTask = loadTaskBeforeData;
    l.saveSettingsStore = saveSettingsStore;
    l.loadSettingsStore = loadSettingsStore;
    l.saveAllStores = saveAllStores;
    l.loadProgressStore = loadProgressStore;
    l.loadLevelTask = loadLevelTask;
    l.resetAndSaveStores = resetAndSaveStores;
    l.applySelectedLanguage = applySelectedLanguage;
    l.loadOutroSplash = loadOutroSplash;
    l.resetCampaignTask = resetCampaignTask;
    for (std::int32_t slot = 0; slot < 10; ++slot) l.splashSteps[slot] = [slot] { runSplashSlot(slot); };

    registerAction(17, runLoadingStep);
    registerAction(32, prepareGame);
    registerAction(80, [] {
        beginSplashStep();
        return std::int32_t{0};
    });
    registerAction(81, [] {
        endSplashStep();
        return std::int32_t{0};
    });
    registerAction(82, loadContentTag2);
    registerCondition(54, isStartupComplete);
    registerPainter(24, paintLoadingStepsScreen);
    registerPainter(47, paintSoundPromptScreen);
    for (std::int32_t screen : {107, 122, 123}) registerPainter(screen, paintBlankScreen);
    registerPainter(124, paintSplash);
}

}  // namespace gild
