/*
 * Turns a glyph face description into a palette PNG sheet and a list of pen advances, and draws
 * two shapes by plain geometry. A description is parsed and checked first; the sheet and the
 * advances then each open the font afresh and walk the characters in the same order, so entry n of
 * one belongs to cell n of the other. The sheet is built as palette indices in two passes, glyph
 * levels and then the rim, and the palette at the end must list its colours in the order of those
 * indices.
 */
#include "tools/ArtGenerator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/PngWriter.h"

namespace gild::tools {

namespace {
// Rendering levels of the glyph sheet's one colour (a warm gold): transparent to opaque.
constexpr std::int32_t kLevels = 8;

// Owns the FreeType library and one face for the length of a drawing call. Both pointers start
// null, so the destructor also cleans up after an open that failed halfway.
class FaceHandle {
public:
    bool open(const GlyphFace& face, std::string& error) {
        if (FT_Init_FreeType(&library_) != 0) {
            error = "cannot start FreeType";
            return false;
        }
        if (FT_New_Face(library_, face.fontPath.c_str(), 0, &face_) != 0) {
            error = "cannot open font " + face.fontPath;
            return false;
        }
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(face.pixelSize));
        return true;
    }
    ~FaceHandle() {
        // The face goes first: closing the library also destroys the faces still open in it.
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }
    FT_Face face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};
}  // namespace

// Decodes by the lead byte and does not check the bytes that follow it. For example E2 82 AC gives
// 0x2000 + 0x80 + 0x2C = 0x20AC. A lead byte at the very end of the text is passed on as its own
// value.
std::u16string utf8ToUnits(std::string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<std::uint8_t>(text[i]);
        std::uint32_t c = b;
        std::size_t n = 1;
        if (b >= 0xE0 && i + 2 < text.size()) {
            c = (b & 0x0F) << 12 | (static_cast<std::uint8_t>(text[i + 1]) & 0x3F) << 6 |
                (static_cast<std::uint8_t>(text[i + 2]) & 0x3F);
            n = 3;
        } else if (b >= 0xC0 && i + 1 < text.size()) {
            c = (b & 0x1F) << 6 | (static_cast<std::uint8_t>(text[i + 1]) & 0x3F);
            n = 2;
        }
        out.push_back(static_cast<char16_t>(c));
        i += n;
    }
    return out;
}

// Keys may come in any order and those left out keep their defaults. A repeated key replaces the
// earlier value, except chars, which appends. On refusal the face may already be partly filled.
bool parseGlyphFace(std::string_view text, GlyphFace& face, std::string& error) {
    bool read = forEachDescriptionLine(
        text, "glyph face",
        [&](const std::string& key, std::istringstream& fields, std::string& lineError) {
            bool good = true;
            if (key == "face") {
                good = static_cast<bool>(fields >> face.fontPath);
            } else if (key == "size") {
                good = static_cast<bool>(fields >> face.pixelSize) && face.pixelSize > 0;
            } else if (key == "cell") {
                good = static_cast<bool>(fields >> face.cellWidth >> face.cellHeight) && face.cellWidth > 0 &&
                       face.cellHeight > 0;
            } else if (key == "baseline") {
                good = static_cast<bool>(fields >> face.baseline);
            } else if (key == "chars") {
                std::string rest;
                std::getline(fields, rest);
                // Spaces only separate the characters here, so a space can never be a glyph of the
                // face.
                rest.erase(std::remove(rest.begin(), rest.end(), ' '), rest.end());
                face.chars += utf8ToUnits(rest);
            } else {
                good = false;
            }
            if (!good) lineError = "cannot read " + key;
            return good;
        },
        error);
    if (!read) return false;
    if (face.chars.empty() || face.chars.size() > 128) {
        error = "a glyph face needs 1 to 128 characters";
        return false;
    }
    for (std::size_t i = 0; i < face.chars.size(); ++i) {
        // find returns the first place of a character, so any other index means it was listed
        // before.
        if (face.chars.find(face.chars[i]) != i) {
            error = "character listed twice in the glyph face";
            return false;
        }
    }
    return true;
}

