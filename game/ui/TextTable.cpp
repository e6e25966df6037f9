#include "game/ui/TextTable.h"

#include "game/frame/ContentMasks.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/Languages.h"
#include "runtime/Class.h"
#include "runtime/DataStreams.h"

namespace gild {

namespace {

constexpr std::int32_t kTextTagTable = 5;
constexpr std::int32_t kHeaderBytes = 5;  // three not read, then the entry count

bool isNeeded(std::int32_t id) {
    return maskHasTag(dbValue(kTextTagTable, id, 0), currentContentMask.ref());
}

std::int32_t offsetOf(std::int32_t id) { return (*textOffsets.get())[id]; }

Ref<DataInputStream> openTextStream() {
    StringRef name = textFileName();
    if (!name) return nullptr;
    Ref<InputStream> in = getClass()->getResourceAsStream(std::move(name));
    if (!in) return nullptr;
    return DataInputStream::construct(std::move(in));
}

void closeLoadStream() {
    if (loadStream) loadStream->close();
    loadStream.ref().clear();
}

// Reads the entries into textOffsets; false when the step loader could not read the file through.
bool readIndex(DataInputStream& in) {
    if (in.available() < kHeaderBytes) return false;
    in.skipBytes(3);
    const std::int32_t count = in.readUnsignedShort();
    std::int32_t position = kHeaderBytes;
    std::int32_t lastId = -1;
    for (std::int32_t n = 0; n < count; ++n) {
        if (in.available() < 4) return false;
        const std::int32_t id = in.readUnsignedShort();
        const std::int32_t size = in.readUnsignedShort();
        // The steps skip forward only, and read the whole string inside its entry.
        if (size < 2 || in.available() < size) return false;
        const std::int32_t stringBytes = in.readUnsignedShort();
        if (stringBytes + 2 > size) return false;
        in.skipBytes(size - 2);
        // An id past the table is passed over; its bytes still count, so later entries stay in place.
        if (id < kTextCount) {
            if (id <= lastId) return false;
            lastId = id;
            (*textOffsets.get())[id] = position + 2;
        }
        position += size + 4;
    }
    return true;
}

}  // namespace

StringRef getText(std::int32_t id) {
    if (id < 0 || id >= kTextCount || !texts) return nullptr;
    return (*texts.get())[id];
}

StringRef getUiText(std::int32_t n) {
    if (n < kFirstBuiltInElement) return getText(n + 6);
    return builtInText(n - 45);
}

StringRef textFileName() { return textFileNameFor(getLanguageCode()); }

StringRef textFileNameFor(StringRef code) {
    if (!code || code->length() == 0 || !codeName.ref()) return nullptr;
    return String::prefixSlash(String::concat(codeName.ref(), code));
}

void loadTextIndex() {
    if (!textOffsets) return;
    Ref<DataInputStream> in = openTextStream();
    for (std::int32_t id = 0; id < kTextCount; ++id) (*textOffsets.get())[id] = 0;
    if (!in) return;
    if (!readIndex(*in))
        for (std::int32_t id = 0; id < kTextCount; ++id) (*textOffsets.get())[id] = 0;
    in->close();
}

std::int32_t countTextsToLoad() {
    if (!texts || !textOffsets) return 0;
    std::int32_t count = 0;
    for (std::int32_t id = 0; id < kTextCount; ++id) {
        // The database is asked only about texts the file has or that are held: for the others
        // there is nothing to count or to drop.
        if (offsetOf(id) == 0 && !(*texts.get())[id]) continue;
        if (!isNeeded(id)) {
            (*texts.get())[id].clear();
        } else if (!(*texts.get())[id] && offsetOf(id) != 0) {
            ++count;
        }
    }
    return count;
}

void openTextFile() {
    if (loadStream) return;
    loadStream = openTextStream();
    loadPosition = 0;
    loadIndex = -1;
    advanceToNeededText();
}

void advanceToNeededText() {
    ++loadIndex;
    while (loadIndex < kTextCount && (offsetOf(loadIndex) == 0 || !isNeeded(loadIndex))) ++loadIndex;
    if (loadIndex > kTextCount) loadIndex = kTextCount;
}

std::int32_t loadNextText() {
    // No file (a language without one) or a cursor off the table: nothing more to read.
    while (loadStream && texts && loadIndex >= 0 && loadIndex < kTextCount) {
        DataInputStream& in = *loadStream.get();
        const std::int32_t offset = offsetOf(loadIndex);
        const std::int32_t skip = offset - loadPosition;
        if (skip < 0 || in.available() < skip + 2) break;
        in.skipBytes(skip);
        const std::int32_t size = in.readUnsignedShort();
        if (in.available() < size) break;
        bool read = false;
        if (!(*texts.get())[loadIndex]) {
            const std::int32_t before = in.available();
            (*texts.get())[loadIndex] = in.readUTF();
            if (loadProgress) ++(*loadProgress.get())[1];
            read = true;
            // A string may end short of its entry; the stream then moves on to the entry's end.
            in.skipBytes(size - (before - in.available()));
        } else {
            in.skipBytes(size);
        }
        loadPosition = offset + 2 + size;
        advanceToNeededText();
        if (loadIndex >= kTextCount) break;
        if (read) return 0;
    }
    closeLoadStream();
    return 1;
}

}  // namespace gild
