// The demo's language sources, written by the pack's own writer and read back by the step loader:
// every offered language holds every text, so no menu falls back to an empty label.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "TextFixtures.h"
#include "game/ui/Languages.h"
#include "game/ui/TextTable.h"

namespace gild {
namespace {

using test::text;

const std::string kTextFolder = GILD_CONTENT_DIR "/text/";
const char* const kCodes[] = {"en", "de", "es", "fr", "it"};

class DemoTextsTest : public test::TextFixture {
protected:
    std::set<int> loadLanguage(std::int32_t index) {
        selectLanguage(index);
        loadTextIndex();
        for (int id = 0; id < kTextCount; ++id) (*texts.get())[id].clear();
        const std::int32_t count = countTextsToLoad();
        for (std::int32_t step = 0; step <= count; ++step) {
            openTextFile();
            if (loadNextText() == 1) break;
        }
        std::set<int> ids;
        for (int id = 0; id < kTextCount; ++id) {
            StringRef t = getText(id);
            if (!t) continue;
            EXPECT_GT(t->length(), 0) << text(getLanguageCode()) << " text " << id;
            ids.insert(id);
        }
        return ids;
    }
    void installLanguages() {
        languageCodes = test::str(u"en,de,es,fr,it");
        languageCount = 5;
        for (const char* code : kCodes) {
            tools::Bytes file;
            std::string error;
            ASSERT_TRUE(tools::buildTextEntry(kTextFolder + code + ".txt", file, error)) << error;
            pack.files[std::string("/gild") + code] = file;
        }
    }
    // The demo's own database in place of the fixture's.
    void installDemoDatabase() {
        const std::string source = GILD_CONTENT_DIR "/db/gild.db";
        std::string error;
        ASSERT_TRUE(tools::buildDatabaseSchemaEntry(source, pack.files["/dbmeta"], error)) << error;
        ASSERT_TRUE(tools::buildDatabaseBaseEntry(source, pack.files["/db"], error)) << error;
        ASSERT_TRUE(tools::buildDatabaseGameEntry(source, pack.files["/dbgame"], error)) << error;
        loadDatabase();
    }
};

TEST_F(DemoTextsTest, EveryStateOfTheDemoFlowHasEveryText) {
    installLanguages();
    installDemoDatabase();
    // Start-up, menus, training, results, quitting, the text-fit check, then a level of each world
    // as the level loading screen widens its mask.
    std::vector<Ref<ContentMask>> states;
    for (int tag : {1, 2, 3, 4, 7, 39}) states.push_back(tagMask(tag));
    for (int world = 0; world < 4; ++world) states.push_back(addTagToMask(addTagToMask(tagMask(6), world + 29), world + 34));
    for (std::int32_t index = 0; index < 5; ++index) {
        for (std::size_t state = 0; state < states.size(); ++state) {
            currentContentMask = states[state];
            EXPECT_EQ(loadLanguage(index).size(), static_cast<std::size_t>(kTextCount))
                << text(getLanguageCode()) << " state " << state;
        }
    }
}

// What a translation must keep: the numbers the game puts in and the markup that shapes the page.
TEST_F(DemoTextsTest, TranslationsKeepPlaceholdersAndMarkup) {
    auto read = [](const char* code) {
        tools::Bytes source;
        EXPECT_TRUE(tools::readFile(kTextFolder + code + ".txt", source));
        std::vector<tools::TextEntry> entries;
        std::string error;
        EXPECT_TRUE(tools::parseTextSource(std::string(source.begin(), source.end()), entries, error)) << error;
        std::map<int, std::string> shape;
        const std::regex token(R"(\{[0-9hc]\})");
        for (const tools::TextEntry& e : entries) {
            std::string ascii;
            for (char16_t c : e.text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
            std::string tokens;
            for (std::sregex_iterator it(ascii.begin(), ascii.end(), token), end; it != end; ++it) tokens += it->str();
            shape[e.id] = tokens;
        }
        return shape;
    };
    const std::map<int, std::string> english = read("en");
    for (const char* code : {"de", "es", "fr", "it"}) {
        const std::map<int, std::string> other = read(code);
        for (const auto& [id, tokens] : english) {
            auto found = other.find(id);
            ASSERT_NE(found, other.end()) << code << " text " << id;
            EXPECT_EQ(found->second, tokens) << code << " text " << id;
        }
    }
}

// The play screen's popups drop in letter by letter, one a frame, each landing within six frames,
// and fall away again in the same order during the last frames of a 33-frame show: letter L - 1
// lands at frame L + 5, letter 0 starts to fall at frame 28 - L, so only a text of at most 11
// characters is ever seen whole; a longer one passes as a wave of scraps. The level's popups and
// what a tool does (its popup when used) must be that short.
TEST_F(DemoTextsTest, PlayPopupsShowWhole) {
    constexpr std::int32_t kPopupFrames = 33, kDropFrames = 6;
    installLanguages();
    useTag(1);
    for (std::int32_t index = 0; index < 5; ++index) {
        loadLanguage(index);
        for (int id : {161, 162, 163, 164, 165, 320, 321, 322, 323, 324, 325, 326, 327}) {
            StringRef t = getText(id);
            ASSERT_TRUE(t) << id;
            const std::int32_t length = t->length();
            const std::int32_t lastLands = length - 1 + kDropFrames, firstFalls = kPopupFrames - length - kDropFrames + 1;
            EXPECT_LT(lastLands, firstFalls) << text(getLanguageCode()) << " text " << id << ": " << text(t);
        }
    }
}

TEST_F(DemoTextsTest, EveryLanguageHoldsEveryText) {
    installLanguages();
    useTag(1);
    const std::set<int> english = loadLanguage(0);
    EXPECT_EQ(english.size(), static_cast<std::size_t>(kTextCount)) << "the game may ask for any text";
    // The main menu's first entry, element 30; the sound prompt's answers are built in.
    EXPECT_EQ(text(getUiText(30)), "Play");
    EXPECT_EQ(text(getUiText(51)), "Yes");
    for (std::int32_t index = 1; index < 5; ++index) {
        EXPECT_EQ(loadLanguage(index), english) << text(getLanguageCode());
        EXPECT_NE(text(getUiText(30)), "Play") << text(getLanguageCode());
        EXPECT_NE(text(getUiText(51)), "Yes") << text(getLanguageCode());
    }
}

// Element 12 is the key a text panel shows while its text goes on past the page: it must read as
// going on, as the pages of a sequence do (element 45), not as starting the game. And the level-end
// tally names the value classes with texts 208..215: names, not sentences.
TEST_F(DemoTextsTest, ThePageOnKeyGoesOnAndTheTallyNamesItsClasses) {
    installLanguages();
    useTag(1);
    for (std::int32_t index = 0; index < 5; ++index) {
        loadLanguage(index);
        EXPECT_EQ(text(getUiText(12)), text(getUiText(45))) << text(getLanguageCode());
        for (int id = 208; id <= 215; ++id) {
            const std::string name = text(getText(id));
            EXPECT_LE(name.size(), 24u) << text(getLanguageCode()) << " text " << id << ": " << name;
            EXPECT_EQ(name.find_first_of(".:!?"), std::string::npos) << text(getLanguageCode()) << " text " << id;
        }
    }
}

}  // namespace
}  // namespace gild
