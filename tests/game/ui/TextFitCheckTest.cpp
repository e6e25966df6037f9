// The text-fit check: each error code of one check, the report of a list, switching the report
// off, the refusals (a load holding the stream, a list cut short), the painted report, and the
// demo's own list passing in every demo language and both orientations.

#include <gtest/gtest.h>

#include <filesystem>

#include "DemoContent.h"
#include "KitFixture.h"
#include "game/frame/ContentMasks.h"
#include "game/frame/GameDatabase.h"
#include "game/ui/FontFile.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextFitCheck.h"
#include "game/ui/TextTable.h"
#include "platform/Gdi.h"
#include "runtime/Streams.h"
#include "tools/ContentKinds.h"
#include "tools/TextCheckWriter.h"
#include "tools/TextFileWriter.h"

namespace gild::test {
namespace {


Bytes checkList(const std::string& source) {
    std::vector<tools::TextCheckEntry> entries;
    std::string error;
    Bytes out;
    EXPECT_TRUE(tools::parseTextCheckSource(source, entries, error)) << error;
    EXPECT_TRUE(tools::writeTextCheckList(entries, out, error)) << error;
    return out;
}

std::string report() { return textCheckReport ? text(textCheckReport.ref()) : std::string("(none)"); }

// The demo database (whose content tag 39 names every text) and English texts of our own.
class TextFitCheckTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        for (const char* kind : {"dbmeta", "db", "dbgame"})
            pack.files[std::string("/") + kind] = demoEntry(kind, "db/gild.db");
        loadDatabase();
        languageCode = String::fromLiteral(u"en");
        currentContentMask = tagMask(1);
    }
    void useTexts(const std::vector<tools::TextEntry>& entries) {
        Bytes file;
        std::string error;
        ASSERT_TRUE(tools::writeTextFile(entries, file, error)) << error;
        pack.files["/gilden"] = file;
        loadTextIndex();
    }
};

TEST_F(TextFitCheckTest, EachCodeOfOneCheck) {
    const std::int32_t fh = fontHeight(7);
    struct Case {
        const char16_t* text;
        bool wrapped, panel;
        LayoutPair box;
        std::int32_t code;
    };
    const Case cases[] = {
        {u"Play", false, false, LayoutPair::at(0, 0, 300, fh), kFits},
        {u"A label far too wide for its box", false, false, LayoutPair::at(0, 0, 40, 100), kTooWide},
        {u"Play", false, false, LayoutPair::at(0, 0, 300, fh - 1), kTooTall},
        {u"Play", false, false, LayoutPair::at(0, 0, 300, 0), kFits},  // no height to test against
        {u"Play", false, false, LayoutPair::at(0, 0, 0, fh), kFits},   // nor a width
        {u"one two three four five", true, false, LayoutPair::at(0, 0, 60, fh - 1), kTooTall},
        // Lines that fill the box exactly while more text follows: too tall, not a fit.
        {u"one|two|three", true, false, LayoutPair::at(0, 0, 300, 2 * fh), kTooTall},
        {u"one|two", true, false, LayoutPair::at(0, 0, 300, 2 * fh), kFits},
        {u"Unbreakablewordthatisverylong ok", true, false, LayoutPair::at(0, 0, 60, 1000), kBrokenWord},
        {u"ok Unbreakablewordthatisverylong", true, false, LayoutPair::at(0, 0, 2000, 1000), kFits},
        {u"W", true, true, LayoutPair::at(0, 0, 1, 1000), kBrokenWord},  // no character fits its box
        // Past the layout's 20 lines a wrapped text is too tall; a panel text may run to 128.
        {u"a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a", true, false, LayoutPair::at(0, 0, 300, 60000), kTooTall},
        {u"a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a|a", true, true, LayoutPair::at(0, 0, 300, 60000), kFits},
        {u"{h}Title|body", true, true, LayoutPair::at(0, 0, 300, fh - 1), kTooTall},
    };
    std::u16string long129;
    for (int i = 0; i < 129; ++i) long129 += u"a|";
    textBox5Area = LayoutPair::at(0, 0, 300, 60000);
    EXPECT_EQ(checkText(String::fromUnits(long129.c_str(), static_cast<std::int32_t>(long129.size())), 7, 7, 5, true, true),
              kTooManyLines);
    for (const Case& c : cases) {
        textBox5Area = c.box;
        EXPECT_EQ(checkText(String::fromLiteral(c.text), 7, 7, 5, c.wrapped, c.panel), c.code) << text(String::fromLiteral(c.text));
    }
    EXPECT_EQ(textBoxLayout(200).size, LayoutPair::at(0, 0, 65535, 65535).size);
    EXPECT_EQ(textBoxLayout(44), titleStrip);
}

