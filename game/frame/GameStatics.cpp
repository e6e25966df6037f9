/*
 * Owns the frame and data statics and the routine that gives them, and those of the gameplay and
 * presentation layers, their starting values. Each reference goes through set or empty, which also
 * records the field in a list; plain numbers are assigned directly and are not recorded. The
 * release walks that list from front to back, clears each field and lowers the ready flag, so that
 * a later call can build everything again. Initialisation has to run before the screen is created,
 * and a few values depend on ones set earlier in it.
 */
#include "game/frame/GameStatics.h"

#include <initializer_list>
#include <limits>
#include <vector>

#include "game/frame/ContentLoader.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameScreen.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SplashSequence.h"
#include "game/frame/StartupSteps.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/TickCount.h"

namespace gild {

// The initialisers here hold only until initGameStatics runs; some numbers then get another start
// value, such as pendingEvent and typedCode, which go from 0 to -1.
Static<Ref<GameScreen>> gameScreen;
Static<Ref<Object>> midletObject;
Static<Ref<GameMidlet>> appInstance;
std::int32_t tickLength = 0;
std::int32_t gameState = 0;
Static<Ref<GameClock>> gameClock;
std::int32_t pendingEvent = 0;
std::int32_t typedCode = 0;

Static<Ref<ByteArray>> keysHeld;
Static<Ref<ByteArray>> keysPressed;
Static<Ref<ByteArray>> keysReleasePending;
// Latches rather than states: GameScreen raises them when an event arrives, so a press and a
// release that fall between two ticks are both still visible to the next one.
std::int8_t pointerPressLatch = 0;
std::int8_t pointerReleaseLatch = 0;

Static<Ref<ByteArray>> ResourceBuffer;
Static<Ref<IntArray>> loadProgress;
Static<Ref<DataInputStream>> loadStream;
std::int32_t loadIndex = 0;
std::int32_t loadPosition = 0;
std::int8_t textsDone = 0;
Static<Ref<ContentMask>> currentContentMask;
Static<Ref<ContentMask>> loadingContentMask;
Static<Ref<IntArray>> extraSpriteIds;
Static<StringRef> schemaResourceName;
Static<StringRef> baseTablesResourceName;
Static<StringRef> gameTablesResourceName;

Static<Ref<RefArray<ByteArray>>> tableData;
Static<Ref<RefArray<ByteArray>>> columnWidths;
Static<Ref<ShortArray>> rowCounts;
Static<Ref<ByteArray>> loadTags;
std::int32_t baseTableCount = 0;
std::int32_t gameTableCount = 0;

Static<StringRef> languageStoreSuffix;
Static<StringRef> settingsStoreSuffix;
Static<StringRef> progressStoreSuffix;
Static<Ref<IntArray>> openBits;
Static<Ref<IntArray>> completedBits;
Static<Ref<IntArray>> worldLevelCounters;
Static<Ref<IntArray>> bestValues;
Static<Ref<IntArray>> worldStates;
Static<Ref<IntArray>> worldValues;
Static<Ref<IntArray>> collectedBits;
Static<Ref<IntArray>> levelCollectedCounts;
Static<Ref<IntArray>> classValues;
Static<Ref<IntArray>> classCounts;
Static<Ref<IntArray>> sessionCollectedBits;
Static<Ref<IntArray>> challengeTakenBits;

Static<Ref<RefArray<TextPanel>>> textPanels;
Static<Ref<RefArray<Object>>> TimerSlots;
Static<Ref<WordRefArray>> BuiltInTexts;

Static<StringRef> publisherSplashName;
Static<StringRef> studioSplashName;
Static<StringRef> gameSplashName;
Static<StringRef> outroSplashName;
Static<Ref<Image>> splashImage;
std::int32_t splashFrameCount = 0;

Static<Ref<IntArray>> sineTable;

namespace {
// Raised before the build starts, so a nested call returns at once, and lowered by the release.
bool staticsReady = false;

// The reference statics in the order the initialiser set them; the release walks the same order.
struct Tracked {
    // The fields have different types, so each entry pairs an untyped address with a function that
    // knows the real type.
    void (*clear)(void* field);
    void* field;
};
// The vector is created on first use and never deleted, so it stays usable while other static
// objects are being destroyed at exit.
std::vector<Tracked>& releaseOrder() {
    static std::vector<Tracked>* order = new std::vector<Tracked>();
    return *order;
}

// The lambda captures nothing and so converts to a plain function pointer; each instantiation
// casts back to its own Static<R>. The address of the field is stored, not the object, so the
// release also clears a value that was assigned later.
template <class R>
void track(Static<R>& field) {
    releaseOrder().push_back({[](void* f) { static_cast<Static<R>*>(f)->ref().clear(); }, &field});
}

// Drops the old object first, then takes the new value.
template <class R, class V>
void set(Static<R>& field, V&& value) {
    // The argument has already been built by the time this runs, so for a moment both objects
    // exist. Each call adds a list entry, so a field should pass through set or empty once per
    // initialisation.
    field.ref().clear();
    field = std::forward<V>(value);
    track(field);
}

// For references that something else fills later. Registering them while they are still null is
// what lets the release find them.
template <class R>
void empty(Static<R>& field) {
    field.ref().clear();
    track(field);
}

StringRef text(const char16_t* literal) { return String::fromLiteral(literal); }

// The contents must not be longer than n, since the loop does not compare the two. A shorter list
// leaves the remaining elements as the array constructor made them.
Ref<ByteArray> bytes(std::int32_t n, std::initializer_list<std::int8_t> contents = {}) {
    Ref<ByteArray> array(new ByteArray(n));
    std::int32_t i = 0;
    for (std::int8_t v : contents) (*array)[i++] = v;
    return array;
}

// The same rule as for bytes: at most n values, written from index 0.
Ref<IntArray> ints(std::int32_t n, std::initializer_list<std::int32_t> contents = {}) {
    Ref<IntArray> array(new IntArray(n));
    std::int32_t i = 0;
    for (std::int32_t v : contents) (*array)[i++] = v;
    return array;
}

Ref<ShortArray> shorts(std::int32_t n) { return new ShortArray(n); }
Ref<CharArray> chars(std::int32_t n) { return new CharArray(n); }

template <class T>
Ref<RefArray<T>> refs(std::int32_t n) {
    return new RefArray<T>(n);
}

// No 32-bit time or frame count can exceed this, so a limit set to it is never passed.
constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max();
}  // namespace

// To add a reference static, give it one set or empty call here; its place in the sequence is also
// its place in the release. A plain number needs an assignment here if a second start must not
// inherit its old value.
void initGameStatics() {
    if (staticsReady) return;
    staticsReady = true;
    releaseOrder().clear();

    initFixedTexts();

    tickLength = 60;
    // The first fields to be registered, so the release lets go of the screen and the midlet
    // before the data they use.
    empty(gameScreen);
    empty(midletObject);
    empty(appInstance);

    // Drawing.
    empty(testBannerBuffer);
    empty(frameGraphics);
    set(viewportStack, ints(72));

    // Sound.
    set(audioResourceName, text(u"/audio"));
    set(soundQueue, ints(16));
    set(soundBank, refs<Object>(kSoundCount));
    set(soundTable, refs<Object>(kSoundCount));
    // Lowered together with the fresh, empty soundTable; if it stayed true after a restart, the
    // empty table would pass for a loaded one.
    soundTableLoaded = false;
    set(soundChannels, refs<Object>(kSoundCount));
    set(soundSwitches, bytes(3, {1, 1, 0}));
    set(soundLevels, ints(3, {1, 1, 0}));
    set(savedSoundLevels, ints(3, {1, 1, 0}));
    set(soundClassChanged, bytes(3));
    set(currentSounds, ints(3, {-1, -1, -1}));

    // Texts.
    set(textCheckResourceName, text(u"/$check"));
    set(texts, Ref<WordRefArray>(new WordRefArray(kTextCount)));
    set(textOffsets, ints(kTextCount));

    {
        // 129 entries because both ends of the quarter turn are included: index 0 is 0, index 64
        // is sin(π/4), about 46341, and index 128 is 1.0, or 65536.
        Ref<IntArray> table = ints(129);
        buildSineTable(*table);
        set(sineTable, std::move(table));
    }

    // Loading.
    set(loadProgress, ints(2));
    set(ResourceBuffer, bytes(kResourceBufferSize));
    // The stream, index and position form one cursor and are reset together, so no load starts in
    // the middle of an earlier one.
    empty(loadStream);
    loadIndex = 0;
    loadPosition = 0;
    textsDone = 0;
    empty(currentContentMask);
    empty(savedContentMask);
    empty(loadingContentMask);
    empty(extraSpriteIds);
    resetContentLoader();

    // Sprites and images.
    set(spriteResourceName, text(u"/outfits"));
    set(imageResourceName, text(u"/images"));
    // Null until content is loaded, yet already on the release list, so whatever a load puts here
    // is dropped with the rest.
    empty(sprites);
    empty(imageRecords);
    empty(spritePalettes);
    empty(paletteExtras);
    empty(images);
    empty(imageNeeded);
    empty(pngPatchBuffer);

    // Fonts.
    set(fontResourceName, text(u"/fnt"));
    empty(glyphMapsA);
    empty(glyphMapsB);
    set(fonts, refs<ByteArray>(9));
    empty(fontWidthMaps);
    set(systemFonts, refs<Object>(9));
    // -1 lies outside the nine font slots, so no font is selected at the start.
    fontViewerIndex = -1;
    typedCode = -1;
    fontViewerOffset = 0;

    // Input.
    set(keysHeld, bytes(64));
    set(keysPressed, bytes(64));
    set(keysReleasePending, bytes(64));

    // Records and database.
    set(settingsStoreSuffix, text(u"gd"));
    set(languageStoreSuffix, text(u"la"));
    set(baseTablesResourceName, text(u"/db"));
    set(gameTablesResourceName, text(u"/dbgame"));
    set(schemaResourceName, text(u"/dbmeta"));
    // The table arrays are not allocated here; code that reads the database must wait until they
    // have been loaded.
    empty(tableData);
    empty(columnWidths);
    empty(rowCounts);
    empty(loadTags);
    empty(translucentRow);

    // Languages.
    set(languageOptionsKey, text(u"Multi-Language-Options"));
    empty(languageCodes);
    empty(languageNames);
    empty(languageCode);
    // No language is chosen yet: -1 is not a valid index, while the count of 0 matches the null
    // code and name arrays.
    languageIndex = -1;
    languageCount = 0;
    languageChoicePending = 0;

    // Screen texts.
    set(textPanels, refs<TextPanel>(7));
    set(lineTable, shorts(20));
    empty(crcTable);
    set(TimerSlots, refs<Object>(4));
    set(BuiltInTexts, Ref<WordRefArray>(new WordRefArray(17)));

    gameState = 0;
    actionsHeld = 0;
    resetFrameStatics();

    // Screen engine.
    {
        // One set of 8 bytes for each of the 126 screens, 1008 bytes in all. The outer array is
        // filled before it is moved into the static, so the static never holds null rows.
        Ref<RefArray<ByteArray>> sets = refs<ByteArray>(kScreenSlots);
        for (std::int32_t i = 0; i < sets->length; ++i) (*sets)[i] = bytes(8);
        set(screenElementSets, std::move(sets));
    }
    set(listSelections, ints(kScreenSlots));
    set(gameClock, GameClock::construct(nullptr));
    // The screen starts at index 0 of the per-screen arrays, whereas pendingEvent uses -1 so that
    // event number 0 stays distinguishable from no event.
    currentScreen = 0;
    pendingEvent = -1;
    set(fixedElementSlots, ints(6));
    set(listElements, ints(16));
    // Without a real limit the first screen does not time out by itself.
    screenTimeout = kNever;
    empty(screenWidget);
    screenChanging = 0;
    rememberedElement = -128;
    set(ScreenHistory, ints(kScreenSlots));
    pointerPressLatch = 0;
    pointerReleaseLatch = 0;

    // Map and objects.
    empty(viewTileDirty);
    empty(viewObjects);
    set(cellMap, ints(kMapCells));
    set(patrolCodes, bytes(kMapCells));
    set(ObjectStateSet, ints(2));
    set(lockLevels, bytes(64));
    set(LightMap, ints(kMapCells));
    empty(viewBufferImage);
    empty(viewBufferGraphics);
    set(objectTypes, bytes(kObjectSlots));
    set(objectSpawnTimes, ints(kObjectSlots));
    set(objectX, ints(kObjectSlots));
    set(objectY, ints(kObjectSlots));
    set(objectFacing, ints(kObjectSlots));
    set(objectStates, ints(kObjectSlots));
    set(objectStateStarts, ints(kObjectSlots));
    set(objectParams, ints(kObjectSlots));
    set(objectPathSlots, shorts(kObjectSlots));
    set(drawOrder, ints(kObjectSlots));
    set(drawOrderIndex, ints(kObjectSlots));
    set(queryResults, ints(kObjectSlots));
    set(levelResourceName, text(u"/levels"));
    set(textBuilder, StringBuffer::construct(1000));

    // Campaign. The goal bits and best times exist from here on at full size, so that a record
    // read or a reset never meets them missing and game preparation never has to replace them.
    set(openBits, ints(2));
    set(completedBits, ints(2));
    set(worldLevelCounters, ints(5));
    {
        // Every best value starts at 5000 instead of 0. As the array exists from here on,
        // prepareGame finds it and does not call createBestValues, which keeps values read from a
        // record.
        Ref<IntArray> best = ints(36);
        for (std::int32_t t = 0; t < best->length; ++t) (*best)[t] = 5000;
        set(bestValues, std::move(best));
    }
    set(progressStoreSuffix, text(u"gf"));
    set(worldStates, ints(5));
    set(worldValues, ints(5));
    set(collectedBits, ints(208));
    set(levelCollectedCounts, ints(13));
    set(classValues, ints(8));
    set(classCounts, ints(8));
    set(sessionCollectedBits, ints(16));
    // Plain numbers survive a release, so the totals of an earlier run must be reset by hand.
    resultTotal = 0;
    resultWorldState = 0;
    set(challengeTakenBits, ints(16));

    // Gameplay.
    set(positionList, ints(16));
    set(popupTypes, bytes(4));
    set(popupValues, ints(4));
    set(containerPieceClasses, ints(7, {3, 5, 4, 8, 7, 5, 6}));
    set(messageTextIds, ints(6, {362, 363, 364, 365, 366, 370}));
    set(GuardPath, ints(1024));
    set(guardPathLengths, ints(16));
    set(guardPathSteps, ints(16));
    set(guardAlertMemory, ints(16));
    set(guardMarks, bytes(16));
    set(pathQueue, ints(128));
    set(PathCosts, shorts(kMapCells));
    set(guardMemoryCells, ints(16));
    set(guardWaypoints, ints(16));
    set(directionChoices, ints(4));
    set(visibleGuardSlots, ints(kObjectSlots));
    set(guardSlots, ints(16));
    // Null stands for no floating text; the fields are still registered, as play may assign
    // strings to them.
    empty(floatingText);
    empty(floatingSubText);
    set(swingArea, bytes(4));
    set(wantedKindFirst, ints(13, {237, 232, 230, 240, 218, 221, 228, 234, 235, 216, 224, 242, 236}));
    set(wantedKindCount, ints(13, {3, 2, 2, 1, 3, 3, 2, 1, 1, 2, 4, 5, 1}));
    set(toolMaxFrames, ints(8, {kNever, kNever, 17, 136, 21, 170, 255, 17}));
    set(toolMinFrames, ints(8, {17, 85, 17, 170, 255, 170, 255, 17}));
    set(cheatsPropertyKey, text(u"Enable-Cheats"));
    set(trueText, text(u"TRUE"));
    // The stopwatch created next takes gameClock as its argument, so gameClock has to be set
    // earlier in this function.
    numberCodeSwitch = 0;
    set(playStopwatch, GameClock::construct(gameClock.ref()));
    set(timeDigits2, chars(2));
    set(timeDigits3, chars(3));
    playPulsePhase = 0;

    // Presentation and screens.
    set(fontScaledOffsets, ints(6, {128, 51, 26, 15, 8, 0}));
    listPanelLastSelection = -1;
    // The play view's right-margin word is 0 until a layout has been computed.
    playAreaBottom = layoutHeight;
    // Copies whatever the layout holds now. The screen is constructed later and computes the
    // layout then, so these two values can be out of date until the play area is set again.
    playAreaRight = layoutWidth;
    parallaxHeight = 0;
    // Stays 0 unless prepareGame finds a bitmap font in slot 0 and copies the overlap from its
    // data.
    glyphOverlap = 0;
    empty(menuStopwatch);
    empty(sparkleX);
    empty(sparkleY);
    empty(sparkleStarts);
    splashLeft = 0;
    sequencePage = 0;
    // Page time, first text and page count start at -1, which sets them apart from a sequence at
    // time 0 or text 0.
    sequencePageTime = -1;
    sequenceFirstText = -1;
    sequencePageCount = -1;
    set(pagePatternBits, ints(8, {37138, 9794, 12836, 18584, 55707, 28494, 30573, 28123}));
    {
        // Seeded from the system tick count, so the decoration differs from one start to the next
        // and cannot be reproduced from run to run.
        Ref<Random> random(new Random());
        random->setSeed(static_cast<std::int64_t>(ce::GetTickCount()));
        set(decorRandom, std::move(random));
    }
    backdropShiftX = 0;
    backdropShiftY = 0;
    animLength = 0;
    // With a length of 0 and a frame of -1 no animation is running.
    animFrame = -1;
    menuScrollTarget = 0;
    menuScrollOffset = 0;

    // Splash.
    set(publisherSplashName, text(u"/splash-zeltha.png"));
    set(outroSplashName, text(u"/splash-zeltha-outro.png"));
    set(studioSplashName, text(u"/splash-tolv.png"));
    set(gameSplashName, text(u"/splash-game.png"));
    empty(splashImage);
    splashFrameCount = 0;
    // Called last, once the splash names and the empty splash image are in place.
    resetSplashSequence();
    resetStartupSteps();
}

// Clearing drops only this reference; an object that is also held elsewhere lives on. A call
// before the initialisation, or a second one in a row, finds an empty list and does nothing.
void releaseGameStatics() {
    for (const Tracked& entry : releaseOrder()) entry.clear(entry.field);
    // Without this the next initialisation would start from stale entries, and lowering the flag
    // below is what permits that initialisation.
    releaseOrder().clear();
    staticsReady = false;
}

}  // namespace gild
