// Files on the host disk.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileVolume.h"

namespace ce::files {

namespace {

// Owns its descriptor from construction until the destructor closes it. While it is open the inode
// cannot be reused, so key_ stays a valid identity even if the name is removed.
class DiskFile final : public OpenFile {
public:
    DiskFile(int fd, FileKey key) : fd_(fd), key_(key) {}
    ~DiskFile() override { ::close(fd_); }

    FileKey key() const override { return key_; }

    // Loops because one read may return fewer bytes than asked. With n = 100 and 60 bytes left,
    // the first pass takes 60, the next gets 0 and stops, and the result is true with got = 60.
    // After an error got still counts what arrived before it.
    bool read(void* out, DWORD n, DWORD& got) override {
        got = 0;
        auto* to = static_cast<std::uint8_t*>(out);
        while (got < n) {
            ssize_t r = ::read(fd_, to + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return false;
            if (r == 0) break;
            got += static_cast<DWORD>(r);
        }
        return true;
    }

    bool write(const void* in, DWORD n, DWORD& written) override {
        written = 0;
        const auto* from = static_cast<const std::uint8_t*>(in);
        while (written < n) {
            ssize_t r = ::write(fd_, from + written, n - written);
            if (r < 0 && errno == EINTR) continue;
            // Zero counts as failure too, since retrying it might never end.
            if (r <= 0) return false;
            written += static_cast<DWORD>(r);
        }
        return true;
    }

    std::int64_t seek(std::int64_t move, int whence) override {
        int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
        off_t at = ::lseek(fd_, static_cast<off_t>(move), how);
        return at < 0 ? -1 : static_cast<std::int64_t>(at);
    }

    std::int64_t size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return -1;
        return static_cast<std::int64_t>(st.st_size);
    }

    bool truncate() override { return ::ftruncate(fd_, 0) == 0; }

    bool sync() override {
        while (::fsync(fd_) != 0) {
            if (errno != EINTR) return false;
        }
        return true;
    }

private:
    const int fd_;
    const FileKey key_;
};

class DiskVolume final : public Volume {
public:
    std::unique_ptr<OpenFile> open(const std::string& path, const OpenMode& mode) override {
        int flags = O_CLOEXEC;
        if (mode.read && mode.write) flags |= O_RDWR;
        else if (mode.write) flags |= O_WRONLY;
        else flags |= O_RDONLY;
        if (mode.create) flags |= O_CREAT;
        // O_EXCL is defined only together with O_CREAT, so exclusive without create is ignored.
        if (mode.create && mode.exclusive) flags |= O_EXCL;
        int fd = ::open(path.c_str(), flags, 0644);
        if (fd < 0) return nullptr;
        // Checked on the open descriptor, not the path, so the type test and the key describe the
        // very file that was opened. A folder opened for reading gets this far and is turned away
        // here.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<DiskFile>(fd, keyOf(st));
    }

    Entry entry(const std::string& path, FileKey* key) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return Entry::None;
        if (S_ISDIR(st.st_mode)) return Entry::Folder;
        if (!S_ISREG(st.st_mode)) return Entry::Other;
        if (key != nullptr) *key = keyOf(st);
        // The owner's write bit alone decides: mode 0444 gives ReadOnlyFile, 0644 gives File.
        return (st.st_mode & S_IWUSR) ? Entry::File : Entry::ReadOnlyFile;
    }

    bool remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    bool rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }

    bool syncFolder(const std::string& folder) override {
        int fd = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        bool synced = true;
        while (::fsync(fd) != 0) {
            if (errno != EINTR) {
                synced = false;
                break;
            }
        }
        ::close(fd);
        return synced;
    }

private:
    // Device and inode number together identify a file, so two hard links to it give equal keys.
    // The volume's address keeps them apart from keys of another volume.
    FileKey keyOf(const struct stat& st) const {
        return FileKey{this, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }
};

}  // namespace

// One instance for the whole process: keys hold its address, and moves compare volumes by address.
Volume& diskVolume() {
    static DiskVolume disk;
    return disk;
}

}  // namespace ce::files
