/*
 * Draws text and solid rectangles in software into the pixel memory that a device context points
 * at. Bitmaps and brushes are entered in a registry of live objects, and a handle is looked up
 * there before it is selected, filled with or deleted. Selecting a bitmap makes its storage the
 * context's pixel target. Measuring and drawing share one process-wide font and its glyph cache,
 * loaded once on first need, so the font's size and path have to be set before that. Text and
 * fills meet again in the same clipping and pixel-writing helpers.
 */
#include "platform/Gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ce {

enum class GdiKind { Font, Bitmap, Brush };

// One struct serves all kinds, and `kind` tells which fields count. The objects are built with
// positional brace lists, so a new field belongs at the end or every such list has to change.
struct GdiObject {
    GdiKind kind;
    // Bitmap: a 32-bit DIB section, rows of `width` words.
    std::vector<std::uint32_t> bits;
    int width = 0;
    int height = 0;
    // True when the image's last row comes first in memory; SelectObject evens this out with a
    // negative pitch.
    bool bottomUp = true;
    // Brush.
    COLORREF color = 0;
};

struct DeviceContext {
    gdi::PixelTarget target;  // nothing to draw on until a bitmap is selected
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
};

namespace {

struct Glyph {
    int advance = 0;
    int left = 0;  // bitmap offset from the pen position
    int top = 0;   // rows of the bitmap above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // one byte a pixel, 0 or 1
};

// The one font of the process. Every HFONT is a handle on it.
struct SystemFont {
    int pixelSize = gdi::kDefaultFontPixelSize;
    std::string path = gdi::kDefaultFontPath;
    // The environment variable that named the file, when one did.
    std::string namedBy;
    // Set by the first load() whatever its outcome: a failed load is not tried again, and size and
    // path are frozen from then on.
    bool tried = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    TEXTMETRICW metrics{};
    // An unordered_map keeps its elements in place when it grows, so references from glyph() stay
    // good while more glyphs are added.
    std::unordered_map<char16_t, Glyph> glyphs;

    // The face belongs to the library and goes first; closing the library would already have freed
    // it.
    ~SystemFont() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    bool load() {
        if (tried) return face != nullptr;
        tried = true;
        if (FT_Init_FreeType(&library) != 0) return false;
        // Here and below a failure leaves `face` null, which is what the early return above
        // reports to every later call.
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            return false;
        }
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            FT_Done_Face(face);
            face = nullptr;
            return false;
        }
        const FT_Size_Metrics& m = face->size->metrics;
        // FreeType counts in 1/64 pixel; adding 63 before the shift rounds up, so an ascender of
        // 1165 (18.2 pixels) gives 1228 >> 6 = 19.
        metrics.tmAscent = static_cast<LONG>((m.ascender + 63) >> 6);
        // The descender is negative below the baseline and is turned round first: -300 gives 363
        // >> 6 = 5.
        metrics.tmDescent = static_cast<LONG>((-m.descender + 63) >> 6);
        metrics.tmHeight = metrics.tmAscent + metrics.tmDescent;
        metrics.tmInternalLeading = std::max<LONG>(0, metrics.tmHeight - pixelSize);
        metrics.tmMaxCharWidth = static_cast<LONG>((m.max_advance + 63) >> 6);
        // glyph() needs the face with its pixel size set, so this cannot move above those steps.
        metrics.tmAveCharWidth = glyph(u'x').advance;
        metrics.tmWeight = 400;
        metrics.tmDigitizedAspectX = 96;
        metrics.tmDigitizedAspectY = 96;
        metrics.tmFirstChar = 0x20;
        metrics.tmLastChar = 0xFFFC;
        metrics.tmDefaultChar = u'?';
        metrics.tmBreakChar = u' ';
        metrics.tmPitchAndFamily = 0x20 | 0x02;  // swiss, variable pitch (TMPF_VECTOR)
        return true;
    }

    // Advance and bitmap come from the same hinted monochrome load, so widths are what is drawn.
    const Glyph& glyph(char16_t unit) {
        auto found = glyphs.find(unit);
        if (found != glyphs.end()) return found->second;
        Glyph g;
        // A unit the font lacks gives index 0, the font's missing-glyph shape. The halves of a
        // surrogate pair are looked up one by one.
        FT_UInt index = FT_Get_Char_Index(face, unit);
        // When the load fails, the empty glyph is cached all the same: it advances by 0, draws
        // nothing and is not tried again.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
            FT_GlyphSlot slot = face->glyph;
            // Adding 32 rounds to the nearest pixel: 700 gives 732 >> 6 = 11.
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            const FT_Bitmap& bm = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bm.width);
            g.rows = static_cast<int>(bm.rows);
            g.coverage.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
            for (int r = 0; r < g.rows; ++r) {
                // `pitch` is the byte step from row to row and can include padding, so a row
                // cannot be found from the width alone.
                const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
                for (int c = 0; c < g.width; ++c) {
                    // A monochrome bitmap packs eight pixels into a byte, leftmost in the top bit:
                    // column 10 is byte 1, bit 5. In other modes a byte is read as one pixel and
                    // counts as set from 128 up.
                    bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] >> (7 - (c & 7))) & 1 : row[c] >= 128;
                    g.coverage[static_cast<std::size_t>(r) * g.width + c] = on ? 1 : 0;
                }
            }
        }
        return glyphs.emplace(unit, std::move(g)).first->second;
    }

    // Call it only after load() has succeeded, since glyph() uses the face without checking it.
    int runWidth(LPCWSTR text, int count) {
        int w = 0;
        for (int i = 0; i < count; ++i) w += glyph(text[i]).advance;
        return w;
    }
};

