#pragma once
// The operations the frame calls whose bodies live in other parts of the game: the presentation
// toolkit, the screen engine, gameplay, sound, the content loader and the splash steps (what lives
// in the frame itself, such as the layout and the saved records, is called directly). The frame library never links upward; instead the program fills this table at
// start (game/GameWiring.cpp) and the frame calls through it. An entry left empty stops the
// program naming the operation (gild::missing), so nothing ever runs on a made-up value.
//
// Registering a body: write it as a plain function (or a lambda) with the entry's signature and
// assign it in game/GameWiring.cpp, for example
//
//     gameHooks().presentation.beginPaint = &beginPaint;
//     registerPainter(35, &paintLanguageScreen);
//     registerAction(22, &playTick);
//     registerCondition(8, &isWorldStateKnown);
//     gameHooks().screenTexts[0] = &textOfScreen2;
//
// The dispatch of ScreenCallbacks (GameMidlet.h) reads painters, actions, conditions and the
// number code from here; ScreenTextProvider reads screenTexts, ListModel listQueries,
// AudioFactory, LanguageService and SplashSteps their groups below.

#include <cstdint>
#include <functional>
#include <utility>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "runtime/Array.h"
#include "runtime/Missing.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

inline constexpr std::int32_t kPaintedScreens = 125;    // screens 1..125
inline constexpr std::int32_t kActionCount = 82;        // actions 1..82
inline constexpr std::int32_t kConditionCount = 54;     // conditions 1..54
inline constexpr std::int32_t kScreenTextCount = 18;    // ScreenTextProvider operations
inline constexpr std::int32_t kListQueryCount = 16;     // ListModel operations 1..16

// Subsystem 5: drawing, layout, texts, fonts and the debug views.
struct PresentationHooks {
    // Class initialisation steps.
    std::function<void()> initTextPanelStatics;
    std::function<void()> releaseTextPanelStatics;
    // Painting frame and viewport stack.
    std::function<void(Ref<Graphics> g)> beginPaint;
    std::function<void()> endPaint;
    std::function<void(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t ox, std::int32_t oy)>
        pushViewport;
    std::function<void()> popViewport;
    std::function<void(std::int32_t rgb)> clearViewport;
    // The current viewport's size and its origin on the screen.
    std::function<std::int32_t()> viewportWidth;
    std::function<std::int32_t()> viewportHeight;
    std::function<std::int32_t()> viewportOriginX;
    std::function<std::int32_t()> viewportOriginY;
    // Texts and fonts.
    std::function<StringRef(std::int32_t n)> builtInText;
    std::function<StringRef(std::int32_t element)> getUiText;
    std::function<std::int32_t(std::int32_t font, StringRef text, std::int32_t anchor)> drawTextAnchored;
    std::function<std::int32_t(std::int32_t font, StringRef text)> textWidth;
    std::function<std::int32_t(std::int32_t font)> fontHeight;
    // Word-wraps the text into the current viewport from y down, in a w x h box.
    std::function<void(Ref<Graphics> g, std::int32_t y, std::int32_t w, std::int32_t h, StringRef text,
                       std::int32_t headingFont, std::int32_t bodyFont, std::int32_t anchor)>
        drawTextPanel;
    // The display names of the offered languages.
    std::function<StringRef(std::int32_t n)> languageName;
    // Play view and text panels after a change of size.
    std::function<void()> refreshPlayView;
    std::function<void()> createTextPanels;
    // Debug views.
    std::function<void()> toggleTestBanner;
    std::function<void()> runTextCheck;
    std::function<bool()> hasTextCheckReport;
    std::function<void()> dropTextCheckReport;
    std::function<void()> stepFontViewer;
    std::function<void(Ref<Graphics> g, std::int32_t w, std::int32_t h)> paintFontViewer;
    std::function<void(Ref<Graphics> g, std::int32_t w, std::int32_t h)> paintTextCheck;
    // Start-up steps and the step loaders of images and texts.
    std::function<std::int32_t()> initLanguage;
    std::function<void()> loadFonts;
    std::function<void()> loadSprites;
    std::function<void()> loadTextIndex;
    std::function<void(std::int32_t slot, std::int32_t rgb)> defineSystemFont;
    std::function<std::int32_t()> countImagesToLoad;
    std::function<std::int32_t()> imageLoadStep;
    std::function<std::int32_t()> countTextsToLoad;
    std::function<void()> openTextFile;
    std::function<std::int32_t()> loadNextText;
    // Images and sprites: an image resource (empty when missing), whether a sprite's image is
    // loaded, a sprite and a text at a point of the current viewport.
    std::function<Ref<Image>(StringRef path)> loadImage;
    std::function<bool(std::int32_t sprite)> isSpriteLoaded;
    std::function<void(std::int32_t sprite, std::int32_t x, std::int32_t y)> drawSpriteAt;
    std::function<void(std::int32_t font, StringRef text, std::int32_t x, std::int32_t y, std::int32_t anchor)> drawText;
    // The menu sparkles, the plain menu backdrop and the interface kit's soft-key bar.
    std::function<void()> createSparkles;
    std::function<void()> paintPlainMenuBackdrop;
    std::function<bool()> paintSoftKeyBar;
};

