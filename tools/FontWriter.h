#pragma once
// Writes the font file "/fnt" from a readable description:
//
//   # comment
//   languages <properties file>        the offered languages: its "Multi-Language-Options" list
//   map <index> glyphs <face file>     glyph map pair: character n of the face is glyph n, no overlays
//   map <index> empty                  a pair that maps nothing
//   override <language> <map> <character> <glyph> <overlay>
//                                      a correction for one language (-1 none, -2 missing)
//   slot <n> system [colour=#rrggbb] [face=<n>] [style=<n>] [size=<n>] [spacing=<n>] [baseline=<n>]
//   slot <n> bitmap map=<index> sprite=<id> [overlay=<id>] [draw-overlay=0|1] [default=<n>] [space=<n>]
//          [top=<n>] [bottom=<n>] [baseline=<n>] [overlay-y=<n>] [overlap=<n>] [widths=<face file>]
//
// Maps and slots are numbered 0, 1, 2... in order. Checks: at most 9 slots; every bitmap slot's
// map index names a map; glyph values -2..127; one override block (of at most 127 entries) for
// each offered language, in their order, and overrides only for offered languages; the file at
// most 18,504 bytes.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PackWriter.h"

namespace gild::tools {

inline constexpr std::int32_t kFontSlotLimit = 9;
inline constexpr std::size_t kFontFileLimit = 18504;

struct FontOverride {
    char16_t character = 0;
    std::int32_t glyph = -2;
    std::int32_t overlay = -1;
};

struct FontMapPair {
    std::map<char16_t, std::int32_t> glyphs;    // default -2 (missing)
    std::map<char16_t, std::int32_t> overlays;  // default -1 (none)
    std::map<std::string, std::vector<FontOverride>> overrides;  // by language code
};

struct FontSlotSpec {
    Bytes descriptor;                          // 7 bytes for a system font, 15 for a bitmap font
    std::map<char16_t, std::int32_t> widths;   // written when descriptor byte 12 is 1
};

struct FontSet {
    std::vector<std::string> languages;
    std::vector<FontMapPair> maps;
    std::vector<FontSlotSpec> slots;
};

// Descriptors as the game reads them.
Bytes systemFontDescriptor(std::int32_t colour, std::int32_t fontBits, std::int32_t spacing, std::int32_t baseline);
struct BitmapFontSpec {
    std::int32_t defaultWidth = 8, spaceWidth = 4, top = 0, bottom = 0, baseline = 0, overlayY = 0;
    std::int32_t glyphSprite = 0, overlaySprite = 0, drawOverlay = 0, useWidths = 0, map = 0, overlap = 0;
};
Bytes bitmapFontDescriptor(const BitmapFontSpec& bitmapFont);

// Unchecked, the set is written as given (for the malformed fixtures of tests); glyph maps are
// still stored in their own format.
bool writeFontFile(const FontSet& set, Bytes& out, std::string& error, bool checked = true);
bool parseFontSource(std::string_view text, const std::filesystem::path& folder, FontSet& set, std::string& error);
bool buildFontEntry(const std::filesystem::path& source, Bytes& out, std::string& error);

}  // namespace gild::tools
