#pragma once
// A folder for one test's files: in memory (the usual case: fast, nothing left on the disk), or a
// fresh temporary folder for what only the disk shows. Either way it is gone with the object.

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/MemoryFolder.h"

namespace ce::testing {

enum class Storage { Memory, Disk };
inline const char* name(Storage s) { return s == Storage::Memory ? "memory" : "disk"; }

class TestFolder {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit TestFolder(Storage storage) {
        if (storage == Storage::Memory) {
            memory_ = std::make_unique<MemoryFolder>("/gild-memory/test");
            path_ = memory_->path();
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "gild-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TestFolder() {
        if (memory_) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The host path, without a trailing "/"; names below are relative to it.
    const std::string& path() const { return path_; }

    void put(const std::string& name, const Bytes& bytes) {
        if (memory_) {
            memory_->put(name, bytes);
            return;
        }
        std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // False when there is no such file.
    bool get(const std::string& name, Bytes& bytes) const {
        if (memory_) return memory_->get(name, bytes);
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        if (!in || std::filesystem::is_directory(path_ + "/" + name)) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    bool exists(const std::string& name) const {
        return memory_ ? memory_->exists(name) : std::filesystem::exists(path_ + "/" + name);
    }
    void remove(const std::string& name) {
        if (memory_) memory_->remove(name);
        else std::filesystem::remove(path_ + "/" + name);
    }
    void makeFolder(const std::string& name) {
        if (memory_) memory_->makeFolder(name);
        else std::filesystem::create_directories(path_ + "/" + name);
    }

private:
    std::unique_ptr<MemoryFolder> memory_;
    std::string path_;
};

}  // namespace ce::testing
