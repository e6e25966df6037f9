/*
 * Checks how the offered languages are worked out, how one is chosen at start-up or by key, and
 * how a change reloads the texts. The device properties and the saved record are replaced by hooks
 * that read and write fields of the fixture, so a test sets those fields and then calls
 * initLanguage. That call fills the shared code list, count and index which the later selection,
 * name and text functions rely on. Loads, saves and change reports are collected in lists, so
 * tests can also prove that none took place.
 */
#include "game/frame/FrameStatics.h"
#include "game/ui/Languages.h"

#include <gtest/gtest.h>

#include <optional>

#include "TextFixtures.h"
#include "game/frame/KeyInput.h"
#include "game/ui/LanguageScreen.h"
#include "game/ui/TextHelpers.h"
#include "game/ui/TextTable.h"

namespace gild {
namespace {

using test::str;
using test::text;

class LanguagesTest : public test::TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        LanguageHooks& hooks = languageHooks();
        // The hooks object is shared, so it is copied before any of its members is replaced;
        // TearDown puts the copy back.
        saved = hooks;
        hooks.appProperty = [this](StringRef key) -> StringRef {
            EXPECT_EQ(text(key), "Multi-Language-Options");
            return property ? str(property->c_str()) : StringRef();
        };
        hooks.systemProperty = [this](StringRef key) -> StringRef {
            EXPECT_EQ(text(key), "microedition.locale");
            return locale ? str(locale->c_str()) : StringRef();
        };
        hooks.loadRecord = [this](StringRef suffix) {
            loads.push_back(text(suffix));
            // Mimics a record being read by putting its value straight into languageIndex. The
            // value is not checked here, so out-of-range numbers reach initLanguage as they are.
            languageIndex = savedIndex;
        };
        // Notes the index at the moment of saving, so "la=1" also proves that the new language was
        // selected before the save.
        hooks.saveRecord = [this](StringRef suffix) { saves.push_back(text(suffix) + "=" + std::to_string(languageIndex)); };
        hooks.onChange = [this](std::int32_t a, std::int32_t b) { changes.push_back({a, b}); };
    }
    void TearDown() override {
        // The replaced hooks capture this fixture and must not outlive it.
        languageHooks() = saved;
        TextFixture::TearDown();
    }

    void offer(const char16_t* codes) {
        property = codes ? std::optional<std::u16string>(codes) : std::nullopt;
        // Both operands call initLanguage, so it runs twice on the same property. A failing ASSERT
        // leaves only this helper, and the calling test goes on.
        ASSERT_EQ(initLanguage(), initLanguage());  // the same answer however often it runs
    }

    LanguageHooks saved;
    std::optional<std::u16string> property;
    std::optional<std::u16string> locale;
    // The default of -1 is no valid index and plays the part of a first start without a saved
    // choice.
    std::int32_t savedIndex = -1;
    std::vector<std::string> loads, saves;
    std::vector<std::pair<int, int>> changes;
};

// Blanks are trimmed only at the ends of the whole value. " de , fr " becomes "de , fr", whose
// fields "de " and " fr" match no code, so all five built-in languages are offered. Codes are
// compared with case, so "EN" is dropped, while a repeated "fr" is kept twice.
TEST_F(LanguagesTest, OfferedLanguagesFromTheProperty) {
    const struct {
        const char16_t* value;  // null: no such property
        const char* offered;
    } cases[] = {
        {nullptr, "en,de,es,fr,it"},
        {u"fr", "fr"},
        {u"it,xx,en", "it,en"},
        {u"  en,de\t", "en,de"},
        {u"de, fr", "de"},  // a field keeps its own blanks, so " fr" is no code
        {u"en,EN,de", "en,de"},
        {u"fr,fr", "fr,fr"},
        {u",en,de", "en"},  // a leading comma is not counted: the last field goes unread
        // Nothing usable: every built-in language, as without the property.
        {u"", "en,de,es,fr,it"},
        {u"   ", "en,de,es,fr,it"},
        {u"xx,yy", "en,de,es,fr,it"},
        {u",en", "en,de,es,fr,it"},
        {u",", "en,de,es,fr,it"},
        {u" de , fr ", "en,de,es,fr,it"},
    };
    // All cases share one set of globals, so each initLanguage must rebuild the code list and not
    // add to the one before.
    for (const auto& c : cases) {
        property = c.value ? std::optional<std::u16string>(c.value) : std::nullopt;
        initLanguage();
        EXPECT_EQ(text(languageCodes.ref()), c.offered) << (c.value ? text(str(c.value)) : "absent");
        EXPECT_EQ(languageCount, commaFieldCount(languageCodes.ref()));
        EXPECT_GT(getLanguageCode()->length(), 0);
    }
}

