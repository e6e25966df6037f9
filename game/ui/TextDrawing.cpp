/*
 * Measures and draws text for numbered font slots. The first byte of a slot's descriptor decides
 * the way: 0 uses a system font, 1 draws each character as a sprite, and a slot without a usable
 * descriptor draws nothing and measures 0. drawText and drawTextRange lead to one of the two
 * painters, which return the width they covered. Measuring is done by separate functions that
 * repeat the painters' spacing rules, so a change to advance, gap or overlap has to be made in
 * both or anchored text shifts.
 */
#include "game/ui/TextDrawing.h"

#include "game/frame/PresentationStatics.h"
#include "game/ui/Markup.h"
#include "game/ui/Sprites.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace gild {

namespace {
// A bitmap descriptor has 15 bytes; a shorter one is not drawn as a bitmap font.
ByteArray* descriptorOf(std::int32_t slot) {
    if (!fonts || slot < 0 || slot >= fonts->length) return nullptr;
    ByteArray* d = fonts->data[slot].get();
    if (d == nullptr || d->length < 1) return nullptr;
    // A system font's descriptor is read up to byte 6: colour in 2 to 4, spacing in 5 and a
    // vertical shift in 6.
    if (d->data[0] == 0 && d->length < 7) return nullptr;
    if (d->data[0] == 1 && d->length < 15) return nullptr;
    return d;
}

Ref<Font> fontOf(std::int32_t slot) {
    if (systemFonts && slot >= 0 && slot < systemFonts->length) {
        if (Object* font = systemFonts->data[slot].get()) return Ref<Font>(static_cast<Font*>(font));
    }
    // A slot without a font of its own falls back to this one, so measuring and drawing go on
    // without a null test.
    return Font::construct(0, 0, 0);
}

Ref<GlyphMap> slotGlyphMap(const ByteArray& d) { return glyphMap(d.data[13]); }
Ref<GlyphMap> slotOverlayMap(const ByteArray& d) { return overlayGlyphMap(d.data[13]); }

std::int32_t cellValue(const ByteArray& d, std::int32_t value) {
    const ShortArray* def = spriteDef(glyphSprite(d));
    return def ? static_cast<std::uint16_t>(def->data[value]) : 0;
}

bool inRange(const StringRef& text, std::int32_t start, std::int32_t length) {
    // Subtracting instead of adding start and length avoids overflow. An empty run counts as out
    // of range, so callers return early for it.
    return text && start >= 0 && length > 0 && start <= text->length() - length;
}

TextRunWatcher& runWatcher() {
    // Held inside the function so that it exists on first use, whatever the order in which other
    // statics are set up.
    static TextRunWatcher watcher;
    return watcher;
}
}  // namespace

void watchTextRuns(TextRunWatcher watcher) { runWatcher() = std::move(watcher); }

std::int32_t fontType(std::int32_t slot) {
    ByteArray* d = descriptorOf(slot);
    return d ? d->data[0] : -1;
}

// A space has no glyph on purpose, while an unmapped character is missing and shows as a red box.
// Lower map values are raised to kGlyphMissing, so a caller compares with just the two constants.
std::int32_t glyphIndex(const Ref<GlyphMap>& map, char16_t ch) {
    if (ch == u' ') return kGlyphNone;
    std::int32_t v = glyphMapValue(map, ch, kGlyphMissing);
    return v < kGlyphMissing ? kGlyphMissing : v;
}

std::int32_t overlayGlyphIndex(const Ref<GlyphMap>& map, char16_t ch) {
    // Here an unmapped character simply has no overlay; that is not an error as it is for the
    // glyph itself.
    std::int32_t v = glyphMapValue(map, ch, kGlyphNone);
    return v < kGlyphNone ? kGlyphNone : v;
}

std::int32_t glyphAdvance(const ByteArray& d, const Ref<GlyphMap>& widths, char16_t ch, bool useWidths) {
    // The width of a space comes from spaceAdvance instead; callers add the two results for the
    // full step.
    if (ch == u' ') return 0;
    if (useWidths) return glyphMapValue(widths, ch, d.data[1]);
    return d.data[1];
}

