/*
 * Checks what the play screen paints by recording the drawing calls instead of looking at pixels.
 * The fixture gives the screen a fixed 480 x 800 layout and replaces its outside links with stubs
 * that do nothing or note their arguments. Tests then set global play state, paint between
 * beginPaint() and endPaint(), and compare the recorded calls. Tests that look at sprites must
 * first call loadSheetSprites(), which builds the table from image to sprite number. Times and
 * frame counters are written by hand, so fades and blinks can be checked at exact moments.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/play/ActorPainters.h"
#include "game/play/ActorRoutines.h"
#include "game/play/Guards.h"
#include "game/play/LockGame.h"
#include "game/play/Neighbours.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayScreen.h"
#include "game/play/PlayState.h"
#include "game/play/PlayView.h"
#include "game/play/Tools.h"
#include "game/ui/FontFile.h"
#include "game/ui/ImagePack.h"
#include "game/ui/Sprites.h"
#include "game/ui/Viewport.h"
#include "graphics/DisplaySurface.h"
#include "tests/game/play/ReplayHarness.h"
#include "tests/game/play/RulesFixture.h"
#include "tests/game/ui/DrawingFixture.h"

namespace gild {
namespace {

// Has to exceed the highest sprite number a test looks for; numbers run from 0 to 135.
constexpr std::int32_t kSprites = 136;

// Every sprite a sheet of 1 x 1 cells in its own 64 x 4 image, so a recorded region names the
// sprite by its image and the frame by the cell: frame = sx + 64 * sy.
struct SpriteCall {
    std::int32_t sprite, frame, x, y;
    bool operator==(const SpriteCall&) const = default;
};

// Lets a failed comparison print sprite, frame and place instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SpriteCall& c) {
    return out << "sprite " << c.sprite << " frame " << c.frame << " at (" << c.x << ", " << c.y << ")";
}

class PlayScreenTest : public RulesTest {
protected:
    // The base set-up comes first and the layout is computed before the view is initialised from
    // it. The old layout size is kept because it is global and outlives the test.
    void SetUp() override {
        RulesTest::SetUp();
        DisplaySurface::getInstance()->depth = 24;
        savedW = layoutWidth, savedH = layoutHeight;
        layoutWidth = 480, layoutHeight = 800;
        computeLayout(480, 800);
        viewLayout = ViewLayout{};
        hud = HudState{};
        PlayScreenLinks& links = playScreenLinks();
        links.placeMenuColumns = [](std::int32_t) {};
        initDungeonView();
        // This link and goalText capture the fixture, so they are valid only while it lives;
        // TearDown() has to replace them.
        links.paintTextBlock = [this](Ref<Graphics>, std::int32_t id, std::int32_t, std::int32_t) { texts.push_back(id); };
        links.paintTiledBorder = [](LayoutPair) {};
        links.goalText = [this](std::int32_t row) {
            goalRows.push_back(row);
            return StringRef();
        };
    }
    // Puts the links back first, since two of them point into this fixture, and runs the base
    // tear-down last, after the state added here is gone.
    void TearDown() override {
        playScreenLinks() = missingPlayScreenLinks();
        layoutWidth = savedW, layoutHeight = savedH;
        playState = 0;
        DisplaySurface::destroyInstance();
        RulesTest::TearDown();
    }

    // Builds a complete sprite set in memory and sends it through the real loading path. Sprite s
    // uses image s alone, which is what makes the later lookup by image unambiguous.
    void loadSheetSprites() {
        tools::OutfitSet set;
        for (std::int32_t s = 0; s < kSprites; ++s) {
            // 64 x 4 cells of one pixel make 256 pixels and 256 distinguishable frames.
            set.sources[s] = test::cellSheet(64, 4, 1, 1, std::vector<std::uint32_t>(256, 0xFFFFFF));
            set.imageSources.push_back(s);
            tools::OutfitSprite sprite;
            sprite.cellWidth = 1, sprite.cellHeight = 1, sprite.images = {s};
            set.sprites.push_back(sprite);
        }
        pack.files["/outfits"] = test::outfitsOf(set);
        pack.files["/images"] = test::imagePackOf(set);
        loadSprites();
        Ref<IntArray> ids(new IntArray(kSprites));
        for (std::int32_t s = 0; s < kSprites; ++s) ids->data[s] = s;
        // Every sprite is listed as needed, so that the loader fetches all the images and not just
        // those of one world.
        extraSpriteIds = ids;
        countImagesToLoad();
        // imageLoadStep() gives 0 while work remains. The limit of 1000 steps turns a load that
        // never finishes into a failed count below instead of a hang.
        for (int i = 0; i < 1000 && imageLoadStep() == 0; ++i) {
        }
        for (std::int32_t s = 0; s < kSprites; ++s) {
            if (Image* image = spriteImage(s)) spriteOfImage[image] = s;
        }
        // The map holds one entry per distinct image, so a missing image or one shared by two
        // sprites makes it too small.
        ASSERT_EQ(spriteOfImage.size(), static_cast<std::size_t>(kSprites));
    }

    // Paints the play screen as a frame and gives the sprites it drew, in order.
    std::vector<SpriteCall> paintFrame() {
        Ref<test::RecordingGraphics> g = test::recorder();
        beginPaint(Ref<Graphics>(g));
        paintPlayScreen();
        endPaint();
        return spriteCalls(*g);
    }
    // Keeps only regions cut from a known sheet; text, fills and other images are passed over. A
    // region at sx 3, sy 2 becomes frame 3 + 64 * 2 = 131.
    std::vector<SpriteCall> spriteCalls(const test::RecordingGraphics& g) {
        std::vector<SpriteCall> out;
        for (const auto& c : g.calls) {
            if (c.what != "region") continue;
            auto found = spriteOfImage.find(c.image);
            if (found == spriteOfImage.end()) continue;
            out.push_back({found->second, c.sx + 64 * c.sy, c.x, c.y});
        }
        return out;
    }
    static std::vector<SpriteCall> only(const std::vector<SpriteCall>& calls, std::int32_t sprite) {
        std::vector<SpriteCall> out;
        for (const SpriteCall& c : calls)
            if (c.sprite == sprite) out.push_back(c);
        return out;
    }
    // An object's pixel on the play area.
    static std::pair<std::int32_t, std::int32_t> pixelOf(std::int32_t slot) {
        return {fixedToPixels(objX(slot)) - playView.viewOriginX, fixedToPixels(objY(slot)) - playView.viewOriginY};
    }

    test::FakePack pack;
    std::map<Image*, std::int32_t> spriteOfImage;
    std::vector<std::int32_t> texts, goalRows;
    std::int32_t savedW = 0, savedH = 0;
};

// The first seconds are whole thousands of ticks and the rest is scaled by 60: 1999 gives 1 and
// 999 * 60 / 1000 = 59.94. Exactly 5000 shows dashes, while 4999 and 5001 are ordinary times.
TEST(FormatTime, Fields) {
    const std::pair<std::int32_t, const char16_t*> cases[] = {
        {0, u"00:00.00"},  {1999, u"01:59.94"}, {5000, u"--:--.--"}, {1, u"00:00.06"},
        {1000, u"01:00.00"}, {4999, u"04:59.94"}, {5001, u"05:00.06"}, {9999, u"09:59.94"},
    };
    for (auto [ticks, text] : cases) EXPECT_EQ(std::u16string(formatTime(ticks)->view()), text) << ticks;
}

// Rises as t * 204 / 200, rounded down: 199 gives 202. It stays at 204 from 200 ms on, and a
// negative time gives 0.
TEST(PauseFade, AlphaRisesOverAFifthOfASecond) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0}, {50, 51}, {100, 102}, {199, 202}, {200, 204}, {5000, 204}, {-5, 0}};
    for (auto [t, alpha] : cases) EXPECT_EQ(pauseFadeAlpha(t), alpha) << t;
}

// A speech bubble sits above its speaker, kept on the screen; the message box is drawn over the
// speakers, so while a message is open a bubble it would cover goes below the speaker and the box.
TEST_F(PlayScreenTest, ASpeechBubbleKeepsClearOfTheMessageBox) {
    std::vector<LayoutPair> boxes;
    // Replaces the fixture's empty stub: the border is painted once for a bubble, and its area
    // tells where the bubble went.
    playScreenLinks().paintTiledBorder = [&](LayoutPair area) { boxes.push_back(area); };
    auto bubble = [&](std::int32_t y, std::int32_t message) {
        play.playMessage = message;
        boxes.clear();
        Ref<test::RecordingGraphics> g = test::recorder();
        beginPaint(Ref<Graphics>(g));
        paintSpeechBubble(240, y, 361);
        endPaint();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? LayoutPair() : boxes.front();
    };
    // With no message, the bubble's lower edge is 96 pixels above the speaker: 300 - 96 = 204.
    const LayoutPair alone = bubble(300, -1);
    EXPECT_EQ(alone.y() + alone.height(), 300 - 96) << "above the speaker";
    const LayoutPair low = bubble(600, 345);
    EXPECT_EQ(low.y() + low.height(), 600 - 96) << "clear of the box anyway";
    const LayoutPair high = bubble(150, 345);
    const LayoutPair box = messageBoxRect();
    EXPECT_TRUE(high.y() >= box.y() + box.height() || high.y() + high.height() <= box.y())
        << "bubble at " << high.y() << ".." << high.y() + high.height() << ", box to " << box.y() + box.height();
    // Whichever is lower decides: the speaker's 150 or the lower edge of the box. Using the
    // speaker alone could still leave the bubble under the box.
    EXPECT_EQ(high.y(), std::max(150, box.y() + box.height())) << "below the speaker and the box";
    play.playMessage = -1;
}

TEST_F(PlayScreenTest, MarkersSitOnTheBandAtTheViewsEdges) {
    // With the origin at 0, map pixels and view pixels are the same, so the table can give plain
    // positions.
    playView.viewOriginX = playView.viewOriginY = 0;
    // Markers are held between x 30 and 450 and between y 60 and 700; the corner rows land exactly
    // on these limits.
    viewLayout.hudControlsLeft = 30, viewLayout.hudControlsRight = 450;
    viewLayout.hudControlsInset = 60, viewLayout.hudControlsTop = 700;
    struct Case {
        const char* name;
        std::int32_t px, py, sprite;
        MarkerPlace place;
    };
    // A frame is five times the direction plus a nearness step. Directions 0 to 3 are above, left,
    // below and right, and 4 to 7 the corners. The step falls from 4 close by to 0 at twelve
    // cells: one cell right is 3 * 5 + 4 = 19. Sprite 38 loses its marker with distance; sprite 39
    // keeps the smallest one.
    const Case cases[] = {
        {"inside the view", 240, 448, 38, {}},
        {"on the right edge is still inside", 480, 448, 38, {}},
        {"a guard one cell right", 528, 448, 38, {true, 450, 400, 4 + 15}},
        {"a guard ten cells right shows nothing", 960, 448, 38, {}},
        {"an exit ten cells right", 960, 448, 39, {true, 450, 400, 1 + 15}},
        {"an exit twelve cells right, the smallest", 480 + 12 * 48, 448, 39, {true, 450, 400, 0 + 15}},
        {"an exit far away is still marked", 480 + 60 * 48, 448, 39, {true, 450, 400, 0 + 15}},
        {"left and above", -100, -100, 38, {true, 30, 60, 2 + 20}},
        {"left and below", -48, 944, 38, {true, 30, 700, 3 + 25}},
        {"right and above", 600, -100, 38, {true, 450, 60, 6 * 5 + 2}},
        {"right and below", 600, 1000, 38, {true, 450, 700, 7 * 5 + 2}},
        {"straight above", 240, -48, 38, {true, 240, 60, 3}},
        {"straight below", 240, 900, 38, {true, 240, 700, 4 + 10}},
        {"left between the bands", -10, 448, 38, {true, 30, 400, 4 + 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const MarkerPlace p = offscreenMarkerPlace(k.px, k.py, k.sprite);
        EXPECT_EQ(p.shown, k.place.shown);
        // A hidden marker has no meaningful place or frame, so only the shown flag is compared for
        // it.
        if (!p.shown || !k.place.shown) continue;
        EXPECT_EQ(p.x, k.place.x);
        EXPECT_EQ(p.y, k.place.y);
        EXPECT_EQ(p.frame, k.place.frame);
    }
}

// The fade has no start time passed in: the first paint with a message open fixes it. Painting at
// 1000, 1100 and 1500 therefore gives ages of 0, 100 and 500 ms, and alphas of 0, 102 and 204.
TEST_F(PlayScreenTest, PauseFadeCoversTheViewFromTheMessagesOpening) {
    startLevel(chunkFromRows({"#####", "#P..#", "### #"}));
    Ref<test::RecordingGraphics> g = test::recorder();
    beginPaint(Ref<Graphics>(g));
    playState = 1;
    play.playMessage = 12;
    gameClock->elapsed = 1000;
    paintPauseFade();  // opens at 1000
    gameClock->elapsed = 1100;
    paintPauseFade();
    gameClock->elapsed = 1500;
    paintPauseFade();
    endPaint();
    std::vector<std::uint32_t> alphas;
    // The recorder keeps the colour of an "rgb" call in its anchor field, with alpha in the top
    // byte and red, green and blue below.
    for (const auto& c : g->calls)
        if (c.what == "rgb") alphas.push_back(static_cast<std::uint32_t>(c.anchor) >> 24);
    // One shared row per frame, drawn for every line: take the first of each frame.
    ASSERT_FALSE(alphas.empty());
    // Neighbouring equal alphas are merged, which leaves one value per frame because the three
    // frames differ.
    std::vector<std::uint32_t> firsts;
    for (std::uint32_t a : alphas)
        if (firsts.empty() || firsts.back() != a) firsts.push_back(a);
    EXPECT_EQ(firsts, (std::vector<std::uint32_t>{0, 102, 204}));

    // Under the pause pages the fade runs from the pause.
    g = test::recorder();
    beginPaint(Ref<Graphics>(g));
    playState = 2;
    // The clock still stands at 1500, so the pause is 50 ms old and the alpha is 50 * 204 / 200 =
    // 51. Had the message's start been used, it would be the full 204.
    hud.pauseTime = 1450;
    paintPauseFade();
    endPaint();
    ASSERT_FALSE(g->calls.empty());
    EXPECT_EQ(static_cast<std::uint32_t>(g->calls.back().anchor) >> 24, 51u);
    for (const auto& c : g->calls) {
        if (c.what == "rgb") {
            EXPECT_EQ(static_cast<std::uint32_t>(c.anchor) & 0xFFFFFF, 0x193E4Eu);
        }
    }
}

// Runs a real level for 40 ticks with a fixed seed and a held key, then compares the painted
// picture with the object table. Expected places come from the objects themselves, so the test
// does not depend on where the run ends.
TEST_F(PlayScreenTest, ChosenReplayFramesDrawTheActorsWhereTheyStand) {
    loadSheetSprites();
    Replay r;
    r.source = "levels0.lvl";
    r.seed = 7;
    r.ticks = 40;
    r.keys = [](std::int32_t) { return std::vector<std::int32_t>{6}; };  // walk down
    runReplay(r);
    // Set again after the replay, so that this paint reports to the fixture whatever links the run
    // used.
    playScreenLinks().paintTextBlock = [this](Ref<Graphics>, std::int32_t id, std::int32_t, std::int32_t) {
        texts.push_back(id);
    };
    playState = 1;
    const std::vector<SpriteCall> calls = paintFrame();

    const std::int32_t ps = level.playerSlot;
    ASSERT_GE(ps, 0);
    auto [px, py] = pixelOf(ps);
    const bool walking = player.playerSpeed != 0;
    // The player must be drawn exactly once, five pixels below its own position. The frame is
    // taken modulo 256 because a sheet here has only 256 cells.
    EXPECT_EQ(only(calls, 82), (std::vector<SpriteCall>{{82, playerFrame(false, false, walking) % 256, px, py + 5}}));
    bool shadowUnderPlayer = false;
    // Sprite 97 is drawn for others too, so one match a pixel above the player's position is
    // enough.
    for (const SpriteCall& c : only(calls, 97)) shadowUnderPlayer |= c.x == px && c.y == py - 1;
    EXPECT_TRUE(shadowUnderPlayer);

    // Each guard on the screen is drawn at its pixel in the world's guard picture; one off it
    // gets a marker on the band instead.
    for (std::int32_t i = 0; i < objectTable.guardListCount; ++i) {
        const std::int32_t slot = (*guardSlots.get())[i];
        auto [gx, gy] = pixelOf(slot);
        // pixelOf() has already taken off the view origin, but the marker function expects map
        // pixels, so it is added back.
        const MarkerPlace marker = offscreenMarkerPlace(gx + playView.viewOriginX, gy + playView.viewOriginY, 38);
        bool drawn = false;
        for (const SpriteCall& c : only(calls, 84 + level.run.world)) drawn |= c.x == gx && c.y == gy;
        bool marked = false;
        for (const SpriteCall& c : calls) marked |= c.sprite == 38 && c.x == marker.x && c.y == marker.y;
        EXPECT_TRUE(drawn || marked) << "guard " << slot;
    }
    // No tool chosen: the tool object draws nothing.
    EXPECT_TRUE(only(calls, 94).empty());
    EXPECT_TRUE(only(calls, 95).empty());
}

TEST_F(PlayScreenTest, AbsentSlotsAndToolsDrawNothing) {
    loadSheetSprites();
    startLevel(chunkFromRows({"#######", "#P....#", "#.....#", "##### #"}));
    Ref<test::RecordingGraphics> g = test::recorder();
    beginPaint(Ref<Graphics>(g));
    // Two kinds of absence: -1 is no slot at all, and the last slot is a valid index that this
    // small level leaves unused.
    for (std::int32_t slot : {-1, kObjectSlots - 1}) {
        paintPlayer(Ref<Graphics>(g), slot, 10, 10);
        paintGuard(Ref<Graphics>(g), slot, 10, 10);
        paintWatcher(Ref<Graphics>(g), slot, 10, 10);
        paintBonus(Ref<Graphics>(g), slot, 10, 10);
        paintTutorialGuide(Ref<Graphics>(g), slot, 10, 10);
        paintType10Actor(Ref<Graphics>(g), slot, 10, 10);
    }
    paintToolActor(Ref<Graphics>(g), level.toolSlot, 10, 10, -1);
    // Look mode and the hiding tool would normally draw extras with the help of the tool object;
    // without its slot the player must still be painted, but plainly.
    level.toolSlot = -1;
    play.selectedTool = kToolHide;
    play.lookMode = true;
    paintPlayer(Ref<Graphics>(g), level.playerSlot, 10, 10);  // no tool object: no flash, no ghost
    endPaint();
    const std::vector<SpriteCall> calls = spriteCalls(*g);
    for (const SpriteCall& c : calls) EXPECT_TRUE(c.sprite == 82 || c.sprite == 97) << c;
    // One player picture in total: it comes from the final call, so the calls for absent slots
    // added none.
    EXPECT_EQ(only(calls, 82).size(), 1u);
}

// The waiting symbol is timed from the start of the freeze, not from the guard's own state. The
// tool has been in use since frame 90, ten frames ago, while the guard's patrol began at 20;
// counting its 80 frames would give the last step, 2, instead of 1.
TEST_F(PlayScreenTest, FreezeShowsEveryGuardWaitingFromItsStart) {
    loadSheetSprites();
    startLevel(chunkFromRows({"#########", "#P.....G#", "#.......#", "####### #"}));
    ASSERT_GE(level.toolSlot, 0);
    std::int32_t guard = -1;
    // Takes the first guard and stops; the level has just one, but its slot depends on the order
    // of spawning.
    for (std::int32_t s = 0; s < kObjectSlots && guard < 0; ++s)
        if (objectType(s) == kTypeGuard) guard = s;
    ASSERT_GE(guard, 0);
    play.selectedTool = kToolFreeze;
    playFrame = 100;
    setObjectStateFields(level.toolSlot, kToolInUse, 90, 0);
    setObjectStateFields(guard, kGuardPatrol, 20, 0);
    Ref<test::RecordingGraphics> g = test::recorder();
    beginPaint(Ref<Graphics>(g));
    paintGuard(Ref<Graphics>(g), guard, 100, 200);
    endPaint();
    const std::vector<SpriteCall> calls = spriteCalls(*g);
    // Ten frames into the freeze: the first symbol at its second step (min((10 - 5) / 3, 2)), the
    // long wait not yet.
    EXPECT_EQ(only(calls, 33), (std::vector<SpriteCall>{{33, 1, 100, 116}}));
    EXPECT_TRUE(only(calls, 34).empty());
}

// The limit is exclusive: the title is asked for at 4999 ms and no longer at 5000. One recorded
// goal row means that it was painted once in that frame.
TEST_F(PlayScreenTest, ChallengeTitleOnlyInTheFirstFiveSeconds) {
    startLevel(chunkFromRows({"#####", "#P..#", "### #"}));
    playState = 1;
    ChallengeMode = 1;
    for (std::int32_t ms : {0, 4999, 5000, 9000}) {
        playStopwatch->elapsed = ms;
        goalRows.clear();
        paintFrame();
        EXPECT_EQ(goalRows.size(), ms < 5000 ? 1u : 0u) << ms;
    }
    ChallengeMode = 0;
}

}  // namespace
}  // namespace gild

namespace gild {
namespace {

// Three conditions must hold together: the game is running, a popup is chosen and its text has not
// ended. Frame 0 already counts as running; only -1 means over.
TEST_F(PlayScreenTest, PopupShowsWhilePlayingAndItsTextRuns) {
    startLevel(chunkFromRows({"#####", "#P..#", "### #"}));
    struct Case {
        const char* name;
        std::int32_t state, popup, dropFrame;
        bool shown;
    };
    const Case cases[] = {
        {"playing, text running", 1, 164, 3, true},
        {"playing, text just started", 1, 164, 0, true},
        {"playing, text over", 1, 164, -1, false},
        {"no popup", 1, -1, 3, false},
        {"paused", 2, 164, 3, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        playState = k.state;
        shownPopup = k.popup;
        play.dropTextFrame = k.dropFrame;
        // The record grows over the whole test, so it is emptied to leave only this row's text.
        texts.clear();
        paintFrame();
        EXPECT_EQ(texts, k.shown ? std::vector<std::int32_t>{164} : std::vector<std::int32_t>{});
    }
}

}  // namespace
}  // namespace gild

namespace gild {
namespace {

// Collects whole strings in the order drawn, for text painted with a system font; sprites and
// fills are ignored.
std::vector<std::u16string> textsDrawn(const test::RecordingGraphics& g) {
    std::vector<std::u16string> out;
    for (const auto& c : g.calls)
        if (c.what == "text") out.push_back(c.text);
    return out;
}

// At zero the display follows a 16-frame cycle of playFrame: frames 0 to 7 are hidden, 8 to 15
// shown, and 16 is hidden again. With time left the frame does not matter.
TEST_F(PlayScreenTest, CountdownBlinksAtZero) {
    startLevel(chunkFromRows({"#####", "#P..#", "### #"}));
    defineSystemFont(0, 0xFFFFFF);
    playState = 1;
    struct Case {
        std::int32_t clock, frame;
        const char16_t* shown;  // null: nothing drawn
    };
    const Case cases[] = {
        {1999, 0, u"01:59.94"}, {1999, 8, u"01:59.94"},  // time left: always shown
        {0, 0, nullptr},        {0, 7, nullptr},          // no time left: eight frames hidden
        {0, 8, u"00:00.00"},    {0, 15, u"00:00.00"},     // and eight shown
        {0, 16, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.clock << " at frame " << k.frame);
        levelClock = k.clock;
        playFrame = k.frame;
        Ref<test::RecordingGraphics> g = test::recorder();
        beginPaint(Ref<Graphics>(g));
        paintCountdown();
        endPaint();
        const auto drawn = textsDrawn(*g);
        if (k.shown == nullptr) {
            EXPECT_TRUE(drawn.empty());
        } else {
            EXPECT_EQ(drawn, std::vector<std::u16string>{k.shown});
        }
    }
}

}  // namespace
}  // namespace gild

namespace gild {
namespace {

TEST_F(PlayScreenTest, AlertIconsCountTheHuntAndTheSearchBlinks) {
    loadSheetSprites();
    startLevel(chunkFromRows({"##########", "#P.G.G.G.#", "#........#", "######## #"}));
    std::vector<std::int32_t> guards;
    for (std::int32_t s = 0; s < kObjectSlots; ++s)
        if (objectType(s) == kTypeGuard) guards.push_back(s);
    ASSERT_EQ(guards.size(), 3u);
    // The icons are counted from this list, so it is filled by hand in a known order, which lets
    // states[i] belong to guard i.
    objectTable.guardListCount = 3;
    for (std::int32_t i = 0; i < 3; ++i) (*guardSlots.get())[i] = guards[static_cast<std::size_t>(i)];
    struct Case {
        const char* name;
        std::int32_t states[3];
        std::int32_t ms, rowWidth;
        std::vector<std::int32_t> xs;  // icons drawn
    };
    const std::int32_t mid = playView.width / 2, y = viewLayout.hudControlsTop;
    // Icons are centred on mid, 35 pixels apart, or 19 when the row is only 60 wide. A searching
    // guard's icon comes last and blinks: at 0 ms it is missing, yet the other two stay at mid -
    // 35 and mid, so its place is kept. Chasing and alerted guards show steadily, and patrolling
    // ones take no icon.
    const Case cases[] = {
        {"nobody hunting", {kGuardPatrol, kGuardPatrol, kGuardPatrol}, 16, 480, {}},
        {"one chasing", {kGuardChase, kGuardPatrol, kGuardPatrol}, 0, 480, {mid}},
        {"two hunting, one searching, search shown", {kGuardChase, kGuardAlerted, kGuardSearch}, 16, 480,
         {mid - 35, mid, mid + 35}},
        {"two hunting, one searching, search hidden", {kGuardChase, kGuardAlerted, kGuardSearch}, 0, 480,
         {mid - 35, mid}},
        {"a narrow row packs them closer", {kGuardChase, kGuardAlerted, kGuardSearch}, 16, 60,
         {mid - 19, mid, mid + 19}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (std::int32_t i = 0; i < 3; ++i) objState(guards[static_cast<std::size_t>(i)]) = k.states[i];
        playStopwatch->elapsed = k.ms;
        // The row width is global, so it is put back straight after painting, before the checks.
        const std::int32_t savedWidth = playViewControlsWidth;
        playViewControlsWidth = k.rowWidth;
        Ref<test::RecordingGraphics> g = test::recorder();
        beginPaint(Ref<Graphics>(g));
        paintGuardIcons();
        endPaint();
        playViewControlsWidth = savedWidth;
        std::vector<std::int32_t> xs;
        for (const SpriteCall& c : only(spriteCalls(*g), 42)) {
            EXPECT_EQ(c.y, y);
            xs.push_back(c.x);
        }
        EXPECT_EQ(xs, k.xs);
    }
}

}  // namespace
}  // namespace gild

namespace gild {
namespace {

// Sets up by hand a lock game with two pins and none set, and paints the button alone. Painting
// must not act on the game: pinsSet stays 0 because no press took place.
TEST_F(PlayScreenTest, TheLockGamesButtonIsDrawnOnTheLockScreen) {
    loadSheetSprites();
    defineSystemFont(7, 0xFFFFFF);
    startLevel(chunkFromRows({"#####", "#P..#", "### #"}));
    // The lock game's button while pins remain, on the lock screen, with no message open.
    const std::int32_t savedScreen = currentScreen;
    currentScreen = 26;
    lockGameState = 1;
    lockGame.lockPins = 2;
    lockGame.pinsSet = 0;
    Ref<test::RecordingGraphics> g = test::recorder();
    beginPaint(Ref<Graphics>(g));
    paintLockButton(Ref<Graphics>(g));
    endPaint();
    // Screen and lock state are globals that later tests would inherit, so they are restored
    // before the checks.
    currentScreen = savedScreen;
    lockGameState = -1;
    bool button = false;
    for (const SpriteCall& c : spriteCalls(*g)) button |= c.sprite == 9;
    EXPECT_TRUE(button) << "the button is drawn, and nothing stops the game";
    EXPECT_EQ(lockGame.pinsSet, 0) << "not pressed: no pin tried";
}

}  // namespace
}  // namespace gild
