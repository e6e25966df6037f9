#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Paths.h"

namespace ce {

namespace {

struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId&) const = default;
};

class File;

// Every open file of the process, for the sharing rules.
std::mutex openLock;
std::vector<const File*> openFiles;

std::mutex faultLock;
FileFault faultHook;

bool allowed(FileCall call, const std::string& path) {
    FileFault hook;
    {
        std::lock_guard<std::mutex> guard(faultLock);
        hook = faultHook;
    }
    return !hook || hook(call, path);
}

class File : public KernelObject {
public:
    File(int fd, FileId id, DWORD access, DWORD share, std::string path)
        : fd(fd), id(id), access(access), share(share), path(std::move(path)) {}
    ~File() override {
        {
            std::lock_guard<std::mutex> guard(openLock);
            std::erase(openFiles, this);
        }
        ::close(fd);
    }

    const int fd;
    const FileId id;
    const DWORD access;
    const DWORD share;
    const std::string path;
};

std::string hostOf(LPCWSTR path) { return path == nullptr ? std::string() : hostPath(std::u16string(path)); }

bool conflicts(const File& a, DWORD access, DWORD share) {
    if ((access & GENERIC_READ) && !(a.share & FILE_SHARE_READ)) return true;
    if ((access & GENERIC_WRITE) && !(a.share & FILE_SHARE_WRITE)) return true;
    if ((a.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
    if ((a.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
    return false;
}

// True when some handle holds the file at host path open (a delete or rename must wait for it).
bool isOpen(const std::string& host) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return false;
    FileId id{st.st_dev, st.st_ino};
    std::lock_guard<std::mutex> guard(openLock);
    for (const File* f : openFiles)
        if (f->id == id) return true;
    return false;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void*, DWORD disposition, DWORD, HANDLE) {
    std::string host = hostOf(path);
    if (host.empty() || !allowed(FileCall::Create, host)) return INVALID_HANDLE_VALUE;

    int flags = O_CLOEXEC;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) flags |= O_RDWR;
    else if (access & GENERIC_WRITE) flags |= O_WRONLY;
    else flags |= O_RDONLY;
    bool truncate = false;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT; truncate = true; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: truncate = true; break;
        default: return INVALID_HANDLE_VALUE;
    }
    if (truncate && !(access & GENERIC_WRITE)) return INVALID_HANDLE_VALUE;

    int fd = ::open(host.c_str(), flags, 0644);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    FileId id{st.st_dev, st.st_ino};
    {
        std::lock_guard<std::mutex> guard(openLock);
        for (const File* f : openFiles) {
            if (f->id == id && conflicts(*f, access, shareMode)) {
                ::close(fd);
                return INVALID_HANDLE_VALUE;
            }
        }
        // Truncate only once the sharing rules let us have the file.
        if (truncate && ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return INVALID_HANDLE_VALUE;
        }
        File* file = new File(fd, id, access, shareMode, std::move(host));
        openFiles.push_back(file);
        return file;
    }
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void*) {
    if (read != nullptr) *read = 0;
    File* file = handleAs<File>(handle);
    if (file == nullptr || !(file->access & GENERIC_READ) || (toRead > 0 && buffer == nullptr)) return FALSE;
    if (!allowed(FileCall::Read, file->path)) return FALSE;
    DWORD total = 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (total < toRead) {
        ssize_t n = ::read(file->fd, out + total, toRead - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FALSE;
        if (n == 0) break;
        total += static_cast<DWORD>(n);
    }
    if (read != nullptr) *read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void*) {
    if (written != nullptr) *written = 0;
    File* file = handleAs<File>(handle);
    if (file == nullptr || !(file->access & GENERIC_WRITE) || (toWrite > 0 && buffer == nullptr)) return FALSE;
    if (!allowed(FileCall::Write, file->path)) return FALSE;
    DWORD total = 0;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (total < toWrite) {
        ssize_t n = ::write(file->fd, in + total, toWrite - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (written != nullptr) *written = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (written != nullptr) *written = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method) {
    File* file = handleAs<File>(handle);
    if (file == nullptr) return INVALID_SET_FILE_POINTER;
    std::int64_t move = distanceHigh != nullptr
                            ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                        static_cast<DWORD>(distance))
                            : distance;
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    if (whence < 0) return INVALID_SET_FILE_POINTER;
    off_t at = ::lseek(file->fd, static_cast<off_t>(move), whence);
    if (at < 0) return INVALID_SET_FILE_POINTER;
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(at) >> 32);
    return static_cast<DWORD>(at);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
    File* file = handleAs<File>(handle);
    struct stat st {};
    if (file == nullptr || ::fstat(file->fd, &st) != 0) return INVALID_FILE_SIZE;
    auto size = static_cast<std::uint64_t>(st.st_size);
    if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

DWORD GetFileAttributesW(LPCWSTR path) {
    std::string host = hostOf(path);
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL DeleteFileW(LPCWSTR path) {
    std::string host = hostOf(path);
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FALSE;
    if (isOpen(host) || !allowed(FileCall::Delete, host)) return FALSE;
    return ::unlink(host.c_str()) == 0 ? TRUE : FALSE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, 0); }

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    std::string source = hostOf(from);
    std::string target = hostOf(to);
    struct stat st {};
    if (source.empty() || target.empty() || ::stat(source.c_str(), &st) != 0) return FALSE;
    bool targetExists = ::lstat(target.c_str(), &st) == 0;
    if (targetExists && (!(flags & MOVEFILE_REPLACE_EXISTING) || S_ISDIR(st.st_mode))) return FALSE;
    if (isOpen(source) || (targetExists && isOpen(target))) return FALSE;
    if (!allowed(FileCall::Move, target)) return FALSE;
    return ::rename(source.c_str(), target.c_str()) == 0 ? TRUE : FALSE;
}

void setFileFault(FileFault fault) {
    std::lock_guard<std::mutex> guard(faultLock);
    faultHook = std::move(fault);
}

}  // namespace ce
