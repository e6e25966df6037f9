/*
 * Holds the byte-level building blocks of the packs: big-endian numbers, length-prefixed strings,
 * named entries, properties text and record stores, along with file access and the line loop for
 * descriptions. ResourcePackWriter gathers entries one after another in bytes_ and counts them in
 * entries_; the other functions keep no state. The binary writers rest on encodeUtf, putShort and
 * putInt, so a change to one of these alters each format built on it.
 */
#include "tools/PackWriter.h"

#include <fstream>
#include <iterator>

#include "platform/Paths.h"

namespace gild::tools {

// Encodes each UTF-16 unit by itself, so a surrogate pair becomes two three-byte groups. U+00E9
// gives 00 02 C3 A9, the length coming first. Empty text still gives 00 00, so an empty result can
// only mean that the body is over 65535 bytes.
Bytes encodeUtf(std::u16string_view text) {
    Bytes body;
    for (char16_t u : text) {
        if (u < 0x80) {
            body.push_back(static_cast<std::uint8_t>(u));
        } else if (u < 0x800) {
            body.push_back(static_cast<std::uint8_t>(0xC0 | (u >> 6)));
            body.push_back(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
        } else {
            body.push_back(static_cast<std::uint8_t>(0xE0 | (u >> 12)));
            body.push_back(static_cast<std::uint8_t>(0x80 | ((u >> 6) & 0x3F)));
            body.push_back(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
        }
    }
    if (body.size() > 0xFFFF) return {};
    Bytes out;
    putShort(out, static_cast<std::int32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Higher bits are dropped, so -1 and 65535 both become FF FF; callers check the range where it
// matters.
void putShort(Bytes& out, std::int32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void putInt(Bytes& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(u >> shift));
}

// One leading slash is removed, so "/outfits" is stored as "outfits". Both limits are tested
// before bytes_ is touched, so a refused entry leaves the pack as it was. Names are not compared
// with earlier ones.
bool ResourcePackWriter::add(std::string_view name, const Bytes& data) {
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    Bytes encoded = encodeUtf(ce::fromUtf8(name));
    if (encoded.empty() || data.size() > 0x7FFFFFFF) return false;
    bytes_.insert(bytes_.end(), encoded.begin(), encoded.end());
    putInt(bytes_, static_cast<std::int32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    ++entries_;
    return true;
}

// Writes the declared size as given, even if it differs from the data, and keeps a leading slash
// in the name.
void ResourcePackWriter::addRaw(std::u16string_view name, std::int32_t declaredSize, const Bytes& data) {
    Bytes encoded = encodeUtf(name);
    bytes_.insert(bytes_.end(), encoded.begin(), encoded.end());
    putInt(bytes_, declaredSize);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    ++entries_;
}

Bytes writeProperties(const std::vector<std::pair<std::string, std::string>>& entries) {
    Bytes out;
    for (const auto& [key, value] : entries) {
        std::string line = key + ": " + value + "\r\n";
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// Lines end at CR or LF, so CRLF yields an extra empty line that is skipped for having no colon.
// The first colon splits, so "a: b:c" has the value "b:c". Order, repeated keys and empty values
// are kept.
std::vector<std::pair<std::string, std::string>> parsePropertiesSource(std::string_view text) {
    auto trim = [](std::string_view s) {
        const char* space = " \t\r\n";
        std::size_t b = s.find_first_not_of(space);
        if (b == std::string_view::npos) return std::string();
        std::size_t e = s.find_last_not_of(space);
        return std::string(s.substr(b, e - b + 1));
    };
    std::vector<std::pair<std::string, std::string>> out;
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::size_t colon = line.find(':');
        std::string key = trim(line.substr(0, colon == std::string_view::npos ? 0 : colon));
        if (colon == std::string_view::npos || key.empty() || key.front() == '#') continue;
        out.emplace_back(key, trim(line.substr(colon + 1)));
    }
    return out;
}

// A count byte, then each record after its 16-bit length: one record AA gives 01 00 01 AA. The
// limits are the largest signed byte and short. An empty result means failure, since even no
// records give one byte.
Bytes writeRecordStore(const std::vector<Bytes>& records) {
    if (records.size() > 127) return {};
    Bytes out{static_cast<std::uint8_t>(records.size())};
    for (const Bytes& r : records) {
        if (r.size() > 32767) return {};
        putShort(out, static_cast<std::int32_t>(r.size()));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

bool readSourceText(const std::filesystem::path& path, std::string& text, std::string& error) {
    Bytes bytes;
    if (!readFile(path, bytes)) {
        error = "cannot read " + path.string();
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Blank and comment lines are counted too, so the number matches a text editor. Only the first
// word is tested for '#', which leaves colours later in a line alone. The first failing line ends
// the loop.
bool forEachDescriptionLine(std::string_view text, const char* what, const DescriptionLine& line, std::string& error) {
    std::istringstream lines{std::string(text)};
    std::string each;
    int number = 0;
    while (std::getline(lines, each)) {
        ++number;
        std::istringstream fields(each);
        std::string key;
        if (!(fields >> key) || key[0] == '#') continue;
        if (!line(key, fields, error)) {
            error = std::string(what) + " line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

// Binary mode keeps line endings as they are. If the file cannot be opened, out is left unchanged.
bool readFile(const std::filesystem::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Existing content is replaced; missing folders are not created, so opening fails there.
bool writeFile(const std::filesystem::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

}  // namespace gild::tools
