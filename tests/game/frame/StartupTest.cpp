/*
 * Drives the start-up code from its first loading step through the splash sequence and the content
 * loads to game preparation, and checks the order of the work as well as its results. The hooks
 * set in SetUp turn calls to the outside into text lines, and a test takes those lines after each
 * action to compare them exactly. Only viewport offsets and loaded images touch real pixels, so
 * the centre of the frame tells whether a splash image was drawn. Time moves only when a test sets
 * the game clock or advances the ticks, which makes every threshold exact.
 */
#include "LoaderFixture.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GamePreparation.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LoadTasks.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/frame/SplashSequence.h"
#include "game/frame/StartupSteps.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace gild::test {
namespace {

using Strings = std::vector<std::string>;

constexpr std::int32_t kRed = 0xFF0000;

// The start-up steps, the splash sequence and the load tasks, with every operation above the frame
// recorded in log and a 480 x 800 frame to paint into.
class StartupTest : public LoaderTest {
protected:
    // The base SetUp runs first, then its hooks are overridden here. The lambdas capture this, so
    // they are valid only while the fixture lives. The layout, the frame and the fallback viewport
    // size must agree on 480 x 800.
    void SetUp() override {
        LoaderTest::SetUp();
        computeLayout(480, 800);
        frame = Image::createMutableImageInFormat(480, 800, 24);
        frameGraphics = frame->getGraphics();
        GameHooks& h = gameHooks();
        PresentationHooks& p = h.presentation;
        // Only the translation is applied, no clipping; the last two arguments are ignored. The
        // offset is kept in views so that the pop can undo it.
        p.pushViewport = [this](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t ht, std::int32_t, std::int32_t) {
            views.push_back({x, y, w, ht});
            frameGraphics->translate(x, y);
        };
        // The offset has to be read from the top entry before that entry is removed. A pop without
        // a push would read an empty vector.
        p.popViewport = [this] {
            frameGraphics->translate(-views.back()[0], -views.back()[1]);
            views.pop_back();
        };
        p.viewportWidth = [this] { return views.empty() ? 480 : views.back()[2]; };
        p.viewportHeight = [this] { return views.empty() ? 800 : views.back()[3]; };
        p.viewportOriginX = [] { return 0; };
        p.viewportOriginY = [] { return 0; };
        // Nothing is painted here, so the backdrop never changes a pixel that centreIsRed looks
        // at.
        p.clearViewport = [this](std::int32_t rgb) { note("clear " + hex(rgb)); };
        p.createTextPanels = [this] { note("text panels"); };
        // Only text 1 has real words; a wrong index would show up in the log as "?".
        p.builtInText = [](std::int32_t n) { return String::fromLiteral(n == 1 ? u"Enable Sounds?" : u"?"); };
        // The font is logged before the heading font, the reverse of the parameter order.
        p.drawTextPanel = [this](Ref<Graphics>, std::int32_t y, std::int32_t w, std::int32_t ht, StringRef text,
                                 std::int32_t heading, std::int32_t font, std::int32_t anchor) {
            note("panel " + str(text) + " y " + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(ht) +
                 " fonts " + std::to_string(font) + "," + std::to_string(heading) + " anchor " + std::to_string(anchor));
        };
        h.sound.loadSoundTable = [this] { note("sound table"); };
        h.engine.refreshScreenElements = [this](std::int32_t) {
            note("refresh");
            return 0;
        };
        h.language.setLanguage = [this](std::int32_t n) { note("language " + std::to_string(n)); };
        gameHooks().presentation.initLanguage = [this] {
            note("init language");
            return 1;
        };
        gameHooks().presentation.loadFonts = [this] { note("fonts"); };
        gameHooks().presentation.loadSprites = [this] { note("sprites"); };
        gameHooks().presentation.loadTextIndex = [this] { note("text index"); };
        gameHooks().presentation.defineSystemFont = [this](std::int32_t slot, std::int32_t rgb) { note("font " + std::to_string(slot) + " " + hex(rgb)); };
        // The path is logged even when the load is made to fail. The 4 x 4 red square is enough
        // for the pixel check: centred in the frame it covers columns 238 to 241 and rows 398 to
        // 401, which include 240,400.
        gameHooks().presentation.loadImage = [this](StringRef path) -> Ref<Image> {
            note("image " + str(path));
            if (missingImages) return nullptr;
            Ref<Image> image = Image::createMutableImageInFormat(4, 4, 24);
            Ref<Graphics> g = image->getGraphics();
            g->setColor(kRed);
            g->fillRect(0, 0, 4, 4);
            return image;
        };
        gameHooks().presentation.createSparkles = [this] { note("sparkles"); };
        // Every sprite but 63 counts as not loaded, whatever the flag says.
        gameHooks().presentation.isSpriteLoaded = [this](std::int32_t sprite) { return sprite == 63 && sparkleSpriteLoaded; };
        gameHooks().presentation.paintPlainMenuBackdrop = [this] { note("menu backdrop"); };
        gameHooks().presentation.paintSoftKeyBar = [this] {
            note("soft keys");
            return false;
        };
        gameHooks().presentation.drawSpriteAt = [this](std::int32_t sprite, std::int32_t x, std::int32_t y) {
            note("sprite " + std::to_string(sprite) + " at " + std::to_string(x) + "," + std::to_string(y));
        };
        gameHooks().presentation.drawText = [this](std::int32_t font, StringRef text, std::int32_t x, std::int32_t y, std::int32_t) {
            note("text " + str(text) + " font " + std::to_string(font) + " at " + std::to_string(x) + "," + std::to_string(y));
        };
    }
    // The graphics and the frame are let go while the base fixture's state still stands.
    void TearDown() override {
        frameGraphics.ref().clear();
        frame.clear();
        LoaderTest::TearDown();
    }

