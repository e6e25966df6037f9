// Draws every primitive, the eight transforms, blends and text onto one sheet and writes it as a
// PNG for a person to look at: $GILD_CONTACT_SHEET, or contact-sheet.png in the build folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PngFiles.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/PixelFormat.h"

#ifndef GILD_BUILD_DIR
// Fallback when the build does not define the folder: the sheet then lands in the working
// directory.
#define GILD_BUILD_DIR "."
#endif

namespace gild {
namespace {

// Eight columns by three rows give 24 cells of 120 pixels, a band of 960 x 360. drawSheet fills 20
// of them; a cell with index 24 or more would fall below the band. The caption height is taken off
// the bottom of a cell, leaving 98 rows for drawing.
constexpr int kCell = 120;
constexpr int kColumns = 8;
constexpr int kRows = 3;
constexpr int kCaption = 22;

// A 48 x 32 image with alpha: an "F" on a translucent panel, so every transform is told apart.
Ref<Image> sprite(std::int32_t format) {
    // Four bytes per pixel whatever the format. The block is not freed here after its pointer goes
    // to the Image.
    auto* pixels = static_cast<std::uint32_t*>(std::calloc(48 * 32, 4));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 48; ++x) {
            std::uint32_t argb = 0x60FFFFFF;
            bool stroke = (x >= 6 && x < 14 && y >= 4 && y < 28) || (y >= 4 && y < 10 && x >= 6 && x < 40) ||
                          (y >= 14 && y < 20 && x >= 6 && x < 28);
            // Red grows with x, from 30 at x = 6 to 195 at x = 39, so a mirrored copy shows its
            // gradient reversed. The product stays below 256 and cannot spill into the alpha byte.
            if (stroke) argb = 0xFF000000 | static_cast<std::uint32_t>(x * 5) << 16 | 0x2040;
            if (x < 4 && y < 4) argb = 0xFFFF0000;  // a red corner marks the source's top left
            pixels[y * 48 + x] = pixel::fromArgb(format, argb);
        }
    }
    return Ref<Image>(new Image(pixels, 48, 32, format, 32, false, false));
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    const test::Bytes png = test::encodeWithLibpng(width, height, PNG_COLOR_TYPE_RGB, rgb, {}, {}, PNG_ALL_FILTERS);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose is evaluated first, so the file is closed even after a short write, and its result
    // counts because buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// Moves the drawing origin and clip to one cell and gives it a caption.
void cell(Graphics& g, int index, const char16_t* caption) {
    // Undoes the previous cell's offset, so that the clip, background, outline and caption below
    // can use sheet coordinates. Index 9, for example, gives x = 120 and y = 120.
    g.translate(-g.getTranslateX(), -g.getTranslateY());
    int x = (index % kColumns) * kCell, y = (index / kColumns) * kCell;
    g.setClip(x, y, kCell, kCell);
    g.setColor(0x202830);
    g.fillRect(x, y, kCell, kCell);
    g.setColor(0x607080);
    g.drawRect(x, y, kCell - 1, kCell - 1);
    g.setColor(0xE0E0E0);
    g.drawStringLiteral(caption, x + 3, y + kCell - 2, 32);
    // The origin moves and the clip shrinks only after the caption is drawn, since the caption
    // lies in the bottom rows that the smaller clip shuts out.
    g.translate(x, y);
    g.clipRect(0, 0, kCell, kCell - kCaption);
}

// Every primitive on a Graphics of the given kind.
void drawSheet(Graphics& g, std::int32_t format) {
    int n = 0;
    cell(g, n++, u"lines");
    for (int i = 0; i < 12; ++i) {
        g.setColor(0x40FF40 + i * 0x100010);
        // Fans out from (40, 40): i % 4 picks the horizontal reach and i / 4 the vertical one. For
        // i = 5 the end is x = 40 - 18 + 3 = 25 and y = 40 + 0 + 5 = 45.
        g.drawLine(40, 40, 40 + (i % 4 - 2) * 18 + 3, 40 + (i / 4 - 1) * 35 + (i % 2) * 5);
    }
    cell(g, n++, u"rects");
    g.setColor(0xFF8040), g.fillRect(6, 6, 40, 30);
    g.setColor(0x40C0FF), g.drawRect(30, 24, 50, 40);
    cell(g, n++, u"round rects");
    g.setColor(0xC080FF), g.fillRoundRect(6, 6, 50, 34, 16, 16);
    g.setColor(0xFFFF80), g.drawRoundRect(30, 36, 56, 36, 20, 20);
    cell(g, n++, u"triangles");
    g.setColor(0x80FF80), g.fillTriangle(8, 70, 44, 4, 88, 60);
    g.setColor(0xFF4060), g.fillTriangle(10, 10, 30, 30, 4, 40);
    cell(g, n++, u"ellipses");
    g.setColor(0x4080FF), g.fillArc(4, 4, 60, 40, 0, 360);
    g.setColor(0xFFFFFF), g.drawArc(30, 30, 60, 46, 0, 360);
    cell(g, n++, u"pies");
    const int pies[][2] = {{0, 90}, {90, 90}, {180, 90}, {270, 90}};
    for (int i = 0; i < 4; ++i) {
        // The steps never carry into the next channel: i = 3 gives 0x3060C0 + 0x906000 = 0xC0C0C0.
        g.setColor(0x3060C0 + i * 0x302000);
        g.fillArc(4 + (i % 2) * 44, 2 + (i / 2) * 40, 40, 38, pies[i][0], pies[i][1]);
    }
    cell(g, n++, u"halves, arc");
    g.setColor(0xFFC040), g.fillArc(4, 4, 41, 41, 0, 180);
    g.setColor(0x40C0FF), g.fillArc(48, 4, 41, 41, 180, 180);
    g.setColor(0xFFFFFF), g.drawArc(10, 40, 70, 38, 30, 240);
    cell(g, n++, u"clip");
    // Narrows the cell's clip to a 56 x 44 window. The disc and the line below both reach beyond
    // it, so a clipping error shows as colour outside the window.
    g.clipRect(16, 16, 56, 44);
    g.setColor(0x80FFFF), g.fillArc(-10, -10, 110, 100, 0, 360);
    g.setColor(0xFF0000), g.drawLine(-50, 0, 200, 80);
    for (int t = 0; t < 8; ++t) {
        cell(g, n++, (std::u16string(u"transform ") + static_cast<char16_t>(u'0' + t)).c_str());
        // Replaces the clip left by cell(). The offset is undone first so that setClip covers the
        // whole buffer, then restored; n has already moved on, hence n - 1. For t = 0 that is
        // index 8, the origin (0, 120). The new clip starts at 1 to keep the grey fill off the
        // cell's outline.
        g.translate(-g.getTranslateX(), -g.getTranslateY());
        g.setClip(0, 0, g.getBufferWidth(), g.getBufferHeight());
        g.translate(((n - 1) % kColumns) * kCell, ((n - 1) / kColumns) * kCell);
        g.clipRect(1, 1, kCell - 2, kCell - kCaption);
        g.setColor(0x808080), g.fillRect(0, 0, kCell, kCell);
        g.drawRegion(sprite(format), 0, 0, 48, 32, t, 60, 50, 3);
        // The source's 16 x 16 top left part, with the red corner in it, drawn under the same
        // transform as the whole sprite for comparison.
        g.drawRegion(sprite(format), 0, 0, 16, 16, t, 2, 2, 0);
    }
    cell(g, n++, u"anchors");
    // Three anchors share the point (60, 48). The green cross drawn afterwards is centred on it,
    // so the placement of each copy can be judged against the mark.
    for (int a : {0, 3, 40}) g.drawImage(sprite(format), 60, 48, a);
    g.setColor(0x00FF00), g.drawLine(52, 48, 68, 48), g.drawLine(60, 40, 60, 56);
    cell(g, n++, u"drawRGB");
    {
        Ref<IntArray> ramp(new IntArray(64));
        // Yellow with alpha rising from 0 to 252. The shift is done unsigned because values from
        // 128 up would not fit a signed int.
        for (int i = 0; i < 64; ++i) ramp->data[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(i * 4) << 24 | 0xFFFF00);
        g.setColor(0x0000C0), g.fillRect(0, 0, kCell, kCell);
        // The 64 entries serve all 30 rows, since the step from one row to the next is 0. The
        // second call differs in its last argument, which shows the ramp with and without its
        // alpha.
        g.drawRGB(ramp, 0, 0, 8, 8, 64, 30, true);
        g.drawRGB(ramp, 0, 0, 8, 44, 64, 30, false);
    }
    cell(g, n++, u"text");
    g.setColor(0xFFFFFF), g.drawStringLiteral(u"Gildmoor", 4, 4, 0);
    g.setColor(0xFFD040), g.drawStringLiteral(u"right", 116, 30, 8);
    g.setColor(0x80FF80), g.drawStringLiteral(u"centre", 60, 56, 1);
    cell(g, n++, format == 24 ? u"24 bits" : format == 16 ? u"16 bits" : format == 12 ? u"12 bits" : u"18, alpha");
    g.setColor(0xFFFFFF);
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i switch red, green and blue: i = 5 gives 0xFF00FF.
        g.setColor((i & 1 ? 0xFF0000 : 0) | (i & 2 ? 0x00FF00 : 0) | (i & 4 ? 0x0000FF : 0));
        g.fillRect(i * 14 + 2, 4, 12, 30);
    }
    for (int i = 0; i < 16; ++i) {
        // Sixteen greys from black to white, i = 9 giving 0x999999. Bars are as wide as their
        // spacing, so neighbouring steps touch.
        g.setColor(i * 0x111111);
        g.fillRect(i * 7 + 2, 40, 7, 50);
    }
}

