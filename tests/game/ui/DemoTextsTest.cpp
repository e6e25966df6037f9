// The demo's language sources, written by the pack's own writer and read back by the step loader:
// every offered language holds every text, so no menu falls back to an empty label.

#include <gtest/gtest.h>

#include <set>

#include "TextFixtures.h"
#include "game/ui/Languages.h"
#include "game/ui/TextTable.h"

namespace gild {
namespace {

using test::text;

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
};

TEST_F(DemoTextsTest, EveryLanguageHoldsEveryText) {
    const std::string folder = GILD_CONTENT_DIR "/text/";
    languageCodes = test::str(u"en,de,es,fr,it");
    languageCount = 5;
    for (const char* code : {"en", "de", "es", "fr", "it"}) {
        tools::Bytes file;
        std::string error;
        ASSERT_TRUE(tools::buildTextEntry(folder + code + ".txt", file, error)) << error;
        pack.files[std::string("/gild") + code] = file;
    }
    useTag(1);
    const std::set<int> english = loadLanguage(0);
    EXPECT_GE(english.size(), 20u);
    EXPECT_EQ(text(getUiText(0)), "Play");
    for (std::int32_t index = 1; index < 5; ++index) {
        EXPECT_EQ(loadLanguage(index), english) << text(getLanguageCode());
        EXPECT_NE(text(getUiText(0)), "Play") << text(getLanguageCode());
    }
}

}  // namespace
}  // namespace gild
