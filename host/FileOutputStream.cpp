/*
 * Creates a file and passes writes to it unbuffered, gathering trouble in one flag. Nothing clears
 * failed_ once it is set, so a caller may write several times and ask once at the end. Closing
 * leaves the flag as it was, but putting bytes into a closed stream sets it.
 */
#include "host/FileOutputStream.h"

#include <algorithm>

#include "platform/Files.h"

namespace gild {

Ref<FileOutputStream> FileOutputStream::open(StringRef path) {
    Ref<FileOutputStream> stream(new FileOutputStream());
    if (!stream) return nullptr;
    ce::HANDLE h = ce::INVALID_HANDLE_VALUE;
    if (path && path->chars() != nullptr) {
        if (ce::GetFileAttributesW(path->chars()) != ce::INVALID_FILE_ATTRIBUTES) ce::DeleteFileW(path->chars());
        h = ce::CreateFileW(path->chars(), ce::GENERIC_WRITE, 0, nullptr, ce::CREATE_ALWAYS, ce::FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    }
    if (h == ce::INVALID_HANDLE_VALUE) stream->failed_ = true;
    else stream->handle_ = h;
    return stream;
}

FileOutputStream::~FileOutputStream() { close(); }

void FileOutputStream::close() {
    if (handle_ == nullptr) return;
    ce::CloseHandle(handle_);
    handle_ = nullptr;
}

bool FileOutputStream::sync() {
    if (handle_ == nullptr || !ce::FlushFileBuffers(handle_)) failed_ = true;
    // The flush can succeed although an earlier write failed, so the answer is the flag and not
    // this call's own result.
    return !failed_;
}

void FileOutputStream::put(const void* bytes, std::int32_t n) {
    ce::DWORD written = 0;
    if (handle_ == nullptr || !ce::WriteFile(handle_, bytes, static_cast<ce::DWORD>(n), &written, nullptr) ||
        written != static_cast<ce::DWORD>(n))
        failed_ = true;
}

void FileOutputStream::write(std::int32_t value) {
    auto byte = static_cast<std::uint8_t>(value);
    put(&byte, 1);
}

void FileOutputStream::write(Ref<ByteArray> b, std::int32_t off, std::int32_t len) {
    // Having nothing to write is no failure, even on a closed stream.
    if (!b || len <= 0) return;
    // Only bytes inside the array.
    if (off < 0 || off > b->length || b->data == nullptr) {
        failed_ = true;
        return;
    }
    // With an array of 10, off 8 and len 5, n is 2: those two bytes are written and the stream
    // still counts as failed.
    std::int32_t n = std::min(len, b->length - off);
    if (n < len) failed_ = true;
    if (n > 0) put(b->data + off, n);
}

}  // namespace gild
