/*
 * Builds a complete environment for screen tests and takes it down again. SetUp resets the
 * statics, loads fonts, database and texts, creates a temporary folder with the application's
 * properties, and then installs hooks and links. Those callbacks work in two ways: some append a
 * line to calls, which a test collects with take(), and others read or write fixture fields such
 * as message or language, so assigning a field changes what the screens see. Many of them capture
 * this, so TearDown removes them while the fixture still exists.
 */
#pragma once
// The screen flow's tests: fresh statics, the campaign tests' game database with rank thresholds, texts "t<id>" with placeholders where the screens fill them, the
// monospaced fonts of the drawing tests, the real application object over a properties file, and
// recorders standing in for sound and gameplay.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "tests/game/frame/CampaignFixture.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/LevelSession.h"
#include "game/frame/LevelTally.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SavedRecords.h"
#include "game/frame/ScreenLayout.h"
#include "game/screens/ListModels.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/ScreenConditions.h"
#include "game/screens/ScreenLinks.h"
#include "game/screens/ScreenTexts.h"
#include "game/ui/TextPanel.h"
#include "host/AppDirectory.h"
#include "platform/Paths.h"
#include "host/ResourceLocator.h"
#include "tests/game/ui/DrawingFixture.h"
#include "tools/PackWriter.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::test {

// The campaign tests' database (goals, levels, worlds) with the rank thresholds 5000, 2000, 1000
// and 500 after it.
inline std::string screenFlowDatabase() {
    return campaignDatabase() + "table ranks base\ncolumns 4\nrow 5000\nrow 2000\nrow 1000\nrow 500\n";
}

// A null reference becomes the word null instead of being dereferenced, so a comparison fails with
// a readable message. A string that really contains "null" looks the same.
inline std::string utf8(const StringRef& s) { return s ? ce::toUtf8(s->view()) : std::string("null"); }