// A single offered language is taken without reading the record. Otherwise a saved index within
// range wins and nothing is pending. Failing that, the device language is preselected if it is
// offered, else index 0, and the choice stays pending. With all five languages "fr_CA" gives "fr"
// at index 3.
TEST_F(LanguagesTest, StartUpChoice) {
    const struct {
        const char16_t* property;
        std::int32_t saved;
        const char16_t* locale;
        std::int32_t pending;
        const char* code;
        std::int32_t index;
        bool recordRead;
    } cases[] = {
        {nullptr, -1, nullptr, 1, "en", 0, true},   // first start: choose, English preselected
        {u"fr", 3, nullptr, 0, "fr", 0, false},     // only one language: taken at once
        {nullptr, 2, nullptr, 0, "es", 2, true},    // the saved choice
        {u"en,de", 3, nullptr, 1, "en", 0, true},   // a saved index out of range is ignored
        {u"en,de", -7, u"de", 1, "de", 1, true},
        {nullptr, -1, u"de-DE", 1, "de", 1, true},  // the device's language preselected
        {nullptr, -1, u"fr_CA", 1, "fr", 3, true},
        {u"en,it", -1, u"de", 1, "en", 0, true},    // the device's language is not offered
        {nullptr, -1, u"nl-NL", 1, "en", 0, true},
        {u"it,en", 1, u"it", 0, "en", 1, true},     // the saved choice wins over the device
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.property ? text(str(c.property)) : "absent") + " saved " + std::to_string(c.saved));
        property = c.property ? std::optional<std::u16string>(c.property) : std::nullopt;
        locale = c.locale ? std::optional<std::u16string>(c.locale) : std::nullopt;
        savedIndex = c.saved;
        // Emptied for each case, so that the check below sees only this start's record reads.
        loads.clear();
        EXPECT_EQ(initLanguage(), c.pending);
        EXPECT_EQ(text(getLanguageCode()), c.code);
        EXPECT_EQ(getLanguageIndex(), c.index);
        EXPECT_EQ(loads, c.recordRead ? std::vector<std::string>{"la"} : std::vector<std::string>{});
    }
    // Starting up only preselects; no case may write the record.
    EXPECT_TRUE(saves.empty());
}

// The locale is cut at a dash if it has one, otherwise at an underscore. "en-US_POSIX" gives "en",
// but "es_ES-x" leaves "es_ES", which isn't found in the built-in list. An empty part before the
// separator gives null.
TEST_F(LanguagesTest, DeviceLanguageFromTheLocale) {
    const struct {
        const char16_t* locale;
        const char* language;
    } cases[] = {
        {u"de-DE", "de"}, {u"fr_CA", "fr"}, {u"it", "it"}, {u"en-US_POSIX", "en"}, {u"es_ES-x", "<null>"},  // the dash cuts first
        {u"nl-NL", "<null>"}, {u"-DE", "<null>"}, {u"_DE", "<null>"}, {u"", "<null>"}, {nullptr, "<null>"},
        {u"e", "e"},  // a plain search in "en,de,es,fr,it", which no offered code then matches
    };
    for (const auto& c : cases) {
        locale = c.locale ? std::optional<std::u16string>(c.locale) : std::nullopt;
        EXPECT_EQ(text(deviceLanguage()), c.language) << (c.locale ? text(str(c.locale)) : "absent");
    }
}

