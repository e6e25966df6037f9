// The pages a player meets, played by the whole game on the demo pack with the keys and the
// pointer a player uses.

#include <map>
#include <set>

#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/LevelSession.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/PlayState.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/ListModels.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/SavedRecords.h"
#include "game/frame/ScreenLayout.h"
#include "game/screens/ScreenTexts.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextHelpers.h"
#include "game/ui/TextTable.h"
#include "tests/game/DemoRig.h"
#include "tools/PackWriter.h"

namespace gild::test {
namespace {

constexpr ce::WPARAM kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kFire = 0x0D;

class PlayerPagesTest : public DemoGameTest {
protected:
    // Down the main menu to its nth entry and take it.
    void menuEntry(int n) {
        for (int i = 0; i < n; ++i) tap(kDown);
        soft(ce::VK_F1);
    }

    std::int32_t fixed(int slot) const { return (*fixedElementSlots.get())[slot]; }
};

// The story turns with the arrow keys and with its arrows, and shows each page at once; its back
// key is labelled. The about pages show their own text, not the story's above it.
TEST_F(PlayerPagesTest, StoryAndAboutPagesTurnAndShowTheirOwnText) {
    toMainMenu();
    menuEntry(6);  // story
    ASSERT_EQ(runTo(5, 100), (Strings{"5"})) << "the story opens at once, no second of empty sky first";
    frames(5);
    EXPECT_EQ(pageIndex, 0);
    EXPECT_EQ(utf8(rightSoftKeyLabel()), "Back") << "a page the pointer alone could not leave";
    const std::vector<std::uint32_t> first = backend.rgb;
    tap(kRight);
    EXPECT_EQ(pageIndex, 1);
    EXPECT_NE(backend.rgb, first) << "the turned page was not shown";
    LayoutPair arrow = pageRightArrow;
    touch(arrow.x() + arrow.width() / 2, arrow.y() + arrow.height() / 2);
    frames(2);
    EXPECT_EQ(pageIndex, 2) << "the arrow did not turn the page";
    backend.shoot("story");
    tap(kLeft);
    EXPECT_EQ(pageIndex, 1);
    soft(ce::VK_F2);
    EXPECT_EQ(runTo(31, 100), (Strings{"31"})) << "the story goes back at once, the menu keeping its town";

    frames(10);
    tap(kUp);  // about
    soft(ce::VK_F1);
    ASSERT_EQ(runTo(6, 200), (Strings{"6"})) << "the about pages open at once";
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(pageIndex, page);
        EXPECT_EQ(utf8(pageText()), "null") << "the story's text above the about text";
        if (page == 0) backend.shoot("about");
        EXPECT_NE(utf8(aboutScreenText()), "null");
        tap(kRight);
    }
}

// Left and right step the worlds (the chooser's arrows take the keys), play the chosen level
// from the list; the level's goal shows on the level's intro, with its clock dropping in.
TEST_F(PlayerPagesTest, TheWorldsStepWithTheKeysAndTheGoalShowsOnTheLevelIntro) {
    toMainMenu();
    campaignStage = 2;  // the training was played
    hintCounter = 1;
    chooseMode(false);
    pressOnTo(9, 10);
    ASSERT_EQ(currentScreen, 9);
    frames(30);
    const std::int32_t first = selectedWorld;
    tap(kRight);
    frames(30);
    EXPECT_NE(selectedWorld, first) << "right did not step the world";
    tap(kLeft);
    frames(30);
    EXPECT_EQ(selectedWorld, first) << "left did not step back";

    soft(ce::VK_F1);  // choose
    ASSERT_EQ(runTo(38, 100).back(), "38");
    frames(5);
    tap(kRight);  // plays the chosen level
    Strings passed = runTo(32, 200);
    EXPECT_EQ(passed.front(), "96") << "the goal page before the loading is the pause's, titled \"Paused\"";
    ASSERT_EQ(passed.back(), "32");
    // The clock under the goal drops in letter by letter: the page is drawn again every frame.
    const int x = backend.width / 2 - 70, y = backend.height / 2 - 29, w = 140, h = 24;
    frame();
    const std::size_t early = backend.ink(x, y, w, h);
    frames(25);
    ASSERT_EQ(currentScreen, 32);
    EXPECT_GT(backend.ink(x, y, w, h), early + 60) << "the clock stayed as its first frame drew it";
    backend.shoot("level-intro");
    // It stays long enough to read (six seconds), then its key goes on to play.
    frames(100);
    EXPECT_EQ(currentScreen, 32) << "the goal page left before it could be read";
    EXPECT_EQ(utf8(leftSoftKeyLabel()), "Continue");
    soft(ce::VK_F1);
    EXPECT_EQ(runTo(26, 10).back(), "26");
}

// The pause's tools open the tool page, which names the tool in hand (or says how tools are
// taken before the first); its key goes back to play.
TEST_F(PlayerPagesTest, ThePausesToolsShowTheToolPageAndGoBackToPlay) {
    toMainMenu();
    toTraining();
    for (std::int32_t tool : {-1, 0}) {
        SCOPED_TRACE(tool);
        play.selectedTool = tool;
        soft(ce::VK_F2);
        ASSERT_EQ(runTo(1, 60).back(), "1");
        if (tool == -1) tap(kUp);  // from resume round to the last entry, the tools; the menu keeps it
        soft(ce::VK_F1);
        ASSERT_EQ(runTo(16, 60).back(), "16");
        frames(3);
        EXPECT_EQ(utf8(leftSoftKeyLabel()), "Choose");
        backend.shoot("tool-page" + std::to_string(tool));
        EXPECT_GT(backend.ink(toolInfoLeft, toolInfoTop, toolInfoWidth, 2 * toolInfoHalfHeight), 100u) << "the tool's text";
        soft(ce::VK_F1);
        for (int i = 0; i < 5 && currentScreen != 26; ++i) soft(ce::VK_F1);  // the guide's instruction again
        EXPECT_EQ(currentScreen, 26) << "the tool page leads back to play";
    }
}

// With two tools allowed the tool page steps between them with the left and right keys, as its
// arrows do with the pointer, and shows the tool the keys chose.
TEST_F(PlayerPagesTest, TheToolPageStepsTheToolsWithTheKeys) {
    toMainMenu();
    toTraining();
    allowedToolMask = 0b101;
    play.selectedTool = 0;
    soft(ce::VK_F2);
    ASSERT_EQ(runTo(1, 60).back(), "1");
    tap(kUp);  // the last entry, the tools
    soft(ce::VK_F1);
    ASSERT_EQ(runTo(16, 60).back(), "16");
    frames(3);
    const LayoutPair name = LayoutPair::at(toolNameLeft, toolNameTop - fontHeight(0), toolNameWidth, 2 * toolNameHalfHeight + fontHeight(0));
    auto shownName = [&] {
        std::vector<std::uint32_t> pixels;
        for (int y = name.y(); y < name.y() + name.height(); ++y)
            for (int x = name.x(); x < name.x() + name.width(); ++x) pixels.push_back(backend.rgb[static_cast<std::size_t>(y) * backend.width + x]);
        return pixels;
    };
    std::map<std::int32_t, std::vector<std::uint32_t>> names = {{0, shownName()}};
    for (auto [key, tool] : {std::pair{kRight, 2}, std::pair{kRight, 0}, std::pair{kLeft, 2}, std::pair{kLeft, 0}}) {
        // A press and its release within one frame, as a quick tap on a keyboard comes.
        ce::SendMessageW(mainWindow, ce::WM_KEYDOWN, key, 0);
        ce::SendMessageW(mainWindow, ce::WM_KEYUP, key, 0);
        frames(2);
        EXPECT_EQ(play.selectedTool, tool) << (key == kLeft ? "left" : "right");
        EXPECT_EQ(currentScreen, 16);
        if (names.count(tool) == 0) names[tool] = shownName();
        EXPECT_EQ(shownName(), names[tool]) << "tool " << tool << " is not the one shown";
    }
    EXPECT_NE(names[0], names[2]) << "the page still shows the first tool";
}

// The sound prompt shows its loudspeaker above the question, not a small grey square.
TEST_F(PlayerPagesTest, TheSoundPromptShowsItsPicture) {
    Device::start();
    runTo(35);
    soft(ce::VK_F1);
    ASSERT_EQ(runTo(35).back(), "35");
    soft(ce::VK_F1);
    ASSERT_EQ(runTo(47).back(), "47");
    frames(2);
    LayoutPair icon = loadingSpinnerArea;
    EXPECT_GT(backend.ink(icon.x(), icon.y(), icon.width(), icon.height()), 300u);
    backend.shoot("sound-prompt");
}

// Texts a player reads after a level: the tip lead-in names the hint once, the rank page's heading
// is not a valuable's name, and the goal line keeps its blank before the goal.
TEST_F(PlayerPagesTest, TheTextsAfterALevelReadRight) {
    toMainMenu();
    hintCounter = 2;
    const std::string note = utf8(hintNoteText());
    const std::string hint = utf8(getText(209 + hintCounter % 6));
    ASSERT_FALSE(hint.empty());
    EXPECT_EQ(note.find(hint), note.rfind(hint)) << note;
    EXPECT_NE(note.find("|{h}"), std::string::npos) << "the lead-in runs into the next heading: " << note;
    for (std::int32_t name = 208; name <= 215; ++name) EXPECT_NE(utf8(getText(264)), utf8(getText(name)));

    StringBufferRef title = startTextFormat(getText(167));
    insertPlaceholder(title, 0, String::fromLiteral(u"3 silverware"));
    EXPECT_EQ(utf8(title->toString()), "Goal: 3 silverware");
    for (const char* language : {"de", "es", "fr", "it"}) {
        tools::Bytes source;
        ASSERT_TRUE(tools::readFile(std::string(GILD_CONTENT_DIR) + "/text/" + language + ".txt", source));
        const std::string text(source.begin(), source.end());
        const std::size_t line = text.find("\n167 ");
        ASSERT_NE(line, std::string::npos);
        const std::size_t slot = text.find("{0}", line);
        EXPECT_EQ(text[slot - 1], ' ') << language;
    }
}

// A challenge's world pages keep the world backdrop (building, skyline, ground), not a flat sky.
TEST_F(PlayerPagesTest, AChallengesWorldPagesKeepTheirBackdrop) {
    toMainMenu();
    campaignStage = 2;  // the training was played: the challenge is open
    chooseMode(true);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 20 && currentScreen != 96; ++i) {
        soft(ce::VK_F1);
        frames(25);
        if (currentScreen == 89 || currentScreen == 91 || currentScreen == 39) {
            seen.insert(currentScreen);
            backend.shoot("challenge-" + std::to_string(currentScreen));
            SCOPED_TRACE(currentScreen);
            // The band above the soft keys holds the ground, the clouds and the skyline.
            EXPECT_GT(backend.colours(0, backend.height - 200, backend.width, 120), 12u);
        }
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{89, 91, 39}));
}

