/*
 * Checks the starting value of the game's global variables and how they are built, released and
 * built again. Overloads of describe() turn each static into a short text, and expectedState()
 * pairs those texts with the expected ones, so one loop can compare variables of many types.
 * Initialisation fills the statics once and does nothing more until a release, and a release
 * empties the references but leaves numbers as they are. The fixture therefore releases everything
 * after each test, or the next one would start with leftover values.
 */
#include "game/frame/GameStatics.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestResources.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/PresentationStatics.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/TickCount.h"

namespace gild {
namespace {

// A short description of a static's value, so a whole state can be compared as text.
template <class E>
std::string describeArray(const char* kind, const PrimitiveArray<E>* a) {
    // "empty" stands for a missing array. An array of zeros is given by kind and length alone,
    // which keeps the texts of large maps short, and its elements are listed as soon as one of
    // them is not 0.
    if (a == nullptr) return "empty";
    std::ostringstream out;
    out << kind << "[" << a->length << "]";
    bool zero = true;
    for (int i = 0; i < a->length; ++i) zero = zero && (*a)[i] == 0;
    if (!zero) {
        out << ":";
        // The cast makes byte and character elements print as numbers; a stream would write an
        // 8-bit value as a character.
        for (int i = 0; i < a->length; ++i) out << (i ? "," : "") << static_cast<long long>((*a)[i]);
    }
    return out.str();
}
// The type of the static picks the overload. These exact ones win over the templates further down,
// so an array is never described by the general "set" or "empty".
std::string describe(const Static<Ref<IntArray>>& s) { return describeArray("int", s.get()); }
std::string describe(const Static<Ref<ByteArray>>& s) { return describeArray("byte", s.get()); }
std::string describe(const Static<Ref<ShortArray>>& s) { return describeArray("short", s.get()); }
std::string describe(const Static<Ref<CharArray>>& s) { return describeArray("char", s.get()); }
// The quotes keep a string with the text empty apart from a static that holds no string.
std::string describe(const Static<StringRef>& s) { return s ? "\"" + test::text(s.ref()) + "\"" : "empty"; }
template <class T>
std::string describe(const Static<Ref<ReferenceArray<T>>>& s) {
    if (!s) return "empty";
    // Only the number of filled slots is given: a new array of references reads "refs[17]", and
    // one with every slot set, as for the element sets, reads "refs[126] filled 126".
    int filled = 0;
    for (int i = 0; i < s->length; ++i) filled += (*s.get())[i] ? 1 : 0;
    return "refs[" + std::to_string(s->length) + "]" + (filled ? " filled " + std::to_string(filled) : "");
}
std::string describe(const Static<Ref<GameClock>>& s) {
    if (!s) return "empty";
    // The second condition matters once gameClock is released: both pointers may then be null and
    // would compare equal for a clock without a source.
    return "clock state " + std::to_string(s->state) + " elapsed " + std::to_string(s->elapsed) +
           (s->timeSource.get() == gameClock.get() && s->timeSource ? " on gameClock" : "");
}
std::string describe(const Static<Ref<StringBuffer>>& s) {
    return s ? "buffer " + std::to_string(s->length()) + "/" + std::to_string(s->capacity()) : "empty";
}
template <class T>
std::string describe(const Static<Ref<T>>& s) {
    // The fallback for types with no description of their own tells only whether an object is
    // there.
    return s ? "set" : "empty";
}
std::string describe(std::int32_t v) { return std::to_string(v); }
// The prefix makes the width part of the expected text, so a flag reads "byte 0" and a 32-bit
// number just "0". The check after a release relies on it too.
std::string describe(std::int8_t v) { return "byte " + std::to_string(v); }

// One static to check. The value is a function and not a stored text, so it is read at the moment
// of the comparison.
struct Expected {
    const char* name;
    std::function<std::string()> value;
    std::string initial;
};

// Takes the static's name once and uses it both as the label in a failure message and inside the
// function that reads it. The lambda needs no capture because the statics are globals.
#define S(name, initial) \
    Expected { #name, [] { return describe(name); }, initial }

std::vector<Expected> expectedState() {
    // One value and 35 more give the 36 equal entries expected in bestValues.
    std::string fiveThousands = "5000";
    for (int t = 1; t < 36; ++t) fiveThousands += ",5000";
    // The entries are grouped by subject, and each is checked on its own, so their order carries
    // no meaning. An array listed with only its length must be all zeros, and a reference array
    // without a "filled" part must have no elements yet.
    return {
        // Application and frame.
        S(gameScreen, "empty"), S(midletObject, "empty"), S(appInstance, "empty"), S(tickLength, "60"),
        S(gameState, "0"), S(gameClock, "clock state 0 elapsed 0"), S(pendingEvent, "-1"), S(typedCode, "-1"),
        // Input.
        S(keysHeld, "byte[64]"), S(keysPressed, "byte[64]"), S(keysReleasePending, "byte[64]"),
        S(pointerPressLatch, "byte 0"), S(pointerReleaseLatch, "byte 0"),
        // Loading and database.
        S(ResourceBuffer, "byte[18504]"), S(loadProgress, "int[2]"), S(loadStream, "empty"), S(loadIndex, "0"),
        S(loadPosition, "0"), S(textsDone, "byte 0"),
        S(currentContentMask, "empty"), S(loadingContentMask, "empty"), S(savedContentMask, "empty"),
        S(extraSpriteIds, "empty"), S(schemaResourceName, "\"/dbmeta\""), S(baseTablesResourceName, "\"/db\""),
        S(gameTablesResourceName, "\"/dbgame\""), S(tableData, "empty"), S(columnWidths, "empty"),
        S(rowCounts, "empty"), S(loadTags, "empty"),
        // Records and campaign.
        S(languageStoreSuffix, "\"la\""), S(settingsStoreSuffix, "\"gd\""), S(progressStoreSuffix, "\"gf\""),
        S(openBits, "int[2]"), S(completedBits, "int[2]"), S(worldLevelCounters, "int[5]"),
        S(bestValues, "int[36]:" + fiveThousands),
        S(worldStates, "int[5]"), S(worldValues, "int[5]"), S(collectedBits, "int[208]"),
        S(levelCollectedCounts, "int[13]"), S(classValues, "int[8]"), S(classCounts, "int[8]"),
        S(sessionCollectedBits, "int[16]"), S(challengeTakenBits, "int[16]"),
        // Screen texts, timer slots, built-in texts, splash.
        S(textPanels, "refs[7]"), S(TimerSlots, "refs[4]"), S(BuiltInTexts, "refs[17]"),
        S(publisherSplashName, "\"/splash-zeltha.png\""), S(studioSplashName, "\"/splash-tolv.png\""),
        S(gameSplashName, "\"/splash-game.png\""), S(outroSplashName, "\"/splash-zeltha-outro.png\""),
        S(splashImage, "empty"), S(splashFrameCount, "0"),
        // Drawing and texts.
        S(frameGraphics, "empty"), S(viewportStack, "int[72]"), S(testBannerBuffer, "empty"),
        S(translucentRow, "empty"), S(crcTable, "empty"), S(pngPatchBuffer, "empty"), S(texts, "refs[374]"),
        S(textOffsets, "int[374]"), S(textBuilder, "buffer 0/1000"), S(lineTable, "short[20]"),
        S(languageOptionsKey, "\"Multi-Language-Options\""), S(languageCodes, "empty"), S(languageNames, "empty"),
        S(languageCode, "empty"), S(languageIndex, "-1"), S(languageCount, "0"), S(languageChoicePending, "0"),
        S(textCheckResourceName, "\"/$check\""),
        // Fonts, sprites, images.
        S(fontResourceName, "\"/fnt\""), S(fonts, "refs[9]"), S(systemFonts, "refs[9]"), S(glyphMapsA, "empty"),
        S(glyphMapsB, "empty"), S(fontWidthMaps, "empty"), S(fontScaledOffsets, "int[6]:128,51,26,15,8,0"),
        S(fontViewerIndex, "-1"), S(fontViewerOffset, "0"), S(spriteResourceName, "\"/outfits\""),
        S(imageResourceName, "\"/images\""), S(sprites, "empty"), S(imageRecords, "empty"),
        S(spritePalettes, "empty"), S(paletteExtras, "empty"), S(images, "empty"), S(imageNeeded, "empty"),
        // Screen engine.
        S(currentScreen, "0"), S(screenElementSets, "refs[126] filled 126"), S(listSelections, "int[126]"),
        S(ScreenHistory, "int[126]"), S(fixedElementSlots, "int[6]"), S(listElements, "int[16]"),
        S(screenTimeout, "2147483647"), S(screenWidget, "empty"), S(screenChanging, "byte 0"),
        S(rememberedElement, "-128"),
        // Pages, menus, decoration.
        S(sequencePage, "0"), S(sequencePageCount, "-1"), S(sequenceFirstText, "-1"), S(sequencePageTime, "-1"),
        S(animLength, "0"), S(animFrame, "-1"), S(resultTotal, "0"), S(resultWorldState, "0"),
        S(listPanelLastSelection, "-1"), S(menuScrollTarget, "0"), S(menuScrollOffset, "0"),
        S(backdropShiftX, "0"), S(backdropShiftY, "0"), S(splashLeft, "byte 0"), S(menuStopwatch, "empty"),
        S(sparkleX, "empty"), S(sparkleY, "empty"), S(sparkleStarts, "empty"),
        S(pagePatternBits, "int[8]:37138,9794,12836,18584,55707,28494,30573,28123"), S(decorRandom, "set"),
        S(playAreaBottom, "800"), S(playAreaRight, "480"),
        // Sound.
        S(audioResourceName, "\"/audio\""), S(soundQueue, "int[16]"), S(soundBank, "refs[34]"),
        S(soundTable, "refs[34]"), S(soundChannels, "refs[34]"), S(soundSwitches, "byte[3]:1,1,0"),
        S(soundLevels, "int[3]:1,1,0"), S(savedSoundLevels, "int[3]:1,1,0"), S(soundClassChanged, "byte[3]"),
        S(currentSounds, "int[3]:-1,-1,-1"),
        // Map and view.
        S(levelResourceName, "\"/levels\""), S(cellMap, "int[1600]"), S(patrolCodes, "byte[1600]"),
        S(LightMap, "int[1600]"), S(ObjectStateSet, "int[2]"), S(lockLevels, "byte[64]"),
        S(positionList, "int[16]"), S(viewTileDirty, "empty"), S(viewObjects, "empty"),
        S(viewBufferImage, "empty"), S(viewBufferGraphics, "empty"),
        // Object table: every type 0 until a level marks free slots.
        S(objectTypes, "byte[170]"), S(objectSpawnTimes, "int[170]"), S(objectX, "int[170]"),
        S(objectY, "int[170]"), S(objectFacing, "int[170]"), S(objectStates, "int[170]"),
        S(objectStateStarts, "int[170]"), S(objectParams, "int[170]"), S(objectPathSlots, "short[170]"),
        S(drawOrder, "int[170]"), S(drawOrderIndex, "int[170]"), S(queryResults, "int[170]"),
        S(visibleGuardSlots, "int[170]"),
        // Guards and paths.
        S(GuardPath, "int[1024]"), S(guardPathLengths, "int[16]"), S(guardPathSteps, "int[16]"),
        S(guardAlertMemory, "int[16]"), S(guardMarks, "byte[16]"), S(guardMemoryCells, "int[16]"),
        S(guardWaypoints, "int[16]"), S(guardSlots, "int[16]"), S(pathQueue, "int[128]"),
        S(PathCosts, "short[1600]"), S(directionChoices, "int[4]"),
        // Play rules.
        S(popupTypes, "byte[4]"), S(popupValues, "int[4]"), S(messageTextIds, "int[6]:362,363,364,365,366,370"),
        S(containerPieceClasses, "int[7]:3,5,4,8,7,5,6"),
        S(wantedKindFirst, "int[13]:237,232,230,240,218,221,228,234,235,216,224,242,236"),
        S(wantedKindCount, "int[13]:3,2,2,1,3,3,2,1,1,2,4,5,1"), S(swingArea, "byte[4]"),
        S(toolMaxFrames, "int[8]:2147483647,2147483647,17,136,21,170,255,17"),
        S(toolMinFrames, "int[8]:17,85,17,170,255,170,255,17"), S(floatingText, "empty"),
        S(floatingSubText, "empty"), S(playPulsePhase, "0"), S(playStopwatch, "clock state 0 elapsed 0 on gameClock"),
        S(timeDigits2, "char[2]"), S(timeDigits3, "char[3]"), S(cheatsPropertyKey, "\"Enable-Cheats\""),
        S(trueText, "\"TRUE\""), S(numberCodeSwitch, "byte 0"),
        // The sine table's own values are checked with the math routines.
        Expected{"sineTable", [] { return sineTable ? std::to_string(sineTable->length) + " entries" : "empty"; },
                 "129 entries"},
        // Fixed texts.
        S(codeName, "\"gild\""), S(builtInLanguageCodes, "\"en,de,es,fr,it\""), S(defaultLanguageCode, "\"en\""),
        S(layoutWidth, "480"), S(layoutHeight, "800"),
    };
}
#undef S

void expectInitialState(const char* when) {
    SCOPED_TRACE(when);
    // EXPECT rather than ASSERT, so one run names every static that differs and not just the
    // first.
    for (const Expected& e : expectedState()) EXPECT_EQ(e.value(), e.initial) << e.name;
}

class GameStaticsTest : public ::testing::Test {
protected:
    // Runs after a failed test as well. The releases must cope with statics that were never set or
    // are already released, since some tests release them themselves and the last one never calls
    // initGameStatics().
    void TearDown() override {
        releaseGameStatics();
        releaseFixedTexts();
    }
};

TEST_F(GameStaticsTest, InitialiserGivesEveryStaticItsValueAndAgainAfterTheRelease) {
    initGameStatics();
    expectInitialState("first init");

    // Play with the state, then release and build it again.
    gameClock->start();
    (*keysHeld.get())[3] = 9;
    (*soundLevels.get())[2] = 5;
    // Numbers survive a release, so the second initialisation has to set these back to -1 itself;
    // array contents and texts come back with new objects.
    pendingEvent = 67;
    fontViewerIndex = 4;
    floatingText = String::fromLiteral(u"gone");
    fillBuiltInTexts();

    releaseGameStatics();
    releaseFixedTexts();
    for (const Expected& e : expectedState()) {
        // A byte array reads "byte[64]", without the space after "byte", so an array that is still
        // held does not pass as a flag. The last test accepts only digits and minus signs, which
        // rules out clocks, buffers and strings.
        std::string v = e.value();
        // References read "empty"; numbers and flags keep their values.
        bool emptied = v == "empty" || v.rfind("byte ", 0) == 0 || v.find_first_not_of("-0123456789") == std::string::npos;
        EXPECT_TRUE(emptied) << e.name << " still holds " << v;
    }
    initGameStatics();
    expectInitialState("after release and init");
}

TEST_F(GameStaticsTest, SecondInitChangesNothing) {
    initGameStatics();
    // Comparing addresses shows that nothing was rebuilt, and the changed values below show that
    // nothing was reset in place either.
    ByteArray* buffer = ResourceBuffer.get();
    GameClock* clock = gameClock.get();
    (*buffer)[0] = 42;
    pendingEvent = 5;
    initGameStatics();
    EXPECT_EQ(ResourceBuffer.get(), buffer);
    EXPECT_EQ(gameClock.get(), clock);
    EXPECT_EQ((*buffer)[0], 42);
    EXPECT_EQ(pendingEvent, 5);
}

TEST_F(GameStaticsTest, ReleaseEmptiesInInitialiserOrderAndNumbersStay) {
    initGameStatics();
    // The play stopwatch counts the game clock: the clock outlives its own static until then.
    Ref<GameClock> stopwatch = playStopwatch.ref();
    // One reference is the static's and the other is the stopwatch's time source.
    EXPECT_EQ(gameClock->referenceCount(), 2);
    tickLength = 61;
    releaseGameStatics();
    EXPECT_EQ(gameClock.get(), nullptr);
    // The static has let go of the clock, so only the stopwatch still holds it.
    EXPECT_EQ(stopwatch->timeSource->referenceCount(), 1);
    EXPECT_EQ(tickLength, 61);
}

TEST_F(GameStaticsTest, EachScreenHasItsOwnElementSet) {
    initGameStatics();
    const RefArray<ByteArray>& sets = *screenElementSets.get();
    for (int i = 0; i < sets.length; ++i) {
        ASSERT_EQ(sets[i]->length, 8);
        // Each set is compared by address with those before it. If two screens shared an array, a
        // change to one screen's elements would show up on the other.
        for (int j = 0; j < i; ++j) ASSERT_NE(sets[i].get(), sets[j].get());
    }
}

TEST_F(GameStaticsTest, DecorationRandomIsSeededFromTheTickCount) {
    // The ticks have to be in place before the initialisation, which reads them for the seed.
    ce::ManualTicks ticks(0xFFFFFFF0u);
    initGameStatics();
    Random expected;
    // The tick count is widened as an unsigned number: the seed is 4294967280, where a
    // sign-extended count would give -16 and another sequence.
    expected.setSeed(0xFFFFFFF0ll);
    EXPECT_EQ(decorRandom->nextInt(), expected.nextInt());
}

TEST_F(GameStaticsTest, BuiltInTextsFillFromTheFixedLists) {
    initGameStatics();
    // The initialiser makes only the slots; the texts arrive with the separate call to
    // fillBuiltInTexts().
    EXPECT_FALSE((*BuiltInTexts.get())[0]);
    fillBuiltInTexts();
    const WordRefArray& texts = *BuiltInTexts.get();
    EXPECT_EQ(test::text(texts[0]), "Game suspended,Spiel unterbrochen,Partida suspendida,Jeu interrompu,Gioco sospeso");
    EXPECT_EQ(test::text(texts[2]), "Loading,Laden,Cargando,Chargement,Caricamento");
    // Entries with characters outside ASCII are compared as UTF-16, with the code points written
    // as escapes, so the result does not depend on the encoding of the source.
    EXPECT_EQ(texts[1]->view(), std::u16string_view(u"Enable Sounds?,Ton an?,\u00BFActivar sonido?,Activer le son ?,Abilitare il suono?"));
    EXPECT_EQ(texts[13]->view(), std::u16string_view(u"st,.,\u00BA,er,\u00BA"));
    EXPECT_EQ(texts[16]->view(), std::u16string_view(u"th,.,\u00BA,e,\u00BA"));
    EXPECT_EQ(builtInLanguageNames->view(), std::u16string_view(u"English,Deutsch,Espa\u00F1ol,Fran\u00E7ais,Italiano"));
    for (int n = 0; n < texts.length; ++n) {
        ASSERT_TRUE(texts[n]) << n;
        // Four commas separate five languages, in the order en, de, es, fr, it. A comma inside one
        // of the texts would shift the languages after it, so the count must be exact.
        int commas = 0;
        for (char16_t u : texts[n]->view()) commas += u == u',';
        EXPECT_EQ(commas, 4) << "entry " << n << " is not a five-language list";
    }
}

TEST_F(GameStaticsTest, FixedTextsRunOnceUntilReleased) {
    initFixedTexts();
    String* code = codeName.get();
    // A changed number shows whether the second call does any work: it stays 800 until a release
    // allows the initialiser to run again and set 480.
    layoutWidth = 800;
    initFixedTexts();
    EXPECT_EQ(codeName.get(), code);
    EXPECT_EQ(layoutWidth, 800);
    releaseFixedTexts();
    EXPECT_FALSE(codeName);
    EXPECT_FALSE(fixedTexts[16]);
    initFixedTexts();
    EXPECT_EQ(layoutWidth, 480);
    EXPECT_EQ(test::text(codeName.ref()), "gild");
}

}  // namespace
}  // namespace gild
