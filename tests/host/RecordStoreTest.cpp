/*
 * Checks the record store against the exact bytes of its file, gildgd.rs: one count byte, then for
 * each record a two-byte length, high byte first, and its data. The tests save through a store
 * object or put a file there by hand, then compare the file, the count and the returned ids or
 * errors. A save builds a full copy under the name gildgd.rs.new, syncs it, renames it over the
 * old file and syncs the folder. A hook on the file calls makes single steps fail or records their
 * order, and the last test ends a process in the middle of a save.
 */
#include <gtest/gtest.h>

#include <map>

#include "host/RecordStore.h"
#include "tests/host/FileStreamFolder.h"

namespace gild {
namespace {

using testing::AppFolderTest;
using testing::byteArray;
using testing::Bytes;
using testing::text;

// Adds the store's helpers to whichever folder fixture is passed in, so the same calls serve both
// fixtures below. The base depends on the template parameter, so its members are found only
// through this->.
template <class Folder>
class StoreFile : public Folder {
protected:
    Ref<RecordStore> open(bool create) { return RecordStore::openRecordStore(text(u"gildgd"), create); }
    Bytes store() const { return this->get("gildgd.rs"); }
    void putStore(const Bytes& bytes) { this->put("gildgd.rs", bytes); }
};

using RecordStoreTest = StoreFile<AppFolderTest>;
// A killed process leaves its files on the disk only.
using RecordStoreDiskTest = StoreFile<testing::DiskAppFolderTest>;

TEST_F(RecordStoreTest, OpeningCreatesOnlyWhenAsked) {
    EXPECT_FALSE(open(false));
    EXPECT_FALSE(exists("gildgd.rs"));

    Ref<RecordStore> rs = open(true);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->count, 0);
    // Creating writes the file at once, with a count of zero as its only byte. That is enough for
    // the next open without the create flag to succeed.
    EXPECT_EQ(store(), Bytes{0x00});
    EXPECT_TRUE(open(false));

    // A folder that cannot take the file: no store.
    EXPECT_FALSE(RecordStore::openRecordStore(text(u"no-such-folder/x"), true));
}

TEST_F(RecordStoreTest, SavesWriteTheStoreLayout) {
    Ref<RecordStore> rs = open(true);
    // Ids start at 1, and the id returned for a new record equals the new count.
    EXPECT_EQ(rs->addRecord(byteArray({0x0A, 0x0B, 0x0C}), 0, 3), 1);
    EXPECT_EQ(store(), (Bytes{0x01, 0x00, 0x03, 0x0A, 0x0B, 0x0C}));

    const struct {
        const char* name;
        std::int32_t id;
        Bytes data;
        std::int32_t numBytes;
        std::int32_t countAfter;
        Bytes fileAfter;
    } steps[] = {
        {"replace record 1", 1, {0x01, 0x02}, 2, 1, {0x01, 0x00, 0x02, 0x01, 0x02}},
        {"an id beyond the last appends one", 5, {0x07}, 1, 2, {0x02, 0x00, 0x02, 0x01, 0x02, 0x00, 0x01, 0x07}},
        {"only the first numBytes bytes", 2, {0x08, 0x09, 0x0A}, 1, 2, {0x02, 0x00, 0x02, 0x01, 0x02, 0x00, 0x01, 0x08}},
        {"an empty record", 1, {}, 0, 2, {0x02, 0x00, 0x00, 0x00, 0x01, 0x08}},
        {"id 0 rewrites the file unchanged", 0, {0x55}, 1, 2, {0x02, 0x00, 0x00, 0x00, 0x01, 0x08}},
        {"numBytes past the array stops at the array", 1, {0x11, 0x22}, 9, 2, {0x02, 0x00, 0x02, 0x11, 0x22, 0x00, 0x01, 0x08}},
        {"negative numBytes writes an empty record", 2, {0x33}, -4, 2, {0x02, 0x00, 0x02, 0x11, 0x22, 0x00, 0x00}},
    };
    // The steps build on each other: each starts from the file the one before it left. Id 5 in a
    // store of one record, for example, becomes record 2, and the next step then replaces that
    // record by its id 2.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        rs->setRecord(s.id, byteArray(s.data), 0, s.numBytes);
        EXPECT_EQ(rs->count, s.countAfter);
        EXPECT_EQ(store(), s.fileAfter);
    }
    // Opening afresh takes the count from the file, not from the object that saved it.
    EXPECT_EQ(open(false)->count, 2);
}

