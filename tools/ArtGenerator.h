#pragma once
// Draws the demo art as PNG data at build time: the glyph sheet of a bitmap font (rendered from a
// TrueType face), a palette gem meant for recolouring, and an arrow for animated transforms.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PackWriter.h"

namespace gild::tools {

// A bitmap font's face, as its description file gives it:
//   face <TrueType file>      size <pixels>      cell <width> <height>      baseline <row>
//   chars <characters...>     (UTF-8; glyph n is the n-th character over all chars lines)
struct GlyphFace {
    std::string fontPath;
    std::int32_t pixelSize = 16;
    std::int32_t cellWidth = 16;
    std::int32_t cellHeight = 20;
    std::int32_t baseline = 15;
    std::u16string chars;
};

bool parseGlyphFace(std::string_view text, GlyphFace& face, std::string& error);
bool readGlyphFace(const std::filesystem::path& path, GlyphFace& face, std::string& error);

inline constexpr std::int32_t kGlyphSheetColumns = 16;

// The glyph sheet: 16 cells a row, glyph n in cell n, drawn in a palette image whose entries are
// the levels of one colour from transparent to opaque, then a dark rim drawn round each glyph.
bool drawGlyphSheet(const GlyphFace& face, Bytes& png, std::string& error);
// The pen advance of each character of the face, in pixels.
bool glyphAdvances(const GlyphFace& face, std::vector<std::int32_t>& advances, std::string& error);

// A size x size gem in a four-entry palette: 0 transparent, 1 shadow, 2 body, 3 light.
Bytes drawGem(std::int32_t size);
// A size x size arrow pointing right, with a red corner at the top left that shows the transform.
Bytes drawArrow(std::int32_t size);

// UTF-8 to UTF-16 (units above 0xFFFF are not used by the game's texts).
std::u16string utf8ToUnits(std::string_view text);

}  // namespace gild::tools
