#pragma once
// The nine font slots and "/fnt": glyph maps (paged character → glyph tables) with their
// per-language corrections, width maps and one descriptor per slot. A slot is a system font drawn
// in its own colour (type 0) or a bitmap font drawn from the frames of a glyph sprite (type 1).

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Graphics;

inline constexpr std::int32_t kFontSlots = 9;
inline constexpr std::int32_t kGlyphPageSize = 64;
// Glyph values: numbers 0..127; these two mean "missing" and "none" (stored as 254 and 255).
inline constexpr std::int32_t kGlyphMissing = -2;
inline constexpr std::int32_t kGlyphNone = -1;

// A glyph map: pages of 64 signed bytes, a page empty when absent. Character c is entry c & 63 of
// page c >> 6.
using GlyphMap = RefArray<ByteArray>;
using GlyphMaps = RefArray<GlyphMap>;

// Reads "/fnt" and replaces the glyph maps, the width maps and the descriptors of the slots it
// defines, applying the override block of the current language (languageIndex among the
// languageCount offered ones); then gives every system slot its Font. A file that breaks the
// format's limits is refused as a whole: every map and slot it would have defined is emptied.
// The language part calls it again on every change of language.
void loadFonts(std::int32_t languageCount, std::int32_t languageIndex);

// Makes the slot a system font in the colour (0xRRGGBB) with the default face, size and style.
void defineSystemFont(std::int32_t slot, std::int32_t colour);

// The slot's descriptor, or an empty reference.
Ref<ByteArray> fontDescriptor(std::int32_t slot);
// The glyph map (or overlay map) at an index of the file's maps, or empty.
Ref<GlyphMap> glyphMap(std::int32_t index);
Ref<GlyphMap> overlayGlyphMap(std::int32_t index);
Ref<GlyphMap> widthMap(std::int32_t slot);

// Fills entry c of the map, creating its page (filled with fallback) when absent; false when c lies
// past the map's pages.
bool setGlyph(char16_t c, GlyphMap& map, std::int32_t value, std::int32_t fallback);

// Whether the page of ch is present in the map.
bool glyphPageExists(const Ref<GlyphMap>& map, char16_t ch);
// The signed value of ch in the map, or fallback when its page is absent (or the map is empty).
std::int32_t glyphMapValue(const Ref<GlyphMap>& map, char16_t ch, std::int32_t fallback);

// Debug viewer of a bitmap font's characters, stepped by a keypad code.
void stepFontViewer();
void paintFontViewer(Ref<Graphics> graphics, std::int32_t width, std::int32_t height);

extern std::int32_t fontViewerSlot;
// The characters the viewer shows, or an empty reference while it is closed.
StringRef fontViewerCharacters();

}  // namespace gild
