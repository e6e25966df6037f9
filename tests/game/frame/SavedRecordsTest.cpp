/*
 * Tests the game's small save files, one per suffix: la for the language, gd for the settings, gf
 * for the campaign. saveRecord turns shared game variables into a record in the file named gild,
 * suffix, .rs; loadRecord reads it back, or resets that record's own variables when the store is
 * missing or too short. The tests set the variables, save or plant a file, change the variables
 * and load, so that what they find afterwards must come from the load. Sound calls made by a
 * settings load are gathered in calls. The disk tests add interrupted and refused saves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CampaignFixture.h"
#include "runtime/String.h"

namespace gild {
namespace {

using test::Bytes;

class SavedRecordsTest : public test::CampaignTest {
protected:
    static StringRef suffix(const char16_t* s) { return String::fromLiteral(s); }
    // A store file holding the one record.
    static Bytes storeOf(const Bytes& record) {
        // Sized up front: inserting into the three-byte head warns falsely at -O3.
        Bytes file(3 + record.size());
        // A store starts with 0x01 and the record length, high byte first: a campaign record of
        // 1150 bytes, 0x047E, starts 01 04 7E.
        file[0] = 0x01;
        file[1] = static_cast<std::uint8_t>(record.size() >> 8);
        file[2] = static_cast<std::uint8_t>(record.size());
        std::copy(record.begin(), record.end(), file.begin() + 3);
        return file;
    }
    void fillBuffer(std::uint8_t value) {
        for (std::int32_t i = 0; i < ResourceBuffer->length; ++i) (*ResourceBuffer.get())[i] = static_cast<std::int8_t>(value);
    }
    // Campaign state that no settings record may touch.
    void markCampaign() {
        (*openBits.get())[0] = 0x1FF;
        (*bestValues.get())[4] = 321;
        campaignTotal = 777;
        allowedToolMask = 0x81;
    }
    static std::int32_t openBitsWord0() { return (*openBits.get())[0]; }
    // Expects the values that markCampaign sets, so the two have to change together.
    void expectCampaignMarked() {
        EXPECT_EQ((*openBits.get())[0], 0x1FF);
        EXPECT_EQ((*bestValues.get())[4], 321);
        EXPECT_EQ(campaignTotal, 777);
        EXPECT_EQ(allowedToolMask, 0x81);
    }
};

TEST_F(SavedRecordsTest, LanguageRecordIsOneSignedByte) {
    // The index is cut to its low byte and read back with a sign: 200 is stored as 0xC8 and
    // returns as 200 - 256 = -56, while -1 survives as 0xFF.
    const struct {
        std::int32_t index;
        std::uint8_t stored;
        std::int32_t readBack;
    } cases[] = {{4, 0x04, 4}, {0, 0x00, 0}, {-1, 0xFF, -1}, {200, 0xC8, -56}, {127, 0x7F, 127}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        languageIndex = c.index;
        saveRecord(suffix(u"la"));
        EXPECT_EQ(get("gildla.rs"), storeOf({c.stored}));
        // 55 is in none of the cases, so a load that did nothing would be noticed.
        languageIndex = 55;
        loadRecord(suffix(u"la"));
        EXPECT_EQ(languageIndex, c.readBack);
    }
}

TEST_F(SavedRecordsTest, SettingsRecordWritesFlagStageAndLowBytesOfTheLevels) {
    numberCodeUsed = true;
    campaignStage = 3;
    (*soundLevels.get())[1] = 200;  // music
    (*soundLevels.get())[0] = 0x105;  // effects: only the low byte is kept
    settingsChanged = true;
    saveRecord(suffix(u"gd"));
    // The music level, index 1, is stored before the effects level, index 0. 0x105 loses its high
    // part and becomes 0x05.
    EXPECT_EQ(get("gildgd.rs"), storeOf({0x01, 0x03, 0xC8, 0x05}));
    // A save also clears the mark that settings are waiting to be written.
    EXPECT_FALSE(settingsChanged);

    numberCodeUsed = false;
    campaignStage = -2;
    // Looks at the bytes of the writer alone, with no store around them; stage -2 becomes 0xFE.
    EXPECT_EQ(written(writeSettingsRecord, 4), (Bytes{0x00, 0xFE, 0xC8, 0x05}));
}

TEST_F(SavedRecordsTest, ReadingSettingsSetsLevelsAndSwitchesEachClass) {
    // A class is switched on only if at least one of the three switches was on before the load and
    // its own saved level is above 0. In the first case one switch is on and the levels are 5 and
    // 3, so both classes go on; level 0xC8 reads as -56 and goes off. Class 1 is handled before
    // class 0, and the level is set before the switch.
    const struct {
        const char* name;
        Bytes record;
        Bytes switches;  // before the record is applied
        bool codeUsed;
        std::int8_t stage;
        std::vector<std::string> calls;
    } cases[] = {
        {"any switch on turns both on", {0x07, 0x02, 0x05, 0x03}, {0, 1, 0}, true, 2,
         {"level 5 class 1", "on class 1", "level 3 class 0", "on class 0"}},
        {"the third class counts too", {0x00, 0x01, 0x04, 0x04}, {0, 0, 1}, false, 1,
         {"level 4 class 1", "on class 1", "level 4 class 0", "on class 0"}},
        {"every switch off keeps both off", {0x01, 0x00, 0x05, 0x03}, {0, 0, 0}, true, 0,
         {"level 5 class 1", "off class 1", "level 3 class 0", "off class 0"}},
        {"a class saved at 0 stays off", {0x00, 0x00, 0x00, 0x02}, {1, 1, 0}, false, 0,
         {"level 0 class 1", "off class 1", "level 2 class 0", "on class 0"}},
        {"levels and stage read sign-extended", {0x00, 0xFD, 0xC8, 0x00}, {1, 1, 0}, false, -3,
         {"level -56 class 1", "off class 1", "level 0 class 0", "off class 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The load itself reads these switches, so they must be in place before it.
        for (int i = 0; i < 3; ++i) (*soundSwitches.get())[i] = static_cast<std::int8_t>(c.switches[i]);
        put("gildgd.rs", storeOf(c.record));
        // Emptied per case, so that the list compared below holds the calls of one load.
        calls.clear();
        markCampaign();
        loadRecord(suffix(u"gd"));
        EXPECT_EQ(numberCodeUsed, c.codeUsed);
        EXPECT_EQ(campaignStage, c.stage);
        EXPECT_EQ(calls, c.calls);
        expectCampaignMarked();
    }
    // A flag byte of 7 writes back as 1.
    put("gildgd.rs", storeOf({0x07, 0x00, 0x01, 0x01}));
    loadRecord(suffix(u"gd"));
    EXPECT_EQ(written(writeSettingsRecord, 4)[0], 0x01);
}

TEST_F(SavedRecordsTest, MissingStoresResetOnlyTheirOwnRecord) {
    languageIndex = 3;
    numberCodeUsed = true;
    campaignStage = 3;
    (*soundLevels.get())[1] = 4;
    markCampaign();

    loadRecord(suffix(u"la"));
    EXPECT_EQ(languageIndex, -1);
    loadRecord(suffix(u"gd"));
    EXPECT_FALSE(numberCodeUsed);
    EXPECT_EQ(campaignStage, 0);
    // A missing settings store resets the code flag and the stage but keeps the sound levels, and
    // no sound call is made.
    EXPECT_EQ((*soundLevels.get())[1], 4);
    expectCampaignMarked();  // settings alone can never erase the campaign
    EXPECT_TRUE(calls.empty());

    loadRecord(suffix(u"gf"));
    // A fresh campaign has bits 0, 9, 18 and 27 set in the first word, one bit in each byte.
    EXPECT_EQ((*openBits.get())[0], 0x08040201);
    EXPECT_EQ((*bestValues.get())[4], kNoBestValue);
    EXPECT_EQ(campaignTotal, 0);
    EXPECT_EQ(allowedToolMask, 1);

    // Loading a missing store resets variables in memory only; no file is created for it.
    EXPECT_FALSE(exists("gildla.rs"));
    EXPECT_FALSE(exists("gildgd.rs"));
    EXPECT_FALSE(exists("gildgf.rs"));
}

TEST_F(SavedRecordsTest, RecordsShorterThanTheirLayoutCountAsMissing) {
    const struct {
        const char* name;
        const char16_t* suffix;
        const char* file;
        std::size_t length;  // of the stored record
        bool parsed;
    } cases[] = {
        {"la empty", u"la", "gildla.rs", 0, false},       {"la whole", u"la", "gildla.rs", 1, true},
        {"la long", u"la", "gildla.rs", 9, true},          {"gd short", u"gd", "gildgd.rs", 3, false},
        {"gd whole", u"gd", "gildgd.rs", 4, true},         {"gd long", u"gd", "gildgd.rs", 40, true},
        {"gf short", u"gf", "gildgf.rs", 1149, false},     {"gf whole", u"gf", "gildgf.rs", 1150, true},
        {"gf long", u"gf", "gildgf.rs", 1200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every stored byte is 0x11; the buffer's stale bytes are 0x7F.
        put(c.file, storeOf(Bytes(c.length, 0x11)));
        fillBuffer(0x7F);
        // These differ both from the stored 0x11 pattern and from the reset values -1, 0 and 0, so
        // a parse, a reset and no action at all can be told apart.
        languageIndex = 5;
        campaignStage = 3;
        hintCounter = 9;
        loadRecord(suffix(c.suffix));
        const std::u16string which(c.suffix);
        if (which == u"la") {
            EXPECT_EQ(languageIndex, c.parsed ? 0x11 : -1);
        } else if (which == u"gd") {
            EXPECT_EQ(campaignStage, c.parsed ? 0x11 : 0);
        } else {
            // The counter spans four bytes, hence four times 0x11.
            EXPECT_EQ(hintCounter, c.parsed ? 0x11111111 : 0);
        }
        calls.clear();
    }

    // A store without a record, and one whose record is cut off, are missing as well.
    put("gildla.rs", Bytes{0x00});
    languageIndex = 5;
    loadRecord(suffix(u"la"));
    EXPECT_EQ(languageIndex, -1);
    // The head promises 4 bytes and one follows. That one byte would be enough for a language
    // record, but a cut-off record is not used even in part.
    put("gildla.rs", Bytes{0x01, 0x00, 0x04, 0x22});
    languageIndex = 5;
    loadRecord(suffix(u"la"));
    EXPECT_EQ(languageIndex, -1);
}

TEST_F(SavedRecordsTest, ASecondSaveReplacesTheOneRecord) {
    languageIndex = 1;
    saveRecord(suffix(u"la"));
    languageIndex = 2;
    saveRecord(suffix(u"la"));
    // The file still has a single head and one byte: the second save overwrites and does not
    // append.
    EXPECT_EQ(get("gildla.rs"), storeOf({0x02}));
}

TEST_F(SavedRecordsTest, OtherSuffixesTouchNothing) {
    Ref<ByteArray> buffer(new ByteArray(8));
    languageIndex = 3;
    campaignStage = 2;
    // An unknown or null suffix writes nothing and reports 0 bytes, whatever the offset.
    EXPECT_EQ(writeRecord(suffix(u"xx"), buffer, 2), 0);
    EXPECT_EQ(readRecord(suffix(u"xx"), test::bytes({1, 2, 3, 4, 5, 6, 7, 8}), 0), 0);
    EXPECT_EQ(writeRecord(nullptr, buffer, 0), 0);
    // Suffixes are matched whole and by case, so neither LA nor the lone g below is taken for a
    // known record.
    resetRecord(suffix(u"LA"));
    EXPECT_EQ(recordLength(suffix(u"g")), 0);
    EXPECT_EQ(test::contents(buffer), Bytes(8, 0));
    EXPECT_EQ(languageIndex, 3);
    EXPECT_EQ(campaignStage, 2);

    // Saved, such a suffix is an empty record; loaded, it changes nothing.
    saveRecord(suffix(u"xx"));
    EXPECT_EQ(get("gildxx.rs"), (Bytes{0x01, 0x00, 0x00}));
    loadRecord(suffix(u"xx"));
    EXPECT_EQ(languageIndex, 3);

    markRecordStored(suffix(u"gd"));
    EXPECT_TRUE(loadFlagged);
}

TEST_F(SavedRecordsTest, ByteHelpersStayInsideTheArray) {
    Ref<ByteArray> buffer(new ByteArray(2));
    // putByte returns the offset plus one whether or not it stored the byte. At offset 2 of a
    // two-byte array it writes nothing and still returns 3, so a chain of writes keeps its
    // positions.
    EXPECT_EQ(putByte(buffer, 0, 0x1FF), 1);
    // 0xFF comes back with its sign, as -1; an offset outside the array reads as 0.
    EXPECT_EQ(byteAt(buffer, 0), -1);
    EXPECT_EQ(putByte(buffer, 2, 5), 3);
    EXPECT_EQ(putByte(buffer, -1, 5), 0);
    EXPECT_EQ(byteAt(buffer, 2), 0);
    EXPECT_EQ(byteAt(buffer, -1), 0);
    EXPECT_EQ(test::contents(buffer), (Bytes{0xFF, 0x00}));
}

TEST_F(SavedRecordsTest, CampaignSavedAndLoadedBack) {
    resetProgressRecord();
    setProgressBit(2, 1, 1);
    submitBestValue(2, 1, 1, 480);
    setObjectCollected(1, 2, 17);
    campaignTotal = 123456;
    sessionWorld = -1;
    saveRecord(suffix(u"gf"));
    const Bytes file = get("gildgf.rs");
    ASSERT_EQ(file.size(), 3u + kProgressRecordLength);
    EXPECT_EQ(slice(file, 0, 3), (Bytes{0x01, 0x04, 0x7E}));

    // Wipes the values in memory, so that the checks below depend on what the store held.
    resetProgressRecord();
    loadRecord(suffix(u"gf"));
    EXPECT_TRUE(isProgressBitSet(2, 1, 1));
    EXPECT_EQ(bestValue(2, 1, 1), 480);
    EXPECT_TRUE(isObjectCollected(1, 2, 17));
    // Counts are indexed by the first argument times 3 plus the second: (1, 2) is 5, and (1, 0) in
    // the next test is 3.
    EXPECT_EQ((*levelCollectedCounts.get())[5], 1);
    EXPECT_EQ(campaignTotal, 123456);
    EXPECT_EQ(sessionWorld, -1);
}

// Everything chosen before a restart comes back from the three stores alone.
TEST_F(SavedRecordsTest, ASecondStartReadsBackWhatTheFirstSaved) {
    loadRecord(suffix(u"la"));
    loadRecord(suffix(u"gd"));
    loadRecord(suffix(u"gf"));
    languageIndex = 2;
    saveRecord(suffix(u"la"));
    campaignStage = 1;
    (*soundLevels.get())[1] = 0;  // music switched off
    (*soundLevels.get())[0] = 3;
    // The selection is made before the session is reset, and bit 8 is set after it. finishLevel
    // then carries that bit into the campaign, where it is found below as object 8 of (1, 0). Both
    // saves have to come after these steps.
    selectedWorld = 1;
    selectedLevel = 0;
    resetLevelSession();
    setBitInArray(sessionCollectedBits.ref(), 8);
    finishLevel();
    openNextLevel(sessionWorld, sessionLevel);
    saveRecord(suffix(u"gd"));
    saveRecord(suffix(u"gf"));

    // Releasing and setting up the statics again plays the part of a new process: the values
    // checked below have to travel through the three files.
    releaseGameStatics();
    resetNumbers();
    initGameStatics();
    calls.clear();
    loadRecord(suffix(u"la"));
    loadRecord(suffix(u"gd"));
    loadRecord(suffix(u"gf"));
    EXPECT_EQ(languageIndex, 2);
    EXPECT_EQ(campaignStage, 1);
    // The saved music level 0 leaves class 1 off, and level 3 turns class 0 on.
    EXPECT_EQ(calls, (std::vector<std::string>{"level 0 class 1", "off class 1", "level 3 class 0", "on class 0"}));
    EXPECT_TRUE(isObjectCollected(1, 0, 8));
    EXPECT_EQ((*levelCollectedCounts.get())[3], 1);
    EXPECT_EQ(levelDoneFlag, 1);
    // isLevelOpen takes only the level, so the world has to be selected first.
    selectedWorld = 1;
    EXPECT_TRUE(isLevelOpen(1));
    // The first word still has the value of a fresh campaign; opening the next level added no bit
    // to it.
    EXPECT_EQ(openBitsWord0(), 0x08040201);
}

// A killed process leaves its files on the disk only.
class SavedRecordsDiskTest : public SavedRecordsTest {
protected:
    testing::Storage storage() const override { return testing::Storage::Disk; }
};

TEST_F(SavedRecordsDiskTest, AKillDuringASaveLeavesThePreviousSave) {
    resetProgressRecord();
    campaignTotal = 1000;
    saveRecord(suffix(u"gf"));
    const Bytes before = get("gildgf.rs");

    // The process ends after the new copy is written but before it is renamed over gildgf.rs, so
    // the old file must be intact byte for byte.
    ASSERT_TRUE(testing::killedBeforeTheRename([] {
        campaignTotal = 2000;
        saveRecord(suffix(u"gf"));
    }));
    EXPECT_EQ(get("gildgf.rs"), before);

    // Neither 1000 nor 2000, so the load has to supply the number.
    campaignTotal = 5;
    loadRecord(suffix(u"gf"));
    EXPECT_EQ(campaignTotal, 1000);
    // The next save goes through over the left-over copy.
    campaignTotal = 3000;
    saveRecord(suffix(u"gf"));
    // The total lies at offset 1073 of the record, behind the 3-byte head, as four bytes with the
    // highest first: 3000 is 0x0BB8.
    EXPECT_EQ(slice(get("gildgf.rs"), 3 + 1073, 4), (Bytes{0x00, 0x00, 0x0B, 0xB8}));
    EXPECT_FALSE(exists("gildgf.rs.new"));
}

// A save the folder refuses leaves the last save as it was, says on standard error which store
// and why, and the game goes on with what it holds.
TEST_F(SavedRecordsDiskTest, ARefusedSaveIsReportedAndKeepsTheLastSave) {
    resetProgressRecord();
    campaignTotal = 1000;
    ASSERT_TRUE(saveRecord(suffix(u"gf")));
    const Bytes before = get("gildgf.rs");
    // A save writes its new copy under this name; a folder of the same name blocks it.
    const std::filesystem::path squatter = std::filesystem::path(folder_->path()) / "gildgf.rs.new";

    const struct {
        const char* name;
        std::function<void()> refuse;
        const char* reason;
    } refusals[] = {
        {"a full disk",
         [] { ce::setFileFault([](ce::FileCall call, const std::string&) { return call != ce::FileCall::Write; }); },
         "is the disk full?"},
        // What root cannot be kept from by a mode: the new copy's name is taken by a folder.
        {"a folder where the new copy goes", [&] { std::filesystem::create_directory(squatter); }, "could not be created"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        r.refuse();
        campaignTotal = 2000;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(saveRecord(suffix(u"gf")));
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Both obstacles are cleared whichever was used: remove on a path that does not exist just
        // returns false. Left in place, they would refuse the saves that follow.
        ce::setFileFault(nullptr);
        std::filesystem::remove(squatter);
        EXPECT_NE(said.find("gildgf"), std::string::npos) << said;
        EXPECT_NE(said.find(r.reason), std::string::npos) << said;
        EXPECT_EQ(get("gildgf.rs"), before);
        // A refused save does not roll the variable back, so a later save can still store the
        // 2000.
        EXPECT_EQ(campaignTotal, 2000) << "the game keeps what it holds";
    }
    ASSERT_TRUE(saveRecord(suffix(u"gf")));
    campaignTotal = 5;
    loadRecord(suffix(u"gf"));
    EXPECT_EQ(campaignTotal, 2000);
}

}  // namespace
}  // namespace gild