SystemFont& systemFont() {
    static SystemFont font;
    return font;
}

// The font handle every CreateFontIndirectW gives out; it is never freed.
GdiObject sharedFontObject{GdiKind::Font, {}, 0, 0, true, 0};

// Bitmaps and brushes alive; a handle not among them (or the font) is not ours.
std::unordered_set<const void*>& liveObjects() {
    static std::unordered_set<const void*> live;
    return live;
}

// Compares the address before it casts, so an unknown pointer is never followed. Null is not
// tracked and gives null.
GdiObject* lookUp(HGDIOBJ handle) {
    if (handle == &sharedFontObject) return &sharedFontObject;
    return liveObjects().count(handle) ? static_cast<GdiObject*>(handle) : nullptr;
}

// A new bitmap or brush has to pass through here, or lookUp() will not know it and neither
// SelectObject nor DeleteObject will take it.
GdiObject* track(GdiObject* object) {
    liveObjects().insert(object);
    return object;
}

bool isFont(HGDIOBJ handle) { return handle == &sharedFontObject; }

// Swaps the red and blue ends and drops the top byte: 0x00112233 becomes 0x00332211.
std::uint32_t toPixel32(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Keeps the top 5, 6 and 5 bits of red, green and blue: RGB(255, 128, 0) gives 0xF800 | 0x0400 =
// 0xFC00.
std::uint16_t toPixel16(COLORREF c) {
    std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Checks no bounds, so callers clip first. The steps are signed: with a pitch of -1920, row 2 lies
// 3840 bytes before `origin`. A depth other than 16 or 32 writes nothing.
void storePixel(const gdi::PixelTarget& t, int x, int y, COLORREF color) {
    std::uint8_t* p = t.origin + static_cast<std::ptrdiff_t>(y) * t.pitch + static_cast<std::ptrdiff_t>(x) * t.xPitch;
    if (t.bitsPerPixel == 32) {
        *reinterpret_cast<std::uint32_t*>(p) = toPixel32(color);
    } else if (t.bitsPerPixel == 16) {
        *reinterpret_cast<std::uint16_t*>(p) = toPixel16(color);
    }
}

// The rectangle cut to the target; false when nothing is left.
bool clipToTarget(const gdi::PixelTarget& t, RECT& r) {
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, t.width);
    r.bottom = std::min<LONG>(r.bottom, t.height);
    // A null origin means no bitmap is selected yet. An empty or inverted rectangle fails the
    // comparisons.
    return t.origin != nullptr && r.left < r.right && r.top < r.bottom;
}

// Rows of plain pixels are filled with the pixel made once; other steps a pixel at a time.
void fill(const gdi::PixelTarget& t, RECT r, COLORREF color) {
    if (!clipToTarget(t, r)) return;
    const std::size_t n = static_cast<std::size_t>(r.right - r.left);
    const std::uint32_t wide = toPixel32(color);
    const std::uint16_t narrow = toPixel16(color);
    for (LONG y = r.top; y < r.bottom; ++y) {
        std::uint8_t* row = t.origin + static_cast<std::ptrdiff_t>(y) * t.pitch + static_cast<std::ptrdiff_t>(r.left) * t.xPitch;
        // A run can be filled in one go only when neighbouring pixels touch in memory, that is
        // when `xPitch` equals the pixel size.
        if (t.bitsPerPixel == 32 && t.xPitch == 4) {
            std::fill_n(reinterpret_cast<std::uint32_t*>(row), n, wide);
        } else if (t.bitsPerPixel == 16 && t.xPitch == 2) {
            std::fill_n(reinterpret_cast<std::uint16_t*>(row), n, narrow);
        } else {
            for (LONG x = r.left; x < r.right; ++x) storePixel(t, x, y, color);
        }
    }
}

}  // namespace