    // Pads to six digits so that colours with leading zeros stay readable: 0x006AA6 gives
    // "006AA6". A 32-bit value needs at most eight digits, which fit the buffer.
    static std::string hex(std::int32_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "%06X", v);
        return b;
    }
    // A null reference gives an empty string. Each character is cut to one byte, so only ASCII
    // text compares correctly.
    static std::string str(const StringRef& s) {
        std::string out;
        if (s)
            for (std::int32_t i = 0; i < s->length(); ++i) out += static_cast<char>(s->charAt(i));
        return out;
    }
    void note(const std::string& what) { log.push_back(what); }
    // Hands over the log and leaves it empty, so each expectation covers only what happened since
    // the previous take.
    Strings take() { return std::exchange(log, {}); }
    void setNow(std::int32_t ms) { gameClock->elapsed = ms; }
    // The mask drops the alpha byte, which kRed does not have.
    bool centreIsRed() {
        Ref<IntArray> pixel(new IntArray(1));
        frame->getRGB(pixel, 0, 1, 240, 400, 1, 1);
        return ((*pixel)[0] & 0xFFFFFF) == kRed;
    }
    // Called before a paint so that red left by an earlier one is not mistaken for a new image.
    void clearFrame() {
        frameGraphics->setColor(0);
        frameGraphics->fillRect(0, 0, 480, 800);
    }

    Ref<Image> frame;
    // The open viewports as x, y, width and height, innermost last; empty means the whole frame.
    std::vector<std::array<std::int32_t, 4>> views;
    Strings log;
    bool missingImages = false;
    bool sparkleSpriteLoaded = false;
};

// The seventh entry is empty: that step counts up but calls no recorded hook. The load itself
// starts only on later calls.
TEST_F(StartupTest, SevenStepsThenTheLoadOfTagOneAndThenNothing) {
    const Strings work[] = {{"init language"}, {"fonts"}, {"sprites"}, {"text panels"}, {"sound table"}, {"text index"}, {}};
    for (std::int32_t step = 0; step < 7; ++step) {
        SCOPED_TRACE(step);
        runLoadingStep();
        EXPECT_EQ(take(), work[step]);
        EXPECT_EQ(loadingStep, step + 1);
    }
    EXPECT_EQ(languageChoicePending, 1);
    EXPECT_TRUE(queued.empty()) << "no content load before step 7";
    int calls = 0;
    // The cap of 100 calls turns a load that never ends into a failed expectation instead of a
    // hang.
    while (startLoadDone == 0 && calls < 100) {
        runLoadingStep();
        ticks.advance(60);
        ++calls;
    }
    EXPECT_EQ(startLoadDone, 1);
    EXPECT_EQ(pendingEvent, kStartupLoadedEvent);
    EXPECT_EQ(take(), Strings{"refresh"});
    // Seventeen calls have sixteen gaps of 60 ms between them, 960 ms in all.
    EXPECT_GE(calls, 17) << "the load takes its second";
    EXPECT_EQ(loadingStep, 7);

    // A screen that keeps running the action does not load tag 1 again.
    pendingEvent = -1;
    // Forty more calls cover 2400 ms, long enough for a second load to start and finish if one
    // were queued.
    for (int i = 0; i < 40; ++i) {
        runLoadingStep();
        ticks.advance(60);
    }
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(contentLoadState, kLoaderIdle);
    EXPECT_EQ(pendingEvent, -1);
}

