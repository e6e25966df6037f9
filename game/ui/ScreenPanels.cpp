/*
 * Ties page screens to their text panels through one packed number in the screen table: byte 0 is
 * the screen type, byte 1 the panel index and byte 2 the text number. createTextPanels has to run
 * before a panel can be found, and again after a layout change, because each panel is given its
 * rectangle at that moment. On entering a screen, updateScreenText looks up the panel and hands it
 * the text.
 */
#include "game/ui/ScreenPanels.h"

#include "game/frame/GameDatabase.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/ui/TextTable.h"

namespace gild {

namespace {
constexpr std::int32_t kScreenTable = 0;
constexpr std::int32_t kPageColumn = 2;

struct PanelPlan {
    const LayoutPair* area;
    bool paged;
    std::int32_t bodyFont;
    std::int32_t headingFont;
};

// The screen record's page word, or 0 when the table does not describe the current screen.
std::int32_t pageWord() {
    // Each failed check yields 0, whose type byte is not that of a page, so callers need no error
    // case.
    if (kScreenTable >= tableCount() || !tableData || !(*tableData.get())[kScreenTable]) return 0;
    if (currentScreen < 0 || currentScreen >= tableRowCount(kScreenTable)) return 0;
    if (!columnWidths || (*columnWidths.get())[kScreenTable]->length <= kPageColumn) return 0;
    return dbValue(kScreenTable, currentScreen, kPageColumn);
}
}  // namespace

void createTextPanels() {
    // The position in this table is the panel index that screen records use, so the order must not
    // change. Panels 4 and 5 share a rectangle, as do 3 and 6, with different fonts.
    const PanelPlan plans[kPanelCount] = {
        {&textPanel0Area, false, 7, 1}, {&textPanel1Area, false, 7, 1}, {&textPanel2Area, true, 7, 1},
        {&textPanel3Area, true, 7, 1},  {&textPanel4Area, true, 7, 1},  {&textPanel4Area, true, 8, 1},
        {&textPanel3Area, true, 3, 3},
    };
    for (std::int32_t i = 0; i < kPanelCount; ++i) {
        Ref<TextPanel> panel(new TextPanel());
        if (plans[i].paged) panel->pageMarks = 1;
        placePanel(std::move(panel), i, plans[i].area->size, plans[i].area->position, plans[i].bodyFont,
                   plans[i].headingFont);
    }
}

Ref<TextPanel> screenTextPanel() {
    std::int32_t c = pageWord();
    if ((c & 0xFF) != kPageScreenType) return nullptr;
    // For example 0x050201 is a page with panel 2 and text 303 + 5 = 308.
    std::int32_t index = (c >> 8) & 0xFF;
    if (!textPanels || index >= textPanels->length) return nullptr;
    return (*textPanels.get())[index];
}

void updateScreenText() {
    Ref<TextPanel> panel = screenTextPanel();
    // Set even when there is no panel, so the previous screen's widget does not linger.
    screenWidget = panel;
    std::int32_t n = (pageWord() >> 16) & 0xFF;
    StringRef text;
    if (n != 0) {
        // A number past the table shows nothing rather than another screen's text.
        text = getText(kFirstPageText + n);
        if (!text) text = String::fromLiteral(u"");
    } else if (Ref<GameMidlet> app = gameInstance()) {
        text = app->screenText();
    }
    if (panel) panel->setText(std::move(text));
}

}  // namespace gild
