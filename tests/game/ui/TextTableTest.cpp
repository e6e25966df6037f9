/*
 * Checks how the texts of the selected language get from a pack file into memory. loadTextIndex
 * notes where each entry lies, countTextsToLoad drops texts the content mask does not need and
 * counts those still to read, and openTextFile with loadNextText then reads one text a step until
 * the answer is 1. These calls share textOffsets, texts, loadStream and loadProgress, so the tests
 * keep to that order, with language and mask set beforehand. Sound files come from the demo pack's
 * writer, while damaged or unusual ones are built byte by byte.
 */
#include "game/ui/TextTable.h"

#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "game/ui/Languages.h"

namespace gild {
namespace {

using test::Bytes;
using test::str;
using test::text;
using tools::TextEntry;

class TextTableTest : public test::TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        languageCodes = str(u"en,de");
        languageCount = 2;
        // Language 0 is "en", so the index reads /gilden; language 1 reads /gildde.
        selectLanguage(0);
    }

    // Counts as the content loader does, then steps until done; the answers of every step.
    std::vector<int> loadAll() {
        std::vector<int> steps;
        if (countTextsToLoad() == 0) return steps;
        // The table has 374 texts, so 400 steps are enough for a full load, and a loader that
        // never answers 1 fails the test instead of hanging it.
        for (int guard = 0; guard < 400; ++guard) {
            openTextFile();
            steps.push_back(loadNextText());
            if (steps.back() == 1) break;
        }
        return steps;
    }

    int progress() const { return (*loadProgress.get())[1]; }
};

// An entry byte by byte, for files the writer would refuse.
void rawEntry(Bytes& out, int id, int size, const std::string& ascii, int stringBytes = -1) {
    // An entry is three 16-bit fields, high byte first, then the string: id, size and string byte
    // count. The size covers the byte count field and the string, so "four" needs 2 + 4 = 6, and
    // the whole entry takes 4 + size bytes. A negative stringBytes writes the string's true
    // length.
    for (int v : {id, size, stringBytes < 0 ? static_cast<int>(ascii.size()) : stringBytes}) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    out.insert(out.end(), ascii.begin(), ascii.end());
}

// The header is five bytes, with the number of entries in the last two, high byte first.
Bytes rawFile(int count) { return {0, 0, 0, static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)}; }

TEST_F(TextTableTest, IndexRecordsWhereEachSizeFieldLies) {
    pack.files["/gilden"] = test::textFile({{0, u"a"}, {5, u"bcd"}, {373, u""}});
    loadTextIndex();
    // Header 5 bytes; entry 0 at 5 (size field at 7), 4 + 3 bytes long; entry 5 at 12; entry 373 at 21.
    EXPECT_EQ((*textOffsets.get())[0], 7);
    EXPECT_EQ((*textOffsets.get())[5], 14);
    EXPECT_EQ((*textOffsets.get())[373], 23);
    // Offset 0 means the file lacks the text. No real entry can have it, since the header takes up
    // the first five bytes.
    EXPECT_EQ((*textOffsets.get())[1], 0);
    EXPECT_EQ(pack.files.count("/gildde"), 0u);
}

