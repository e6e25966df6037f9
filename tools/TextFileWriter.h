#pragma once
// Writes a language's text file ("/gild" + language code) from a readable source:
//
//   # comment
//   <id> <text>       one text a line: the id, one blank or tab, then the text to the line's end,
//                     UTF-8, with its markup ("|", "{h}", ...) and "{n}" placeholders as drawn
//
// The file: three header bytes, an unsigned 16-bit entry count, then per text its id (u16), a
// size (u16) and the text as a data-stream string (u16 byte count L and L bytes), the size being
// L + 2. The writer refuses what the game's step loader cannot read: ids out of ascending order,
// ids past 373, texts longer than a 16-bit byte count, more than 65535 entries.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PackWriter.h"

namespace gild::tools {

inline constexpr std::int32_t kTextIdLimit = 374;

struct TextEntry {
    std::int32_t id = 0;
    std::u16string text;
};

bool parseTextSource(std::string_view source, std::vector<TextEntry>& entries, std::string& error);
bool writeTextFile(const std::vector<TextEntry>& entries, Bytes& out, std::string& error);
// Reads a written file the way the step loader will: every entry inside the file, ids ascending
// and below 374, each size field equal to its string's byte count + 2, nothing left over.
bool checkTextFile(const Bytes& file, std::string& error);

// The pack builder's content kind "text": a language source to its text file.
bool buildTextEntry(const std::filesystem::path& source, Bytes& out, std::string& error);

}  // namespace gild::tools
