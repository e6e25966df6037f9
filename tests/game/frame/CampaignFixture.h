/*
 * Builds the surroundings the campaign tests run in and takes them down again. SetUp initialises
 * the statics, gives the plain numbers known values, turns a text database into pack files and
 * loads it, then installs hooks that append a line to one shared call list. The conditions are
 * answered from live campaign state, so a test steers them by changing that state. A derived
 * fixture has to run this SetUp before it touches any campaign value, because the statics are
 * initialised there.
 */
#pragma once
// The campaign's tests: fresh statics, a small game database (goals, level and world tables), an
// application folder for the record stores, and the layers above the frame stood in for by
// recorders. Screen conditions 8, 37 and 38 answer as the screen engine does.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TestResources.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/CampaignRecord.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/LevelTally.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SavedRecords.h"
#include "tests/host/FileStreamFolder.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::test {

// Goal row t: amount 10 + t, kind 0, but for the rows the tests name; level i: (20 + i objects,
// bonus 100 × i); world w: (kind w, value 1000 × (w + 1)).
inline std::string campaignDatabase() {
    std::string db;
    // Ten filler tables come first, so goals, levels and worlds stand at positions 10, 11 and 12
    // of the source. Adding or moving a block shifts those positions.
    for (int t = 0; t < 10; ++t) db += "table t" + std::to_string(t) + " base\ncolumns 1\nrow 0\n";
    db += "table goals base\ncolumns 2 1\n";
    for (int t = 0; t < 36; ++t) {
        int amount = 10 + t, kind = 0;
        // The overrides replace both numbers of a row: row 5 is written as "row 15 0", but row 35
        // as "row 7 5" instead of "row 45 0".
        if (t == 0) amount = 40, kind = 2;
        if (t == 1) amount = 2, kind = 11;
        if (t == 35) amount = 7, kind = 5;
        db += "row " + std::to_string(amount) + " " + std::to_string(kind) + "\n";
    }
    db += "table levels base\ncolumns 2 2\n";
    for (int i = 0; i < 13; ++i) db += "row " + std::to_string(20 + i) + " " + std::to_string(100 * i) + "\n";
    db += "table worlds base\ncolumns 1 4\n";
    for (int w = 0; w < 5; ++w) db += "row " + std::to_string(w) + " " + std::to_string(1000 * (w + 1)) + "\n";
    return db;
}

class CampaignTest : public testing::AppFolderTest {
protected:
    void SetUp() override {
        AppFolderTest::SetUp();
        initGameStatics();
        initGameClockClass();
        resetNumbers();

        // The pack has to hold both files, the schema and the base rows, before loadDatabase runs.
        pack.emplace();
        std::vector<tools::DatabaseTable> tables;
        tools::DatabaseFiles files;
        std::string error;
        // A failed assertion leaves SetUp at once and googletest skips the test body, but TearDown
        // still runs on the half-built fixture.
        ASSERT_TRUE(tools::parseDatabaseSource(campaignDatabase(), tables, error)) << error;
        ASSERT_TRUE(tools::writeDatabase(tables, files, error)) << error;
        pack->files["/dbmeta"] = files.schema;
        pack->files["/db"] = files.base;
        loadDatabase();

        // Clear the hooks before the recorders go in, not after. The lambdas keep this fixture's
        // address, so they may be called only until TearDown resets the hooks.
        resetGameHooks();
        gameHooks().gameplay.showMessage = [this](std::int32_t text) { log("message " + std::to_string(text)); };
        SoundHooks& sound = gameHooks().sound;
        sound.setSoundClassLevel = [this](std::int32_t level, std::int32_t c) {
            log("level " + std::to_string(level) + " class " + std::to_string(c));
        };
        sound.setSoundClassEnabled = [this](bool on, std::int32_t c) { log(std::string(on ? "on" : "off") + " class " + std::to_string(c)); };
        sound.queueEffect = [this](std::int32_t id) { log("effect " + std::to_string(id)); };
        sound.playLevelEndMusic = [this] { log("end music"); };
        gameHooks().engine.refreshScreenElements = [this](std::int32_t) {
            log("refresh");
            return 0;
        };
        // Condition numbers start at 1. Each lambda copies n, since the loop variable is gone by
        // the time a condition is asked.
        for (std::int32_t n = 1; n <= kConditionCount; ++n) registerCondition(n, [this, n] { return condition(n); });
    }

    // Undoes SetUp from the end backwards: the hooks go first because they point into this object,
    // and the base fixture goes last.
    void TearDown() override {
        resetGameHooks();
        pack.reset();
        releaseGameClockClass();
        releaseGameStatics();
        AppFolderTest::TearDown();
    }

    // The plain numbers live for the whole process: every test starts them from the same values.
    static void resetNumbers() {
        languageIndex = -1;
        numberCodeUsed = false;
        campaignStage = 0;
        settingsChanged = false;
        loadFlagged = false;
        selectedWorld = selectedLevel = selectedGoal = 0;
        ChallengeMode = 0;
        lastBestValue = -1;
        allowedToolMask = newToolMask = announcedToolMask = toolUnlockFlags = 0;
        extraToolFlag = false;
        campaignTotal = 0;
        bestRank = kNoRank;
        worldBonusBits = hintCounter = shownMessageMask = 0;
        sessionWorld = sessionLevel = 0;
        caughtFlag = bonusTakenFlag = levelDoneFlag = 0;
        levelClock = carriedCount = 0;
        shownPopup = lockGameState = 0;
        challengeKind = challengeTarget = challengeAmount = holdCounter = 0;
        challengeCaughtFlag = escapedFlag = 0;
        playFrame = 0;
        levelEndFrame = -1;
        popupHead = popupCount = 0;
        tallyStepType = 0;
        tallyClass = -1;
        tallyShownValue = tallyTotal = 0;
    }

    // The ending counts as reached once the bonus object of world 4, level 0 is collected, but not
    // while endingPages is set, so the two ending conditions are never true together.
    bool condition(std::int32_t n) const {
        switch (n) {
            case kRegularModeCondition:
                return ChallengeMode == 0;
            case kEndingReachedCondition:
                return isObjectCollected(4, 0, kBonusObject) && !endingPages;
            case kEndingPagesCondition:
                return endingPages;
            default:
                // Any other condition fails the test, so a new dependency on the screen engine
                // shows up here.
                ADD_FAILURE() << "condition " << n << " asked";
                return false;
        }
    }

    void log(const std::string& call) { calls.push_back(call); }

    // The record a write produces, as bytes.
    static Bytes written(std::int32_t (*writer)(Ref<ByteArray>, std::int32_t), std::int32_t length) {
        // The writer starts at offset 0 and returns the offset after the record, which must then
        // equal the length.
        Ref<ByteArray> buffer(new ByteArray(length));
        EXPECT_EQ(writer(buffer, 0), length);
        return Bytes(buffer->data, buffer->data + length);
    }

    // A range that runs past the end gives an empty result, so a comparison fails instead of
    // reading outside: offset 8 with n 4 in ten bytes returns nothing.
    static Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t n) {
        if (offset + n > bytes.size()) return {};
        return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + n));
    }

    std::optional<FakePack> pack;
    std::vector<std::string> calls;
    bool endingPages = false;
};

}  // namespace gild::test
