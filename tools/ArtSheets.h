#pragma once
// The game's own pixel art, drawn at build time: each sheet is a row-major grid of equal cells in a
// palette image, so a sprite can pick a cell by frame and a palette can recolour the whole sheet.
//
// Palette entries of every sheet: 0 transparent, then the colours the description gives, in the
// roles 1 outline, 2 body, 3 light, 4 accent, 5 skin, 6 white, 7 dark accent (kinds use the first
// few they need). Kinds that draw shadows or ghosts make some entries translucent.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PackWriter.h"
#include "tools/PngWriter.h"

namespace gild::tools {

struct SheetSpec {
    std::string kind;
    std::int32_t cellWidth = 0, cellHeight = 0, cells = 1;
    std::int32_t variant = 0;  // picks a motif within a kind (a tool, a world...)
    std::vector<Rgb> colours;  // entries 1, 2, 3...
};

// The kinds a sheet may be drawn as.
std::vector<std::string> sheetKinds();

// Draws the sheet as an indexed PNG; fails on an unknown kind, a cell count below 1 or a sheet
// larger than 1024 x 1024.
bool drawSheet(const SheetSpec& desc, Bytes& png, std::string& error);

// Reads "<kind> <w>x<h> <cells> [v=<variant>] #rrggbb..." (the tail of a sheet source line).
bool parseSheetSpec(std::string_view text, SheetSpec& desc, std::string& error);

}  // namespace gild::tools