TEST(ContactSheet, EveryPrimitiveOnEveryFormat) {
    // One band per target kind, each converted back to RGB.
    const struct {
        std::int32_t format;
        bool packed;
    } kinds[] = {{24, true}, {16, true}, {12, true}, {18, false}};
    const int bandW = kColumns * kCell, bandH = kRows * kCell;
    // The 4 here and in the loop below must match the number of entries in kinds.
    const int sheetW = bandW, sheetH = bandH * 4;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(sheetW) * sheetH * 3);
    for (int k = 0; k < 4; ++k) {
        bool narrow = pixel::isNarrow(kinds[k].format, kinds[k].packed);
        // One 32-bit word per pixel is enough for either width; a narrow target uses the first
        // half. Declared before the Graphics, the storage outlives it.
        std::vector<std::uint32_t> words(static_cast<std::size_t>(bandW) * bandH);
        Ref<Graphics> g(new Graphics(words.data(), bandW, bandH, kinds[k].format, kinds[k].packed, nullptr));
        drawSheet(*g, kinds[k].format);
        for (int y = 0; y < bandH; ++y) {
            for (int x = 0; x < bandW; ++x) {
                std::size_t at = static_cast<std::size_t>(y) * bandW + x;
                // Narrow targets are indexed as 16-bit pixels, so the same index serves both
                // layouts.
                std::uint32_t stored = narrow ? reinterpret_cast<std::uint16_t*>(words.data())[at] : words[at];
                std::uint32_t argb = pixel::toArgb(kinds[k].format, true, stored);
                // Bands are stacked downwards: k = 1, y = 2, x = 3 is sheet row 362, so the offset
                // is (362 * 960 + 3) * 3 = 1042569.
                std::uint8_t* out = &rgb[(static_cast<std::size_t>(k * bandH + y) * sheetW + x) * 3];
                out[0] = static_cast<std::uint8_t>(argb >> 16), out[1] = static_cast<std::uint8_t>(argb >> 8);
                out[2] = static_cast<std::uint8_t>(argb);
            }
        }
    }
    const char* env = std::getenv("GILD_CONTACT_SHEET");
    // An empty variable counts as unset.
    std::string path = env != nullptr && *env != '\0' ? env : std::string(GILD_BUILD_DIR) + "/contact-sheet.png";
    ASSERT_TRUE(writePng(path, sheetW, sheetH, rgb)) << path;
    std::printf("contact sheet: %s\n", path.c_str());
}

}  // namespace
}  // namespace gild