TEST_F(TextFitCheckTest, TheReportListsEachFailingTextAndTheCodeTogglesIt) {
    useTexts({{7, u"Unbreakablewordthatisverylong ok"}, {8, u"Fine"}});
    textBox5Area = LayoutPair::at(0, 0, 400, 1);
    textBox148Area = LayoutPair::at(0, 0, 60, 2000);
    // Text 7: too tall, fits, broken word; text 8 fits; text 9 is not in the file and is skipped.
    pack.files["/$check"] = checkList("7 0 5 7\n7 0 44 7\n7 1 148 7 7\n8 0 44 7\n9 0 5 7\n");
    runTextCheck();
    EXPECT_EQ(report(), "7=0:5,2:3");
    EXPECT_TRUE(getText(7));  // the texts of the content mask are back in memory
    repaintRequested = 0;
    runTextCheck();
    EXPECT_EQ(report(), "(none)");
    EXPECT_EQ(repaintRequested, 1);
    // Two failing texts are separated by "; ".
    pack.files["/$check"] = checkList("7 0 5 7\n8 0 5 7\n");
    runTextCheck();
    EXPECT_EQ(report(), "7=0:5; 8=0:5");
}

TEST_F(TextFitCheckTest, ALoadInProgressOrAMissingListLeavesNoReport) {
    useTexts({{8, u"Fine"}});
    pack.files["/$check"] = checkList("8 0 44 7\n");
    loadStream = DataInputStream::construct(Ref<InputStream>(new ByteArrayInputStream(Ref<ByteArray>(new ByteArray(4)))));
    runTextCheck();
    EXPECT_EQ(report(), "(none)");
    loadStream.ref().clear();
    pack.files.erase("/$check");
    runTextCheck();
    EXPECT_EQ(report(), "(none)");
}

TEST_F(TextFitCheckTest, AListWithoutItsEndStopsAtTheLastWholeField) {
    useTexts({{7, u"Play"}, {8, u"Play"}});
    textBox5Area = LayoutPair::at(0, 0, 400, 1);
    Bytes list = checkList("7 0 5 7\n8 0 5 7\n8 0 44 7\n");
    for (std::size_t cut : {list.size() - 2, list.size() - 3, std::size_t{7}}) {
        pack.files["/$check"] = Bytes(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(cut));
        textCheckReport.ref().clear();
        runTextCheck();
        EXPECT_EQ(report(), cut == 7 ? "7=0:5" : "7=0:5; 8=0:5") << cut;
    }
}

TEST_F(TextFitCheckTest, TheReportIsAGreenBarOrTheFailuresOnRed) {
    endPaint();
    textCheckReport = String::fromLiteral(u"");
    paintTextCheck(rec, 480, 800);
    auto fills = rec->of("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(std::make_tuple(fills[0].w, fills[0].h, fills[0].colour), std::make_tuple(480, 400, 0x00FF00));
    rec->draws.clear();
    textCheckReport = String::fromLiteral(u"12=0:4");
    paintTextCheck(rec, 480, 800);
    ASSERT_FALSE(rec->of("fill").empty());
    EXPECT_EQ(rec->of("fill")[0].colour, 0xFF0000);
    EXPECT_EQ(rec->of("text").at(0).text, u"12=0:4");
    EXPECT_FALSE(frameGraphics);
    beginPaint(rec);
}

// The demo pack's fonts, texts and list: the check passes for every language in both layouts.
class DemoTextFit : public DrawingFixture {};

TEST_F(DemoTextFit, TheDemoListPassesInEveryLanguageAndOrientation) {
    for (const char* kind : {"dbmeta", "db", "dbgame"})
        pack.files[std::string("/") + kind] = demoEntry(kind, "db/gild.db");
    pack.files["/outfits"] = demoEntry("outfits", "art/outfits.txt");
    pack.files["/images"] = demoEntry("images", "art/outfits.txt");
    pack.files["/fnt"] = demoEntry("fnt", "art/fonts.txt");
    pack.files["/$check"] = demoEntry("check", "text/check.txt");
    const char* codes[] = {"en", "de", "es", "fr", "it"};
    for (const char* code : codes)
        pack.files[std::string("/gild") + code] = demoEntry("text", std::string("text/") + code + ".txt");
    // The real measures: the system font started and the bitmap font's glyph sheet loaded, else
    // every text measures 0 and fits any box.
    ASSERT_EQ(ce::gdi::startup(), ce::S_OK);
    loadDatabase();
    loadSprites();
    needSprites({0, kGlyphSprite});
    loadImages();
    languageCodes = String::fromLiteral(u"en,de,es,fr,it");
    languageCount = 5;
    for (std::int32_t index = 0; index < 5; ++index) {
        selectLanguage(index);
        loadFonts(5, index);
        loadTextIndex();
        for (int id = 0; id < kTextCount; ++id) (*texts.get())[id].clear();
        currentContentMask = tagMask(1);
        for (auto [w, h] : {std::pair{480, 800}, std::pair{800, 480}}) {
            computeLayout(w, h);
            textCheckReport.ref().clear();
            runTextCheck();
            ASSERT_TRUE(textCheckReport) << codes[index];
            EXPECT_EQ(text(textCheckReport.ref()), "") << codes[index] << " " << w << "x" << h;
        }
        // The texts are there and measured: a box one pixel wide is too narrow for them.
        textBox5Area = LayoutPair::at(0, 0, 1, 1000);
        EXPECT_EQ(checkText(getText(6), 7, 7, 5, false, false), kTooWide) << codes[index];
    }
}

}  // namespace
}  // namespace gild::test
