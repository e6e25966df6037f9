// A dialog page and a result page, each in portrait and landscape, drawn with coloured test
// sheets onto one contact sheet: checks what each picture must get right and writes the sheet as a
// PNG for a person to look at ($GILD_PAGES_CONTACT_SHEET, or pages-contact-sheet.png).

#include <gtest/gtest.h>

#include <cstdlib>

#include "ResultFixture.h"
#include "game/frame/CampaignProgress.h"
#include "game/screens/MenuPageKit.h"
#include "game/screens/ResultPages.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/TextPanel.h"
#include "tools/PngWriter.h"

namespace gild::test {
namespace {

// The fixture paints a dialog page and a result page into canvases in memory; the test runs both
// at 480 by 800 and at 800 by 480, samples a few pixels and copies the four canvases into one RGBA
// buffer for the PNG. The page painters set shared statics such as currentScreen and the layout,
// so a value the checks need later is copied out before the next page is painted.
constexpr int kDialogScreen = 27;

class PagesContactSheet : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        // The base set-up loads a database in which no screen names a text panel. This second load
        // gives screen 27 a record naming panel 3, the one paintDialog fills.
        useDatabase(kDialogScreen, 3);
        // paintDialog and paintResult open and close a paint of their own, so the current one is
        // closed here and the test opens one on the recorder again at its end.
        endPaint();
        kitLinks().paintBackdrop.install([](std::int32_t type) { paintBackdrop(type); });
        left = String::fromLiteral(u"Back");
        right = String::fromLiteral(u"More");
        fixedElementSlots->data[0] = 8, fixedElementSlots->data[1] = 9;
        createSparkles();
    }
    // Coloured cells: every cell of every sprite its own colour.
    void customise(tools::OutfitSet& set) override {
        ResultFixture::customise(set);
        for (int s = 0; s < kKitSprites; ++s) {
            std::vector<std::uint32_t> colours;
            // Sprite 1, cell 2 gives 0x0A1F07 + 0x202020 = 0x2A3F27, and with the base colour
            // 0x4A6F67. The remainder keeps the sum at or below 0xE0F0FF, so it stays within 24
            // bits.
            for (int c = 0; c < 10; ++c)
                colours.push_back(0x203040u + static_cast<std::uint32_t>(s * 0x0A1F07 + c * 0x101010) % 0xC0C0C0u);
            // The border sprite 79 has tail cells 8 and 9 besides its eight edge cells.
            int cells = s == 79 ? 10 : 8;
            set.sources[s] = cellSheet(cells * kCell, kCell, kCell, kCell,
                                       std::vector<std::uint32_t>(colours.begin(), colours.begin() + cells));
        }
    }
    // The dialog page of screen 27 over the menu backdrop.
    void paintDialog(Ref<Graphics> g, int w, int h) {
        // The layout must be computed for this size first, because the panel is placed from
        // textPanel3Area.
        computeLayout(w, h);
        Ref<TextPanel> panel(new TextPanel());
        placePanel(panel, 3, textPanel3Area.size, textPanel3Area.position, 7, 1);
        currentScreen = kDialogScreen;
        beginPaint(g);
        panel->setText(String::fromLiteral(u"{h}{c}Paused|The guards wait where you left them. Press Back to "
                                           u"return to the level, or More for the menu. A long text pages on "
                                           u"with the arrow below; this one runs over several lines so that "
                                           u"the panel has more to show than fits."));
        paintBackdrop(2);
        paintDialogBox(dialogBox, dialogUpArrow, dialogDownArrow, false);
        paintSoftKeyBar();
        endPaint();
    }
    void paintResult(Ref<Graphics> g, int w, int h) {
        computeLayout(w, h);
        currentScreen = 51;
        // The total rolls from 12345 - 2345 = 10000 up to 12345; with a tallyTotal of 0 it would
        // stand still.
        campaignTotal = 12345;
        tallyTotal = 2345;
        at(600);  // half-way through the roll
        beginPaint(g);
        paintScoreTotalPage();
        endPaint();
    }
};

TEST_F(PagesContactSheet, DialogAndResultPagesInBothOrientations) {
    const int sheetW = 480 * 2 + 800, sheetH = 960;
    Canvas sheet(sheetW, sheetH);
    Canvas dialogTall(480, 800), resultTall(480, 800), dialogWide(800, 480), resultWide(800, 480);
    paintDialog(dialogTall.g, 480, 800);
    // Copied now, because the landscape pass lays dialogBox out again.
    LayoutPair tallBox = dialogBox;
    paintResult(resultTall.g, 480, 800);
    paintDialog(dialogWide.g, 800, 480);
    LayoutPair wideBox = dialogBox;
    paintResult(resultWide.g, 800, 480);

    // The dialog's box is filled inside its border; the result page stands on the backdrop.
    EXPECT_EQ(dialogTall.rgb(tallBox.x() + tallBox.width() / 2, tallBox.y() + tallBox.height() - 40), 0x92C7DAu);
    EXPECT_EQ(dialogWide.rgb(wideBox.x() + wideBox.width() / 2, wideBox.y() + wideBox.height() - 30), 0x92C7DAu);
    EXPECT_EQ(resultTall.rgb(2, 2), 0x142229u);
    EXPECT_EQ(resultWide.rgb(2, 2), 0x142229u);

    // Zero alpha leaves the 160 rows below the two portrait pages transparent.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(sheetW * sheetH * 4), 0);
    auto place = [&](Canvas& c, int w, int h, int ox, int oy) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = c.rgb(x, y);
                // Four bytes a pixel: the top left of the last page, at (960, 480), lands at (480
                // * 1760 + 960) * 4 = 3383040.
                std::uint8_t* d = &rgba[static_cast<std::size_t>(((oy + y) * sheetW + ox + x) * 4)];
                d[0] = static_cast<std::uint8_t>(p >> 16), d[1] = static_cast<std::uint8_t>(p >> 8);
                d[2] = static_cast<std::uint8_t>(p), d[3] = 255;
            }
    };
    place(dialogTall, 480, 800, 0, 0);
    place(resultTall, 480, 800, 480, 0);
    place(dialogWide, 800, 480, 960, 0);
    place(resultWide, 800, 480, 960, 480);
    const char* named = std::getenv("GILD_PAGES_CONTACT_SHEET");
    EXPECT_TRUE(tools::writeFile(named != nullptr ? named : "pages-contact-sheet.png",
                                 tools::encodeRgbaPng(sheetW, sheetH, rgba)));
    beginPaint(rec);
}

}  // namespace
}  // namespace gild::test