// The text panel of a page screen (subsystem 5), as the screen engine uses it.
struct TextPanelHooks {
    // Empties the panel text shared by all panels.
    std::function<void()> clearText;
    // The current screen's text panel installed as the screen widget with its text (or nothing
    // when the screen has none).
    std::function<void()> updateScreenText;
    // The current screen's panel's first flag byte, and setting it on the rebuilt panel.
    std::function<bool()> screenHasPanel;
    std::function<std::int8_t()> panelFlag;
    std::function<void(std::int8_t flag)> setPanelFlag;
    // The panels' start time (timed panels start again from it).
    std::function<void(std::int32_t ms)> setPanelStartTime;
};

// Subsystem 8.
struct SoundHooks {
    std::function<void()> runSoundQueue;
    std::function<void()> pauseSounds;
    std::function<void()> resumeSounds;
    std::function<void()> stopAllSounds;
    // Queues one packed sound command; a full queue drops it.
    std::function<void(std::int32_t command)> queueSoundCommand;
    // Levels and switches per class (0 effects, 1 music), an effect at volume 100 and the
    // level-end jingle.
    std::function<void(std::int32_t level, std::int32_t soundClass)> setSoundClassLevel;
    std::function<void(bool on, std::int32_t soundClass)> setSoundClassEnabled;
    std::function<void(std::int32_t id)> queueEffect;
    std::function<void()> playLevelEndMusic;
    // AudioFactory.
    std::function<void()> loadSoundTable;
    std::function<Ref<Object>()> newSoundPlayer;
    // A new sound definition with data size 0.
    std::function<Ref<Object>(std::int32_t id, std::int32_t soundClass, std::int32_t mediaType, std::int32_t priority,
                              bool repeat, bool flag, std::int32_t dataOwner, std::int32_t dataOffset)>
        newSoundResource;
    std::function<bool()> isAnySoundPlaying;
    // The content loader's sound steps.
    std::function<std::int32_t()> countSoundsToLoad;
    std::function<void()> openAudioPack;
    std::function<std::int32_t()> loadNextSound;
};

// Content loading, start-up steps and splash (the saved records are SavedRecords.h's).
struct LoaderHooks {
    std::function<void()> prepareBuiltInTexts;
    // The mask of a content tag; adding a tag to a mask.
    std::function<Ref<ByteArray>(std::int32_t tag)> tagMask;
    std::function<Ref<ByteArray>(Ref<ByteArray> mask, std::int32_t tag)> addTagToMask;
    // One loading step; 1 when the load is done (it then posts event 67 or 68).
    std::function<std::int32_t(Ref<ByteArray> mask, Ref<IntArray> extra)> updateContentLoad;
    // Primary-table operations of the application.
    std::function<std::int32_t(std::int32_t task)> runLoadTask;
    std::function<std::int32_t(std::int32_t task)> runPreLoadTask;
    std::function<void()> loadLevelTask;
    std::function<void()> applySelectedLanguage;
    std::function<void()> loadOutroSplash;
    // SplashSteps: begin/paint/end of steps 0..2 in slots 0..8; slot 9 paints screen 125.
    std::function<void()> splashSteps[10];
};