std::int32_t spaceAdvance(const ByteArray& d, const Ref<GlyphMap>& map, char16_t ch) {
    // The gap also goes to a character whose whole map page is absent, on top of its glyph
    // advance.
    if (ch != u' ' && glyphPageExists(map, ch)) return 0;
    return d.data[2];
}

std::int32_t glyphSprite(const ByteArray& d) {
    // Low byte first: 0x34 and 0x01 give sprite number 0x134.
    return static_cast<std::uint8_t>(d.data[7]) | static_cast<std::uint8_t>(d.data[8]) << 8;
}

std::int32_t overlaySprite(const ByteArray& d) {
    return static_cast<std::uint8_t>(d.data[10]) | static_cast<std::uint8_t>(d.data[11]) << 8;
}

std::int32_t drawText(std::int32_t slot, const StringRef& text, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    if (!text) return 0;
    return drawTextRange(slot, frameGraphics.ref(), text, 0, text->length(), x, y, anchor);
}

std::int32_t drawTextRange(std::int32_t slot, Ref<Graphics> g, const StringRef& text, std::int32_t start,
                           std::int32_t length, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    if (!g || !inRange(text, start, length)) return 0;
    // The watcher hears of the run before the font type is known, so a run in an unusable slot is
    // reported too. The translation is added to give positions independent of the current
    // viewport.
    if (runWatcher())
        runWatcher()(slot, text->view().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)),
                     x + g->getTranslateX(), y + g->getTranslateY(), anchor);
    switch (fontType(slot)) {
    case 0:
        return drawSystemText(slot, std::move(g), text, start, length, x, y, anchor);
    case 1:
        return drawBitmapText(slot, std::move(g), text, start, length, x, y, anchor);
    default:
        return 0;
    }
}

std::int32_t drawSystemText(std::int32_t slot, Ref<Graphics> g, const StringRef& text, std::int32_t start,
                            std::int32_t length, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    ByteArray* d = descriptorOf(slot);
    if (d == nullptr || !g || !inRange(text, start, length)) return 0;
    Ref<Font> font = fontOf(slot);
    g->setColorRGB(static_cast<std::uint8_t>(d->data[2]), static_cast<std::uint8_t>(d->data[3]),
                   static_cast<std::uint8_t>(d->data[4]));
    g->setFont(font);
    if (anchor & 2) {
        // Middle is replaced by top after raising y by half the height, so anchor 3 becomes 17 and
        // the font is handed a plain top anchor.
        anchor = (anchor ^ 2) | 16;
        y -= fontHeight(slot) / 2;
    }
    y += d->data[6];
    std::int32_t spacing = d->data[5];
    if (spacing == 0) {
        g->drawSubstring(text, start, length, x, y, anchor);
        return font->substringWidth(text, start, length);
    }
    // Characters one by one, the whole run placed by the anchor's horizontal part.
    std::int32_t width = spacing * (length - 1);
    for (std::int32_t i = start; i < start + length; ++i) width += font->charWidth(text->charAt(i));
    x -= (anchor & 8) ? width : (anchor & 1) ? width >> 1 : 0;
    // The run has been shifted as a whole, so the horizontal bits are cleared and left is set;
    // otherwise each character would be shifted again.
    std::int32_t each = (anchor & ~(1 | 8)) | 4;
    for (std::int32_t i = start; i < start + length; ++i) {
        g->drawSubstring(text, i, 1, x, y, each);
        x += font->charWidth(text->charAt(i)) + spacing;
    }
    return width;
}

