/*
 * Serves single bytes from a block buffer, while range reads and skips first use up what is
 * buffered and then go to the file itself. They share one invariant: the file pointer stands just
 * past the buffered bytes, so the reader's position is that pointer less buffered_. Unless it is
 * -1, remaining_ falls with each byte handed over or skipped.
 */
#include "host/FileInputStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/Files.h"

namespace gild {

FileInputStream::FileInputStream(StringRef path) {
    ce::HANDLE h = ce::INVALID_HANDLE_VALUE;
    if (path && path->chars() != nullptr)
        h = ce::CreateFileW(path->chars(), ce::GENERIC_READ, 0, nullptr, ce::OPEN_EXISTING, ce::FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    buffer_ = static_cast<std::int8_t*>(std::calloc(1, kBufferSize));
    if (h == ce::INVALID_HANDLE_VALUE || buffer_ == nullptr) {
        if (h != ce::INVALID_HANDLE_VALUE) ce::CloseHandle(h);
        remaining_ = 0;
        return;
    }
    handle_ = h;
    // A size that cannot be told comes back as 0xFFFFFFFF, which the cast turns into -1, the mark
    // for no limit.
    remaining_ = static_cast<std::int32_t>(ce::GetFileSize(handle_, nullptr));
}

// After a failed open there is no handle, so close() returns early and the buffer is freed here;
// after a real close buffer_ is null and this free does nothing.
FileInputStream::~FileInputStream() {
    close();
    std::free(buffer_);
}

void FileInputStream::close() {
    if (handle_ == nullptr) return;
    ce::CloseHandle(handle_);
    handle_ = nullptr;
    std::free(buffer_);
    buffer_ = nullptr;
    // A closed stream has nothing left to give.
    remaining_ = 0;
    buffered_ = 0;
}

std::int32_t FileInputStream::read() {
    if (remaining_ == 0 || buffer_ == nullptr) return -1;
    if (buffered_ == 0) {
        ce::DWORD got = 0;
        ce::ReadFile(handle_, buffer_, kBufferSize, &got, nullptr);
        // The real end of the file: no stale bytes of an earlier block.
        if (got == 0) return -1;
        // Keep the unread bytes at the end of the block.
        if (got < static_cast<ce::DWORD>(kBufferSize)) std::memmove(buffer_ + kBufferSize - got, buffer_, got);
        buffered_ = static_cast<std::int32_t>(got);
    }
    // A short block of 100 bytes lies at offsets 412 to 511: buffered_ = 100 gives index 412, and
    // each read moves one up.
    std::int32_t value = buffer_[kBufferSize - buffered_];
    --buffered_;
    if (remaining_ != -1) --remaining_;
    return value;
}

std::int32_t FileInputStream::read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) {
    if (!b || b->data == nullptr || off < 0 || off >= b->length || buffer_ == nullptr) return 0;
    std::int32_t n = std::min(len, b->length - off);
    // Cut before anything is copied, so that the limit holds for the buffered and the direct part
    // alike.
    if (remaining_ != -1) n = std::min(n, remaining_);
    if (n <= 0) return 0;
    // With 200 bytes buffered and 700 wanted, 200 come from the block and 500 straight from the
    // file.
    std::int32_t t = std::min(n, buffered_);
    std::memcpy(b->data + off, buffer_ + kBufferSize - buffered_, static_cast<std::size_t>(t));
    buffered_ -= t;
    if (n - t > 0) {
        ce::DWORD got = 0;
        ce::ReadFile(handle_, b->data + off + t, static_cast<ce::DWORD>(n - t), &got, nullptr);
        t += static_cast<std::int32_t>(got);
    }
    if (remaining_ != -1) remaining_ -= t;
    return t;
}

std::int64_t FileInputStream::skip(std::int64_t n) {
    // Never backwards.
    if (n <= 0 || buffer_ == nullptr) return 0;
    if (remaining_ != -1) n = std::min<std::int64_t>(n, remaining_);
    std::int64_t t = std::min<std::int64_t>(n, buffered_);
    buffered_ -= static_cast<std::int32_t>(t);
    // SetFilePointer takes a signed 32-bit distance here, so a longer skip stops short and the
    // result tells how far it got.
    std::int64_t rest = std::min<std::int64_t>(n - t, std::numeric_limits<ce::LONG>::max());
    if (rest > 0) {
        // Stop at the end of the file.
        ce::DWORD at = ce::SetFilePointer(handle_, 0, nullptr, ce::FILE_CURRENT);
        // SetFilePointer would move past the end without complaint, so the distance is cut to what
        // the file still holds.
        ce::DWORD size = ce::GetFileSize(handle_, nullptr);
        if (at == ce::INVALID_SET_FILE_POINTER || size == ce::INVALID_FILE_SIZE || size < at) rest = 0;
        else rest = std::min<std::int64_t>(rest, size - at);
        if (rest > 0) ce::SetFilePointer(handle_, static_cast<ce::LONG>(rest), nullptr, ce::FILE_CURRENT);
        t += rest;
    }
    if (remaining_ != -1) remaining_ -= static_cast<std::int32_t>(t);
    return t;
}

}  // namespace gild
