/*
 * Checks the Windows-style file calls of the ce layer against a folder on the disk and one in
 * memory, with the same expectations for both. The fixture turns short names into full paths,
 * opens files through CreateFileW and remembers the handles, so that cleanup can close what a test
 * left open. Its put and get helpers use the same calls that are under test, so they obey sharing
 * rules and injected faults as well. A test therefore closes its handle and lifts a fault before
 * it looks at a file's contents. The last test covers the memory folder by itself, next to real
 * files.
 */
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/MemoryFolder.h"
#include "platform/Paths.h"
#include "tests/platform/TestFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using ce::testing::Storage;

// One folder per test, on the disk or in memory; every case must come out the same on both.
class FilesTest : public ::testing::TestWithParam<Storage> {
protected:
    void SetUp() override { folder_ = std::make_unique<ce::testing::TestFolder>(GetParam()); }
    // The order matters. The fault hook goes first, because it may refer to locals of the finished
    // test and would be asked about later file calls. Handles are closed before the folder that
    // holds their files goes away.
    void TearDown() override {
        ce::setFileFault(nullptr);
        for (ce::HANDLE h : handles_) ce::CloseHandle(h);
        folder_.reset();
    }

    std::u16string path(const std::string& name) const { return ce::fromUtf8(host(name)); }
    std::string host(const std::string& name) const { return folder_->path() + "/" + name; }

    // Handles that opened are kept for TearDown, so a test may drop the result or stop at a failed
    // assertion without leaving the file held. Refused opens are not recorded.
    ce::HANDLE open(const std::string& name, ce::DWORD access, ce::DWORD share, ce::DWORD disposition) {
        ce::HANDLE h = ce::CreateFileW(path(name).c_str(), access, share, nullptr, disposition, ce::FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != ce::INVALID_HANDLE_VALUE) handles_.push_back(h);
        return h;
    }
    void close(ce::HANDLE h) {
        // Forgotten before it is closed, or TearDown would close the same handle a second time.
        std::erase(handles_, h);
        ce::CloseHandle(h);
    }
    // Replaces a file that exists. A failed assertion here ends this helper, not the calling test,
    // which goes on to its next line.
    void put(const std::string& name, const Bytes& bytes) {
        ce::HANDLE h = open(name, ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS);
        ASSERT_NE(h, ce::INVALID_HANDLE_VALUE);
        ce::DWORD written = 0;
        ASSERT_TRUE(ce::WriteFile(h, bytes.data(), static_cast<ce::DWORD>(bytes.size()), &written, nullptr));
        close(h);
    }
    // The whole file, or {0xDE, 0xAD} when it cannot be opened.
    Bytes get(const std::string& name) {
        // Sharing reading alone means this open is refused while a handle with write access or
        // without sharing is still open. The caller then sees the marker bytes, as if the file
        // were missing.
        ce::HANDLE h = open(name, ce::GENERIC_READ, ce::FILE_SHARE_READ, ce::OPEN_EXISTING);
        if (h == ce::INVALID_HANDLE_VALUE) return {0xDE, 0xAD};
        Bytes out(ce::GetFileSize(h, nullptr));
        ce::DWORD got = 0;
        ce::ReadFile(h, out.data(), static_cast<ce::DWORD>(out.size()), &got, nullptr);
        close(h);
        // Cut to what was really read, so a short or refused read does not pass as zeros.
        out.resize(got);
        return out;
    }
    void makeFolder(const std::string& name) { folder_->makeFolder(name); }

    std::unique_ptr<ce::testing::TestFolder> folder_;
    std::vector<ce::HANDLE> handles_;
};

