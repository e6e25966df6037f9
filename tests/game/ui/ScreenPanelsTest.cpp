/*
 * Builds a small screens table in memory, loads it through a fake pack and lets createTextPanels()
 * make the panels for the current layout size. One test compares every panel's rectangle, fonts
 * and paging with a fixed list; the other sets currentScreen and follows that screen's page word
 * to a panel and its text. SetUp computes the layout and loads the database before it creates the
 * panels. Layout, panels, texts and hooks are global state, which TearDown releases or resets for
 * the next test.
 */
#include <gtest/gtest.h>

#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/ui/ScreenPanels.h"
#include "tests/game/frame/TestResources.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::test {
namespace {

// Screen n's page word is words[n].
std::string screensDatabase(const std::vector<std::string>& words) {
    // The word is the third column and may be an expression such as 1|3<<8, which the database
    // parser evaluates. Rows are numbered by position, so their order gives the screen numbers.
    std::string s = "table screens base\ncolumns 4 4 4\n";
    for (const std::string& w : words) s += "row 0 0 " + w + "\n";
    return s;
}

class ScreenPanelsTest : public GameStaticsFixture {
protected:
    void SetUp() override {
        GameStaticsFixture::SetUp();
        TextPanel::initStatics();
        gameHooks().engine.refreshScreenElements = [](std::int32_t) { return 0; };
        computeLayout(480, 800);
        // In 1|3<<8|5<<16 the low byte 1 marks a page, the next byte picks panel 3, and the 5
        // above it is added to 303, giving text 308.
        std::vector<tools::DatabaseTable> tables;
        tools::DatabaseFiles files;
        std::string error;
        // 0: not a page; 1: page in panel 3 with the router's text; 2: panel 3, text 308; 3: panel
        // 7, which does not exist; 4: panel 6, text 303 + 71 = 374, past the table.
        ASSERT_TRUE(tools::parseDatabaseSource(
            screensDatabase({"2|3<<8", "1|3<<8", "1|3<<8|5<<16", "1|7<<8", "1|6<<8|71<<16"}), tables, error))
            << error;
        ASSERT_TRUE(tools::writeDatabase(tables, files, error)) << error;
        pack.files["/dbmeta"] = files.schema;
        pack.files["/db"] = files.base;
        loadDatabase();
        (*texts.get())[308] = String::fromLiteral(u"Page eight");
        createTextPanels();
    }
    void TearDown() override {
        TextPanel::releaseStatics();
        resetGameHooks();
        GameStaticsFixture::TearDown();
    }
    TextPanel* panel(std::int32_t i) { return (*textPanels.get())[i].get(); }

    FakePack pack;
};

TEST_F(ScreenPanelsTest, ThePanelsTakeTheirRectanglesFontsAndPaging) {
    struct Expect {
        std::int32_t x, y, w, h, body, heading;
        bool paged;
    };
    const Expect expected[kPanelCount] = {
        {72, 164, 336, 522, 7, 1, false}, {72, 274, 336, 412, 7, 1, false}, {72, 142, 336, 84, 7, 1, true},
        {64, 325, 352, 154, 7, 1, true},  {76, 50, 332, 96, 7, 1, true},    {76, 50, 332, 96, 8, 1, true},
        {64, 325, 352, 154, 3, 3, true},
    };
    for (std::int32_t i = 0; i < kPanelCount; ++i) {
        SCOPED_TRACE(i);
        const Expect& e = expected[i];
        TextPanel* p = panel(i);
        ASSERT_NE(p, nullptr);
        // LayoutPair::at packs the expected numbers, so the test does not depend on how the words
        // hold them.
        EXPECT_EQ(p->positionWord, LayoutPair::at(e.x, e.y, e.w, e.h).position);
        EXPECT_EQ(p->sizeWord, LayoutPair::at(e.x, e.y, e.w, e.h).size);
        EXPECT_EQ(p->width, e.w);
        EXPECT_EQ(p->height, e.h);
        EXPECT_EQ(p->bodyFont, e.body);
        EXPECT_EQ(p->headingFont, e.heading);
        EXPECT_EQ(p->pageMarks != 0, e.paged);
        EXPECT_EQ(p->pageElementNumber, 12);
    }
    // After a change of size the panels are new objects with the new rectangles.
    TextPanel* before = panel(0);
    computeLayout(800, 480);
    createTextPanels();
    EXPECT_NE(panel(0), before);
    EXPECT_EQ(panel(0)->sizeWord, LayoutPair::at(90, 124, 620, 240).size);
}

TEST_F(ScreenPanelsTest, TheScreenRecordNamesThePanelAndItsText) {
    struct Case {
        std::int32_t screen;
        std::int32_t panel;  // -1 none
        const char16_t* text;
    };
    const Case cases[] = {
        {0, -1, nullptr},
        {1, 3, u""},  // the router has nothing for this screen
        {2, 3, u"Page eight"},
        {3, -1, nullptr},
        {4, 6, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        currentScreen = c.screen;
        // A fresh panel stands in screenWidget so that the check after updateScreenText() proves a
        // replacement, also by null for screens 0 and 3.
        screenWidget = Ref<TextPanel>(new TextPanel());
        Ref<TextPanel> p = screenTextPanel();
        EXPECT_EQ(p.get(), c.panel < 0 ? nullptr : panel(c.panel));
        updateScreenText();
        EXPECT_EQ(screenWidget.get(), p.get());
        // A null text marks the cases without a panel, where p is null and must not be
        // dereferenced.
        if (c.text != nullptr) {
            StringRef shown = p->getText();
            // A null string counts as empty, so screen 4, whose text number is past the table, may
            // show either.
            EXPECT_EQ(shown ? std::u16string(shown->view()) : std::u16string(), std::u16string(c.text));
        }
    }
}

}  // namespace
}  // namespace gild::test