// LanguageService (subsystem 5).
struct LanguageServiceHooks {
    std::function<std::int32_t()> count;
    std::function<StringRef()> currentCode;
    std::function<std::int32_t()> currentIndex;
    std::function<void(std::int32_t index)> setLanguage;
    std::function<bool()> isLanguageScreen;
    std::function<void(std::int32_t n)> selectLanguage;
};

// The screen engine (subsystem 6) as the frame drives it.
struct EngineHooks {
    std::function<std::int32_t(std::int32_t event)> handleScreenEvent;
    std::function<std::int32_t(std::int32_t action)> handleSoftKey;
    std::function<std::int32_t()> cycleScreenSelection;
    std::function<void()> tickScreen;
    std::function<void(Ref<Graphics> g)> paintScreen;
    std::function<std::int32_t(std::int32_t v)> updateGameClock;
    std::function<void()> buildScreenElementSets;
    std::function<std::int32_t(std::int32_t v)> refreshScreenElements;
    std::function<std::int32_t(std::int32_t i)> setScreenSelection;
    std::function<StringRef(std::int32_t i)> listElementText;
    std::function<StringRef()> leftSoftKeyLabel;
    std::function<StringRef()> rightSoftKeyLabel;
    // Class initialisation: the menu camera and the world slides at rest (their statics outlive a
    // start when the program starts the game again).
    std::function<void()> initWorldSlides;
};

// Gameplay (subsystem 7).
struct GameplayHooks {
    // The in-game message box with a text of the table.
    std::function<void(std::int32_t text)> showMessage;
    // The current level from the level packs (load task 4); false when it fails its check and is
    // not played (the player has been told).
    std::function<bool()> loadLevel;
    // Game preparation: the play view, the number-code switch, the object table's counters.
    std::function<void()> initDungeonView;
    std::function<void()> readCodeSwitch;
    std::function<void()> resetObjectCounters;
};

// One ListModel operation: the numeric queries take an entry index (ignored by the counts).
struct ListQuery {
    std::function<std::int32_t(std::int32_t i)> number;
    std::function<StringRef(std::int32_t i)> text;
};

struct GameHooks {
    PresentationHooks presentation;
    TextPanelHooks panel;
    SoundHooks sound;
    LoaderHooks loader;
    LanguageServiceHooks language;
    EngineHooks engine;
    GameplayHooks gameplay;
    // ScreenCallbacks: painters[n-1] paints screen n (1..124; 125 goes to SplashSteps slot 9).
    std::function<void()> painters[kPaintedScreens];
    // actions[n] runs action n, conditions[n] tests condition n (entry 0 unused).
    std::function<std::int32_t()> actions[kActionCount + 1];
    std::function<bool()> conditions[kConditionCount + 1];
    std::function<void(std::int32_t code)> applyNumberCode;
    // ScreenTextProvider, in table order: screens 2, 3, 6, 8, 15, 20, 27, 28, 42, 43, 44, 45, 46,
    // 49, 68, 109, 112, 121.
    std::function<StringRef()> screenTexts[kScreenTextCount];
    // ListModel operations 1..16 (entry 0 unused).
    ListQuery listQueries[kListQueryCount + 1];
};

// The one table; tests may reset it with resetGameHooks.
GameHooks& gameHooks();
void resetGameHooks();

void registerPainter(std::int32_t screen, std::function<void()> painter);
void registerAction(std::int32_t action, std::function<std::int32_t()> body);
void registerCondition(std::int32_t condition, std::function<bool()> body);

[[noreturn]] void missingHook(const char* name);
// Stops naming a numbered entry: "ScreenCallbacks.action 17".
[[noreturn]] void missingNumbered(const char* name, std::int32_t number);

// Calls an entry, or stops naming it when it is empty.
template <class F, class... A>
decltype(auto) callHook(const F& hook, const char* name, A&&... args) {
    if (!hook) missingHook(name);
    return hook(std::forward<A>(args)...);
}

}  // namespace gild
