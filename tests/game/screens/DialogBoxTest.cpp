// The dialog box around a page screen's text panel: arrows that page the panel when tapped, "..."
// markers where the screen gives no arrows, a short text centred, and the notice box.

#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/TextPanel.h"

namespace gild::test {
namespace {

constexpr int kPage = 20;

class DialogBoxTest : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        useDatabase(kPage, 3);
        currentScreen = kPage;
        panel = Ref<TextPanel>(new TextPanel());
        placePanel(panel, 3, textPanel3Area.size, textPanel3Area.position, 7, 1);
        pointerX = pointerY = -1000;
        pointerState = 0;
    }
    void longText() {
        std::u16string t;
        for (int i = 0; i < 40; ++i) t += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"|";
        panel->setText(String::fromUnits(t.c_str(), static_cast<std::int32_t>(t.size())));
    }
    std::vector<Draw> markers() const {
        std::vector<Draw> out;
        for (const Draw& d : rec->of("text"))
            if (d.text == u"...") out.push_back(d);
        return out;
    }
    Ref<TextPanel> panel;
};

TEST_F(DialogBoxTest, WithoutArrowsALongTextShowsDotsAtTheEndAndThenAtTheStart) {
    longText();
    ASSERT_TRUE(panelMore);
    paintDialogBox(LayoutPair{}, LayoutPair{}, LayoutPair{}, false);
    auto dots = markers();
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_GT(dots[0].x, popupBoxArea.x() + popupBoxArea.width() / 2);  // bottom right
    EXPECT_TRUE(rec->of("cell", kDialogBoxSprite).empty());
    panel->scrollForward();
    rec->draws.clear();
    paintDialogBox(LayoutPair{}, LayoutPair{}, LayoutPair{}, false);
    dots = markers();
    ASSERT_GE(dots.size(), 1u);
    EXPECT_LT(dots.back().x, popupBoxArea.x() + popupBoxArea.width() / 2);  // top left
    EXPECT_LT(dots.back().y, popupBoxArea.y() + popupBoxArea.height() / 2);
}

TEST_F(DialogBoxTest, TappingThePageOnArrowPagesThePanel) {
    longText();
    paintDialogBox(dialogBox, dialogUpArrow, dialogDownArrow, false);
    EXPECT_FALSE(rec->of("cell", kDialogBoxSprite).empty());
    auto arrows = rec->of("cell", 0);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].cell, 2);  // down, not highlighted
    EXPECT_TRUE(markers().empty());
    // A press and a release on the arrow (the pointer may be up to 15 pixels outside it).
    pointerX = dialogDownArrow.x() + dialogDownArrow.width() + 10;
    pointerY = dialogDownArrow.y() + 2;
    pointerState = 1;
    paintDialogBox(dialogBox, dialogUpArrow, dialogDownArrow, false);
    EXPECT_EQ(panelFirstLine, 0);
    pointerState = 3;
    rec->draws.clear();
    paintDialogBox(dialogBox, dialogUpArrow, dialogDownArrow, false);
    EXPECT_GT(panelFirstLine, 0);
    EXPECT_FALSE(rec->of("cell", 0).empty() && rec->of("cell", 1).empty());
}

TEST_F(DialogBoxTest, TheNoticeBoxCentresAShortText) {
    panel->setText(String::fromLiteral(u"Short"));
    ASSERT_FALSE(panelMore);
    paintNoticeBox();
    EXPECT_FALSE(rec->of("cell", kNoticeBoxSprite).empty());
    auto texts = rec->of("text");
    ASSERT_EQ(texts.size(), 1u);
    LayoutPair area{panel->sizeWord, panel->positionWord};
    EXPECT_GT(texts[0].x, area.x() + 10);  // centred, not at the panel's left edge
    EXPECT_GT(texts[0].y, area.y() + 10);
    EXPECT_TRUE(markers().empty());
}

}  // namespace
}  // namespace gild::test