class ScreenFlowTest : public DrawingFixture {
protected:
    // The base fixture comes first because the later steps build on it. The folder, the
    // application directory and the code name are in place before makeApp creates the application
    // object.
    void SetUp() override {
        DrawingFixture::SetUp();
        resetNumbers();
        loadMonoFonts();
        writeDatabase();
        fillTexts();
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process reuse the name in turn, since TearDown deletes the folder.
        folder = std::filesystem::temp_directory_path() / ("gild-screens-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        setAppDirectory(String::fromLiteral(ce::fromUtf8(folder.string()).c_str()));
        // Same stem as gild.cfg, the file makeApp writes; change both together.
        setAppCodeName(String::fromLiteral(u"gild"));
        installResourceLocator();
        makeApp({{"MIDlet-Name", "Gildmoor Run"}, {"MIDlet-Version", "1.2"}});
        installHooks();
        computeLayout(480, 800);
    }

    // Undoes SetUp roughly backwards: callbacks first, then the application object, then its
    // folder, and the base fixture last.
    void TearDown() override {
        screenLinks().clearAll();
        resetGameHooks();
        // The static reference outlives the test, so it is emptied here instead of keeping the
        // object until the next makeApp.
        appInstance.ref().clear();
        setAppDirectory(nullptr);
        // With an error code, remove_all reports a failed deletion here instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        DrawingFixture::TearDown();
    }

    // A new application object reading these properties.
    void makeApp(const std::vector<std::pair<std::string, std::string>>& properties) {
        // The file is written before the object is constructed. A failed ASSERT returns from
        // makeApp alone: appInstance then keeps its previous value and the caller continues.
        ASSERT_TRUE(tools::writeFile(folder / "gild.cfg", tools::writeProperties(properties)));
        appInstance = Ref<GameMidlet>(new GameMidlet());
    }

    // The plain numbers live for the whole process: every test starts them from the same values.
    static void resetNumbers() {
        // Tests that change a static not listed here, such as sequenceFirstText, have to restore
        // it themselves.
        playState = kPlayStopped;
        revealDone = 0;
        worldPageSlide = 0;
        firstVisibleItem = visibleItemCount = usedListHeight = 0;
        keepSelectionVisible = 0;
        lastListScreen = -1;
        currentScreen = 0;
        listElementCount = 0;
        pageIndex = topicIndex = languageListSelection = 0;
        // Zero selects the first world, level and goal. Tests rely on it when they set a progress
        // bit at (0, 0, 0) without choosing a level.
        selectedWorld = selectedLevel = selectedGoal = 0;
        ChallengeMode = 0;
        campaignStage = 0;
        settingsChanged = false;
        allowedToolMask = newToolMask = announcedToolMask = toolUnlockFlags = 0;
        extraToolFlag = false;
        campaignTotal = 0;
        bestRank = kNoRank;
        worldBonusBits = hintCounter = 0;
        sessionWorld = sessionLevel = 0;
        caughtFlag = bonusTakenFlag = levelDoneFlag = 0;
        challengeAmount = challengeTarget = 0;
        challengeCaughtFlag = escapedFlag = 0;
        playFrame = 0;
        // Stands for a level that has not ended: condition 16 holds with -1 and fails with 3.
        levelEndFrame = -1;
        tallyStepType = 0;
        tallyClass = -1;
        tallyShownValue = tallyTotal = 0;
        pendingEvent = -1;
        pointerState = 0;
        actionsPressed = 0;
        actionsHeld = 0;
        panelMore = false;
    }

    // Turns the source text into tables, the tables into two binary files, and puts those into the
    // pack before loadDatabase runs. If parsing or writing fails, the function returns early with
    // the error text and nothing is loaded.
    void writeDatabase() {
        std::vector<tools::DatabaseTable> tables;
        tools::DatabaseFiles files;
        std::string error;
        ASSERT_TRUE(tools::parseDatabaseSource(screenFlowDatabase(), tables, error)) << error;
        ASSERT_TRUE(tools::writeDatabase(tables, files, error)) << error;
        pack.files["/dbmeta"] = files.schema;
        pack.files["/db"] = files.base;
        loadDatabase();
        createProgressBits();
        createBestValues();
        resetCampaign();
    }

    // Replaces one entry of the text table without a range check; id must be from 0 to kTextCount
    // - 1.
    static void setText(std::int32_t id, const std::u16string& s) { texts->data[id] = fromUnits(s); }

    // Every text is "t<id>"; the ones with placeholders say where each goes.
    static void fillTexts() {
        // Gives each text a recognisable value, so a test can see from "t45" that text 45 was
        // used. Copying char by char into UTF-16 works because the strings are plain ASCII.
        for (std::int32_t id = 0; id < kTextCount; ++id) {
            std::string t = "t" + std::to_string(id);
            setText(id, std::u16string(t.begin(), t.end()));
        }
        // These have to follow the loop, which would overwrite them.
        setText(3, u"version {0} of {1}");
        setText(82, u"first {0}. ");
        setText(83, u"hint {0}");
        setText(166, u"hint: {0}");
        setText(167, u"goal{0}");
        setText(295, u"awards {0}");
        setText(297, u"{0}: {1}");
        setText(298, u"on");
        setText(299, u"off");
    }

    // Callbacks that capture this read the fields when called, so a test can change languages or
    // message after SetUp and the next call sees it.
    void installHooks() {
        gameHooks().sound.queueEffect = [this](std::int32_t id) { log("effect " + std::to_string(id)); };
        // Registers the numbers this part answers and skips the others. The lambda copies n,
        // because the loop variable is gone by the time the condition is evaluated.
        for (std::int32_t n = 1; n <= kConditionCount; ++n)
            if (answersScreenCondition(n)) registerCondition(n, [n] { return testScreenCondition(n); });
        GameHooks& h = gameHooks();
        h.language.count = [this] { return languages; };
        h.language.currentIndex = [this] { return language; };
        h.language.currentCode = [this] { return fromUnits(languageCode); };
        // Builds the name from one digit, so index 3 gives "lang3"; it suits indices 0 to 9.
        h.presentation.languageName = [](std::int32_t i) { return fromUnits(u"lang" + std::u16string(1, u'0' + i)); };
        // Shows the element stored at position i, not the position: with elements {30, 28},
        // position 1 reads "element 28".
        h.engine.listElementText = [](std::int32_t i) {
            std::string t = "element " + std::to_string((*listElements.get())[i]);
            return fromUnits(std::u16string(t.begin(), t.end()));
        };
        // Stores the selection under currentScreen, in the same array showList fills, so a test
        // can read it back from there.
        h.engine.setScreenSelection = [](std::int32_t i) {
            (*listSelections.get())[currentScreen] = i;
            return i;
        };
        // Records the call and hands v back without refreshing anything.
        h.engine.refreshScreenElements = [this](std::int32_t v) {
            log("select refresh");
            return v;
        };
        // The list queries go to the real list functions, apart from query 14, which answers with
        // the levels field. Functions without a parameter are wrapped in a lambda that ignores the
        // index.
        h.listQueries[1].number = settingsItemValue;
        h.listQueries[2].number = [](std::int32_t) { return infoPageCount(); };
        h.listQueries[3].text = infoPageText;
        h.listQueries[14].number = [this](std::int32_t) { return levels; };
        h.listQueries[15].text = completionText;
        h.listQueries[16].number = levelState;
        h.listQueries[11].number = [](std::int32_t) { return categoryCount(); };
        h.listQueries[12].text = categoryGoalText;
        h.listQueries[13].number = categoryState;

        ScreenLinks& s = screenLinks();
        s.stopMusic.install([this] { log("stop music"); });
        s.playMenuMusic.install([this](bool v) { log(std::string("menu music ") + (v ? "1" : "0")); });
        s.playWorldMusic.install([this] { log("world music"); });
        s.playLevelMusic.install([this] { log("level music"); });
        s.queueMusic.install([this](std::int32_t t) { log("music " + std::to_string(t)); });
        s.toggleMusic.install([this] { log("toggle music"); });
        s.toggleEffects.install([this] { log("toggle effects"); });
        s.applySoundSettings.install([this] { log("apply sound"); });
        s.setMusicRunning.install([this](bool on) { log(std::string("music running ") + (on ? "1" : "0")); });
        s.setLevelMusicChoice.install([this](std::int32_t c) { log("music choice " + std::to_string(c)); });
        s.resetLevelState.install([this] { log("reset level"); });
        s.playTick.install([this] { log("tick"); });
        // Logs the step and returns 0; the tool field stays as it was, so a test of tool changes
        // has to look at the log.
        s.cycleTool.install([this](std::int32_t step) {
            log("tool " + std::to_string(step));
            return 0;
        });
        // Message and tool are kept in fields instead of being logged: what a screen sets through
        // the link is what the next query returns. guideCaught and hint have no setter link and
        // change when a test assigns them.
        s.playMessage.install([this] { return message; });
        s.setPlayMessage.install([this](std::int32_t m) { message = m; });
        s.guideCaught.install([this] { return guideCaught; });
        s.hintText.install([this] { return hint; });
        s.selectedTool.install([this] { return tool; });
        s.setSelectedTool.install([this](std::int32_t t) { tool = t; });
        s.setPlayerFacing.install([this](std::int32_t d) { log("facing " + std::to_string(d)); });
        s.setPlayerPose.install([this](std::int32_t d) { log("pose " + std::to_string(d)); });
        s.setHudShown.install([this](bool on) { log(std::string("hud ") + (on ? "1" : "0")); });
        s.setHudSlide.install([this](std::int32_t p) { log("hud slide " + std::to_string(p)); });
        s.setPauseTime.install([this](std::int32_t ms) { log("pause time " + std::to_string(ms)); });
    }

public:
    // A list screen showing these elements, the selection on entry i.
    void showList(std::int32_t screen, const std::vector<std::int32_t>& elements, std::int32_t selected) {
        // Public, like the fields below, because the table rows call it through a fixture
        // reference, where protected access would be refused. selected is stored unchecked, which
        // lets tests place it at -1 or past the end.
        currentScreen = screen;
        listElementCount = static_cast<std::int32_t>(elements.size());
        // Slots beyond the given elements keep their old contents, so listElementCount alone marks
        // where the list ends.
        for (std::size_t k = 0; k < elements.size(); ++k) (*listElements.get())[static_cast<std::int32_t>(k)] = elements[k];
        (*listSelections.get())[screen] = selected;
    }

    // Adds the action to those already held, so several calls build a combination. The 64-bit one
    // is needed for actions from 31 up. actionsPressed is not touched.
    void press(std::int32_t action) { actionsHeld |= std::int64_t{1} << action; }

    void log(const std::string& call) { calls.push_back(call); }
    // Returns the log and leaves it empty, so a second call shows just what happened since the
    // first.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::filesystem::path folder;
    // One list for all recorders, which lets a test check the order between, say, music and
    // effects.
    std::vector<std::string> calls;
    std::int32_t languages = 5;
    std::int32_t language = 0;
    std::u16string languageCode = u"en";
    std::int32_t levels = 3;
    // -1 means no message: condition 17 fails with it and holds with 5.
    std::int32_t message = -1;
    bool guideCaught = false;
    std::int32_t hint = -1;
    std::int32_t tool = -1;
};

}  // namespace gild::test