std::int32_t drawBitmapText(std::int32_t slot, Ref<Graphics> g, const StringRef& text, std::int32_t start,
                            std::int32_t length, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    ByteArray* found = descriptorOf(slot);
    if (found == nullptr || found->data[0] != 1 || !g || !inRange(text, start, length)) return 0;
    const ByteArray& d = *found;
    Ref<GlyphMap> widths = widthMap(slot), map = slotGlyphMap(d), overlays = slotOverlayMap(d);
    const bool useWidths = d.data[12] != 0;
    const std::int32_t height = bitmapFontHeight(slot);
    y += d.data[3];
    if (anchor & 8) {
        // Needs a run without markup: bitmapTextWidth leaves out braces and bars, but the loop
        // below treats them as ordinary characters.
        x -= bitmapTextWidth(slot, text, start, length);
    } else if (anchor & 1) {
        x -= bitmapTextWidth(slot, text, start, length) >> 1;
    }
    if (anchor & 32) {
        y -= height;
    } else if (anchor & 2) {
        y -= height >> 1;
    } else if (anchor & 64) {
        // Together with the top margin added above, this puts the bottom of the cell at the given
        // y. With margins 1 and 2 and a cell of 10, the height is 13 and y moves by 1 + 2 - 13 =
        // -10.
        y += d.data[4] - height;
    }
    const std::int32_t x0 = x;
    std::int32_t prev = kGlyphNone;
    const std::int32_t cellW = cellValue(d, spritedef::kCellW);
    for (std::int32_t i = start; i < start + length; ++i) {
        char16_t ch = text->charAt(i);
        if (ch == kSoftHyphen) continue;
        std::int32_t advance = glyphAdvance(d, widths, ch, useWidths);
        std::int32_t e = glyphIndex(map, ch);
        if (e == kGlyphMissing) {
            g->setColor(0xFF0000);
            g->fillRect(x, y, cellW, height);
        } else if (e == kGlyphNone) {
            // A glyph pulls the next one back by the overlap in byte 14; a space after it returns
            // that amount. With advance 8, overlap 1 and space 4, "AB" is 7 + 8 = 15 wide and "A
            // B" is 7 + 5 + 8 = 20.
            if (prev != kGlyphNone) x += d.data[14];
        } else {
            // The glyph index is passed in place of a time, which selects the cell when the font's
            // sprite has no frames.
            drawSprite(g, glyphSprite(d), x, y, e);
            if (d.data[9] != 0) {
                std::int32_t o = overlayGlyphIndex(overlays, ch);
                if (o != kGlyphNone) drawSprite(g, overlaySprite(d), x, y + d.data[6], o);
            }
            // The last character keeps its full advance, as nothing follows to overlap it.
            if (i != start + length - 1) x -= d.data[14];
        }
        x += advance + spaceAdvance(d, map, ch);
        prev = e;
    }
    return x - x0;
}

std::int32_t bitmapTextWidth(std::int32_t slot, const StringRef& text, std::int32_t start, std::int32_t count) {
    ByteArray* found = descriptorOf(slot);
    if (found == nullptr || found->data[0] != 1 || !inRange(text, start, count)) return 0;
    const ByteArray& d = *found;
    Ref<GlyphMap> widths = widthMap(slot), map = slotGlyphMap(d);
    const bool useWidths = d.data[12] != 0;
    std::int32_t w = 0;
    // Starting as if after a space matches the painter, where a leading space returns no overlap.
    char16_t prev = u' ';
    for (std::int32_t i = 0; i < count; ++i) {
        char16_t ch = text->charAt(start + i);
        if (ch == u'|' || ch == kSoftHyphen || ch == kZeroWidthSpace) continue;
        // A command such as "{h}" adds no width. Without a closing brace the rest of the range is
        // skipped.
        if (ch == u'{') {
            while (i + 1 < count && text->charAt(start + i + 1) != u'}') ++i;
            ++i;  // the closing brace, or past the end
            continue;
        }
        w += glyphAdvance(d, widths, ch, useWidths) + spaceAdvance(d, map, ch);
        if (ch == u' ') {
            if (prev != u' ') w += d.data[14];
        } else if (i < count - 1) {
            w -= d.data[14];
        }
        prev = ch;
    }
    return w;
}

std::int32_t textWidth(std::int32_t slot, const StringRef& text) {
    return text ? textRangeWidth(slot, text, 0, text->length()) : 0;
}

