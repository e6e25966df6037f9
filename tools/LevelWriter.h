#pragma once
// The level writer: readable level sources become the level chunks of the "/levels0".."/levels4"
// packs. A source holds one or more levels, each a character grid per byte plane with a legend:
//
//   level <name>
//   plane code            the wall/floor code of each cell
//   #####
//   #...#
//   legend code
//   # 17                  a character and the number it stands for
//   W walls 2             or, in the code plane, a wall of style 0..3 (harbour, market, manor,
//                         vaults) whose code the writer picks by the cells left and right of it
//   . 1
//   plane object          also param and marker; a plane left out is all 0
//   ...
//   end
//
// In every plane '.' stands for 0 and any character not in the legend for its own code, so the
// door pieces ' ', '!', '"', '#' and the object letters may be written as they are. Lines starting
// with ';;' are comments. Every chunk passes the same level check the game applies when loading.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PackWriter.h"

namespace gild::tools {

inline constexpr std::int32_t kWallStyles = 4;
inline constexpr std::int32_t kFirstWallCode = 17;
inline constexpr std::int32_t kLastWallCode = 31;

struct LevelChunk {
    std::string name;
    Bytes bytes;
};

// The levels of a source, in order. False with a message (naming the level, line or cell) when
// the source is malformed or a level fails the check.
bool compileLevels(std::string_view source, std::vector<LevelChunk>& levels, std::string& error);

// A pack entry: each chunk after its 16-bit big-endian length, then a zero length.
Bytes levelPackEntry(const std::vector<LevelChunk>& levels);

// The collectable numbering of a level as text, one "column,row number" line per numbered cell
// (as when nothing is collected). Saved beside a shipped source, it lets the writer warn when an
// edit renumbers the objects that players' saved collected bits refer to.
std::string levelNumbering(const LevelChunk& level);

// The warnings for levels whose numbering differs from the saved one in `saved` (the text of the
// numbering file: a "level <name>" line before each level's numbering).
std::vector<std::string> renumberingWarnings(const std::vector<LevelChunk>& levels, std::string_view saved);
// The text of a numbering file for the levels.
std::string numberingFile(const std::vector<LevelChunk>& levels);

// The levels of a file: a source (".lvl") compiled, or the chunks of a pack entry as they stand.
// False with a message when the file cannot be read, is malformed or holds no level at all.
bool readLevels(const std::filesystem::path& path, std::vector<LevelChunk>& levels, std::string& error);

// The "levels" content kind: compiles the source; warns on stderr when `<source>.numbers` exists
// and an edit renumbered a level.
bool buildLevelsEntry(const std::filesystem::path& source, Bytes& out, std::string& error);

}  // namespace gild::tools
