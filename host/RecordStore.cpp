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

// The whole file in one array: the count byte, then each record's length and bytes. The record
// that is `data` is written as its first numBytes bytes.
Ref<ByteArray> storeBytes(const RefArray<ByteArray>& records, std::int32_t count, ByteArray* data, std::int32_t numBytes) {
    auto lengthOf = [&](std::int32_t i) {
        ByteArray* record = records[i].get();
        if (record != nullptr && record == data) return numBytes;
        return record != nullptr ? std::max(record->length, 0) : 0;  // a record the old file had lost stays, empty
    };
    std::int64_t size = 1;
    for (std::int32_t i = 0; i < count; ++i) size += 2 + lengthOf(i);
    Ref<ByteArray> bytes(new ByteArray(static_cast<std::int32_t>(size)));
    if (!bytes || bytes->data == nullptr) return nullptr;
    std::int32_t at = 0;
    (*bytes)[at++] = static_cast<std::int8_t>(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t length = lengthOf(i);
        (*bytes)[at++] = static_cast<std::int8_t>(length >> 8);
        (*bytes)[at++] = static_cast<std::int8_t>(length);
        if (length > 0) std::copy_n(records[i]->data, length, bytes->data + at);
        at += length;
    }
    return bytes;
}

// Writes the store beside the old file in one write and renames it over it only once every byte
// is on the disk, so a failed or interrupted save, or a power loss, leaves the old store as it
// was. The folder is synced after the rename so that the new name lasts too.
StoreError writeStore(StringRef path, const RefArray<ByteArray>& records, std::int32_t count, ByteArray* data,
                      std::int32_t numBytes) {
    Ref<ResourceLocator> target = ResourceLocator::construct(path, 0);
    Ref<ResourceLocator> temp = ResourceLocator::construct(withSuffix(path, u".new"), 0);
    Ref<ByteArray> bytes = storeBytes(records, count, data, numBytes);
    if (!target || !temp || !bytes) return StoreError::CannotCreate;
    StringRef from = temp->path();
    StringRef to = target->path();
    StoreError error = StoreError::None;
    {
        Ref<FileOutputStream> file = temp->openOutputStream();
        if (!file || file->failed()) {
            error = StoreError::CannotCreate;
        } else {
            file->write(bytes, 0, bytes->length);
            if (file->failed()) error = StoreError::WriteFailed;
            else if (!file->sync()) error = StoreError::SyncFailed;
            file->close();
        }
    }
    if (error == StoreError::None) {
        if (ce::MoveFileExW(from->chars(), to->chars(), ce::MOVEFILE_REPLACE_EXISTING | ce::MOVEFILE_WRITE_THROUGH))
            return StoreError::None;
        // A refused folder sync comes after the move: the new file is in place but may not last.
        error = ce::GetFileAttributesW(from->chars()) == ce::INVALID_FILE_ATTRIBUTES ? StoreError::FolderSyncFailed
                                                                                      : StoreError::ReplaceFailed;
    }
    ce::DeleteFileW(from->chars());
    return error;
}

}  // namespace

const char* storeErrorText(StoreError error) {
    switch (error) {
        case StoreError::None: return "saved";
        case StoreError::RecordTooLong: return "the record is longer than a store can hold";
        case StoreError::StoreFull: return "the store holds as many records as it can";
        case StoreError::CannotCreate: return "the new file could not be created (is the folder writable?)";
        case StoreError::WriteFailed: return "writing the new file failed (is the disk full?)";
        case StoreError::SyncFailed: return "the new file could not be put on the disk";
        case StoreError::ReplaceFailed: return "the new file could not replace the old one";
        case StoreError::FolderSyncFailed: return "the folder could not be synced after the new file replaced the old one";
    }
    return "unknown";
}

RecordStore::RecordStore(StringRef name, StringRef path, std::int32_t createFlag, std::int32_t n)
    : count(n), name_(std::move(name)), path_(std::move(path)), createFlag_(createFlag) {}

RecordStore::~RecordStore() = default;

Ref<RecordStore> RecordStore::openRecordStore(StringRef name, bool createIfNecessary) {
    StringRef path = withSuffix(name, u".rs");
    Ref<DataInputStream> in = openForReading(path);
    if (!in && createIfNecessary) {
        RefArray<ByteArray> none(1);
        if (writeStore(path, none, 0, nullptr, 0) != StoreError::None) return nullptr;
        in = openForReading(path);
    }
    if (!in) return nullptr;
    std::int32_t n = readCount(*in);
    in->close();
    return new RecordStore(std::move(name), std::move(path), createIfNecessary ? 1 : 0, n);
}

Ref<RecordStore> RecordStore::openForSave(StringRef name) {
    StringRef path = withSuffix(name, u".rs");
    std::int32_t n = 0;
    if (Ref<DataInputStream> in = openForReading(path)) {
        n = readCount(*in);
        in->close();
    }
    return new RecordStore(std::move(name), std::move(path), 1, n);
}

std::int32_t RecordStore::addRecord(Ref<ByteArray> data, std::int32_t, std::int32_t numBytes) {
    std::int32_t id = count + 1;
    return store(id, std::move(data), numBytes) == StoreError::None ? id : -1;
}

StoreError RecordStore::setRecord(std::int32_t id, Ref<ByteArray> data, std::int32_t, std::int32_t numBytes) {
    return store(id, std::move(data), numBytes);
}

StoreError RecordStore::store(std::int32_t id, Ref<ByteArray> data, std::int32_t numBytes) {
    // Never more than the array holds, and only what the format can carry.
    std::int32_t available = data ? data->length : 0;
    numBytes = std::clamp(numBytes, 0, std::max(available, 0));
    lastError_ = StoreError::None;
    if (numBytes > kMaxRecordLength) return lastError_ = StoreError::RecordTooLong;
    if (!data) data = new ByteArray(0);

    const std::int32_t before = std::max(count, 0);
    RefArray<ByteArray> records(before + 1);
    if (records.data == nullptr) return lastError_ = StoreError::CannotCreate;
    std::int32_t total = before;
    if (before < id) {
        if (before >= kMaxRecords) return lastError_ = StoreError::StoreFull;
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

    lastError_ = writeStore(path_, records, total, data.get(), numBytes);
    if (lastError_ == StoreError::None) count = total;
    return lastError_;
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