// An index below 0 goes to the last language and one past the end goes to the first, however far
// out it is. This isn't a modulo: -100 % 5 would give 0, but the expected index is 4.
TEST_F(LanguagesTest, SelectionWrapsAtBothEnds) {
    offer(nullptr);
    const struct {
        std::int32_t asked, index;
        const char* code;
    } cases[] = {{2, 2, "es"}, {-1, 4, "it"}, {5, 0, "en"}, {4, 4, "it"}, {-100, 4, "it"}, {100, 0, "en"}};
    for (const auto& c : cases) {
        selectLanguage(c.asked);
        EXPECT_EQ(getLanguageIndex(), c.index) << c.asked;
        EXPECT_EQ(text(getLanguageCode()), c.code) << c.asked;
    }
    EXPECT_EQ(getLanguageCount(), 5);
}

TEST_F(LanguagesTest, BuiltInTextsFollowTheBuiltInCodeOrder) {
    EXPECT_EQ(text(builtInText(5)), "Continue");  // no language yet: English
    // The offered order differs from the built-in one on purpose. Index 0 must give French here,
    // so the texts have to be found by code and not by the offered index.
    offer(u"fr,en");
    selectLanguage(0);
    EXPECT_EQ(text(builtInText(5)), "Contin.");
    EXPECT_EQ(text(builtInText(13)), "er");
    // The text helper writes characters outside ASCII as escapes, so the expected string holds a
    // real backslash.
    EXPECT_EQ(text(builtInText(3)), "S\\u00E9lect.");
    selectLanguage(1);
    EXPECT_EQ(text(builtInText(0)), "Game suspended");
    // A single language is taken at once, so no selectLanguage call is needed before reading its
    // texts.
    offer(u"de");
    EXPECT_EQ(text(builtInText(9)), "Zur\\u00FCck");
    EXPECT_EQ(text(builtInText(14)), ".");
    for (int n : {-1, 17, 100}) EXPECT_FALSE(builtInText(n)) << n;
}

// The index counts the offered languages after unknown codes are dropped: "it,xx,en" becomes
// "it,en", so 1 is English and 2 is already out of range and gives null.
TEST_F(LanguagesTest, NamesOfTheOfferedLanguages) {
    offer(u"it,xx,en");
    EXPECT_EQ(text(languageName(0)), "Italiano");
    EXPECT_EQ(text(languageName(1)), "English");
    EXPECT_FALSE(languageName(2));
    EXPECT_FALSE(languageName(-1));
    offer(nullptr);
    Ref<WordRefArray> names = buildLanguageNames();
    ASSERT_EQ(names->length, 5);
    std::vector<std::string> all;
    for (int i = 0; i < names->length; ++i) all.push_back(text((*names)[i]));
    EXPECT_EQ(all, (std::vector<std::string>{"English", "Deutsch", "Espa\\u00F1ol", "Fran\\u00E7ais", "Italiano"}));
}

TEST_F(LanguagesTest, SettingTheFirstLanguageOnlySelectsAndSaves) {
    property = u"en,de";
    // The list is set directly and not through offer, because initLanguage would already pick a
    // language and this would no longer be the first one.
    languageCodes = str(u"en,de");
    languageCount = 2;
    // Compared after the call to show that the first selection opens no file in the pack.
    const int opens = pack.opens;
    setLanguage(1);
    EXPECT_EQ(text(getLanguageCode()), "de");
    EXPECT_EQ(saves, std::vector<std::string>{"la=1"});
    EXPECT_EQ(pack.opens, opens);
}

