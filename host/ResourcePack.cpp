#include "host/ResourcePack.h"

#include "host/AppDirectory.h"
#include "host/FileInputStream.h"

namespace gild {

namespace {
constexpr std::int32_t kHeaderSize = 5;
}

Ref<DataInputStream> openPackEntry(StringRef entry) {
    Ref<FileInputStream> file = FileInputStream::construct(appFilePath(codeNameFile(u".res")));
    if (!file) return nullptr;
    Ref<DataInputStream> in = DataInputStream::construct(file);
    if (!in) return nullptr;
    in->skip(kHeaderSize);
    // A unit takes one to three bytes of a name: names whose byte count leaves them shorter or
    // longer than the entry's are passed over without being decoded. Every lookup walks the pack
    // from its first entry, and a damaged count can announce 65535 bytes.
    const std::int32_t units = entry ? entry->length() : -1;
    while (in->available() > 0) {
        const std::int32_t nameBytes = in->readUnsignedShort();
        StringRef name;
        if (nameBytes >= units && nameBytes <= std::int64_t{3} * units) name = in->readUTFBody(nameBytes);
        else in->skip(nameBytes);
        std::int32_t size = in->readInt();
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

}  // namespace gild
