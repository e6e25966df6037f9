#include "game/GameWiring.h"

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/SavedRecords.h"
#include "game/play/Neighbours.h"
#include "game/play/NumberCodes.h"
#include "game/screens/ScreenEngine.h"
#include "game/ui/FontFile.h"
#include "game/ui/Languages.h"
#include "game/ui/Markup.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextPanel.h"
#include "game/ui/TextTable.h"
#include "game/ui/Viewport.h"
#include "host/MIDletEnvironment.h"
#include "sound/AudioFactory.h"
#include "sound/MusicSettings.h"
#include "sound/SoundQueue.h"

namespace gild {

namespace {
void wireFrameActions() {
    registerAction(13, [] {
        noAutoPause = 1;
        return std::int32_t{0};
    });
    registerAction(14, [] {
        noAutoPause = 0;
        return std::int32_t{0};
    });
    registerAction(36, [] {
        enableSound();
        return std::int32_t{0};
    });
    registerAction(37, [] {
        disableSound();
        return std::int32_t{0};
    });
}

// The drawing toolkit, texts and fonts. Still empty (their bodies are not built): the text check
// and its report, creating the text panels after a change of size, and the play view.
void wirePresentation() {
    PresentationHooks& p = gameHooks().presentation;
    p.initTextPanelStatics = &TextPanel::initStatics;
    p.releaseTextPanelStatics = &TextPanel::releaseStatics;
    p.beginPaint = &beginPaint;
    p.endPaint = &endPaint;
    p.pushViewport = &pushViewport;
    p.popViewport = &popViewport;
    p.clearViewport = &clearViewport;
    p.viewportWidth = [] { return viewportWidth; };
    p.viewportHeight = [] { return viewportHeight; };
    p.viewportOriginX = [] { return viewportOriginX; };
    p.viewportOriginY = [] { return viewportOriginY; };
    p.builtInText = &builtInText;
    p.getUiText = &getUiText;
    p.drawTextAnchored = [](std::int32_t font, StringRef text, std::int32_t anchor) {
        return drawTextAnchored(font, text, anchor);
    };
    p.textWidth = [](std::int32_t font, StringRef text) { return textWidth(font, text); };
    p.fontHeight = &fontHeight;
    p.drawTextPanel = [](Ref<Graphics> g, std::int32_t y, std::int32_t w, std::int32_t h, StringRef text,
                         std::int32_t headingFont, std::int32_t bodyFont, std::int32_t anchor) {
        drawTextPanel(std::move(g), y, w, h, text, headingFont, bodyFont, anchor);
    };
    p.languageName = &languageName;
    p.toggleTestBanner = &toggleTestBanner;
    p.stepFontViewer = &stepFontViewer;
    p.paintFontViewer = &paintFontViewer;
}

// First start, before the database is read: the built-in texts, and the system font in the
// menus' blue (slot 5) and in white (slot 6).
void prepareBuiltInTexts() {
    fillBuiltInTexts();
    defineSystemFont(5, 0x006AA6);
    defineSystemFont(6, 0xFFFFFF);
}

// The LanguageService, and what the language code asks of the application and the records. The
// change hook is the application's own (AppHooks.onChange).
void wireLanguages() {
    LanguageServiceHooks& service = gameHooks().language;
    service.count = &getLanguageCount;
    service.currentCode = &getLanguageCode;
    service.currentIndex = &getLanguageIndex;
    service.setLanguage = &setLanguage;
    service.isLanguageScreen = &isLanguageScreen;
    service.selectLanguage = &selectLanguage;

    LanguageHooks& links = languageHooks();
    links.appProperty = [](StringRef key) -> StringRef {
        Ref<GameMidlet> app = gameInstance();
        return app ? app->getAppProperty(std::move(key)) : StringRef();
    };
    links.loadRecord = &loadRecord;
    links.saveRecord = &saveRecord;
    links.onChange = [](std::int32_t, std::int32_t) {
        if (Ref<GameMidlet> app = gameInstance()) app->onChange();
    };
}

// The sound queue, switches and table. AudioFactory.newSoundResource stays empty: the table
// reader makes its definitions itself.
void wireSound() {
    SoundHooks& s = gameHooks().sound;
    s.runSoundQueue = &runSoundQueue;
    s.pauseSounds = &pauseSounds;
    s.resumeSounds = &resumeSounds;
    s.stopAllSounds = &stopAllSounds;
    s.queueSoundCommand = &enqueueSoundCommand;
    s.setSoundClassLevel = &setSoundClassLevel;
    s.setSoundClassEnabled = &setSoundClassEnabled;
    s.queueEffect = &queueEffect;
    s.playLevelEndMusic = &playLevelEndMusic;
    s.loadSoundTable = &loadSoundTable;
    s.newSoundPlayer = [] { return Ref<Object>(newSoundPlayer().get()); };
    s.isAnySoundPlaying = &isAnySoundPlaying;
}
}  // namespace

void wireGame() {
    installScreenEngine();
    wireFrameActions();
    wirePresentation();
    wireLanguages();
    gameHooks().loader.prepareBuiltInTexts = &prepareBuiltInTexts;
    wireSound();
    installPlayHooks();
    gameHooks().applyNumberCode = applyNumberCode;
    registerPainter(35, paintLanguageScreen);
    MIDletEnvironment::install({initClassesOnce, releaseClasses, [] { return Ref<MIDlet>(new GameMidlet()); },
                                [] { return codeName.ref(); }});
}

}  // namespace gild