TEST_P(FilesTest, DispositionsOnAMissingAndAnExistingFile) {
    struct Case {
        const char* name;
        ce::DWORD disposition;
        bool exists;
        bool opens;
        Bytes after;  // the file once the handle is closed
    };
    const Bytes old = {1, 2, 3};
    const Bytes missing = {0xDE, 0xAD};
    const Case cases[] = {
        {"create new, missing", ce::CREATE_NEW, false, true, {}},
        {"create new, existing", ce::CREATE_NEW, true, false, old},
        {"create always, missing", ce::CREATE_ALWAYS, false, true, {}},
        {"create always, existing", ce::CREATE_ALWAYS, true, true, {}},
        {"open existing, missing", ce::OPEN_EXISTING, false, false, missing},
        {"open existing, existing", ce::OPEN_EXISTING, true, true, old},
        {"open always, missing", ce::OPEN_ALWAYS, false, true, {}},
        {"open always, existing", ce::OPEN_ALWAYS, true, true, old},
        {"truncate existing, missing", ce::TRUNCATE_EXISTING, false, false, missing},
        {"truncate existing, existing", ce::TRUNCATE_EXISTING, true, true, {}},
        {"unknown disposition", 9, true, false, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file, whatever the one before left behind; put then makes
        // it where the case wants it.
        ce::DeleteFileW(path("f").c_str());
        if (c.exists) put("f", old);
        ce::HANDLE h = open("f", ce::GENERIC_READ | ce::GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(h != ce::INVALID_HANDLE_VALUE, c.opens);
        // The handle shares nothing, so get could not open the file while it is held.
        if (h != ce::INVALID_HANDLE_VALUE) close(h);
        EXPECT_EQ(get("f"), c.after);
    }
    // Truncating needs write access; a folder or a file in a missing folder is no file to open.
    put("f", old);
    // The refusal must come before the file is emptied, which the unchanged contents show.
    EXPECT_EQ(open("f", ce::GENERIC_READ, 0, ce::TRUNCATE_EXISTING), ce::INVALID_HANDLE_VALUE);
    EXPECT_EQ(get("f"), old);
    makeFolder("sub");
    EXPECT_EQ(open("sub", ce::GENERIC_READ, 0, ce::OPEN_EXISTING), ce::INVALID_HANDLE_VALUE);
    EXPECT_EQ(open("none/f", ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS), ce::INVALID_HANDLE_VALUE);
    EXPECT_NE(open("sub/f", ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS), ce::INVALID_HANDLE_VALUE);
}

TEST_P(FilesTest, AFileOpenWithoutSharingIsHeldUntilItsHandleCloses) {
    put("held", {7});
    put("other", {8});
    ce::HANDLE h = open("held", ce::GENERIC_READ, 0, ce::OPEN_EXISTING);
    ASSERT_NE(h, ce::INVALID_HANDLE_VALUE);
    EXPECT_EQ(open("held", ce::GENERIC_READ, ce::FILE_SHARE_READ, ce::OPEN_EXISTING), ce::INVALID_HANDLE_VALUE);
    // The same file through another spelling of its path is the same file.
    EXPECT_EQ(open("./held", ce::GENERIC_READ, 0, ce::OPEN_EXISTING), ce::INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ce::DeleteFileW(path("held").c_str()));
    EXPECT_FALSE(ce::MoveFileExW(path("held").c_str(), path("moved").c_str(), 0));
    // A held file is protected as the target of a replacing move too, not just as its source.
    EXPECT_FALSE(ce::MoveFileExW(path("other").c_str(), path("held").c_str(), ce::MOVEFILE_REPLACE_EXISTING));
    close(h);

    // Readers that both share reading get along; a writer then does not.
    ce::HANDLE a = open("held", ce::GENERIC_READ, ce::FILE_SHARE_READ, ce::OPEN_EXISTING);
    ce::HANDLE b = open("held", ce::GENERIC_READ, ce::FILE_SHARE_READ, ce::OPEN_EXISTING);
    EXPECT_NE(a, ce::INVALID_HANDLE_VALUE);
    EXPECT_NE(b, ce::INVALID_HANDLE_VALUE);
    // Sharing has to fit both ways. The new handle would let others read, but the two open readers
    // do not allow a writer.
    EXPECT_EQ(open("held", ce::GENERIC_WRITE, ce::FILE_SHARE_READ, ce::OPEN_EXISTING), ce::INVALID_HANDLE_VALUE);
    close(a);
    close(b);
    EXPECT_TRUE(ce::DeleteFileW(path("held").c_str()));
    EXPECT_EQ(ce::GetFileAttributesW(path("held").c_str()), ce::INVALID_FILE_ATTRIBUTES);
}

TEST_P(FilesTest, PositionsReadsAndWrites) {
    ce::HANDLE h = open("p", ce::GENERIC_READ | ce::GENERIC_WRITE, 0, ce::CREATE_ALWAYS);
    ASSERT_NE(h, ce::INVALID_HANDLE_VALUE);
    const Bytes data = {1, 2, 3, 4};
    ce::DWORD n = 0;
    EXPECT_TRUE(ce::WriteFile(h, data.data(), 4, &n, nullptr));
    EXPECT_EQ(n, 4u);
    // Past the end a write leaves zeros in the gap.
    EXPECT_EQ(ce::SetFilePointer(h, 2, nullptr, ce::FILE_END), 6u);
    EXPECT_TRUE(ce::WriteFile(h, data.data(), 1, &n, nullptr));
    EXPECT_EQ(ce::GetFileSize(h, nullptr), 7u);
    // From position 7, eight back would be -1, before the start of the file.
    EXPECT_EQ(ce::SetFilePointer(h, -8, nullptr, ce::FILE_CURRENT), ce::INVALID_SET_FILE_POINTER);
    // 7 is none of the three origins.
    EXPECT_EQ(ce::SetFilePointer(h, 0, nullptr, 7), ce::INVALID_SET_FILE_POINTER);
    // The high half of the position goes through this variable, and 3 leaves it at 0.
    ce::LONG high = 0;
    EXPECT_EQ(ce::SetFilePointer(h, 3, &high, ce::FILE_BEGIN), 3u);
    EXPECT_EQ(high, 0);
    Bytes got(10, 0xEE);
    // Ten bytes are asked for from position 3 of 7, so the read succeeds with the 4 that remain.
    EXPECT_TRUE(ce::ReadFile(h, got.data(), 10, &n, nullptr));
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), (Bytes{4, 0, 0, 1}));
    // Reading at the end is a success with a count of 0; a caller finds the end by the count, not
    // by the result.
    EXPECT_TRUE(ce::ReadFile(h, got.data(), 10, &n, nullptr));
    EXPECT_EQ(n, 0u);  // the end
    EXPECT_TRUE(ce::FlushFileBuffers(h));
    close(h);

    // A handle opened for reading cannot write or sync.
    ce::HANDLE r = open("p", ce::GENERIC_READ, 0, ce::OPEN_EXISTING);
    EXPECT_FALSE(ce::WriteFile(r, data.data(), 1, &n, nullptr));
    EXPECT_FALSE(ce::FlushFileBuffers(r));
    close(r);
    EXPECT_EQ(get("p"), (Bytes{1, 2, 3, 4, 0, 0, 1}));
}