TEST_F(StartupTest, TheBuiltInTextsAndThePromptFontsComeFirst) {
    prepareBuiltInTexts();
    EXPECT_EQ(take(), (Strings{"font 5 006AA6", "font 6 FFFFFF"}));
    ASSERT_TRUE(BuiltInTexts);
    EXPECT_EQ(str((*BuiltInTexts.get())[0]), "Game suspended,Spiel unterbrochen,Partida suspendida,Jeu interrompu,Gioco sospeso");
    EXPECT_EQ(str((*BuiltInTexts.get())[16]).substr(0, 3), "th,");
}

TEST_F(StartupTest, TheSoundPromptPaintsOnlyOnAFullRepaint) {
    paintSoundPromptScreen();
    EXPECT_TRUE(take().empty());
    fullRepaintInProgress = 1;
    gameHooks().engine.leftSoftKeyLabel = [] { return StringRef(); };
    gameHooks().engine.rightSoftKeyLabel = [] { return StringRef(); };
    paintSoundPromptScreen();
    EXPECT_EQ(take(), (Strings{"clear FFFFFF", "sprite 135 at 27,26", "text . font 3 at 2048,2048",
                               "panel Enable Sounds? y 0 396x228 fonts 3,3 anchor 17"}));
    // Every viewport pushed while painting was popped again.
    EXPECT_TRUE(views.empty());
}

TEST_F(StartupTest, EachSplashStepShowsTheBackdropFirstThenItsImageForTwoSeconds) {
    setNow(1000);
    beginSplashStep();
    EXPECT_EQ(take(), (Strings{"image /splash-zeltha.png", "sparkles"}));
    struct Frame {
        std::int32_t at;
        bool image;
        std::int32_t stepAfter;
    };
    // The step began at 1000, so these are 299, 301, 1999 and 2000 ms into it. The frame at 2000
    // ms still paints the old image and only then moves on, hence red together with step 1.
    for (const Frame f : {Frame{1299, false, 0}, Frame{1301, true, 0}, Frame{2999, true, 0}, Frame{3000, true, 1}}) {
        SCOPED_TRACE(f.at);
        clearFrame();
        setNow(f.at);
        paintSplash();
        EXPECT_EQ(centreIsRed(), f.image);
        EXPECT_EQ(splashStep, f.stepAfter);
    }
    // The next step began in the same frame: its image replaced the first and its clock restarted.
    EXPECT_EQ(splashStepStart, 3000);
    Strings shown = take();
    // The image being the last entry also shows that no sparkles were created after it, unlike in
    // the first step.
    EXPECT_EQ(shown.back(), "image /splash-tolv.png");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "clear 142229"), 4);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "soft keys"), 4);

    setNow(5000);
    paintSplash();
    EXPECT_EQ(splashStep, 2);
    EXPECT_EQ(take().back(), "image /splash-game.png");
    setNow(7000);
    paintSplash();
    EXPECT_EQ(splashDone, 1);
    EXPECT_EQ(take().back(), "refresh");
    setNow(9000);
    paintSplash();
    EXPECT_EQ(splashStep, 2) << "the last step stays";
    EXPECT_TRUE(splashImage) << "and keeps its image";
    Strings later = take();
    EXPECT_EQ(std::count(later.begin(), later.end(), "refresh"), 0);

    EXPECT_FALSE(isStartupComplete()) << "the start-up load is not done";
    startLoadDone = 1;
    EXPECT_TRUE(isStartupComplete());
}

TEST_F(StartupTest, TheSparklesReplaceTheFillFromTheSeventeenthFrameOnceTheirSpriteIsLoaded) {
    beginSplashStep();
    take();
    sparkleSpriteLoaded = true;
    // The elapsed time stays 0 throughout, so the switch depends on the number of frames painted,
    // not on the clock.
    for (int frame = 1; frame <= 17; ++frame) paintSplashStep(0);
    Strings painted = take();
    EXPECT_EQ(std::count(painted.begin(), painted.end(), "clear 142229"), 16);
    EXPECT_EQ(std::count(painted.begin(), painted.end(), "menu backdrop"), 1);
}

TEST_F(StartupTest, AMissingSplashImageLeavesOnlyTheBackdrop) {
    missingImages = true;
    beginSplashStep();
    clearFrame();
    // At 500 ms an image would already be visible, so a black centre can only come from the
    // missing image.
    setNow(500);
    EXPECT_FALSE(paintSplashStep(500));
    EXPECT_FALSE(centreIsRed());
    drawSplashImage();
    EXPECT_FALSE(centreIsRed());
}