// Loads the English texts in full, switches to German and expects the old texts to be gone at
// once, while the new ones arrive only through further loading steps. The file is chosen by the
// language code at the end of its name.
TEST_F(LanguagesTest, SwitchingLanguageReloadsTheTextsOfTheNewOne) {
    pack.files["/gilden"] = test::textFile({{6, u"Play"}, {7, u"Quit"}});
    pack.files["/gildde"] = test::textFile({{6, u"Spielen"}});
    offer(u"en,de");
    useTag(1);
    loadTextIndex();
    countTextsToLoad();
    // Opening and loading repeat until loadNextText returns 1. The limit of three steps is enough
    // for the two texts and keeps a failure from looping for ever.
    for (int step = 0; step < 3; ++step) {
        openTextFile();
        if (loadNextText() == 1) break;
    }
    ASSERT_EQ(text(getText(7)), "Quit");

    setLanguage(1);
    EXPECT_EQ(saves, std::vector<std::string>{"la=1"});
    EXPECT_FALSE(getText(6));
    EXPECT_FALSE(getText(7));
    EXPECT_EQ(textsDone, 0);  // "Spielen" waits for the next loading steps
    openTextFile();
    // One step finishes the job, as the German file holds just one text.
    EXPECT_EQ(loadNextText(), 1);
    EXPECT_EQ(text(getUiText(0)), "Spielen");
    // The German file has only text 6, so this word can't have come from it.
    EXPECT_EQ(text(getUiText(48)), "W\\u00E4hlen");

    // A language whose file holds nothing needed: the texts are done at once.
    pack.files.erase("/gilden");
    setLanguage(0);
    // With no file to read there is nothing to wait for, so loading already counts as finished
    // although text 6 stays null.
    EXPECT_EQ(textsDone, 1);
    EXPECT_FALSE(getText(6));
}

TEST_F(LanguagesTest, LanguageScreenKeysMoveTheSelectionOnce) {
    offer(nullptr);
    const struct {
        std::int64_t held;  // game actions: 1 up, 6 down
        std::int32_t from, to;
        // The moves wrap: down from 4 leads to 0 and up from 0 leads to 4. Up and down held
        // together cancel out, and any other action is ignored.
        bool moved;
    } cases[] = {
        {1 << 6, 0, 1, true}, {1 << 6, 4, 0, true}, {1 << 1, 0, 4, true}, {1 << 1, 3, 2, true},
        {(1 << 1) | (1 << 6), 2, 2, false}, {0, 2, 2, false}, {1 << 8, 2, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " from " + std::to_string(c.from));
        // The start is selected before the repaint flag and the change list are cleared, so the
        // checks see only what languageScreenKeys does.
        selectLanguage(c.from);
        actionsHeld = c.held;
        fullRepaintRequested = 0;
        changes.clear();
        languageScreenKeys();
        EXPECT_EQ(getLanguageIndex(), c.to);
        EXPECT_EQ(fullRepaintRequested, c.moved ? 1 : 0);
        using Changes = std::vector<std::pair<int, int>>;
        EXPECT_EQ(changes, (c.moved ? Changes{{1, 0}} : Changes{}));
        if (c.moved) {
            // Without this, a key still held would move the selection again at the next call.
            EXPECT_EQ(actionsHeld, 0);  // the key is used up
        }
        // Cases without a move may leave their bits set; clearing them keeps the last one from
        // staying in the shared state.
        actionsHeld = 0;
    }
    // Moving through the list never saves; the choice is written only when it is applied, as in
    // the next test.
    EXPECT_TRUE(saves.empty());
}

TEST_F(LanguagesTest, ScreenEntriesApplyTheChoiceAndReportIt) {
    offer(nullptr);
    selectLanguage(3);
    // Saves the language selected just before, index 3, which is "fr" in the full list, and leaves
    // it selected.
    applyLanguage();
    EXPECT_EQ(saves, std::vector<std::string>{"la=3"});
    EXPECT_EQ(text(getLanguageCode()), "fr");
    for (std::int32_t pending : {0, 1}) {
        languageChoicePending = pending;
        EXPECT_EQ(isLanguageChoicePending(), pending);
    }
    currentScreen = 35;
    EXPECT_TRUE(isLanguageScreen());
    currentScreen = 36;
    EXPECT_FALSE(isLanguageScreen());
}

}  // namespace
}  // namespace gild