TEST_F(RecordStoreTest, GetRecordReadsTheFirstRecord) {
    putStore({0x02, 0x00, 0x03, 0x0A, 0x0B, 0x0C, 0x00, 0x02, 0x0D, 0x0E});
    Ref<RecordStore> rs = open(false);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->count, 2);
    Ref<ByteArray> buffer = byteArray(Bytes(8, 0x77));
    // The id does not choose the record: asking for 2 gives the three bytes of the first one. The
    // rest of the buffer keeps its 0x77.
    EXPECT_EQ(rs->getRecord(2, buffer, 0), 3);
    EXPECT_EQ(Bytes(buffer->data, buffer->data + 8), (Bytes{0x0A, 0x0B, 0x0C, 0x77, 0x77, 0x77, 0x77, 0x77}));

    Ref<ByteArray> small = byteArray(Bytes(2, 0));
    // The result is the record's full length even when the array is shorter. Here it is 3 though
    // only two bytes were copied, so a caller must not take it as the number of bytes received.
    EXPECT_EQ(rs->getRecord(1, small, 0), 3);
    EXPECT_EQ(Bytes(small->data, small->data + 2), (Bytes{0x0A, 0x0B}));

    // The file is swapped under the open store, and the same object gives the new, empty record.
    // The read goes to the file and not to a kept copy.
    putStore({0x01, 0x00, 0x00});
    EXPECT_EQ(rs->getRecord(1, buffer, 0), 0);
}

