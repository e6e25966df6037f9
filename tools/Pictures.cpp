/*
 * Paints a picture from a short text description into an RGBA buffer and hands it on as PNG bytes.
 * drawPicture reads the whole description into local settings first, then paints back to front:
 * sky, stars, land, motif, texts. All drawing ends in Rgba::blend, which clips, so shapes may run
 * over the edges. Later paint covers earlier paint, so the order of the steps is part of the
 * picture. Failure is a false answer with a message in error.
 */
#include "tools/Pictures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/PngWriter.h"

namespace gild::tools {

namespace {
struct Rgba {
    std::int32_t w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // Mixes c over the pixel with strength a out of 255, in whole numbers: 255 replaces the old
    // colour, and a channel of 255 at strength 14 over 0 gives 14. Points outside the picture are
    // dropped here, so callers need no bounds checks. a must not exceed 255, or the old pixel's
    // weight turns negative.
    void blend(std::int32_t x, std::int32_t y, Rgb c, std::int32_t a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        std::uint8_t* p =
            &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
        p[0] = static_cast<std::uint8_t>((c.r * a + p[0] * (255 - a)) / 255);
        p[1] = static_cast<std::uint8_t>((c.g * a + p[1] * (255 - a)) / 255);
        p[2] = static_cast<std::uint8_t>((c.b * a + p[2] * (255 - a)) / 255);
        // A touched pixel turns opaque whatever a was. The sky covers the whole picture first, so
        // no transparent pixel is left.
        p[3] = 255;
    }
    void disc(double cx, double cy, double r, Rgb c) {
        for (std::int32_t y = static_cast<std::int32_t>(cy - r); y <= cy + r; ++y)
            for (std::int32_t x = static_cast<std::int32_t>(cx - r); x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) blend(x, y, c, 255);
    }
    void rect(std::int32_t x0, std::int32_t y0, std::int32_t rw, std::int32_t rh, Rgb c) {
        for (std::int32_t y = y0; y < y0 + rh; ++y)
            for (std::int32_t x = x0; x < x0 + rw; ++x) blend(x, y, c, 255);
    }
    void ellipse(double cx, double cy, double rx, double ry, Rgb c, std::int32_t a = 255) {
        for (std::int32_t y = static_cast<std::int32_t>(cy - ry); y <= cy + ry; ++y)
            for (std::int32_t x = static_cast<std::int32_t>(cx - rx); x <= cx + rx; ++x) {
                const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) blend(x, y, c, a);
            }
    }
    // A soft glow: rings of falling strength.
    void glow(double cx, double cy, double r, Rgb c) {
        // The rings are filled ellipses that overlap, so the rim gets one layer of 14 and the
        // centre six. Over black, a channel of 255 reads 14 at the rim and 71 in the middle.
        for (std::int32_t k = 6; k >= 1; --k) ellipse(cx, cy, r * k / 6.0, r * k / 6.0, c, 14);
    }
};

// Takes the form #rrggbb. stoul stops at the first character that is no hex digit, so used shows
// whether all six were read: "#12G456" stops after 2 and is refused, though out has been
// overwritten by then.
bool colour(const std::string& text, Rgb& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    std::size_t used = 0;
    unsigned long v = 0;
    try {
        v = std::stoul(text.substr(1), &used, 16);
    } catch (...) {
        return false;
    }
    out = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    return used == 6;
}

Rgb mix(Rgb a, Rgb b, double t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Draws one line of text centred at row y with a dark outline.
bool drawLine(Rgba& image, const std::string& face, const std::string& text, std::int32_t pixels, std::int32_t y,
              Rgb ink, std::string& error) {
    FT_Library library = nullptr;
    FT_Face ft = nullptr;
    // A failed FT_Init_FreeType leaves library null, but a failed FT_New_Face leaves it open, and
    // then it has to be released here.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, face.c_str(), 0, &ft) != 0) {
        if (library != nullptr) FT_Done_FreeType(library);
        error = "cannot open font " + face;
        return false;
    }
    FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixels));
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {  // UTF-8 of two bytes at most is enough for titles
        auto b = static_cast<std::uint8_t>(text[i]);
        if (b >= 0xC0 && i + 1 < text.size()) {
            units.push_back(static_cast<char16_t>((b & 0x1F) << 6 | (static_cast<std::uint8_t>(text[i + 1]) & 0x3F)));
            i += 2;
        } else {
            units.push_back(static_cast<char16_t>(b));
            i += 1;
        }
    }
    // A line too wide for the picture is set smaller until it fits with a margin.
    std::int32_t width = 0;
    // Advances are in 1/64 pixel, hence the shift by 6. A centred width of at most image.w - 24
    // leaves 12 pixels free on each side. At 8 pixels the shrinking stops even if the line is
    // still too wide. The face keeps the last size tried, so width holds for the passes below.
    for (;; --pixels) {
        FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixels));
        width = 0;
        for (char16_t c : units)
            if (FT_Load_Char(ft, c, FT_LOAD_DEFAULT) == 0) width += static_cast<std::int32_t>(ft->glyph->advance.x >> 6);
        if (width <= image.w - 24 || pixels <= 8) break;
    }
    // Pass 0 lays the outline under the whole line before pass 1 adds the ink. Done letter by
    // letter, each outline would darken the ink of the letter before it.
    for (std::int32_t pass = 0; pass < 2; ++pass) {
        std::int32_t pen = (image.w - width) / 2;
        for (char16_t c : units) {
            if (FT_Load_Char(ft, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = ft->glyph;
            for (std::int32_t r = 0; r < static_cast<std::int32_t>(g->bitmap.rows); ++r)
                for (std::int32_t col = 0; col < static_cast<std::int32_t>(g->bitmap.width); ++col) {
                    // Bitmap rows lie pitch bytes apart, which may be more than the width. y is
                    // the baseline, and bitmap_top counts the rows from it up to the glyph's first
                    // row.
                    std::int32_t a = g->bitmap.buffer[r * g->bitmap.pitch + col];
                    std::int32_t x = pen + g->bitmap_left + col, yy = y - g->bitmap_top + r;
                    if (pass == 0) {
                        for (std::int32_t d = -2; d <= 2; d += 2)
                            for (std::int32_t e = -2; e <= 2; e += 2) image.blend(x + d, yy + e, {20, 14, 10}, a / 2);
                    } else {
                        image.blend(x, yy, ink, a);
                    }
                }
            pen += static_cast<std::int32_t>(g->advance.x >> 6);
        }
    }
    FT_Done_Face(ft);
    FT_Done_FreeType(library);
    return true;
}
}  // namespace

