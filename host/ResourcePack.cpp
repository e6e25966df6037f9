#include "host/ResourcePack.h"

#include <set>

#include "host/AppDirectory.h"
#include "host/FileInputStream.h"
#include "platform/Paths.h"

namespace gild {

namespace {
constexpr std::int32_t kHeaderSize = 5;

Ref<FileInputStream> openPack() { return FileInputStream::construct(appFilePath(codeNameFile(u".res"))); }

// The next entry's name and size when its name, size and bytes are all in the file; on return
// the stream is at the entry's first byte. `nameBytes` is the name's byte count as the pack gives
// it, -1 before it is read.
bool readEntryHead(DataInputStream& in, StringRef& name, std::int32_t& nameBytes, std::int32_t& size) {
    nameBytes = -1;
    if (in.available() < 2) return false;
    nameBytes = in.readUnsignedShort();
    name = in.readUTFBody(nameBytes);  // a name cut off by the end leaves nothing for the size
    if (in.available() < 4) return false;
    size = in.readInt();
    return size >= 0 && size <= in.available();
}

// An entry's name as standard error shows it: quoted when it is whole, short and printable, else
// only its length, since a damaged count makes a "name" of any bytes (zeros, line breaks, a long
// run of the pack).
std::string describeName(const StringRef& name, std::int32_t nameBytes, bool whole) {
    constexpr std::int32_t kLongestQuoted = 40;
    bool plain = whole && name && nameBytes > 0 && nameBytes <= kLongestQuoted;
    if (plain)
        for (char16_t unit : name->view()) plain = plain && unit >= 0x20 && unit < 0x7F && unit != u'"';
    if (plain) return " (\"" + ce::toUtf8(name->view()) + "\")";
    if (nameBytes < 0) return "";
    return " (a name of " + std::to_string(nameBytes) + (nameBytes == 1 ? " byte)" : " bytes)");
}

std::u16string withoutSlash(const StringRef& name) {
    std::u16string s = name ? std::u16string(name->view()) : std::u16string();
    if (!s.empty() && s[0] == u'/') s.erase(0, 1);
    return s;
}
}  // namespace

Ref<DataInputStream> openPackEntry(StringRef entry) {
    Ref<FileInputStream> file = openPack();
    if (!file) return nullptr;
    Ref<DataInputStream> in = DataInputStream::construct(file);
    if (!in) return nullptr;
    in->skip(kHeaderSize);
    // A unit takes one to three bytes of a name: names whose byte count leaves them shorter or
    // longer than the entry's are passed over without being decoded. Every lookup walks the pack
    // from its first entry, and a damaged count can announce 65535 bytes.
    const std::int32_t units = entry ? entry->length() : -1;
    while (in->available() >= 2) {
        const std::int32_t nameBytes = in->readUnsignedShort();
        StringRef name;
        if (nameBytes >= units && nameBytes <= std::int64_t{3} * units) name = in->readUTFBody(nameBytes);
        else in->skip(nameBytes);
        if (in->available() < 4) break;
        const std::int32_t size = in->readInt();
        if (size < 0 || size > in->available()) break;
        if (name && entry && name->equalsString(entry)) {
            file->setLimit(size);
            return in;
        }
        in->skip(size);
    }
    in->close();
    return nullptr;
}

std::string checkPack(const std::vector<StringRef>& wanted) {
    Ref<FileInputStream> file = openPack();
    if (!file || !file->isOpen()) return "the file cannot be opened";
    Ref<DataInputStream> in = DataInputStream::construct(file);
    if (!in) return "the file cannot be read";
    if (in->available() < kHeaderSize) return "the file is shorter than its header";
    in->skip(kHeaderSize);
    std::set<std::u16string> names;
    StringRef name;
    std::int32_t nameBytes = -1;
    std::int32_t size = 0;
    for (std::int32_t n = 1; in->available() > 0; ++n) {
        const std::int32_t left = in->available();
        name = nullptr;
        if (!readEntryHead(*in, name, nameBytes, size)) {
            in->close();
            // The name is whole when its count left the two count bytes and its own bytes in the file.
            const bool whole = nameBytes >= 0 && 2 + nameBytes <= left;
            return "entry " + std::to_string(n) + describeName(name, nameBytes, whole) +
                   " runs past the end of the file, which holds only " + std::to_string(left) +
                   " more bytes: the pack is cut short or damaged";
        }
        if (name) names.insert(std::u16string(name->view()));
        in->skip(size);
    }
    in->close();
    std::string missing;
    for (const StringRef& w : wanted) {
        std::u16string key = withoutSlash(w);
        if (names.count(key) != 0) continue;
        missing += (missing.empty() ? "" : ", ") + ("\"" + ce::toUtf8(key) + "\"");
    }
    if (!missing.empty()) return "resources the game reads are not in it: " + missing;
    return {};
}

}  // namespace gild
