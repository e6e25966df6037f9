/*
 * Turns lines of an id and a text into the binary text file and checks such files. buildTextEntry
 * loads the source, parseTextSource splits and decodes it, and writeTextFile packs the entries and
 * runs checkTextFile over the result before handing it out. The file is three zero bytes and a
 * 16-bit count, then per entry an id, a size and the encoded string.
 */
#include "tools/TextFileWriter.h"

#include <sstream>

#include "platform/Paths.h"
#include "tools/ContentKinds.h"

namespace gild::tools {

namespace {

constexpr std::size_t kHeaderSize = 5;

std::int32_t readShort(const Bytes& b, std::size_t at) { return b[at] << 8 | b[at + 1]; }

// Five digits at most rule out overflow; whether the id is in range is decided on writing.
bool parseId(const std::string& word, std::int32_t& id) {
    if (word.empty() || word.size() > 5) return false;
    id = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        id = id * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool parseTextSource(std::string_view source, std::vector<TextEntry>& entries, std::string& error) {
    std::istringstream lines{std::string(source)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a '#' in the first column starts a comment, so a text may contain one.
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::size_t gap = line.find_first_of(" \t");
        TextEntry entry;
        if (!parseId(line.substr(0, gap), entry.id)) {
            error = where + "expected <id> <text>";
            return false;
        }
        // Just one space or tab is taken as the separator; further ones belong to the text. An id
        // alone on its line gives an empty text.
        const std::string text = gap == std::string::npos ? std::string() : line.substr(gap + 1);
        entry.text = ce::fromUtf8(text);
        // Malformed bytes do not survive the way to UTF-16 and back unchanged, so a difference
        // means bad input.
        if (ce::toUtf8(entry.text) != text) {
            error = where + "text is not valid UTF-8";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool writeTextFile(const std::vector<TextEntry>& entries, Bytes& out, std::string& error) {
    if (entries.size() > 0xFFFF) {
        error = "more than 65535 texts";
        return false;
    }
    Bytes file = {0, 0, 0};
    putShort(file, static_cast<std::int32_t>(entries.size()));
    std::int32_t last = -1;
    for (const TextEntry& entry : entries) {
        const std::string which = "text " + std::to_string(entry.id) + ": ";
        if (entry.id >= kTextIdLimit) {
            error = which + "id past " + std::to_string(kTextIdLimit - 1);
            return false;
        }
        // last starts at -1, so 0 is a good first id, while a repeated or negative one is refused.
        if (entry.id <= last) {
            error = which + "ids must ascend (the game reads the file forward only)";
            return false;
        }
        last = entry.id;
        Bytes encoded = encodeUtf(entry.text);
        // encoded includes its own two length bytes, so even an empty text has size 2 and an empty
        // result means too long. The size field counts those two bytes as well, which leaves 65533
        // for the text. "Hi" under id 12 becomes 00 0C 00 04 00 02 48 69.
        if (encoded.empty() || encoded.size() > 0xFFFF) {
            error = which + "longer than 65533 bytes";
            return false;
        }
        putShort(file, entry.id);
        putShort(file, static_cast<std::int32_t>(encoded.size()));
        file.insert(file.end(), encoded.begin(), encoded.end());
    }
    if (!checkTextFile(file, error)) return false;
    out = std::move(file);
    return true;
}

bool checkTextFile(const Bytes& file, std::string& error) {
    if (file.size() < kHeaderSize) {
        error = "shorter than its header";
        return false;
    }
    const std::int32_t count = readShort(file, 3);
    std::size_t at = kHeaderSize;
    std::int32_t last = -1;
    for (std::int32_t n = 0; n < count; ++n) {
        const std::string which = "entry " + std::to_string(n) + ": ";
        // Six bytes are the least an entry can take: id, size and string length. They must be
        // present before the three reads below.
        if (at + 6 > file.size()) {
            error = which + "runs past the end";
            return false;
        }
        const std::int32_t id = readShort(file, at);
        const std::int32_t size = readShort(file, at + 2);
        const std::int32_t length = readShort(file, at + 4);
        if (id >= kTextIdLimit || id <= last) {
            error = which + "id " + std::to_string(id) + " out of order or past 373";
            return false;
        }
        if (size != length + 2) {
            error = which + "size field is not the string's length + 2";
            return false;
        }
        if (at + 4 + static_cast<std::size_t>(size) > file.size()) {
            error = which + "runs past the end";
            return false;
        }
        last = id;
        // size covers the string with its length field, so only the id and the size field add to
        // it: 4 + 4 = 8 for "Hi".
        at += 4 + static_cast<std::size_t>(size);
    }
    if (at != file.size()) {
        error = "bytes left after the last entry";
        return false;
    }
    return true;
}

bool buildTextEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    Bytes text;
    if (!buildRawEntry(source, text, error)) return false;
    std::vector<TextEntry> entries;
    std::string why;
    if (!parseTextSource(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), entries, why) ||
        !writeTextFile(entries, out, why)) {
        // Errors from parsing and writing get the file's name in front; one from buildRawEntry is
        // passed on as that call left it.
        error = source.filename().string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace gild::tools
