#pragma once
// A folder kept in memory for tests and fuzz targets. While one lives, every file call of
// Files.h on a path inside it (its host path, or a device path that maps there) works on bytes in
// memory under the same rules as on the disk, and nothing reaches the disk; when it goes, its
// files go with it. One at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ce {

class MemoryFolder {
public:
    // folder: the absolute host path it stands for; nothing need be there on the disk.
    explicit MemoryFolder(const std::string& folder);
    ~MemoryFolder();
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;

    // The folder's host path; as a device path it is the same text.
    const std::string& path() const { return path_; }
    std::u16string devicePath() const;

    // name is relative to the folder, with "/" between folders. put makes the folders on the
    // way and replaces a file that is there.
    void put(const std::string& name, const void* bytes, std::size_t size);
    void put(const std::string& name, const std::vector<std::uint8_t>& bytes) { put(name, bytes.data(), bytes.size()); }
    // False when there is no such file.
    bool get(const std::string& name, std::vector<std::uint8_t>& bytes) const;
    // A file or a folder.
    bool exists(const std::string& name) const;
    void makeFolder(const std::string& name);
    // Deletes a file; an open handle keeps reading it.
    void remove(const std::string& name);
    // Every file, relative names in order.
    std::vector<std::string> files() const;

private:
    class Volume;
    std::string path_;
    std::shared_ptr<Volume> volume_;
};

}  // namespace ce
