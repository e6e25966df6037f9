#pragma once
// Drawing and measuring text with a font slot: system fonts through the platform's text drawing,
// bitmap fonts glyph by glyph from their glyph sprite. Drawing returns the width drawn.

#include <cstdint>
#include <functional>
#include <string_view>

#include "game/ui/FontFile.h"
#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Graphics;

// Sees every run of text drawn, with its font slot, its anchor point on the screen and the anchor
// (the tests read what a screen says through it); empty: nobody watches.
using TextRunWatcher =
    std::function<void(std::int32_t slot, std::u16string_view run, std::int32_t x, std::int32_t y, std::int32_t anchor)>;
void watchTextRuns(TextRunWatcher watcher);

// An empty text reference draws and measures as the empty text.
std::int32_t drawText(std::int32_t slot, const StringRef& text, std::int32_t x, std::int32_t y, std::int32_t anchor);
std::int32_t drawTextRange(std::int32_t slot, Ref<Graphics> g, const StringRef& text, std::int32_t start,
                           std::int32_t length, std::int32_t x, std::int32_t y, std::int32_t anchor);
std::int32_t drawSystemText(std::int32_t slot, Ref<Graphics> g, const StringRef& text, std::int32_t start,
                            std::int32_t length, std::int32_t x, std::int32_t y, std::int32_t anchor);
std::int32_t drawBitmapText(std::int32_t slot, Ref<Graphics> g, const StringRef& text, std::int32_t start,
                            std::int32_t length, std::int32_t x, std::int32_t y, std::int32_t anchor);

std::int32_t textWidth(std::int32_t slot, const StringRef& text);
std::int32_t textRangeWidth(std::int32_t slot, const StringRef& text, std::int32_t start, std::int32_t count);
std::int32_t bitmapTextWidth(std::int32_t slot, const StringRef& text, std::int32_t start, std::int32_t count);
std::int32_t fontHeight(std::int32_t slot);
std::int32_t bitmapFontHeight(std::int32_t slot);
std::int32_t fontBaseline(std::int32_t slot);
std::int32_t fontCharWidth(std::int32_t slot, char16_t ch);
std::int32_t fontCharGap(std::int32_t slot, char16_t ch);
// The overlap of a bitmap slot (descriptor byte 14); 0 for other slots.
std::int32_t fontOverlap(std::int32_t slot);
bool hasMissingGlyph(const StringRef& text, std::int32_t start, std::int32_t length, std::int32_t slot);

// The slot's type: 0 system, 1 bitmap, -1 without descriptor (draws and measures as nothing).
std::int32_t fontType(std::int32_t slot);

// Glyph lookups: -1 for the space and for characters mapped to none, -2 for missing ones (a page at
// or past the map's page count is absent; values -128..-3 count as missing).
std::int32_t glyphIndex(const Ref<GlyphMap>& map, char16_t ch);
std::int32_t overlayGlyphIndex(const Ref<GlyphMap>& map, char16_t ch);
std::int32_t glyphAdvance(const ByteArray& d, const Ref<GlyphMap>& widths, char16_t ch, bool useWidths);
std::int32_t spaceAdvance(const ByteArray& d, const Ref<GlyphMap>& map, char16_t ch);
std::int32_t glyphSprite(const ByteArray& d);
std::int32_t overlaySprite(const ByteArray& d);

}  // namespace gild