TEST_P(FilesTest, MovesAndAttributes) {
    makeFolder("sub");
    put("a", {1});
    put("b", {2});
    EXPECT_EQ(ce::GetFileAttributesW(path("a").c_str()), ce::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ce::GetFileAttributesW(path("sub").c_str()), ce::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(ce::GetFileAttributesW(path("c").c_str()), ce::INVALID_FILE_ATTRIBUTES);

    EXPECT_FALSE(ce::MoveFileW(path("a").c_str(), path("b").c_str()));  // the target exists
    // The replace flag covers files; a folder in the target's place still refuses the move.
    EXPECT_FALSE(ce::MoveFileExW(path("a").c_str(), path("sub").c_str(), ce::MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(ce::MoveFileExW(path("c").c_str(), path("d").c_str(), ce::MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(ce::MoveFileExW(path("a").c_str(), path("none/a").c_str(), ce::MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(ce::MoveFileExW(path("a").c_str(), path("b").c_str(), ce::MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(get("b"), Bytes{1});
    EXPECT_EQ(ce::GetFileAttributesW(path("a").c_str()), ce::INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(ce::MoveFileW(path("b").c_str(), path("sub/b").c_str()));
    EXPECT_EQ(get("sub/b"), Bytes{1});
    EXPECT_FALSE(ce::DeleteFileW(path("sub").c_str()));
    EXPECT_FALSE(ce::DeleteFileW(path("b").c_str()));
}

TEST_P(FilesTest, AWriteThroughMoveSyncsTheFoldersItChanged) {
    makeFolder("sub");
    put("a", {1});
    put("sub/b", {2});
    std::vector<std::string> synced;
    bool refuse = false;
    // The hook is asked before a call and lets it go on by returning true. It passes everything
    // but folder syncs, which it records and refuses once refuse is set.
    ce::setFileFault([&](ce::FileCall call, const std::string& at) {
        if (call != ce::FileCall::SyncFolder) return true;
        synced.push_back(at);
        return !refuse;
    });
    EXPECT_TRUE(ce::MoveFileExW(path("a").c_str(), path("c").c_str(), ce::MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(synced, std::vector<std::string>{folder_->path()});
    synced.clear();
    EXPECT_TRUE(ce::MoveFileExW(path("c").c_str(), path("sub/b").c_str(), ce::MOVEFILE_REPLACE_EXISTING | ce::MOVEFILE_WRITE_THROUGH));
    // A move between folders changes both. The target's folder is synced first, then the source's;
    // within one folder a single sync is enough, as above.
    EXPECT_EQ(synced, (std::vector<std::string>{host("sub"), folder_->path()}));
    synced.clear();
    // Without the write-through flag no folder is synced.
    EXPECT_TRUE(ce::MoveFileW(path("sub/b").c_str(), path("a").c_str()));
    EXPECT_TRUE(synced.empty());

    // A folder that cannot be synced fails the move, which has been made all the same.
    refuse = true;
    // False does not mean here that nothing happened: the file already stands under its new name,
    // so a caller cannot take the old path for granted.
    EXPECT_FALSE(ce::MoveFileExW(path("a").c_str(), path("c").c_str(), ce::MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(get("c"), Bytes{1});
}

TEST_P(FilesTest, RefusedCallsLeaveTheFileAlone) {
    put("f", {5, 6});
    ce::HANDLE h = open("f", ce::GENERIC_READ | ce::GENERIC_WRITE, 0, ce::OPEN_EXISTING);
    ASSERT_NE(h, ce::INVALID_HANDLE_VALUE);
    // Opening is still allowed while the other kinds of call are refused. The handle was opened
    // beforehand and stays valid, which lets the refusals below be tried on it.
    ce::setFileFault([](ce::FileCall call, const std::string&) { return call == ce::FileCall::Create; });
    Bytes buffer(2);
    // Starts at 7 to show that a refused read sets the count to 0 instead of leaving it untouched.
    ce::DWORD n = 7;
    EXPECT_FALSE(ce::ReadFile(h, buffer.data(), 2, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(ce::WriteFile(h, buffer.data(), 2, &n, nullptr));
    EXPECT_FALSE(ce::FlushFileBuffers(h));
    close(h);
    EXPECT_FALSE(ce::DeleteFileW(path("f").c_str()));
    EXPECT_FALSE(ce::MoveFileExW(path("f").c_str(), path("g").c_str(), 0));
    // Needed before get, whose read would be refused as well and would make the file look empty.
    ce::setFileFault(nullptr);
    EXPECT_EQ(get("f"), (Bytes{5, 6}));
}

// Runs the whole FilesTest suite once for each storage, with the storage's name in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Storages, FilesTest, ::testing::Values(Storage::Memory, Storage::Disk),
                         [](const auto& info) { return std::string(ce::testing::name(info.param)); });

TEST(MemoryFolderTest, NothingReachesTheDiskAndNothingOutlivesTheFolder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gild-memory-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so pattern is the real folder from here
    // on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string onDisk = pattern + "/outside";
    {
        // The memory folder may even stand where a disk folder is: the disk one is not touched.
        ce::MemoryFolder memory(pattern + "/inside");
        std::filesystem::create_directory(pattern + "/inside");
        // The folders in between are made along with the file; files() lists the file alone, while
        // deep/er answers as a directory.
        memory.put("deep/er/file", Bytes{1, 2});
        EXPECT_EQ(memory.files(), std::vector<std::string>{"deep/er/file"});
        EXPECT_EQ(ce::GetFileAttributesW(ce::fromUtf8(pattern + "/inside/deep/er").c_str()), ce::FILE_ATTRIBUTE_DIRECTORY);

        ce::HANDLE h = ce::CreateFileW(ce::fromUtf8(pattern + "/inside/new").c_str(), ce::GENERIC_WRITE, 0, nullptr,
                                       ce::CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, ce::INVALID_HANDLE_VALUE);
        ce::DWORD n = 0;
        EXPECT_TRUE(ce::WriteFile(h, "abc", 3, &n, nullptr));
        ce::CloseHandle(h);
        Bytes got;
        EXPECT_TRUE(memory.get("new", got));
        EXPECT_EQ(got, (Bytes{'a', 'b', 'c'}));
        // The folder on the disk has the same path but received neither of the files written
        // through the memory folder.
        EXPECT_TRUE(std::filesystem::is_empty(pattern + "/inside"));

        // Outside it the disk serves as before; nothing moves between the two.
        h = ce::CreateFileW(ce::fromUtf8(onDisk).c_str(), ce::GENERIC_WRITE, 0, nullptr, ce::CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, ce::INVALID_HANDLE_VALUE);
        ce::CloseHandle(h);
        EXPECT_TRUE(std::filesystem::exists(onDisk));
        // Moves are refused in both directions, out of the memory folder as well as into it.
        EXPECT_FALSE(ce::MoveFileW(ce::fromUtf8(onDisk).c_str(), ce::fromUtf8(pattern + "/inside/moved").c_str()));
        EXPECT_FALSE(ce::MoveFileW(ce::fromUtf8(pattern + "/inside/new").c_str(), ce::fromUtf8(pattern + "/moved").c_str()));
    }
    // With the memory folder gone the same path leads to the disk again, where this file never
    // was.
    EXPECT_EQ(ce::GetFileAttributesW(ce::fromUtf8(pattern + "/inside/new").c_str()), ce::INVALID_FILE_ATTRIBUTES);
    std::filesystem::remove_all(pattern);
}

}  // namespace