bool readGlyphFace(const std::filesystem::path& path, GlyphFace& face, std::string& error) {
    std::string text;
    return readSourceText(path, text, error) && parseGlyphFace(text, face, error);
}

bool drawGlyphSheet(const GlyphFace& face, Bytes& png, std::string& error) {
    FaceHandle handle;
    if (!handle.open(face, error)) return false;
    const std::int32_t count = static_cast<std::int32_t>(face.chars.size());
    // Rounds up so that a part-filled last row gets its space: 17 characters need (17 + 15) / 16 =
    // 2 rows.
    const std::int32_t rows = (count + kGlyphSheetColumns - 1) / kGlyphSheetColumns;
    const std::int32_t width = kGlyphSheetColumns * face.cellWidth, height = rows * face.cellHeight;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::int32_t n = 0; n < count; ++n) {
        // A glyph that fails to load leaves its cell blank, and the ones after it keep their
        // numbers.
        if (FT_Load_Char(handle.face(), face.chars[static_cast<std::size_t>(n)], FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = handle.face()->glyph;
        const std::int32_t cellX = (n % kGlyphSheetColumns) * face.cellWidth;
        const std::int32_t cellY = (n / kGlyphSheetColumns) * face.cellHeight;
        // A glyph that reaches left of its pen position is shifted right instead of being cut.
        // bitmap_top counts upwards from the baseline, so with baseline 15 and a top of 11 the
        // first row is 4.
        const std::int32_t left = std::max(0, glyph->bitmap_left), top = face.baseline - glyph->bitmap_top;
        for (std::int32_t r = 0; r < static_cast<std::int32_t>(glyph->bitmap.rows); ++r) {
            for (std::int32_t c = 0; c < static_cast<std::int32_t>(glyph->bitmap.width); ++c) {
                std::int32_t x = left + c, y = top + r;
                // Whatever sticks out of the cell is dropped, or it would show up in the
                // neighbouring glyph.
                if (x < 0 || y < 0 || x >= face.cellWidth || y >= face.cellHeight) continue;
                std::uint8_t coverage = glyph->bitmap.buffer[r * glyph->bitmap.pitch + c];
                // Rounds coverage 0..255 to the nearest level 0..7: 18 gives 0, 19 gives 1, 128
                // gives 4 and 255 gives 7.
                std::uint8_t level = static_cast<std::uint8_t>((coverage * (kLevels - 1) + 127) / 255);
                pixels[static_cast<std::size_t>(cellY + y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(cellX + x)] = level;
            }
        }
    }
    // A dark rim round every glyph, inside its cell, so the letters read on white boxes as well as
    // on the night backdrops.
    const std::uint8_t rim = kLevels;
    // The rim goes into a copy while the neighbours are read from the original. In a single buffer
    // the rim's index 8 would pass the test below and the rim would keep spreading.
    std::vector<std::uint8_t> rimmed = pixels;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0) continue;
            // Integer division finds the corner of the cell: with 16-pixel cells, x = 37 belongs
            // to the cell starting at 32.
            const std::int32_t cellX = x / face.cellWidth * face.cellWidth, cellY = y / face.cellHeight * face.cellHeight;
            bool near = false;
            for (std::int32_t dy = -1; dy <= 1 && !near; ++dy)
                for (std::int32_t dx = -1; dx <= 1 && !near; ++dx) {
                    const std::int32_t nx = x + dx, ny = y + dy;
                    if (nx < cellX || ny < cellY || nx >= cellX + face.cellWidth || ny >= cellY + face.cellHeight) continue;
                    // Only levels 4 and up raise a rim, so faint edge pixels do not thicken the
                    // outline.
                    near = pixels[static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) + static_cast<std::size_t>(nx)] >=
                           kLevels / 2;
                }
            if (near) rimmed[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = rim;
        }
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> alpha;
    for (std::int32_t level = 0; level < kLevels; ++level) {
        palette.push_back({255, 214, 110});
        // All levels share one colour and differ in opacity alone: level 1 gets 36, level 4 gets
        // 145, level 7 gets 255.
        alpha.push_back(static_cast<std::uint8_t>(level * 255 / (kLevels - 1)));
    }
    // Must stay directly after the levels, since the rim pixels use index kLevels.
    palette.push_back({40, 26, 12});
    alpha.push_back(255);
    png = encodeIndexedPng(width, height, rimmed, palette, alpha);
    return true;
}

