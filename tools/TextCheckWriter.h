#pragma once
// Writes the text-fit list "/$check" from a readable source:
//
//   # comment
//   <id> <mode> <box> <font> [<heading font>]   one check a line; # starts a comment anywhere
//
// Lines of one id, one after the other, make one entry. Mode 0 checks a single line (no heading
// font), 1 a wrapped text and 2 a text-panel text (both with a heading font). The file: per entry
// the id (s16), the number of checks (s8), and per check the mode (s8), the box (u8), the font
// (s8) and, unless the mode is 0, the heading font (s8); then -1 (s16). The writer refuses what
// the check cannot read: modes outside 0..2, a heading font missing or given for mode 0, font
// slots outside 0..8, boxes past 255, ids past 373, more than 127 checks of one text, and an id
// whose lines are split.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PackWriter.h"

namespace gild::tools {

struct TextCheck {
    std::int32_t mode = 0;
    std::int32_t box = 0;
    std::int32_t font = 0;
    std::int32_t headingFont = -1;  // -1 for mode 0
};

struct TextCheckEntry {
    std::int32_t id = 0;
    std::vector<TextCheck> checks;
};

bool parseTextCheckSource(std::string_view source, std::vector<TextCheckEntry>& entries, std::string& error);
bool writeTextCheckList(const std::vector<TextCheckEntry>& entries, Bytes& out, std::string& error);

// The pack builder's content kind "check".
bool buildTextCheckEntry(const std::filesystem::path& source, Bytes& out, std::string& error);

}  // namespace gild::tools
