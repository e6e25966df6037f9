// The text panel: pages, page marks, key paging with repeat on an injected clock, and the limits
// of long texts and tall lines.

#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "game/frame/KeyInput.h"
#include "game/ui/TextPanel.h"

namespace gild::test {
namespace {

// Bits of actionsHeld, which tick() reads. They differ from the key values given to keyPage, where
// 4 pages on and 1 pages back.
constexpr std::int64_t kDownHeld = std::int64_t{1} << 6;
constexpr std::int64_t kUpHeld = std::int64_t{1} << 1;

// Paging state such as panelFirstLine, panelStart and panelMore lies in statics rather than in a
// panel, so the fixture sets them up after the drawing statics and releases them before those go.
class TextPanelTest : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        loadMonoFonts();
        TextPanel::initStatics();
        actionsHeld = 0;
    }
    void TearDown() override {
        actionsHeld = 0;
        TextPanel::releaseStatics();
        DrawingFixture::TearDown();
    }
    // A 100 x 30 panel: three body lines a page.
    Ref<TextPanel> panel(bool pageMarks, std::int32_t height = 30) {
        Ref<TextPanel> p(new TextPanel());
        // Size and position are packed pairs: the width 100 sits in the upper 16 bits and the
        // height in the lower. Body lines are 10 high, so a height of 30 holds three.
        placePanel(p, 2, 100 << 16 | height, 10 << 16 | 20, kBody, kHeading);
        p->pageMarks = pageMarks ? 1 : 0;
        return p;
    }
    // Each line takes three characters, its break included, so line k starts at character 3 * k.
    static StringRef lines(int n) {
        std::u16string s;
        for (int i = 0; i < n; ++i) s += u"L" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"|";
        return fromUnits(s);
    }
};

TEST_F(TextPanelTest, ATextThatFitsHasNoPageOnAndIgnoresKeys) {
    Ref<TextPanel> p = panel(true);
    p->setText(lines(2));
    EXPECT_FALSE(panelMore);
    EXPECT_EQ(p->pageElement(), kNoElement);
    EXPECT_EQ(panelVisibleLines, 2);
    for (std::int32_t keys : {1, 4}) {
        p->keyPage(keys, 5);
        EXPECT_EQ(panelFirstLine, 0);
    }
    EXPECT_EQ(p->getText()->length(), 6);
    EXPECT_EQ(textPanels->data[2].get(), p.get());
}

TEST_F(TextPanelTest, PagesOnToTheLastPageAndNoFurther) {
    Ref<TextPanel> p = panel(true);
    p->setText(lines(9));
    EXPECT_TRUE(panelMore);
    EXPECT_EQ(p->pageElement(), 12);
    p->scrollForward();
    EXPECT_EQ(panelFirstLine, 3);
    // Three lines of three characters were passed.
    EXPECT_EQ(panelStart, 9);
    p->scrollForward();
    EXPECT_EQ(panelFirstLine, 6);
    EXPECT_FALSE(panelMore);
    EXPECT_EQ(elementRefreshes, 1) << "the page-on element goes when the last page shows";
    p->keyPage(4, 7);
    EXPECT_EQ(panelFirstLine, 6);
    p->scrollBack();
    EXPECT_EQ(panelFirstLine, 3);
    EXPECT_TRUE(panelMore);
    EXPECT_EQ(elementRefreshes, 2);
    p->keyPage(1, 8);
    p->keyPage(1, 9);
    EXPECT_EQ(panelFirstLine, 0);
}

// The page marks setting decides the step of a key, not that of scrollForward, which still moves a
// whole page of three lines.
TEST_F(TextPanelTest, WithoutPageMarksKeysMoveOneLine) {
    Ref<TextPanel> p = panel(false);
    p->setText(lines(9));
    p->keyPage(4, 100);
    EXPECT_EQ(panelFirstLine, 1);
    EXPECT_EQ(panelLastChange, 100);
    p->keyPage(1, 101);
    EXPECT_EQ(panelFirstLine, 0);
    p->keyPage(1 | 4, 102);
    EXPECT_EQ(panelFirstLine, 0);
    p->scrollForward();
    EXPECT_EQ(panelFirstLine, 3);
}

TEST_F(TextPanelTest, AHeldKeyPagesAtOnceThenEveryFrameFrom800Milliseconds) {
    Ref<TextPanel> p = panel(false);
    p->setText(lines(20));
    actionsHeld = kDownHeld;
    // A press later than the last release is a new press, so the tick at 1000 moves a line at
    // once. Repeating waits until 1000 + 800 = 1800 and then moves one line a tick.
    lastKeyPressTime = 1000, lastKeyReleaseTime = 900;
    const std::pair<std::int32_t, std::int32_t> frames[] = {
        // game-clock time → first line shown after the tick
        {1000, 1}, {1060, 1}, {1799, 1}, {1800, 2}, {1860, 3}, {1920, 4},
    };
    for (auto [now, first] : frames) {
        gameClock->elapsed = now;
        p->tick();
        EXPECT_EQ(panelFirstLine, first) << now;
    }
    lastKeyReleaseTime = 1950;
    actionsHeld = 0;
    gameClock->elapsed = 2000;
    p->tick();
    EXPECT_EQ(panelFirstLine, 4);
    // A new press of up pages back at once.
    actionsHeld = kUpHeld;
    lastKeyPressTime = 2100;
    p->tick();
    EXPECT_EQ(panelFirstLine, 3);
}