bool glyphAdvances(const GlyphFace& face, std::vector<std::int32_t>& advances, std::string& error) {
    FaceHandle handle;
    if (!handle.open(face, error)) return false;
    advances.clear();
    for (char16_t c : face.chars) {
        std::int32_t advance = face.cellWidth;
        // FreeType gives advances in 1/64 pixel; adding 32 before the shift rounds to the nearest,
        // so 672 (10.5 pixels) becomes 11. A character that cannot be loaded keeps the full cell
        // width.
        if (FT_Load_Char(handle.face(), c, FT_LOAD_DEFAULT) == 0)
            advance = static_cast<std::int32_t>((handle.face()->glyph->advance.x + 32) >> 6);
        // The limits keep each advance above zero and within a signed byte.
        advances.push_back(std::clamp(advance, 1, 127));
    }
    return true;
}

Bytes drawGem(std::int32_t size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    // For an even size the centre falls between two pixels, 7.5 for 16, which keeps the diamond
    // symmetric.
    const double c = (size - 1) / 2.0;
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            double dx = std::abs(x - c), dy = std::abs(y - c);
            if (dx + dy > c) continue;
            std::uint8_t index = 2;
            // The outline is tested first and so wins over the facets. At size 16, pixel (4,4) has
            // distance 7 > 5.5 and is outline, (5,5) with 5 is lit, (10,10) is shaded, and (7,7)
            // with 1 is too near the centre to be lit and stays body.
            if (dx + dy > c - 2) index = 1;                            // outline
            else if (x < c && y < c && dx + dy > c / 3) index = 3;     // lit facet
            else if (x > c && y > c) index = 1;                        // shaded facet
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] = index;
        }
    }
    std::vector<Rgb> palette = {{0, 0, 0}, {60, 60, 60}, {150, 150, 150}, {240, 240, 240}};
    return encodeIndexedPng(size, size, pixels, palette, {0, 255, 255, 255});
}

Bytes drawArrow(std::int32_t size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    // Takes the colour as 0xAARRGGBB and stores it in the byte order red, green, blue, alpha.
    auto put = [&](std::int32_t x, std::int32_t y, std::uint32_t argb) {
        std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
        rgba[at] = static_cast<std::uint8_t>(argb >> 16);
        rgba[at + 1] = static_cast<std::uint8_t>(argb >> 8);
        rgba[at + 2] = static_cast<std::uint8_t>(argb);
        rgba[at + 3] = static_cast<std::uint8_t>(argb >> 24);
    };
    // At size 16 the shaft covers x 2..7 and y 6..10. The head starts at x = 8, spanning y 1..15,
    // and narrows by one row on each side per column to the single pixel at x = 15, y = 8.
    const std::int32_t mid = size / 2, shaft = size / 8, head = size / 2;
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            bool inShaft = x >= size / 8 && x < size - head && std::abs(y - mid) <= shaft;
            bool inHead = x >= size - head && std::abs(y - mid) <= (size - 1 - x);
            if (inShaft || inHead) put(x, y, 0xFF40C0FF);
        }
    }
    // Drawn last so that it stays on top; a size below 6 gets no corner, as size / 6 is then 0.
    for (std::int32_t y = 0; y < size / 6; ++y)
        for (std::int32_t x = 0; x < size / 6; ++x) put(x, y, 0xFFFF3030);
    return encodeRgbaPng(size, size, rgba);
}

}  // namespace gild::tools
