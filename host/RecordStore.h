#pragma once
// Named stores of numbered byte records, one file each (name + ".rs" in the application
// directory): a count byte, then each record as a signed 16-bit length and its bytes. Every
// operation reads or rewrites the whole file; nothing stays open between calls.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class RecordStore : public Object {
public:
    static constexpr std::int32_t kMaxRecords = 127;
    static constexpr std::int32_t kMaxRecordLength = 32767;

    // Empty when the store does not exist and is not to be created, or cannot be created.
    static Ref<RecordStore> openRecordStore(StringRef name, bool createIfNecessary);
    ~RecordStore() override;

    // Appends the first numBytes bytes of data (offset is not used); the new id, or -1 when the
    // record could not be stored.
    virtual std::int32_t addRecord(Ref<ByteArray> data, std::int32_t offset, std::int32_t numBytes);
    // Replaces record id, or appends one record when id is beyond the last.
    virtual void setRecord(std::int32_t id, Ref<ByteArray> data, std::int32_t offset, std::int32_t numBytes);
    // Reads the first record into buffer from index 0 and returns its length (0 when there is none);
    // id and offset are not used.
    virtual std::int32_t getRecord(std::int32_t id, Ref<ByteArray> buffer, std::int32_t offset);

    // The number of records, read by the game directly.
    std::int32_t count = 0;

private:
    RecordStore(StringRef name, StringRef path, std::int32_t createFlag, std::int32_t count);
    bool store(std::int32_t id, Ref<ByteArray> data, std::int32_t numBytes);

    StringRef name_;
    StringRef path_;  // name + ".rs", relative to the application directory
    [[maybe_unused]] std::int32_t createFlag_ = 0;  // kept as opened, not used later
};

}  // namespace gild