namespace gdi {

void setSystemFontPixelSize(int pixels) {
    if (!systemFont().tried && pixels > 0) systemFont().pixelSize = pixels;
}

void setSystemFontPath(const char* path) {
    if (!systemFont().tried && path != nullptr) systemFont().path = path;
}

// May be called again: load() remembers its outcome, so a repeat only returns it, printing the
// message once more after a failure.
HRESULT startup() {
    SystemFont& font = systemFont();
    if (font.load()) return S_OK;
    if (!font.namedBy.empty()) {
        std::fprintf(stderr,
                     "Gildmoor Run: cannot load the system font \"%s\" named by %s.\n"
                     "Set %s to a font file, or leave it empty for the default font.\n",
                     font.path.c_str(), font.namedBy.c_str(), font.namedBy.c_str());
    } else {
        std::fprintf(stderr,
                     "Gildmoor Run: cannot load the system font \"%s\".\n"
                     "Install the DejaVu fonts (Debian package fonts-dejavu-core) and start again.\n",
                     font.path.c_str());
    }
    return E_FAIL;
}

HRESULT startupFromEnvironment() {
    SystemFont& font = systemFont();
    const char* path = std::getenv("GILD_FONT");
    // Once a load was tried, path and `namedBy` stay as they are, so the message in startup()
    // names the file that was really tried.
    if (path != nullptr && *path != '\0' && !font.tried) {
        font.path = path;
        font.namedBy = "GILD_FONT";
    }
    // atoi gives 0 for text that is no number, and the setter ignores 0, so the size stays as it
    // was.
    if (const char* pixels = std::getenv("GILD_FONT_PIXELS"); pixels != nullptr && *pixels != '\0')
        setSystemFontPixelSize(std::atoi(pixels));
    return startup();
}

// Copies the description of the target but not its pixels, so the memory behind `origin` has to
// outlive the drawing. The font is in place from the start, so text can be drawn without selecting
// one.
HDC createTargetDC(const PixelTarget& target) {
    HDC dc = new DeviceContext;
    dc->target = target;
    dc->font = &sharedFontObject;
    return dc;
}

}  // namespace gdi

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (logFont == nullptr) return nullptr;
    // The result is not needed here: the handle is given out even without a font, and the text
    // calls ask load() again themselves.
    systemFont().load();
    return &sharedFontObject;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    if (dc == nullptr || metrics == nullptr || !systemFont().load()) return 0;
    *metrics = systemFont().metrics;
    return 1;
}

// With advances 10, 12 and 9 and a `maxExtent` of 25, the extents are 10, 22 and 31 and `fit` is
// 2. `size` covers the whole run, 31, not just the part that fits.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* extents, SIZE* size) {
    if (dc == nullptr || count < 0 || (text == nullptr && count > 0)) return 0;
    SystemFont& font = systemFont();
    if (!font.load()) {
        if (fit) *fit = 0;
        if (size) *size = {0, 0};
        return 1;
    }
    int width = 0;
    int fitted = 0;
    for (int i = 0; i < count; ++i) {
        width += font.glyph(text[i]).advance;
        if (extents) extents[i] = width;
        // The loop goes on past the first prefix that is too wide, because `extents` and `size`
        // need the rest.
        if (width <= maxExtent) fitted = i + 1;
    }
    if (fit) *fit = fitted;
    if (size) *size = {width, font.metrics.tmHeight};
    return 1;
}

HDC GetDC(HWND) { return gdi::createTargetDC({}); }

int ReleaseDC(HWND, HDC dc) {
    delete dc;
    return dc != nullptr;
}

HDC CreateCompatibleDC(HDC) { return gdi::createTargetDC({}); }

BOOL DeleteDC(HDC dc) {
    delete dc;
    return dc != nullptr;
}