TEST_F(TextPanelTest, TrailingBreaksAndSpacesMakeNoEmptyPage) {
    Ref<TextPanel> p = panel(true);
    p->setText(fromUnits(u"La|Lb|Lc|  | |"));
    EXPECT_FALSE(panelMore);
    // "La|Lb|Lc" is 3 + 3 + 2 = 8 characters; the breaks and spaces after it are left out of the
    // length.
    EXPECT_EQ(panelTextLength, 8);
}

TEST_F(TextPanelTest, PageMarksEndPagesAndPagingBackReturns) {
    // A height of 100 has room for ten lines, so here only the mark can end the page.
    Ref<TextPanel> p = panel(true, 100);
    p->setText(fromUnits(u"Page one.{p}|Page two."));
    EXPECT_EQ(panelVisibleLines, 1);
    EXPECT_TRUE(panelMore);
    p->scrollForward();
    // The first page is 9 characters of text, 3 of mark and 1 of break, so the second starts at
    // 13.
    EXPECT_EQ(panelStart, 13);
    EXPECT_EQ(panelVisibleLines, 1);
    EXPECT_FALSE(panelMore);
    p->scrollBack();
    EXPECT_EQ(panelFirstLine, 0);
    // Paging back stops after the second mark it meets.
    p->setText(fromUnits(u"a{p}|b{p}|c|d"));
    p->scrollForward();
    p->scrollForward();
    EXPECT_EQ(panelFirstLine, 2);
    p->scrollBack();
    EXPECT_EQ(panelFirstLine, 1);
}

TEST_F(TextPanelTest, LongTextsStopAt128Lines) {
    // The height would hold 200 lines, so the limit of 128 ends the page. The two lines beyond it
    // do not set panelMore.
    Ref<TextPanel> p = panel(true, 10 * 200);
    p->setText(lines(130));
    EXPECT_EQ(panelVisibleLines, 128);
    EXPECT_FALSE(panelMore);
}

TEST_F(TextPanelTest, ALineTallerThanThePanelIsNeverShown) {
    Ref<TextPanel> p = panel(true, 12);
    p->setText(fromUnits(u"{h}Head|body"));
    EXPECT_EQ(panelVisibleLines, 0);
    EXPECT_TRUE(panelMore);
    p->scrollForward();
    EXPECT_EQ(panelFirstLine, 0);
}

TEST_F(TextPanelTest, DrawsTheCurrentPageInItsArea) {
    Ref<TextPanel> p = panel(true);
    p->setText(lines(5));
    p->scrollForward();
    auto g = recorder();
    layoutWidth = 480, layoutHeight = 800;
    beginPaint(Ref<Graphics>(g));
    p->draw(Ref<Graphics>(g));
    endPaint();
    std::vector<std::int32_t> ys;
    // Glyphs are drawn as regions, and x 0 picks the first glyph of each line, which gives one y
    // per line.
    for (const auto& call : g->calls)
        if (call.what == "region" && call.x == 0) ys.push_back(call.y);
    EXPECT_EQ(ys, (std::vector<std::int32_t>{0, 10}));  // lines 4 and 5, at the top of the area
    EXPECT_EQ(g->getTranslateX(), 0);
    EXPECT_EQ(viewportTop, 2);
}

TEST_F(TextPanelTest, LeavingTheScreenEmptiesTheSharedTextSoNothingOfItIsDrawnAgain) {
    Ref<TextPanel> p = panel(true);
    p->setText(lines(9));
    p->scrollForward();
    // The text is shared, so a static call empties it while the panel object lives on and can
    // still be asked to draw.
    TextPanel::clearText();
    EXPECT_FALSE(p->getText());
    EXPECT_EQ(panelTextLength, 0);
    EXPECT_EQ(panelFirstLine, 0);
    EXPECT_EQ(panelStart, 0);
    EXPECT_FALSE(panelMore);
    auto g = recorder();
    layoutWidth = 480, layoutHeight = 800;
    beginPaint(Ref<Graphics>(g));
    p->draw(Ref<Graphics>(g));
    endPaint();
    for (const auto& call : g->calls) EXPECT_NE(call.what, "region") << "a glyph of the old text at y " << call.y;
}

TEST_F(TextPanelTest, SlotsWithoutWorkDoNothingAndTheClassAnswersItsId) {
    Ref<TextPanel> p = panel(false);
    EXPECT_TRUE(p->isAtEnd());
    EXPECT_TRUE(p->isInstance(TextPanel::kClassId));
    EXPECT_TRUE(p->isInstance(classid::Object));
    EXPECT_FALSE(p->isInstance(classid::String));
    EXPECT_EQ(castTo<TextPanel>(objectPart(p.get())), p.get());
    p->unused7(), p->unused13();
}

}  // namespace
}  // namespace gild::test
