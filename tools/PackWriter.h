#pragma once
// Writers of the game's data files: the resource pack, the properties file and record stores.
// Everything is big-endian; names and texts are stored as the game's data streams read them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gild::tools {

using Bytes = std::vector<std::uint8_t>;


// A text as readUTF expects it: 16-bit byte count, then each unit in one to three bytes
// (unit 0 is a single zero byte). Empty when the encoded text exceeds 65535 bytes.
Bytes encodeUtf(std::u16string_view text);

void putShort(Bytes& out, std::int32_t v);
void putInt(Bytes& out, std::int32_t v);

// The pack: a 5-byte header, then entries of a name, a 32-bit size and the bytes.
class ResourcePackWriter {
public:
    static constexpr std::uint8_t kHeader[5] = {'G', 'R', 'E', 'S', 1};

    // The name is stored without a leading "/" (the lookup drops one from the wanted name).
    // False when the name cannot be stored (too long).
    bool add(std::string_view name, const Bytes& data);
    // An entry exactly as given: name not touched, size field as stated (for malformed fixtures).
    void addRaw(std::u16string_view name, std::int32_t declaredSize, const Bytes& data);

    const Bytes& bytes() const { return bytes_; }
    std::size_t entryCount() const { return entries_; }

private:
    Bytes bytes_{std::begin(kHeader), std::end(kHeader)};
    std::size_t entries_ = 0;
};

// "key: value" lines, each ended by a carriage return and a line feed, so that the reader
// (which drops the byte read last) never loses a character.
Bytes writeProperties(const std::vector<std::pair<std::string, std::string>>& entries);
// Reads the "key: value" lines of a source file; lines without a colon and '#' comments are skipped.
std::vector<std::pair<std::string, std::string>> parsePropertiesSource(std::string_view text);

// A record store file: the count byte, then each record as a 16-bit length and its bytes.
// Empty when there are more than 127 records or a record is longer than 32767 bytes.
Bytes writeRecordStore(const std::vector<Bytes>& records);

bool readFile(const std::filesystem::path& path, Bytes& out);
// A description file as text; false with "cannot read <path>" in error.
bool readSourceText(const std::filesystem::path& path, std::string& text, std::string& error);

// Calls line(key, fields, error) for each line of a description that is neither blank nor a '#'
// comment: key is its first word, fields the rest. A false answer stops the walk, and the error
// gets "<what> line <n>: " in front.
using DescriptionLine = std::function<bool(const std::string& key, std::istringstream& fields, std::string& error)>;
bool forEachDescriptionLine(std::string_view text, const char* what, const DescriptionLine& line, std::string& error);
bool writeFile(const std::filesystem::path& path, const Bytes& data);

}  // namespace gild::tools