TEST_F(StartupTest, TheLoadTasksByPhase) {
    languageListSelection = 3;
    struct Case {
        std::int32_t task;
        std::int32_t before, after;
        Strings work;
    };
    // The middle numbers are the results expected before and after the data load. Task 6 works in
    // the first phase and task 7 in the second; the others do nothing in either.
    const Case cases[] = {
        {6, 1, 0, {"language 3"}},
        {7, 0, 1, {"image /splash-zeltha-outro.png"}},
        {8, 0, 0, {}},
        {10, 0, 0, {}},
        {-1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        EXPECT_EQ(loadTaskBeforeData(c.task), c.before);
        EXPECT_EQ(loadTaskAfterData(c.task), c.after);
        EXPECT_EQ(take(), c.work);
    }
}

TEST_F(StartupTest, TheClosingImageReplacesTheGameImage) {
    showGameSplash();
    // A second reference keeps the old image alive, so its count can be read after the
    // replacement.
    Ref<Image> game = splashImage.ref();
    loadOutroSplash();
    EXPECT_NE(splashImage.get(), game.get());
    EXPECT_EQ(game->referenceCount(), 1) << "only this test still holds the game image";
}

TEST_F(StartupTest, TheMenusLoadPostsItsEventWhenDone) {
    int calls = 0;
    while (loadContentTag2() == 0 && calls < 100) {
        // The first call is at 0 ms and the eleventh at 1000 ms; the completing call is not
        // counted.
        ticks.advance(100);
        ++calls;
    }
    EXPECT_EQ(pendingEvent, kContentLoadedEvent);
    EXPECT_EQ(calls, 10) << "ten calls 100 ms apart come before the one that completes";
}

}  // namespace
}  // namespace gild::test

namespace gild::test {
namespace {

class PrepareGameTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The other slots answer 99 so that measuring the wrong font would spoil the expected
        // offsets.
        gameHooks().presentation.fontHeight = [this](std::int32_t slot) { return slot == 0 ? fontZeroHeight : 99; };
        gameHooks().gameplay.initDungeonView = [this] { note("play view"); };
        gameHooks().gameplay.readCodeSwitch = [this] { note("code switch"); };
        gameHooks().gameplay.resetObjectCounters = [this] { note("object counters"); };
    }
    std::int32_t fontZeroHeight = 24;
};

TEST_F(PrepareGameTest, RunningItTwiceGivesTheSameOffsetsAndKeepsTheCampaign) {
    (*openBits.get())[0] = 0x15;
    (*bestValues.get())[7] = 1234;
    // Holding the array keeps its address from being reused, so equal pointers later prove it was
    // not replaced.
    Ref<IntArray> open = openBits.ref();
    (*objectTypes.get())[169] = 3;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        prepareGame();
        EXPECT_EQ(take(), (Strings{"play view", "code switch", "sparkles", "object counters"}));
        std::vector<std::int32_t> offsets(fontScaledOffsets->data, fontScaledOffsets->data + 6);
        EXPECT_EQ(offsets, (std::vector<std::int32_t>{48, 19, 9, 5, 3, 0}));
        EXPECT_EQ(openBits.get(), open.get());
        EXPECT_EQ((*openBits.get())[0], 0x15);
        EXPECT_EQ((*bestValues.get())[7], 1234);
        // The type planted before the first run must be wiped to 255; the cast is needed because
        // the array holds signed bytes.
        EXPECT_EQ(static_cast<std::uint8_t>((*objectTypes.get())[169]), 255);
    }
    // From height 24 to 32 the first offset goes from 48 to 64, twice the height both times.
    fontZeroHeight = 32;
    prepareGame();
    EXPECT_EQ((*fontScaledOffsets.get())[0], 64) << "scaled from the table, not from the last result";
}

TEST_F(PrepareGameTest, OnlyABitmapFontZeroSetsTheGlyphOverlap) {
    Ref<ByteArray> descriptor(new ByteArray(16));
    (*descriptor)[14] = -3;
    (*fonts.get())[0] = descriptor;
    // Byte 0 of the descriptor is still 0 here, so the -3 in byte 14 is ignored. The font table
    // shares the array, so setting byte 0 to 1 afterwards takes effect without storing it again.
    prepareGame();
    EXPECT_EQ(glyphOverlap, 0) << "a system font leaves it";
    (*descriptor)[0] = 1;
    prepareGame();
    EXPECT_EQ(glyphOverlap, -3);
}

}  // namespace
}  // namespace gild::test
