// Draws a small art set (sprites in several palettes, an animated arrow), both kinds of font and a
// wrapped paragraph in every demo language onto one sheet, checks what a picture must get right, and
// writes the sheet as a PNG for a person to look at: $GILD_UI_CONTACT_SHEET, or ui-contact-sheet.png in
// the working folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DrawingFixture.h"
#include "game/ui/Markup.h"
#include "game/ui/TextDrawing.h"
#include "tools/FontWriter.h"
#include "tools/OutfitWriter.h"

namespace gild::test {
namespace {

const std::filesystem::path kArt = std::filesystem::path(GILD_UI_TEST_DIR) / "contact";

struct Paragraph {
    const char* language;
    const char16_t* text;
};

// One paragraph a demo language, with a heading and the markup the game's texts use.
const Paragraph kParagraphs[] = {
    {"en", u"{h}{c}Gildmoor Run|Sneak past the guards, collect the valuables and leave the map before the "
           u"countdown runs out."},
    {"de", u"{h}{c}Gildmoor Run|Schleiche an den Wachen vorbei, sammle die Wertsachen ein und verlasse die "
           u"Karte, bevor die Zeit abläuft."},
    {"es", u"{h}{c}Gildmoor Run|¿Listo? Pasa junto a los guardias sin ser visto, recoge los objetos de valor "
           u"y sal del mapa a tiempo."},
    {"fr", u"{h}{c}Gildmoor Run|Faufile-toi devant les gardes, ramasse les objets de valeur et quitte la "
           u"carte avant la fin du compte à rebours !"},
    {"it", u"{h}{c}Gildmoor Run|Passa inosservato accanto alle guardie, raccogli gli oggetti di valore e "
           u"lascia la mappa prima che il tempo scada."},
};

class UiContactSheet : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        std::string error;
        Bytes outfits, images, fonts;
        ASSERT_TRUE(tools::buildOutfitsEntry(kArt / "outfits.txt", outfits, error)) << error;
        ASSERT_TRUE(tools::buildImagesEntry(kArt / "outfits.txt", images, error)) << error;
        ASSERT_TRUE(tools::buildFontEntry(kArt / "fonts.txt", fonts, error)) << error;
        pack.files["/outfits"] = outfits;
        pack.files["/images"] = images;
        pack.files["/fnt"] = fonts;
        loadSprites();
        needSprites({0, 1, 2, 3, 4, 5});
        ASSERT_EQ(loadImages(), 6);
        loadFonts(5, 0);
        layoutWidth = 480, layoutHeight = 720;
    }
};

TEST_F(UiContactSheet, SpritesFontsAndAParagraphPerLanguage) {
    Canvas canvas(480, 720);
    Ref<Graphics> g = canvas.g;
    beginPaint(g);
    clearViewport(0x202830);

    // Sprites: the gem in three palettes and as drawn, then the arrow at four times.
    for (std::int32_t id = 1; id <= 4; ++id) drawSprite(g, id, 30 + (id - 1) * 40, 30, 0);
    for (std::int32_t step = 0; step < 4; ++step) drawSprite(g, 5, 220 + step * 40, 30, step * 150);

    // Both kinds of font.
    pushViewport(10, 60, 460, 120, 10, 60);
    drawText(0, String::fromLiteral(u"Bitmap: Gildmoor Run 0123 ÄÖÜ ñ ¿¡"), 0, 0, 20);
    drawText(1, String::fromLiteral(u"Bitmap with overlap 1: Gildmoor"), 0, 24, 20);
    drawText(2, String::fromLiteral(u"System font: Gildmoor Run 0123"), 0, 50, 20);
    drawText(4, String::fromLiteral(u"System, spacing 2"), 0, 76, 20);
    drawText(5, String::fromLiteral(u"System, right-anchored"), 460, 96, 8 | 16);
    popViewport();

    // A wrapped paragraph per language, in boxes of two columns.
    for (std::size_t i = 0; i < std::size(kParagraphs); ++i) {
        const StringRef text = String::fromLiteral(kParagraphs[i].text);
        SCOPED_TRACE(kParagraphs[i].language);
        EXPECT_FALSE(hasMissingGlyph(text, 0, text->length(), 0)) << "the demo font lacks a character";
        std::int32_t x = 10 + static_cast<std::int32_t>(i % 2) * 235, y = 190 + static_cast<std::int32_t>(i / 2) * 175;
        pushViewport(x, y, 225, 165, x, y);
        clearViewport(0x303a48);
        EXPECT_LE(breakLines(215, 165, text, 1, 0), 165) << "the paragraph does not fit its box";
        drawWrappedText(g, 4, 215, 160, text, 1, 0, 4 | 16);
        popViewport();
    }
    endPaint();

    // What the picture must show: the gem's body (palette entry 2) in each palette's colour and the
    // PNG's own grey, and glyphs where the bitmap line is.
    EXPECT_EQ(canvas.rgb(30 - 1, 30 - 1), 0xD03030u);
    EXPECT_EQ(canvas.rgb(70 - 1, 30 - 1), 0x30C050u);
    EXPECT_EQ(canvas.rgb(110 - 1, 30 - 1), 0x3060E0u);
    EXPECT_EQ(canvas.rgb(150 - 1, 30 - 1), 0x969696u);
    bool glyphs = false;
    for (int x = 10; x < 100 && !glyphs; ++x)
        for (int y = 60; y < 80 && !glyphs; ++y) glyphs = canvas.rgb(x, y) == 0xFFD66Eu;
    EXPECT_TRUE(glyphs);

    const char* named = std::getenv("GILD_UI_CONTACT_SHEET");
    std::string path = named != nullptr ? named : "ui-contact-sheet.png";
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 480; ++x) {
            std::uint32_t c = canvas.rgb(x, y);
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c), 255});
        }
    EXPECT_TRUE(tools::writeFile(path, tools::encodeRgbaPng(480, 720, rgba)));
}

}  // namespace
}  // namespace gild::test
