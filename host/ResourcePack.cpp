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
    while (in->available() > 0) {
        StringRef name = in->readUTF();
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
