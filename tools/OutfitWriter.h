#pragma once
// Writes the sprite outfits "/outfits" and the image pack "/images" from one readable description:
//
//   # comment
//   source <id> glyphs <face file>    a PNG drawn by the art generator: a bitmap font's glyph sheet,
//   source <id> gem <size>            a palette gem,
//   source <id> arrow <size>          an arrow,
//   source <id> sheet <kind> <w>x<h> <cells> [v=<n>] <#rrggbb...>   a sheet of the game's art,
//   source <id> file <png file>       or a PNG file (paths relative to the description)
//   image <source id>                 one image record; records are numbered from 0 in order
//   palette <#rrggbb>...              one palette; palettes are numbered from 0 in order
//   sprite <id> images=<k>,... [palette=<n>] [anchor=<bits>] [time=<code>] [offset=<x>,<y>]
//          [cell=<w>,<h>] [frames=<list index>:<transform>:<dx>:<dy>,...] [cycle=<n>]
//                                     sprites numbered 0, 1, 2... in order
//
// Every limit the game relies on is checked: at most 136 sprites, at least one image per sprite,
// image numbers below the image count, palette ids that exist, a frame time of at least 1 ms when
// a sprite has frames, transforms 0..7; every image block at most 18,504 bytes; and a source that a
// palette recolours is a palette PNG (colour type 3) with PLTE straight after IHDR, no more PLTE
// colours than the palette gives, and an IEND chunk.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PackWriter.h"
#include "tools/PngWriter.h"

namespace gild::tools {

inline constexpr std::int32_t kOutfitSpriteLimit = 136;
inline constexpr std::int32_t kOwnPaletteId = 0x7FFF;
inline constexpr std::size_t kImageBlockLimit = 18504;

struct OutfitFrame {
    std::int32_t listIndex = 0, transform = 0, dx = 0, dy = 0;
};

struct OutfitSprite {
    std::int32_t palette = kOwnPaletteId;
    std::int32_t anchor = 0;
    std::int32_t timeCode = 0;
    std::int32_t offsetX = 0, offsetY = 0;
    std::int32_t cellWidth = 0, cellHeight = 0;
    std::vector<OutfitFrame> frames;
    std::vector<std::int32_t> images;
};

struct OutfitPalette {
    std::vector<Rgb> colours;
    Bytes extra;  // kept by the game, never read
};

struct OutfitSet {
    std::vector<std::int32_t> imageSources;  // source id of each image record
    std::vector<OutfitSprite> sprites;
    std::vector<OutfitPalette> palettes;
    std::map<std::int32_t, Bytes> sources;  // PNG data by source id
};

// The palette id of image k: that of the last sprite listing it, else 0.
std::int32_t imagePalette(const OutfitSet& set, std::int32_t k);

// Unchecked, the set is written as given (for the malformed fixtures of tests), limits ignored.
bool writeOutfits(const OutfitSet& set, Bytes& out, std::string& error, bool checked = true);
bool writeImagePack(const OutfitSet& set, Bytes& out, std::string& error);

bool parseOutfitSource(std::string_view text, const std::filesystem::path& folder, OutfitSet& set,
                       std::string& error);

bool buildOutfitsEntry(const std::filesystem::path& source, Bytes& out, std::string& error);
bool buildImagesEntry(const std::filesystem::path& source, Bytes& out, std::string& error);

}  // namespace gild::tools
