#pragma once
// A fresh application folder per test: appDirectory points at it, the code name is "gild", the
// resource locator is installed, and no file fault is left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/AppDirectory.h"
#include "host/ResourceLocator.h"
#include "platform/FileVolume.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "runtime/String.h"
#include "tests/platform/TestFolder.h"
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

using ce::testing::Storage;

// Runs save in a child process that is killed the moment a finished new copy of a file would
// replace the old one, as a power cut would; true when the child died so. Only the disk shows
// what the child left: an application folder held in memory gives false.
inline bool killedBeforeTheRename(const std::function<void()>& save) {
    StringRef folder = appDirectory();
    if (!folder || &ce::files::volumeFor(ce::hostPath(std::u16string(folder->view()))) != &ce::files::diskVolume()) return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        ce::setFileFault([](ce::FileCall call, const std::string&) {
            if (call == ce::FileCall::Move) raise(SIGKILL);
            return true;
        });
        save();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class AppFolderTest : public ::testing::Test {
protected:
    virtual Storage storage() const { return Storage::Memory; }

    void SetUp() override {
        folder_ = std::make_unique<ce::testing::TestFolder>(storage());
        setAppDirectory(String::fromLiteral(ce::fromUtf8(folder_->path()).c_str()));
        setAppCodeName(String::fromLiteral(u"gild"));
        installResourceLocator();
    }
    void TearDown() override {
        ce::setFileFault(nullptr);
        setAppDirectory(nullptr);
        folder_.reset();
    }

    void put(const std::string& name, const Bytes& bytes) { folder_->put(name, bytes); }
    void put(const std::string& name, const std::string& bytes) { put(name, Bytes(bytes.begin(), bytes.end())); }
    Bytes get(const std::string& name) const {
        Bytes out;
        if (!folder_->get(name, out)) out = {0xDE, 0xAD};  // marks a missing file
        return out;
    }
    bool exists(const std::string& name) const { return folder_->exists(name); }
    void remove(const std::string& name) { folder_->remove(name); }
    // The device path of a file in the folder.
    StringRef path(const std::string& name) const { return appFilePath(String::fromLiteral(ce::fromUtf8(name).c_str())); }

    std::unique_ptr<ce::testing::TestFolder> folder_;
};

// The same fixture on the disk.
class DiskAppFolderTest : public AppFolderTest {
protected:
    Storage storage() const override { return Storage::Disk; }
};

}  // namespace gild::testing