TEST_F(TextTableTest, OneStringPerStepAndProgressCountsEachRead) {
    pack.files["/gilden"] = test::textFile({{2, u"two"}, {7, u"seven"}, {40, u"forty"}, {41, u"other tag"}});
    installTags({{41, 2}});
    useTag(1);
    loadTextIndex();
    EXPECT_EQ(countTextsToLoad(), 3);
    // The step that reads the last wanted text answers 1 itself, so three texts take three steps.
    // Text 41 has tag 2 and is neither counted nor read under the mask of tag 1.
    EXPECT_EQ(loadAll(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(progress(), 3);
    EXPECT_EQ(text(getText(2)), "two");
    EXPECT_EQ(text(getText(7)), "seven");
    EXPECT_EQ(text(getText(40)), "forty");
    EXPECT_FALSE(getText(41));
    // The step that read the last text closed the file.
    EXPECT_FALSE(loadStream);
}

TEST_F(TextTableTest, TextsInMemoryArePassedOverWithinTheSameStep) {
    pack.files["/gilden"] = test::textFile({{3, u"three"}, {9, u"nine"}});
    useTag(1);
    loadTextIndex();
    (*texts.get())[3] = str(u"kept");
    EXPECT_EQ(countTextsToLoad(), 1);
    openTextFile();
    EXPECT_EQ(loadNextText(), 1);
    EXPECT_EQ(text(getText(3)), "kept");
    EXPECT_EQ(text(getText(9)), "nine");
    // Only a real read moves the progress; the held text 3 does not, which keeps progress in line
    // with the count of 1.
    EXPECT_EQ(progress(), 1);
    EXPECT_FALSE(loadStream);
}

TEST_F(TextTableTest, NothingToLoadLeavesTheFileClosed) {
    pack.files["/gilden"] = test::textFile({{3, u"three"}});
    useTag(1);
    loadTextIndex();
    EXPECT_EQ(loadAll(), std::vector<int>{1});
    // Text 3 is in memory now: the next load counts nothing and never opens the file.
    const int opens = pack.opens;
    EXPECT_EQ(countTextsToLoad(), 0);
    EXPECT_EQ(pack.opens, opens);
}

TEST_F(TextTableTest, TextsTheMaskNoLongerNeedsAreDropped) {
    pack.files["/gilden"] = test::textFile({{10, u"menu"}, {11, u"play"}});
    installTags({{11, 2}});
    useTag(1);
    loadTextIndex();
    loadAll();
    EXPECT_EQ(text(getText(10)), "menu");
    useTag(2);
    // Counting is also what drops texts: text 10 has tag 1, so it is gone under the mask of tag 2
    // before anything is read.
    EXPECT_EQ(countTextsToLoad(), 1);
    EXPECT_FALSE(getText(10));
    loadAll();
    EXPECT_EQ(text(getText(11)), "play");
    EXPECT_FALSE(getText(10));
}

TEST_F(TextTableTest, HeldTextsTheFileLacksGoOnlyWithTheirTag) {
    pack.files["/gilden"] = test::textFile({{10, u"menu"}, {11, u"play"}});
    installTags({{11, 2}});
    useTag(1);
    loadTextIndex();
    loadAll();
    ASSERT_EQ(text(getText(10)), "menu");
    // The file now lacks text 10: it stays while its tag is needed and goes when it is not.
    pack.files["/gilden"] = test::textFile({{11, u"play"}});
    loadTextIndex();
    // Text 10 is held and text 11 has another tag, so nothing is left to read. The drop further
    // down goes by tag alone and so reaches text 10 although the new index has no entry for it.
    EXPECT_EQ(countTextsToLoad(), 0);
    EXPECT_EQ(text(getText(10)), "menu");
    useTag(2);
    EXPECT_EQ(countTextsToLoad(), 1);
    EXPECT_FALSE(getText(10));
}

TEST_F(TextTableTest, UiTextsComeFromTheTableThenFromTheBuiltInLists) {
    pack.files["/gilden"] = test::textFile({{6, u"element 0"}, {53, u"element 47"}});
    useTag(1);
    loadTextIndex();
    loadAll();
    // Interface text n is text n + 6 of the table, up to 47, which is text 53. Numbers 48 to 61
    // come from the built-in lists, and 62 gives an empty reference, as do text ids outside 0 to
    // 373.
    EXPECT_EQ(text(getUiText(0)), "element 0");
    EXPECT_EQ(text(getUiText(47)), "element 47");
    EXPECT_EQ(text(getUiText(48)), "Select");
    EXPECT_EQ(text(getUiText(61)), "th");
    EXPECT_FALSE(getUiText(62));
    EXPECT_FALSE(getText(-1));
    EXPECT_FALSE(getText(374));
}

TEST_F(TextTableTest, ALanguageWithoutATextFileHoldsNoTexts) {
    useTag(1);
    loadTextIndex();
    EXPECT_EQ(countTextsToLoad(), 0);
    // Even a loader that steps anyway finds nothing to read.
    openTextFile();
    EXPECT_EQ(loadNextText(), 1);
    EXPECT_FALSE(loadStream);
}

TEST_F(TextTableTest, IdsPastTheTableArePassedOverKeepingLaterEntriesInPlace) {
    Bytes file = rawFile(4);
    rawEntry(file, 4, 6, "four");
    // Ids beyond the table are stepped over by their size and take no part in the ascending order
    // check, so 9 may follow 400.
    rawEntry(file, 400, 5, "far");
    rawEntry(file, 9, 6, "nine");
    rawEntry(file, 65535, 6, "last");
    pack.files["/gilden"] = file;
    useTag(1);
    loadTextIndex();
    // Header 5, entry 4 with 4 + 6 bytes, entry 400 with 4 + 5 bytes, then 2 for the id field in
    // front of the size.
    EXPECT_EQ((*textOffsets.get())[9], 5 + 10 + 9 + 2);
    EXPECT_EQ(countTextsToLoad(), 2);
    EXPECT_EQ(loadAll(), (std::vector<int>{0, 1}));
    EXPECT_EQ(text(getText(4)), "four");
    EXPECT_EQ(text(getText(9)), "nine");
}

// One fault empties the whole index, sound entries before it included, so a damaged file gives no
// texts rather than some of them.
TEST_F(TextTableTest, DamagedFilesHoldNoTextAtAll) {
    struct Case {
        const char* fault;
        Bytes file;
    };
    std::vector<Case> cases;
    {
        Bytes f = rawFile(2);
        rawEntry(f, 9, 6, "nine");
        rawEntry(f, 3, 7, "three");
        cases.push_back({"ids descending", f});
    }
    {
        Bytes f = rawFile(2);
        rawEntry(f, 3, 7, "three");
        rawEntry(f, 3, 7, "again");
        cases.push_back({"an id repeated", f});
    }
    {
        Bytes f = rawFile(2);
        rawEntry(f, 3, 7, "three");
        rawEntry(f, 4, 5, "four");  // four bytes of string in a size of 5
        cases.push_back({"size field below the string's length + 2", f});
    }
    {
        Bytes f = rawFile(1);
        rawEntry(f, 3, 1, "");
        cases.push_back({"size field too small for a byte count", f});
    }
    {
        Bytes f = rawFile(2);
        rawEntry(f, 3, 7, "three");
        // The size of 6 promises four string bytes and only two follow. The byte count of 2 agrees
        // with them, so the end of the file is the only fault.
        rawEntry(f, 4, 6, "fo");  // the entry runs past the end of the file
        cases.push_back({"entry past the end", f});
    }
    {
        Bytes f = rawFile(3);
        rawEntry(f, 3, 7, "three");
        cases.push_back({"fewer entries than counted", f});
    }
    {
        Bytes f = rawFile(1);
        rawEntry(f, 3, 7, "three", 9000);
        cases.push_back({"string byte count past the file", f});
    }
    cases.push_back({"shorter than the header", Bytes{0, 0, 0, 0}});
    useTag(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        pack.files["/gilden"] = c.file;
        loadTextIndex();
        for (int id = 0; id < 374; ++id) ASSERT_EQ((*textOffsets.get())[id], 0) << id;
        EXPECT_EQ(countTextsToLoad(), 0);
    }
}

TEST_F(TextTableTest, AStringShorterThanItsEntryLeavesTheNextTextInPlace) {
    Bytes file = rawFile(2);
    // The size is 2 + 5 + 2 = 9. The next entry is found by the size, not by the string's length,
    // so a size larger than needed is accepted while a smaller one is a fault.
    rawEntry(file, 3, 9, "three");  // two spare bytes after the string
    file.push_back('x');
    file.push_back('y');
    rawEntry(file, 4, 6, "four");
    pack.files["/gilden"] = file;
    useTag(1);
    loadTextIndex();
    EXPECT_EQ(loadAll(), (std::vector<int>{0, 1}));
    EXPECT_EQ(text(getText(3)), "three");
    EXPECT_EQ(text(getText(4)), "four");
}

TEST_F(TextTableTest, AfterAChangeOfLanguageOnlyTheNewFileCounts) {
    pack.files["/gilden"] = test::textFile({{3, u"three"}, {5, u"five"}});
    pack.files["/gildde"] = test::textFile({{3, u"drei"}});
    useTag(1);
    loadTextIndex();
    loadAll();
    selectLanguage(1);
    loadTextIndex();
    // loadTextIndex leaves held texts in memory, and a held text is not read again, so the table
    // is emptied before counting. A "three" still held would keep "drei" from being read.
    for (int id = 0; id < 374; ++id) (*texts.get())[id].clear();
    EXPECT_EQ(countTextsToLoad(), 1);
    loadAll();
    EXPECT_EQ(text(getText(3)), "drei");
    // The new index replaces the old one entirely: text 5 exists only in the English file and must
    // not be looked for at its old offset.
    EXPECT_FALSE(getText(5));
}

}  // namespace
}  // namespace gild