std::int32_t textRangeWidth(std::int32_t slot, const StringRef& text, std::int32_t start, std::int32_t count) {
    if (!inRange(text, start, count)) return 0;
    std::int32_t type = fontType(slot);
    if (type == 1) return bitmapTextWidth(slot, text, start, count);
    if (type != 0) return 0;
    const std::int32_t end = start + count;
    std::int32_t i = start;
    // Only commands at the start are left out for a system font; braces further on are measured as
    // text.
    while (i < end && text->charAt(i) == u'{') {
        while (i < end && text->charAt(i) != u'}') ++i;
        if (i < end) ++i;
    }
    std::int32_t n = end - i;
    // One trailing space is not counted. A range holding nothing but commands and that space
    // measures 0.
    if (text->charAt(end - 1) == u' ') --n;
    if (n <= 0) return 0;
    // The descriptor exists here because the type was read from it, and the spacing follows
    // drawSystemText with one gap fewer than characters.
    return fontOf(slot)->substringWidth(text, i, n) + descriptorOf(slot)->data[5] * (n - 1);
}

std::int32_t fontHeight(std::int32_t slot) {
    switch (fontType(slot)) {
    case 0:
        // All system font slots share this height; the slot's own font is not consulted.
        return Font::textMetrics().tmHeight;
    case 1:
        return bitmapFontHeight(slot);
    default:
        return 0;
    }
}

std::int32_t bitmapFontHeight(std::int32_t slot) {
    ByteArray* d = descriptorOf(slot);
    if (d == nullptr || d->data[0] != 1) return 0;
    // Top margin, cell height and bottom margin. If the glyph sprite is undefined, only the
    // margins remain.
    return d->data[3] + cellValue(*d, spritedef::kCellH) + d->data[4];
}

std::int32_t fontBaseline(std::int32_t slot) {
    ByteArray* d = descriptorOf(slot);
    if (d == nullptr) return 0;
    if (d->data[0] == 0) return d->data[6];
    if (d->data[0] == 1) return d->data[3] + cellValue(*d, spritedef::kCellH) + d->data[5];
    return 0;
}

std::int32_t fontCharWidth(std::int32_t slot, char16_t ch) {
    ByteArray* d = descriptorOf(slot);
    if (d == nullptr) return 0;
    // For a bitmap font a space gives 0 here, and its width has to be taken from fontCharGap; the
    // overlap is separate as well.
    if (d->data[0] == 1) return glyphAdvance(*d, widthMap(slot), ch, d->data[12] != 0);
    if (d->data[0] == 0) return fontOf(slot)->charWidth(ch);
    return 0;
}

std::int32_t fontCharGap(std::int32_t slot, char16_t ch) {
    ByteArray* d = descriptorOf(slot);
    if (d == nullptr || d->data[0] != 1) return 0;
    return spaceAdvance(*d, slotGlyphMap(*d), ch);
}

std::int32_t fontOverlap(std::int32_t slot) {
    ByteArray* d = descriptorOf(slot);
    return d != nullptr && d->data[0] == 1 ? d->data[14] : 0;
}

bool hasMissingGlyph(const StringRef& text, std::int32_t start, std::int32_t length, std::int32_t slot) {
    ByteArray* d = descriptorOf(slot);
    if (d == nullptr || d->data[0] != 1 || !inRange(text, start, length)) return false;
    Ref<GlyphMap> map = slotGlyphMap(*d);
    for (std::int32_t i = start; i < start + length; ++i) {
        char16_t ch = text->charAt(i);
        // Only the braces are passed over, not the letter between them, so the "h" of "{h}" must
        // have a glyph too. Break hints are invisible and need none.
        if (ch == u'{' || ch == u'|' || ch == u'}' || ch == kSoftHyphen || ch == kZeroWidthSpace) continue;
        if (glyphIndex(map, ch) == kGlyphMissing) return true;
    }
    return false;
}

}  // namespace gild
