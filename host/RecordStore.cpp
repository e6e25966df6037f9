#include "host/RecordStore.h"

#include <algorithm>

#include "host/AppDirectory.h"
#include "host/FileInputStream.h"
#include "host/FileOutputStream.h"
#include "host/ResourceLocator.h"
#include "platform/Files.h"
#include "runtime/DataStreams.h"
#include "runtime/StringBuffer.h"

namespace gild {

namespace {

StringRef withSuffix(StringRef name, const char16_t* suffix) {
    StringBufferRef text = StringBuffer::construct(16);
    text->append(std::move(name));
    text->appendLiteral(suffix);
    return text->toString();
}

Ref<DataInputStream> openForReading(StringRef path) {
    Ref<ResourceLocator> locator = ResourceLocator::construct(std::move(path), 0);
    Ref<InputStream> file = locator->openInputStream();
    if (!file) return nullptr;
    return DataInputStream::construct(file);
}

// The record count at the start of a store file; a missing or negative count byte means none.
std::int32_t readCount(DataInputStream& in) {
    if (in.available() < 1) return 0;
    return std::max(in.readByte(), 0);
}

// The next record when it is whole in the file, else empty (and the rest is not read).
Ref<ByteArray> readRecord(DataInputStream& in) {
    if (in.available() < 2) return nullptr;
    std::int32_t length = in.readShort();
    if (length < 0 || length > in.available()) return nullptr;
    Ref<ByteArray> bytes(new ByteArray(length));
    if (!bytes || (length > 0 && bytes->data == nullptr)) return nullptr;
    if (length > 0 && in.read(bytes) != length) return nullptr;
    return bytes;
}

// Writes the store beside the old file and renames it over it only once every byte is on the
// disk, so a failed or interrupted save, or a power loss, leaves the old store as it was. The
// folder is synced after the rename so that the new name lasts too.
bool writeStore(StringRef path, const RefArray<ByteArray>& records, std::int32_t count, ByteArray* data,
                std::int32_t numBytes) {
    Ref<ResourceLocator> target = ResourceLocator::construct(path, 0);
    Ref<ResourceLocator> temp = ResourceLocator::construct(withSuffix(path, u".new"), 0);
    if (!target || !temp) return false;
    Ref<FileOutputStream> file = temp->openOutputStream();
    if (!file) return false;
    Ref<DataOutputStream> out = DataOutputStream::construct(file);
    if (!out) return false;
    out->write(count);
    for (std::int32_t i = 0; i < count; ++i) {
        ByteArray* record = records[i].get();
        if (record != nullptr && record == data) {
            out->writeShort(numBytes);
            if (numBytes > 0) out->write(records[i], 0, numBytes);
        } else if (record != nullptr && record->length > 0) {
            out->writeShort(record->length);
            out->write(records[i]);
        } else {
            out->writeShort(0);  // a record the old file had lost stays, empty
        }
    }
    bool complete = file->sync();
    out->close();
    file.clear();
    out.clear();
    StringRef from = temp->path();
    StringRef to = target->path();
    if (complete && ce::MoveFileExW(from->chars(), to->chars(), ce::MOVEFILE_REPLACE_EXISTING | ce::MOVEFILE_WRITE_THROUGH))
        return true;
    ce::DeleteFileW(from->chars());
    return false;
}

}  // namespace

RecordStore::RecordStore(StringRef name, StringRef path, std::int32_t createFlag, std::int32_t n)
    : count(n), name_(std::move(name)), path_(std::move(path)), createFlag_(createFlag) {}

RecordStore::~RecordStore() = default;

Ref<RecordStore> RecordStore::openRecordStore(StringRef name, bool createIfNecessary) {
    StringRef path = withSuffix(name, u".rs");
    Ref<DataInputStream> in = openForReading(path);
    if (!in && createIfNecessary) {
        RefArray<ByteArray> none(1);
        if (!writeStore(path, none, 0, nullptr, 0)) return nullptr;
        in = openForReading(path);
    }
    if (!in) return nullptr;
    std::int32_t n = readCount(*in);
    in->close();
    return new RecordStore(std::move(name), std::move(path), createIfNecessary ? 1 : 0, n);
}

std::int32_t RecordStore::addRecord(Ref<ByteArray> data, std::int32_t, std::int32_t numBytes) {
    std::int32_t id = count + 1;
    return store(id, std::move(data), numBytes) ? id : -1;
}

void RecordStore::setRecord(std::int32_t id, Ref<ByteArray> data, std::int32_t, std::int32_t numBytes) {
    store(id, std::move(data), numBytes);
}

bool RecordStore::store(std::int32_t id, Ref<ByteArray> data, std::int32_t numBytes) {
    // Never more than the array holds, and only what the format can carry.
    std::int32_t available = data ? data->length : 0;
    numBytes = std::clamp(numBytes, 0, std::max(available, 0));
    if (numBytes > kMaxRecordLength) return false;
    if (!data) data = new ByteArray(0);

    const std::int32_t before = std::max(count, 0);
    RefArray<ByteArray> records(before + 1);
    if (records.data == nullptr) return false;
    std::int32_t total = before;
    if (before < id) {
        if (before >= kMaxRecords) return false;
        records[before] = data;
        total = before + 1;
    } else if (id >= 1) {
        records[id - 1] = data;
    }

    // Only whole records are taken from the old file, and no more than this store knows of.
    if (Ref<DataInputStream> in = openForReading(path_)) {
        std::int32_t n = readCount(*in);
        for (std::int32_t i = 0; i < n && i < before; ++i) {
            Ref<ByteArray> record = readRecord(*in);
            if (!record) break;
            if (i + 1 != id) records[i] = record;
        }
        in->close();
    }

    if (!writeStore(path_, records, total, data.get(), numBytes)) return false;
    count = total;
    return true;
}

std::int32_t RecordStore::getRecord(std::int32_t, Ref<ByteArray> buffer, std::int32_t) {
    Ref<DataInputStream> in = openForReading(path_);
    if (!in) return 0;
    if (readCount(*in) < 1 || in->available() < 2) return 0;
    std::int32_t length = in->readShort();
    if (length < 0 || length > in->available()) return 0;
    std::int32_t n = buffer ? std::min(length, buffer->length) : 0;
    if (n > 0) in->read(buffer, 0, n);
    return length;
}

}  // namespace gild