// Files that no save of ours writes: only whole records are taken, and what is saved again is
// a well-formed store.
TEST_F(RecordStoreTest, DamagedStoresGiveOnlyWholeRecords) {
    const struct {
        const char* name;
        Bytes file;
        // Taken from the count byte and not from the records found: a file that claims 3 records
        // and holds one opens with 3. A negative byte such as 0x80 counts as 0.
        std::int32_t countAtOpen;
        std::int32_t firstLength;  // getRecord's result; its bytes must be 0xAA
        // Records that were counted but are missing or broken are saved as empty ones, so the new
        // record's id still matches its place. With a count of 3 and one whole record, two empty
        // lengths come before the added byte. Whatever lies beyond the count is dropped.
        Bytes afterAdd;            // the file after addRecord of the one byte 0x5A
    } cases[] = {
        {"empty file", {}, 0, 0, {0x01, 0x00, 0x01, 0x5A}},
        {"negative count", {0x80, 0x00, 0x01, 0xAA}, 0, 0, {0x01, 0x00, 0x01, 0x5A}},
        {"count -1", {0xFF}, 0, 0, {0x01, 0x00, 0x01, 0x5A}},
        {"negative record length", {0x01, 0xFF, 0xFE, 0xAA}, 1, 0, {0x02, 0x00, 0x00, 0x00, 0x01, 0x5A}},
        {"length past the end", {0x01, 0x00, 0x10, 0xAA}, 1, 0, {0x02, 0x00, 0x00, 0x00, 0x01, 0x5A}},
        {"length cut off", {0x01, 0x00}, 1, 0, {0x02, 0x00, 0x00, 0x00, 0x01, 0x5A}},
        {"fewer records than counted",
         {0x03, 0x00, 0x01, 0xAA},
         3,
         1,
         {0x04, 0x00, 0x01, 0xAA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x5A}},
        {"a bad second record keeps the first",
         {0x02, 0x00, 0x01, 0xAA, 0x80, 0x00},
         2,
         1,
         {0x03, 0x00, 0x01, 0xAA, 0x00, 0x00, 0x00, 0x01, 0x5A}},
        {"more records than counted", {0x01, 0x00, 0x01, 0xAA, 0x00, 0x01, 0xBB}, 1, 1, {0x02, 0x00, 0x01, 0xAA, 0x00, 0x01, 0x5A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putStore(c.file);
        Ref<RecordStore> rs = open(false);
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->count, c.countAtOpen);
        Ref<ByteArray> buffer = byteArray(Bytes(4, 0x11));
        EXPECT_EQ(rs->getRecord(1, buffer, 0), c.firstLength);
        // Bytes past the returned length must keep their 0x11, which shows that a broken record
        // leaves nothing in the buffer.
        for (std::int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(static_cast<std::uint8_t>(buffer->data[i]), i < c.firstLength ? 0xAA : 0x11);
        EXPECT_EQ(rs->addRecord(byteArray({0x5A}), 0, 1), c.countAtOpen + 1);
        EXPECT_EQ(store(), c.afterAdd);
    }
}

TEST_F(RecordStoreTest, RecordsBeyondTheFormatAreRefused) {
    Ref<RecordStore> rs = open(true);
    rs->addRecord(byteArray({1}), 0, 1);
    Bytes before = store();
    // 32768 is one more than a signed two-byte length can hold; read back, it would be negative.
    // Such a record is refused whole, not cut, and the file stays as it was.
    EXPECT_EQ(rs->addRecord(byteArray(Bytes(32768, 0x42)), 0, 32768), -1);
    rs->setRecord(1, byteArray(Bytes(40000, 0x42)), 0, 40000);
    EXPECT_EQ(store(), before);
    EXPECT_EQ(rs->count, 1);

    // The longest record allowed: 32767 is 0x7FFF, so the high length byte that follows the count
    // is 0x7F.
    rs->setRecord(1, byteArray(Bytes(32767, 0x42)), 0, 32767);
    EXPECT_EQ(store().size(), 1u + 2u + 32767u);
    EXPECT_EQ(store()[1], 0x7F);

    // One record is there already, so this adds ids 2 to 127 and fills the store to the highest
    // count a signed byte can hold.
    for (int i = 2; i <= 127; ++i) ASSERT_EQ(rs->addRecord(byteArray({static_cast<std::uint8_t>(i)}), 0, 1), i);
    EXPECT_EQ(store()[0], 127);
    // A 128th record would make the count byte 0x80, which reads back as negative and so as an
    // empty store. The add is refused instead.
    EXPECT_EQ(rs->addRecord(byteArray({0}), 0, 1), -1);
    EXPECT_EQ(rs->count, 127);
    EXPECT_EQ(store()[0], 127);
}

TEST_F(RecordStoreTest, AFailedSaveKeepsTheOldStoreAndSaysWhy) {
    Ref<RecordStore> rs = open(true);
    rs->addRecord(byteArray({1, 2, 3}), 0, 3);
    const Bytes saved = store();

    const struct {
        const char* name;
        ce::FileCall failing;
        // Each failing step has its own error, so a caller can tell a full disk from a folder that
        // takes no files.
        StoreError error;
    } faults[] = {{"write (a full disk)", ce::FileCall::Write, StoreError::WriteFailed},
                  {"create (a folder that takes no files)", ce::FileCall::Create, StoreError::CannotCreate},
                  {"sync of the new copy", ce::FileCall::Sync, StoreError::SyncFailed},
                  {"rename", ce::FileCall::Move, StoreError::ReplaceFailed}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        // Only the new copy's call fails (a rename is asked with its target); reading goes on.
        ce::FileCall failing = f.failing;
        ce::setFileFault([failing](ce::FileCall call, const std::string& host) {
            // A rename is reported with the name it moves to, which has no ".new" in it, so it is
            // let through this test by its kind. For the other calls the name keeps faults away
            // from the old store.
            bool newCopy = failing == ce::FileCall::Move || host.find(".new") != std::string::npos;
            return !(call == failing && newCopy);
        });
        // setRecord returns the error itself. addRecord can only return -1, so its reason has to
        // be fetched with lastError().
        EXPECT_EQ(rs->setRecord(1, byteArray({9, 9, 9, 9}), 0, 4), f.error);
        EXPECT_EQ(rs->addRecord(byteArray({8}), 0, 1), -1);
        EXPECT_EQ(rs->lastError(), f.error);
        ce::setFileFault(nullptr);
        EXPECT_EQ(store(), saved);
        // The count must not grow for a record that never reached the file, or the next save would
        // write one that does not exist.
        EXPECT_EQ(rs->count, 1);
        EXPECT_FALSE(exists("gildgd.rs.new"));
        EXPECT_STRNE(storeErrorText(f.error), storeErrorText(StoreError::None));
    }
    // A save that succeeds also clears the error left by the one before.
    EXPECT_EQ(rs->setRecord(1, byteArray({4}), 0, 1), StoreError::None);
    EXPECT_EQ(rs->lastError(), StoreError::None);
    EXPECT_EQ(store(), (Bytes{0x01, 0x00, 0x01, 0x04}));

    // Refused before any file is touched.
    EXPECT_EQ(rs->setRecord(1, byteArray(Bytes(32768, 1)), 0, 32768), StoreError::RecordTooLong);
    EXPECT_EQ(store(), (Bytes{0x01, 0x00, 0x01, 0x04}));
}

// The first save of a store that is not there yet writes its file once: one write of the whole
// file, one sync, one rename. A store opened to save creates nothing until then.
TEST_F(RecordStoreTest, TheFirstSaveOfAMissingStoreWritesAndSyncsOnce) {
    std::map<ce::FileCall, int> calls;
    ce::setFileFault([&](ce::FileCall call, const std::string& host) {
        // A folder sync is counted whatever its path, since the folder's name need not contain the
        // store's name.
        if (host.find("gildgd") != std::string::npos || call == ce::FileCall::SyncFolder) ++calls[call];
        return true;
    });
    // Unlike opening with the create flag, this gives an empty store without writing a file, which
    // saves one whole write and sync.
    Ref<RecordStore> rs = RecordStore::openForSave(text(u"gildgd"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->count, 0);
    EXPECT_FALSE(exists("gildgd.rs"));
    EXPECT_EQ(calls[ce::FileCall::Write], 0);

    EXPECT_EQ(rs->addRecord(byteArray({0x0A, 0x0B, 0x0C}), 0, 3), 1);
    // The hook holds a reference to the local map and has to be removed before the map goes.
    ce::setFileFault(nullptr);
    EXPECT_EQ(store(), (Bytes{0x01, 0x00, 0x03, 0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(calls[ce::FileCall::Write], 1) << "the count, the length and the bytes go out together";
    EXPECT_EQ(calls[ce::FileCall::Sync], 1);
    EXPECT_EQ(calls[ce::FileCall::Move], 1);
    EXPECT_EQ(calls[ce::FileCall::SyncFolder], 1);

    // Opened to save again, it is the store on the disk.
    Ref<RecordStore> again = RecordStore::openForSave(text(u"gildgd"));
    EXPECT_EQ(again->count, 1);
    EXPECT_EQ(again->setRecord(1, byteArray({7}), 0, 1), StoreError::None);
    EXPECT_EQ(store(), (Bytes{0x01, 0x00, 0x01, 0x07}));
}

// A power loss keeps the old store or the new one: the new copy is on the disk before it
// replaces the old, and the folder holds the new name before the save counts as done.
TEST_F(RecordStoreTest, ASaveSyncsTheNewCopyBeforeTheRenameAndTheFolderAfterIt) {
    Ref<RecordStore> rs = open(true);
    std::vector<std::string> calls;
    // Set only after the store was opened, so the calls that created its first file are not in the
    // list.
    ce::setFileFault([&](ce::FileCall call, const std::string& host) {
        // Indexed by the value of the call, so the order here has to match the order of the
        // FileCall values.
        const char* names[] = {"create", "read", "write", "delete", "move", "sync", "sync folder"};
        std::string file = call == ce::FileCall::SyncFolder ? host : host.substr(host.find_last_of('/') + 1);
        // Reads and writes are left out: the test is about the order of creating, syncing and
        // renaming.
        if (call != ce::FileCall::Read && call != ce::FileCall::Write) calls.push_back(std::string(names[static_cast<int>(call)]) + " " + file);
        return true;
    });
    EXPECT_EQ(rs->addRecord(byteArray({1, 2}), 0, 2), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"create gildgd.rs", "create gildgd.rs.new", "sync gildgd.rs.new",
                                               "move gildgd.rs", "sync folder " + folder_->path()}));

    // A folder that cannot be synced fails the save; the old store object keeps its count.
    ce::setFileFault([](ce::FileCall call, const std::string&) { return call != ce::FileCall::SyncFolder; });
    EXPECT_EQ(rs->addRecord(byteArray({3}), 0, 1), -1);
    EXPECT_EQ(rs->lastError(), StoreError::FolderSyncFailed);
    EXPECT_EQ(rs->count, 1);
    ce::setFileFault(nullptr);
    EXPECT_FALSE(exists("gildgd.rs.new"));
}

TEST_F(RecordStoreDiskTest, AKillDuringTheSaveKeepsTheOldStore) {
    Ref<RecordStore> rs = open(true);
    rs->addRecord(byteArray({1, 2, 3}), 0, 3);
    const Bytes saved = store();

    // The new copy is complete on disk; the power goes before it replaces the old one.
    ASSERT_TRUE(testing::killedBeforeTheRename([&] { rs->setRecord(1, byteArray({7, 7, 7, 7, 7}), 0, 5); }));
    EXPECT_EQ(store(), saved);
    // The left-over copy is already complete: one record, length 5, five bytes. Only the rename
    // was missing.
    EXPECT_EQ(get("gildgd.rs.new"), (Bytes{0x01, 0x00, 0x05, 7, 7, 7, 7, 7}));

    // The next save goes through over the left-over copy.
    Ref<RecordStore> again = open(false);
    EXPECT_EQ(again->count, 1);
    again->setRecord(1, byteArray({6}), 0, 1);
    EXPECT_EQ(store(), (Bytes{0x01, 0x00, 0x01, 0x06}));
    EXPECT_FALSE(exists("gildgd.rs.new"));
}

}  // namespace
}  // namespace gild