bool drawPicture(std::string_view description, Bytes& png, std::string& error) {
    Rgba image;
    Rgb skyTop{10, 20, 50}, skyBottom{60, 40, 90}, ground{30, 40, 30}, ink{255, 214, 110};
    std::string motif, face, title, subtitle;
    bool read = forEachDescriptionLine(
        description, "picture",
        [&](const std::string& key, std::istringstream& fields, std::string& lineError) {
            std::string a, b;
            bool good = true;
            if (key == "size")
                good = static_cast<bool>(fields >> image.w >> image.h) && image.w > 0 && image.h > 0 &&
                       image.w <= 1024 && image.h <= 1024;
            else if (key == "sky")
                good = static_cast<bool>(fields >> a >> b) && colour(a, skyTop) && colour(b, skyBottom);
            else if (key == "ground")
                good = static_cast<bool>(fields >> a) && colour(a, ground);
            else if (key == "ink")
                good = static_cast<bool>(fields >> a) && colour(a, ink);
            else if (key == "motif")
                good = static_cast<bool>(fields >> motif);
            else if (key == "face")
                good = static_cast<bool>(fields >> face);
            else if (key == "title" || key == "subtitle") {
                std::getline(fields >> std::ws, key == "title" ? title : subtitle);
            } else
                good = false;
            if (!good) lineError = "cannot read " + key;
            return good;
        },
        error);
    if (!read) return false;
    // A size line with a zero is refused above, so 0 here means that there was no size line.
    if (image.w == 0) {
        error = "a picture needs its size";
        return false;
    }
    image.px.assign(static_cast<std::size_t>(image.w) * static_cast<std::size_t>(image.h) * 4, 0);
    for (std::int32_t y = 0; y < image.h; ++y)
        image.rect(0, y, image.w, 1, mix(skyTop, skyBottom, y / static_cast<double>(image.h)));
    std::uint32_t seed = 12345;  // a fixed scatter of stars, the same every build
    for (std::int32_t k = 0; k < 40; ++k) {
        // Unsigned arithmetic wraps by definition, so the sequence does not depend on the
        // platform. The lowest bits of such a generator repeat after a few steps, hence the shift
        // before the remainder.
        seed = seed * 1103515245u + 12345u;
        const std::int32_t x = static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(image.w));
        seed = seed * 1103515245u + 12345u;
        const std::int32_t y = static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(image.h / 2));
        image.blend(x, y, {255, 255, 230}, 200);
    }
    const std::int32_t horizon = image.h * 2 / 3;
    for (std::int32_t x = 0; x < image.w; ++x) {
        // The land's edge waves by up to 7 rows around the horizon, which is row 160 for a height
        // of 240.
        std::int32_t top = horizon + static_cast<std::int32_t>(8 * std::sin(x * 0.02));
        image.rect(x, top, 1, image.h - top, ground);
    }
    const double cx = image.w / 2.0;
    const Rgb stone{44, 36, 48}, stoneLit{64, 54, 66}, lamp{255, 200, 80}, night{16, 12, 14};
    if (motif == "moon") {  // a crescent moon in its halo
        image.disc(cx, image.h * 0.35, image.h * 0.16, {240, 230, 190});
        // A second disc in sky colour bites the crescent out of the first. 0.35 is where the
        // gradient stands at the row of the moon's centre, so the patch nearly matches the sky
        // around it.
        image.disc(cx + image.h * 0.06, image.h * 0.32, image.h * 0.14, mix(skyTop, skyBottom, 0.35));
        image.glow(cx, image.h * 0.35, image.h * 0.3, {240, 230, 190});
    } else if (motif == "tower") {  // a watchtower: coursed stone, a pointed roof, a lit window
        const std::int32_t x0 = static_cast<std::int32_t>(cx) - 24, top = horizon - 92;
        // The wall ends 10 rows below the horizon because the land's edge dips up to 7 rows below
        // it; a shorter wall could leave a gap. The gate's wall does the same.
        image.rect(x0, top, 48, horizon - top + 10, stone);
        for (std::int32_t y = top + 6; y < horizon + 10; y += 10)  // the courses of stone
            for (std::int32_t x = x0 + ((y / 10) % 2) * 8; x < x0 + 48; x += 16) image.rect(x, y, 12, 1, stoneLit);
        for (std::int32_t k = 0; k < 30; ++k) {  // the roof
            // half grows from 2 to 31, so the eaves stand 7 pixels out from a wall that reaches 24
            // to either side.
            const std::int32_t half = 2 + k * 30 / 30;
            image.rect(static_cast<std::int32_t>(cx) - half, top - 30 + k, 2 * half, 1, {70, 30, 40});
        }
        image.rect(static_cast<std::int32_t>(cx), top - 42, 2, 12, night);
        image.rect(static_cast<std::int32_t>(cx) + 2, top - 42, 12, 6, lamp);  // the pennant
        image.glow(cx, top + 30, 24, lamp);
        image.ellipse(cx, top + 24, 6, 6, lamp);
        image.rect(static_cast<std::int32_t>(cx) - 6, top + 24, 12, 12, lamp);
        image.rect(static_cast<std::int32_t>(cx) - 1, top + 18, 2, 18, stone);
        image.ellipse(cx, horizon - 8, 9, 9, night);
        image.rect(static_cast<std::int32_t>(cx) - 9, horizon - 8, 18, 18, night);
    } else if (motif == "coins") {  // a heap of gold coins, a gem or two glinting in it
        const Rgb gold{230, 180, 40}, rim{150, 100, 20}, shine{255, 240, 160};
        std::uint32_t r = 777;
        for (std::int32_t row = 0; row < 9; ++row) {
            // The heap narrows upwards: half is 110 in row 0 and about 30 in row 8. Dividing by
            // 9.5 keeps the base of the power above 0 up to the last row.
            const double y = horizon + 4 - row * 7, half = 110 * std::pow(1 - row / 9.5, 0.7);
            for (double x = cx - half; x <= cx + half; x += 13) {
                r = r * 1103515245u + 12345u;
                // One number serves twice: some bits shift the piece by 0 to 4 pixels, and higher
                // ones turn about one piece in 13 into a gem.
                const double jx = x + (r >> 10) % 5;
                if ((r >> 16) % 13 == 0) {
                    image.ellipse(jx, y, 6, 5, {200, 40, 70});
                    image.ellipse(jx - 2, y - 2, 2, 2, {255, 200, 210});
                    continue;
                }
                image.ellipse(jx, y, 9, 5, rim);
                image.ellipse(jx, y - 1, 8, 4, gold);
                image.rect(static_cast<std::int32_t>(jx) - 4, static_cast<std::int32_t>(y) - 3, 5, 1, shine);
            }
        }
        image.glow(cx + 30, horizon - 50, 14, shine);
        image.glow(cx - 45, horizon - 25, 10, shine);
    } else if (motif == "gate") {  // the town gate between two towers, the portcullis down, a thief on the wall
        const std::int32_t g = static_cast<std::int32_t>(cx), wallTop = horizon - 70;
        image.rect(g - 110, wallTop, 220, 80, stone);
        for (std::int32_t x = g - 110; x < g + 110; x += 14) image.rect(x, wallTop - 8, 8, 8, stone);
        for (std::int32_t side = -1; side <= 1; side += 2) {
            const std::int32_t tx = g + side * 70 - 22;
            // The towers are painted over the wall and share its foot, since wallTop - 50 + 130 is
            // wallTop + 80.
            image.rect(tx, wallTop - 50, 44, 130, stoneLit);
            for (std::int32_t x = tx; x < tx + 44; x += 11) image.rect(x, wallTop - 58, 7, 8, stoneLit);
            image.glow(tx + 22, wallTop - 22, 16, lamp);
            image.rect(tx + 18, wallTop - 30, 8, 14, lamp);
        }
        image.ellipse(g, horizon - 36, 28, 28, night);
        image.rect(g - 28, horizon - 36, 56, 46, night);
        for (std::int32_t x = g - 24; x <= g + 24; x += 8) image.rect(x, horizon - 62, 2, 70, {90, 80, 70});
        for (std::int32_t y = horizon - 50; y < horizon + 8; y += 10) image.rect(g - 26, y, 52, 2, {90, 80, 70});
        // the thief, crouched on the wall with a sack
        const std::int32_t fx = g + 30, fy = wallTop - 8;
        image.ellipse(fx, fy - 12, 8, 10, night);
        image.ellipse(fx + 2, fy - 26, 6, 6, night);
        image.ellipse(fx - 12, fy - 12, 8, 8, {60, 44, 30});
        image.rect(fx - 3, fy - 28, 10, 3, {240, 240, 240});
    }
    // The texts come last so that the motif cannot cover them. For a height of 240 the title
    // starts at 34 pixels with its baseline on row 60, the subtitle at 17 pixels on row 216. face
    // matters only when there is a text to draw.
    if (!title.empty() && !drawLine(image, face, title, image.h / 7, image.h / 4, ink, error)) return false;
    if (!subtitle.empty() && !drawLine(image, face, subtitle, image.h / 14, image.h * 9 / 10, {240, 240, 240}, error))
        return false;
    png = encodeRgbaPng(image.w, image.h, image.px);
    return true;
}

bool buildPictureEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    std::string text;
    return readSourceText(source, text, error) && drawPicture(text, out, error);
}

}  // namespace gild::tools
