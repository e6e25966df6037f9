#pragma once
// Output to one file; every write goes straight to the file. Failed writes are remembered so
// that a caller replacing a file can tell a complete new copy from a broken one.

#include <cstdint>

#include "platform/Handle.h"
#include "runtime/Streams.h"
#include "runtime/String.h"

namespace gild {

class FileOutputStream : public OutputStream {
public:
    // Deletes a file already at path, then creates it empty. The stream is made also when the
    // file cannot be created; its writes then fail.
    static Ref<FileOutputStream> open(StringRef path);
    ~FileOutputStream() override;

    void close() override;
    void flush() override {}
    void write(std::int32_t value) override;  // the low 8 bits
    void write(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override;
    using OutputStream::write;

    // Puts every byte written so far on lasting storage; false (and failed from then on) when
    // that cannot be done.
    bool sync();
    // True when the file could not be created, a write did not complete or a sync failed.
    bool failed() const { return failed_; }

private:
    FileOutputStream() = default;
    void put(const void* bytes, std::int32_t n);

    ce::HANDLE handle_ = nullptr;
    bool failed_ = false;
};

}  // namespace gild
