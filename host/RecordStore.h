#pragma once
// Named stores of numbered byte records, one file each (name + ".rs" in the application
// directory): a count byte, then each record as a signed 16-bit length and its bytes. Every
// operation reads or rewrites the whole file; nothing stays open between calls. A save that fails
// leaves the old file as it was and says why.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

// Why a save failed; None when it was done.
enum class StoreError : std::int8_t {
    None,
    RecordTooLong,   // more bytes than a record can hold
    StoreFull,       // no room for another record
    CannotCreate,    // the new copy of the file could not be created
    WriteFailed,     // a write did not complete (a full disk)
    SyncFailed,      // the new copy could not be put on lasting storage
    ReplaceFailed,   // the new copy could not take the old file's place
    FolderSyncFailed,
};
// A short English phrase for standard error.
const char* storeErrorText(StoreError error);

class RecordStore : public Object {
public:
    static constexpr std::int32_t kMaxRecords = 127;
    static constexpr std::int32_t kMaxRecordLength = 32767;

    // Empty when the store does not exist and is not to be created, or cannot be created.
    static Ref<RecordStore> openRecordStore(StringRef name, bool createIfNecessary);
    // The store as a save needs it: opened when its file is there, else a new empty store whose
    // file is first written by its first add or set, so that a first save writes and syncs once.
    static Ref<RecordStore> openForSave(StringRef name);
    ~RecordStore() override;

    // Appends the first numBytes bytes of data (offset is not used); the new id, or -1 when the
    // record could not be stored (lastError says why).
    virtual std::int32_t addRecord(Ref<ByteArray> data, std::int32_t offset, std::int32_t numBytes);
    // Replaces record id, or appends one record when id is beyond the last; None when the file
    // holds it.
    virtual StoreError setRecord(std::int32_t id, Ref<ByteArray> data, std::int32_t offset, std::int32_t numBytes);
    // Reads the first record into buffer from index 0 and returns its length (0 when there is none);
    // id and offset are not used.
    virtual std::int32_t getRecord(std::int32_t id, Ref<ByteArray> buffer, std::int32_t offset);

    // Why the last add or set failed; None after one that was done.
    StoreError lastError() const { return lastError_; }

    // The number of records, read by the game directly.
    std::int32_t count = 0;

private:
    RecordStore(StringRef name, StringRef path, std::int32_t createFlag, std::int32_t count);
    StoreError store(std::int32_t id, Ref<ByteArray> data, std::int32_t numBytes);

    StringRef name_;
    StringRef path_;  // name + ".rs", relative to the application directory
    [[maybe_unused]] std::int32_t createFlag_ = 0;  // kept as opened, not used later
    StoreError lastError_ = StoreError::None;
};

}  // namespace gild