// Answers the handle that was replaced, so the caller can put it back. The first bitmap selected
// into a context gives null, as there was none before it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    GdiObject* object = lookUp(handle);
    if (dc == nullptr || object == nullptr) return nullptr;
    switch (object->kind) {
        case GdiKind::Font:
            return std::exchange(dc->font, handle);
        case GdiKind::Bitmap: {
            // The target points into the bitmap's own storage, so the bitmap has to live as long
            // as the context may draw on it.
            gdi::PixelTarget& t = dc->target;
            const int stride = object->width * 4;
            auto* base = reinterpret_cast<std::uint8_t*>(object->bits.data());
            t.width = object->width;
            t.height = object->height;
            t.xPitch = 4;
            t.bitsPerPixel = 32;
            // For bottom-up rows the origin is the last stored row and the step goes backwards: at
            // 4 by 3 pixels the stride is 16, row 0 is at base + 32 and row 2 at base.
            t.pitch = object->bottomUp ? -stride : stride;
            t.origin = object->bottomUp ? base + static_cast<std::ptrdiff_t>(object->height - 1) * stride : base;
            return std::exchange(dc->bitmap, handle);
        }
        case GdiKind::Brush:
            return nullptr;
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = lookUp(handle);
    if (object == nullptr) return 0;
    // Every font handle is this one static object, so deleting it reports success and frees
    // nothing.
    if (object == &sharedFontObject) return 1;
    liveObjects().erase(object);
    delete object;
    return 1;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD) {
    if (bits) *bits = nullptr;
    if (info == nullptr) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Widened before the sign is turned, because the lowest 32-bit height has no positive
    // counterpart.
    const std::int64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    // The limit is 16,777,216 pixels, so 4096 by 4096 just passes; the product is made in 64 bits
    // and cannot overflow.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || rows <= 0 ||
        h.biWidth * rows > (1 << 24))
        return nullptr;
    auto* bitmap = track(new GdiObject{GdiKind::Bitmap, {}, h.biWidth, static_cast<int>(rows), h.biHeight > 0, 0});
    // Sized once and never again: the pointer given out in `bits` and the origin taken by
    // SelectObject both rely on this storage staying put.
    bitmap->bits.assign(static_cast<std::size_t>(h.biWidth * rows), 0);
    if (bits) *bits = bitmap->bits.data();
    return bitmap;
}

// Like the two setters below, answers the value it replaces, or 0 without a context.
COLORREF SetTextColor(HDC dc, COLORREF color) { return dc ? std::exchange(dc->textColor, color) : 0; }

COLORREF SetBkColor(HDC dc, COLORREF color) { return dc ? std::exchange(dc->bkColor, color) : 0; }

int SetBkMode(HDC dc, int mode) { return dc ? std::exchange(dc->bkMode, mode) : 0; }

// Vertical placement flags only work with single-line formatting on the device; without it the run
// starts at the rectangle's top, as here.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT) {
    if (dc == nullptr || rect == nullptr || text == nullptr || count <= 0 || !isFont(dc->font)) return 0;
    SystemFont& font = systemFont();
    if (!font.load()) return 0;
    const gdi::PixelTarget& t = dc->target;
    // `bounds` is only the visible part. Pen and baseline start from the uncut rectangle, so text
    // partly off the target is cut and not shifted.
    RECT bounds = *rect;
    if (!clipToTarget(t, bounds)) return font.metrics.tmHeight;
    if (dc->bkMode == OPAQUE) {
        // The opaque background covers the run's width and one line's height, not the whole
        // rectangle.
        RECT cell{rect->left, rect->top, rect->left + font.runWidth(text, count), rect->top + font.metrics.tmHeight};
        cell.left = std::max(cell.left, bounds.left);
        cell.top = std::max(cell.top, bounds.top);
        cell.right = std::min(cell.right, bounds.right);
        cell.bottom = std::min(cell.bottom, bounds.bottom);
        fill(t, cell, dc->bkColor);
    }
    // A glyph's `top` counts upwards from here: rectangle top 5 and ascent 19 give baseline 24,
    // and a glyph with `top` 15 starts at row 9.
    const int baseline = rect->top + font.metrics.tmAscent;
    int pen = rect->left;
    // Glyphs left of the visible part are still walked, because the pen needs their advances.
    for (int i = 0; i < count && pen < bounds.right; ++i) {
        const Glyph& g = font.glyph(text[i]);
        const int x0 = pen + g.left;
        const int y0 = baseline - g.top;
        for (int r = 0; r < g.rows; ++r) {
            const int y = y0 + r;
            if (y < bounds.top || y >= bounds.bottom) continue;
            for (int c = 0; c < g.width; ++c) {
                const int x = x0 + c;
                if (x < bounds.left || x >= bounds.right) continue;
                if (g.coverage[static_cast<std::size_t>(r) * g.width + c]) storePixel(t, x, y, dc->textColor);
            }
        }
        pen += g.advance;
    }
    return font.metrics.tmHeight;
}

// The colour stays a COLORREF until fill() converts it, so one brush serves 16-bit and 32-bit
// targets.
HBRUSH CreateSolidBrush(COLORREF color) { return track(new GdiObject{GdiKind::Brush, {}, 0, 0, true, color}); }

int FillRect(HDC dc, const RECT* rect, HBRUSH handle) {
    GdiObject* brush = lookUp(handle);
    if (dc == nullptr || rect == nullptr || brush == nullptr || brush->kind != GdiKind::Brush) return 0;
    fill(dc->target, *rect, brush->color);
    return 1;
}

}  // namespace ce
