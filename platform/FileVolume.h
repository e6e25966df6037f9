#pragma once
// What the file calls need of a place that holds files: the host disk, or a folder kept in
// memory (MemoryFolder.h). Files.cpp keeps the device's rules (sharing, dispositions, faults)
// and leaves the bytes to the volume that holds the path. Paths here are host paths.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace ce::files {

// Names one file while it exists, whatever path reaches it, for the sharing rules.
struct FileKey {
    const void* volume = nullptr;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool operator==(const FileKey&) const = default;
};

// The bytes of one open file and its own position.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    virtual FileKey key() const = 0;
    // Up to n bytes from the position; got is 0 at the end. False on an error.
    virtual bool read(void* out, DWORD n, DWORD& got) = 0;
    // False when not all n bytes went out; written says how many did.
    virtual bool write(const void* in, DWORD n, DWORD& written) = 0;
    // whence 0 from the start, 1 from the position, 2 from the end; the new position, or -1.
    virtual std::int64_t seek(std::int64_t move, int whence) = 0;
    virtual std::int64_t size() = 0;
    virtual bool truncate() = 0;
    // Every byte written so far reaches lasting storage.
    virtual bool sync() = 0;
};

enum class Entry { None, File, ReadOnlyFile, Folder, Other };

struct OpenMode {
    bool read = false;
    bool write = false;
    bool create = false;     // made when missing
    bool exclusive = false;  // with create: fails when it exists
};

class Volume {
public:
    virtual ~Volume() = default;
    // Null when the path is missing (and not to be made), is no plain file, or cannot be opened.
    virtual std::unique_ptr<OpenFile> open(const std::string& path, const OpenMode& mode) = 0;
    // What is at path; the key is set for a file.
    virtual Entry entry(const std::string& path, FileKey* key) = 0;
    virtual bool remove(const std::string& path) = 0;
    // Replaces a file at `to`.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // The folder's entries (names added, removed, renamed) reach lasting storage.
    virtual bool syncFolder(const std::string& folder) = 0;
};

Volume& diskVolume();

// The path with "." and ".." worked out and no doubled or trailing "/", as the memory folder keys it.
std::string normalPath(const std::string& path);
// True when path is folder or lies under it (both normal).
bool isInside(const std::string& path, const std::string& folder);

// The volume that holds the host path: the memory folder it lies in, else the disk.
Volume& volumeFor(const std::string& path);

// The memory folder, while there is one: paths inside `folder` go to `volume`. Null removes it.
void setMemoryVolume(const std::string& folder, std::shared_ptr<Volume> volume);

}  // namespace ce::files
