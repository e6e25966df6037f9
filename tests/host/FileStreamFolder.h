#pragma once
// A fresh application folder per test: appDirectory points at it, the code name is "gild", the
// resource locator is installed, and no file fault is left behind.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/AppDirectory.h"
#include "host/ResourceLocator.h"
#include "platform/Files.h"
#include "platform/MemoryFolder.h"
#include "platform/Paths.h"
#include "runtime/String.h"
#include "tools/PackWriter.h"

namespace gild::testing {

using Bytes = tools::Bytes;

inline StringRef text(const char16_t* s) { return String::fromLiteral(s); }
inline std::u16string units(const StringRef& s) { return s ? std::u16string(s->view()) : std::u16string(u"<empty>"); }

inline Ref<ByteArray> byteArray(const Bytes& bytes) {
    Ref<ByteArray> a(new ByteArray(static_cast<std::int32_t>(bytes.size())));
    for (std::size_t i = 0; i < bytes.size(); ++i) a->data[i] = static_cast<std::int8_t>(bytes[i]);
    return a;
}

// Where a test's files live: in memory (the usual case: fast, nothing left on the disk), or in a
// fresh temporary folder for what only the disk shows (a killed process, the tools' writers).
enum class Storage { Memory, Disk };
inline const char* name(Storage s) { return s == Storage::Memory ? "memory" : "disk"; }

class AppFolderTest : public ::testing::Test {
protected:
    virtual Storage storage() const { return Storage::Memory; }

    void SetUp() override {
        if (storage() == Storage::Memory) {
            memory_ = std::make_unique<ce::MemoryFolder>("/gild-memory/app");
            folder_ = memory_->path();
        } else {
            std::string pattern = (std::filesystem::temp_directory_path() / "gild-host-XXXXXX").string();
            ASSERT_NE(mkdtemp(pattern.data()), nullptr);
            folder_ = pattern;
        }
        setAppDirectory(String::fromLiteral(ce::fromUtf8(folder_.string()).c_str()));
        codeName = String::fromLiteral(u"gild");
        installResourceLocator();
    }
    void TearDown() override {
        ce::setFileFault(nullptr);
        setAppDirectory(nullptr);
        if (memory_) {
            memory_.reset();
        } else {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }

    void put(const std::string& name, const Bytes& bytes) {
        if (memory_) memory_->put(name, bytes);
        else ASSERT_TRUE(tools::writeFile(folder_ / name, bytes));
    }
    void put(const std::string& name, const std::string& bytes) { put(name, Bytes(bytes.begin(), bytes.end())); }
    Bytes get(const std::string& name) const {
        Bytes out;
        bool found = memory_ ? memory_->get(name, out) : tools::readFile(folder_ / name, out);
        if (!found) out = {0xDE, 0xAD};  // marks a missing file
        return out;
    }
    bool exists(const std::string& name) const {
        return memory_ ? memory_->exists(name) : std::filesystem::exists(folder_ / name);
    }
    void remove(const std::string& name) {
        if (memory_) memory_->remove(name);
        else std::filesystem::remove(folder_ / name);
    }
    // The device path of a file in the folder.
    StringRef path(const std::string& name) const { return appFilePath(String::fromLiteral(ce::fromUtf8(name).c_str())); }

    std::filesystem::path folder_;
    std::unique_ptr<ce::MemoryFolder> memory_;
};

// The same fixture on the disk.
class DiskAppFolderTest : public AppFolderTest {
protected:
    Storage storage() const override { return Storage::Disk; }
};

}  // namespace gild::testing
