/*
 * Parses the font resource in memory and publishes its glyph, overlay and width maps and its slot
 * descriptors to the shared statics that the lookup functions here read. loadFonts first fills a
 * local FontFile, so a refused file never leaves half of its maps in use; only then are the
 * statics replaced or emptied. The fonts and systemFonts arrays must exist before loadFonts or
 * defineSystemFont runs. The debug viewer reads the same statics and keeps its slot and text
 * between calls.
 */
#include "game/ui/FontFile.h"

#include <cstring>
#include <vector>

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/ByteReader.h"
#include "game/ui/Markup.h"
#include "game/ui/Sprites.h"
#include "game/ui/TextDrawing.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "runtime/StringBuffer.h"

namespace gild {

std::int32_t fontViewerSlot = -1;

namespace {
Static<StringRef> fontViewerText;

// Unsigned forms of the two special glyph values: written into a signed page, 254 reads back as -2
// (kGlyphMissing) and 255 as -1 (kGlyphNone).
constexpr std::int32_t kGlyphDefault = 254;
constexpr std::int32_t kOverlayDefault = 255;
constexpr std::int32_t kSystemDescriptorSize = 7;
constexpr std::int32_t kBitmapDescriptorSize = 15;

GlyphMaps* mapsOf(Static<Ref<Object>>& field) { return static_cast<GlyphMaps*>(field.get()); }

Ref<GlyphMap> entryOf(Static<Ref<Object>>& field, std::int32_t index) {
    GlyphMaps* maps = mapsOf(field);
    if (maps == nullptr || index < 0 || index >= maps->length) return nullptr;
    return maps->data[index];
}

Ref<ByteArray> newPage(std::int32_t fallback) {
    Ref<ByteArray> page(new ByteArray(kGlyphPageSize));
    std::memset(page->data, fallback, kGlyphPageSize);
    return page;
}

// One stored glyph map; an empty map for a page count of 0 or above 0x7FFF; false when a page
// runs past its 64 entries or the data ends.
bool readGlyphMap(ByteReader& in, std::int32_t fallback, Ref<GlyphMap>& out) {
    out.clear();
    std::int32_t pages = in.s16();
    if (!in.ok()) return false;
    if (pages <= 0) return true;
    // Every page takes at least its count byte, so a page count above the remaining bytes is
    // refused before the array is allocated.
    if (static_cast<std::size_t>(pages) > in.remaining()) return false;
    Ref<GlyphMap> map(new GlyphMap(pages));
    for (std::int32_t page = 0; page < pages; ++page) {
        std::int32_t n = in.u8();
        if (n == 0) continue;
        std::int32_t s = in.u8();
        const std::uint8_t* values = in.take(static_cast<std::size_t>(n));
        if (values == nullptr || s + n > kGlyphPageSize) return false;
        // Only one run of the page is stored and the rest keeps the fallback. With n = 26 and s =
        // 1 in page 1, the run covers entries 1 to 26, the characters 65 to 90.
        Ref<ByteArray> entries = newPage(fallback);
        std::memcpy(entries->data + s, values, static_cast<std::size_t>(n));
        map->data[page] = entries;
    }
    out = map;
    return in.ok();
}

struct FontFile {
    Ref<GlyphMaps> glyphs, overlays, widths;
    Ref<ByteArray> descriptors[kFontSlots];
    std::int32_t slots = 0;
};

bool parseFontFile(ByteReader& in, std::int32_t languageCount, std::int32_t languageIndex, FontFile& out) {
    in.skip(3);
    std::int32_t g = in.s8();
    if (!in.ok()) return false;
    if (g < 0) g = 0;
    out.glyphs = new GlyphMaps(g);
    out.overlays = new GlyphMaps(g);
    for (std::int32_t i = 0; i < g; ++i) {
        in.skip(2);
        if (!readGlyphMap(in, kGlyphDefault, out.glyphs->data[i])) return false;
        if (!readGlyphMap(in, kOverlayDefault, out.overlays->data[i])) return false;
        for (std::int32_t j = 0; j < languageCount; ++j) {
            // Past the end this gives 0 and looks like an empty block, but the reader stays failed
            // and the next in.ok() test refuses the file.
            std::int32_t k = in.s8();
            if (k <= 0) continue;
            const std::uint8_t* entries = in.take(static_cast<std::size_t>(k) * 4);
            if (entries == nullptr) return false;
            // Blocks of other languages are taken above and dropped here, which keeps the reader
            // aligned on the next block.
            if (j != languageIndex) continue;
            for (std::int32_t e = 0; e < k; ++e) {
                const std::uint8_t* entry = entries + 4 * e;
                char16_t c = static_cast<char16_t>(entry[0] << 8 | entry[1]);
                GlyphMap* a = out.glyphs->data[i].get();
                GlyphMap* b = out.overlays->data[i].get();
                if (a == nullptr || b == nullptr) return false;
                // A correction cannot add pages beyond the map's count: a map of 4 pages ends at
                // character 255, so an entry for 256 refuses the file.
                if (!setGlyph(c, *a, static_cast<std::int8_t>(entry[2]), kGlyphDefault)) return false;
                if (!setGlyph(c, *b, static_cast<std::int8_t>(entry[3]), kOverlayDefault)) return false;
            }
        }
    }
    std::int32_t f = in.s8();
    if (!in.ok() || f > kFontSlots) return false;
    if (f < 0) f = 0;
    out.slots = f;
    out.widths = new GlyphMaps(kFontSlots);
    for (std::int32_t i = 0; i < f; ++i) {
        in.skip(2);
        std::int32_t n = in.u16();
        if (!in.ok() || n == 0 || n >= 0x8000) return false;
        const std::uint8_t* bytes = in.take(static_cast<std::size_t>(n));
        if (bytes == nullptr) return false;
        Ref<ByteArray> d(new ByteArray(n));
        std::memcpy(d->data, bytes, static_cast<std::size_t>(n));
        out.descriptors[i] = d;
        std::int32_t type = d->data[0];
        if (type == 0 && n < kSystemDescriptorSize) return false;
        if (type != 1) continue;
        // The length test comes first so that byte 13, the index of the slot's glyph map, can be
        // read; it must name one of the g maps.
        if (n < kBitmapDescriptorSize || d->data[13] < 0 || d->data[13] >= g) return false;
        // A width map follows the descriptor only when byte 12 is 1; byte 1 fills the entries that
        // a stored page leaves out.
        if (d->data[12] == 1 && !readGlyphMap(in, static_cast<std::uint8_t>(d->data[1]), out.widths->data[i]))
            return false;
    }
    return true;
}

// The three masks share no bits, so one byte holds all three values: 0x51 splits into 0x40, 1 and
// 0x10.
Ref<Object> systemFontFor(std::int32_t descriptorByte) {
    std::int32_t b = descriptorByte;
    return Ref<Object>(Font::construct(b & 0x60, b & 7, b & 0x18));
}
}  // namespace

// Character 233 goes to page 3, entry 41. A page made here holds the fallback in its other 63
// entries.
bool setGlyph(char16_t c, GlyphMap& map, std::int32_t value, std::int32_t fallback) {
    std::int32_t page = c >> 6;
    if (page >= map.length) return false;
    if (!map.data[page]) map.data[page] = newPage(fallback);
    map.data[page]->data[c & 63] = static_cast<std::int8_t>(value);
    return true;
}

bool glyphPageExists(const Ref<GlyphMap>& map, char16_t ch) {
    std::int32_t page = ch >> 6;
    return map && page < map->length && map->data[page];
}

std::int32_t glyphMapValue(const Ref<GlyphMap>& map, char16_t ch, std::int32_t fallback) {
    std::int32_t page = ch >> 6;
    if (!map || page >= map->length || !map->data[page]) return fallback;
    return map->data[page]->data[ch & 63];
}

void loadFonts(std::int32_t languageCount, std::int32_t languageIndex) {
    std::vector<std::uint8_t> bytes;
    FontFile parsed;
    bool good = false;
    if (readWholeResource(fontResourceName.ref(), static_cast<std::size_t>(kResourceBufferSize), bytes)) {
        ByteReader in(bytes.data(), bytes.size());
        good = parseFontFile(in, languageCount, languageIndex, parsed);
    }
    if (!good) {
        glyphMapsA = Ref<Object>(new GlyphMaps(0));
        glyphMapsB = Ref<Object>(new GlyphMaps(0));
        fontWidthMaps = Ref<Object>(new GlyphMaps(kFontSlots));
        for (std::int32_t slot = 0; slot < kFontSlots; ++slot) {
            fonts->data[slot].clear();
            systemFonts->data[slot].clear();
        }
        return;
    }
    glyphMapsA = Ref<Object>(parsed.glyphs);
    glyphMapsB = Ref<Object>(parsed.overlays);
    fontWidthMaps = Ref<Object>(parsed.widths);
    // Slots past the file's count keep the descriptor they had, and the next loop renews the Font
    // of those too when they are type 0.
    for (std::int32_t slot = 0; slot < parsed.slots; ++slot) fonts->data[slot] = parsed.descriptors[slot];
    for (std::int32_t slot = 0; slot < kFontSlots; ++slot) {
        ByteArray* d = fonts->data[slot].get();
        if (d != nullptr && d->data[0] == 0) systemFonts->data[slot] = systemFontFor(d->data[1]);
    }
}

// Bytes 0 and 1 are not written: they rely on a new array starting at zero, which means type 0 and
// the default font. Colour 0x12AB34 is stored as 0x12, 0xAB and 0x34 in bytes 2 to 4.
void defineSystemFont(std::int32_t slot, std::int32_t colour) {
    if (slot < 0 || slot >= kFontSlots) return;
    Ref<ByteArray> d(new ByteArray(kSystemDescriptorSize));
    d->data[2] = static_cast<std::int8_t>(colour >> 16);
    d->data[3] = static_cast<std::int8_t>(colour >> 8);
    d->data[4] = static_cast<std::int8_t>(colour);
    fonts->data[slot] = d;
    systemFonts->data[slot] = systemFontFor(0);
}

Ref<ByteArray> fontDescriptor(std::int32_t slot) {
    if (!fonts || slot < 0 || slot >= fonts->length) return nullptr;
    return fonts->data[slot];
}

Ref<GlyphMap> glyphMap(std::int32_t index) { return entryOf(glyphMapsA, index); }
Ref<GlyphMap> overlayGlyphMap(std::int32_t index) { return entryOf(glyphMapsB, index); }
Ref<GlyphMap> widthMap(std::int32_t slot) { return entryOf(fontWidthMaps, slot); }

StringRef fontViewerCharacters() { return fontViewerText.ref(); }

// Each call moves to the next type 1 slot whose glyph and overlay images are both loaded and lists
// its characters; after the last slot the viewer closes, and the following call starts again at
// slot 0.
void stepFontViewer() {
    fontViewerSlot += 1;
    fontViewerOffset = 0;
    for (; fontViewerSlot < kFontSlots; ++fontViewerSlot) {
        Ref<ByteArray> d = fontDescriptor(fontViewerSlot);
        if (!d || d->length < kBitmapDescriptorSize || d->data[0] != 1) continue;
        if (spriteImage(glyphSprite(*d)) == nullptr || spriteImage(overlaySprite(*d)) == nullptr) continue;
        Ref<GlyphMap> map = glyphMap(d->data[13]);
        StringBufferRef text = StringBuffer::construct(256);
        if (map) {
            for (std::int32_t page = 0; page < map->length; ++page) {
                if (!map->data[page]) continue;
                for (std::int32_t e = 0; e < kGlyphPageSize; ++e) {
                    std::int32_t v = map->data[page]->data[e];
                    if (v != kGlyphMissing && v != kGlyphNone) text->appendChar(static_cast<char16_t>(page * 64 + e));
                }
            }
        }
        fontViewerText = text->toString();
        return;
    }
    fontViewerSlot = -1;
    fontViewerText.ref().clear();
    requestRepaint(1);
}

void paintFontViewer(Ref<Graphics> graphics, std::int32_t width, std::int32_t height) {
    if (!fontViewerText || !graphics) return;
    graphics->setColor(0x666666);
    graphics->fillRect(0, 0, width, height);
    // One step of the offset scrolls by half the layout height: offset 3 at height 320 starts the
    // text at -480.
    std::int32_t y = -(fontViewerOffset * layoutHeight) / 2;
    drawWrappedText(std::move(graphics), y, width, 20 * fontHeight(fontViewerSlot), fontViewerText.ref(),
                    fontViewerSlot, fontViewerSlot, 6);
}

}  // namespace gild
