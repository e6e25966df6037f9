#pragma once
// Input from one file through a 512-byte buffer. `remaining` counts the bytes that may still be
// read (-1: no limit known); the pack reader lowers it to fence one entry. Bytes read singly
// come back signed (0xFF reads as -1); the end of the data is -1 from read(), 0 from the others.

#include <cstdint>

#include "platform/Handle.h"
#include "runtime/Streams.h"
#include "runtime/String.h"

namespace gild {

class FileInputStream : public InputStream {
public:
    static constexpr std::int32_t kBufferSize = 512;

    // Opens the file (device path) without sharing; a file that is missing or open elsewhere
    // gives an empty stream.
    explicit FileInputStream(StringRef path);
    static Ref<FileInputStream> construct(StringRef path) { return new FileInputStream(std::move(path)); }
    ~FileInputStream() override;

    std::int32_t available() override { return remaining_; }
    void close() override;
    using InputStream::read;
    std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override;
    std::int32_t read() override;
    std::int64_t skip(std::int64_t n) override;
    bool handsOverRanges() override { return true; }
    virtual void setLimit(std::int32_t n) { remaining_ = n; }

    bool isOpen() const { return handle_ != nullptr; }

private:
    ce::HANDLE handle_ = nullptr;
    std::int32_t remaining_ = 0;
    std::int8_t* buffer_ = nullptr;
    std::int32_t buffered_ = 0;  // unread bytes, always the last ones of the block
};

}  // namespace gild