// After the training, the campaign's introduction is followed by the world tip, over the worlds,
// and the note on the worlds' bonuses, over its skyline and figures.
TEST_F(PlayerPagesTest, TheNoteOnTheBonusesStandsOverItsBackdrop) {
    toMainMenu();
    campaignStage = 2;  // the training was played: one level
    hintCounter = 1;
    navigate(135);  // what follows a level's rank
    bool tipShown = false;
    for (int i = 0; i < 20 && currentScreen != 46; ++i) {
        frames(25);
        if (currentScreen == 49) {
            tipShown = true;
            backend.shoot("world-tip");
            EXPECT_GT(backend.colours(0, backend.height - 200, backend.width, 120), 12u) << "the world tip over an empty screen";
        }
        if (currentScreen != 46) soft(ce::VK_F1);
    }
    EXPECT_TRUE(tipShown);
    ASSERT_EQ(currentScreen, 46);
    frames(10);
    backend.shoot("bonus-note");
    // The sky with its sparkles alone gives a few colours; the skyline and the figures many more
    // (the figures, standing in front, leave less of the skyline than the world tip's picture).
    EXPECT_GT(backend.colours(0, backend.height - 200, backend.width, 120), 8u) << "a note over an empty sky";
    soft(ce::VK_F1);
    EXPECT_EQ(runTo(9, 100).back(), "9");
}

// Between levels the hint comes as the guide's note, not on a page titled "Paused"; the first note
// fits its box whole, so its key goes on to the level list.
TEST_F(PlayerPagesTest, TheHintBetweenLevelsIsTheGuidesNote) {
    toMainMenu();
    campaignStage = 2;
    hintCounter = 2;
    navigate(135);  // what follows a level's rank: the new tool first
    ASSERT_EQ(runTo(15, 60).back(), "15");
    soft(ce::VK_F1);
    ASSERT_EQ(runTo(44, 60).back(), "44");
    frames(5);
    EXPECT_EQ(utf8(leftSoftKeyLabel()), "Continue") << "the note runs past its box";
    backend.shoot("hint-note");
    soft(ce::VK_F1);
    EXPECT_EQ(runTo(38, 200).back(), "38");
}

}  // namespace
}  // namespace gild::test
