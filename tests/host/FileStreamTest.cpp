/*
 * Checks FileInputStream and FileOutputStream against files of known bytes, running each case on a
 * memory folder and on the disk. The base fixture makes a new folder for each test; put and get
 * reach its files directly while the streams open them by device path, so what one side writes the
 * other can check. Longer read sequences are written as scripts of steps, which one loop plays
 * while keeping its own count of the position in the file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "host/FileInputStream.h"
#include "host/FileOutputStream.h"
#include "tests/host/FileStreamFolder.h"

namespace gild {
namespace {

using testing::AppFolderTest;
using testing::byteArray;
using testing::Bytes;

// Every case runs on the disk and in a memory folder: the two must behave alike.
class FileStreamTest : public AppFolderTest, public ::testing::WithParamInterface<ce::testing::Storage> {
protected:
    // The base SetUp calls this when it makes the folder, so the test's parameter decides where
    // the files live.
    ce::testing::Storage storage() const override { return GetParam(); }
    // The result may be a stream that is not open, as for a missing file; it still answers calls.
    Ref<FileInputStream> open(const std::string& name) { return FileInputStream::construct(path(name)); }
};

// Byte i is (7i + 3) mod 256: 3, 10, 17 and so on. As 7 is odd, 256 bytes in a row all differ, so
// a read that is off by a few places gives a wrong value.
Bytes pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
}

std::int32_t signedByte(std::uint8_t b) { return static_cast<std::int8_t>(b); }

// One step on a stream and what it must give back; bytes read are checked against the file.
struct Step {
    enum Kind { ReadOne, ReadBlock, Skip, Limit } kind;
    // The length of a block, the distance of a skip or the limit to set; unused for ReadOne.
    std::int64_t n;
    // For ReadOne this is the position the byte must come from, not its value, or -1 at the end.
    // For ReadBlock and Skip it is the count returned, and Limit ignores it.
    std::int64_t result;
};

struct Script {
    const char* name;
    std::size_t fileSize;
    std::vector<Step> steps;
    // Counted against the limit and not the real end: with a limit of 600 on a file of 515 bytes
    // read to its end, 85 remain. With a limit of -1 it is -1.
    std::int32_t availableAfter;
};

TEST_P(FileStreamTest, ByteSemanticsFollowTheFileAndTheLimit) {
    const Script scripts[] = {
        {"three single reads then the end", 3, {{Step::ReadOne, 0, 0}, {Step::ReadOne, 0, 1}, {Step::ReadOne, 0, 2}, {Step::ReadOne, 0, -1}}, 0},
        {"limit fences a block read", 20, {{Step::Limit, 2, 0}, {Step::ReadBlock, 10, 2}, {Step::ReadBlock, 10, 0}, {Step::ReadOne, 0, -1}}, 0},
        {"skip stops at what is left", 10, {{Step::Skip, 1000, 10}, {Step::ReadOne, 0, -1}}, 0},
        {"a negative skip does not move back", 10, {{Step::ReadOne, 0, 0}, {Step::Skip, -5, 0}, {Step::ReadOne, 0, 1}}, 8},
        {"a block read takes the buffer, then the file", 1000, {{Step::ReadOne, 0, 0}, {Step::ReadBlock, 600, 600}, {Step::ReadOne, 0, 601}}, 398},
        {"skip past the buffer moves the file", 1500, {{Step::ReadOne, 0, 0}, {Step::Skip, 700, 700}, {Step::ReadOne, 0, 701}, {Step::ReadBlock, 100, 100}}, 698},
        {"reads across block edges", 1030, {{Step::Skip, 510, 510}, {Step::ReadOne, 0, 510}, {Step::ReadOne, 0, 511}, {Step::ReadOne, 0, 512}, {Step::Skip, 511, 511}, {Step::ReadOne, 0, 1024}}, 5},
        {"a limit beyond the file ends at the real end", 515, {{Step::Limit, 600, 0}, {Step::Skip, 514, 514}, {Step::ReadOne, 0, 514}, {Step::ReadOne, 0, -1}}, 85},
        {"no limit: the end still reads -1", 3, {{Step::Limit, -1, 0}, {Step::ReadOne, 0, 0}, {Step::ReadBlock, 10, 2}, {Step::ReadOne, 0, -1}, {Step::ReadBlock, 10, 0}}, -1},
        {"a negative block length reads nothing", 4, {{Step::ReadBlock, -3, 0}, {Step::ReadOne, 0, 0}}, 3},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        Bytes content = pattern(script.fileSize);
        put("f.bin", content);
        // Declared inside the loop so that the stream is released before the next script opens the
        // same file; a file still held open gives an empty stream.
        Ref<FileInputStream> in = open("f.bin");
        ASSERT_EQ(in->available(), static_cast<std::int32_t>(script.fileSize));
        std::int64_t position = 0;
        for (const Step& step : script.steps) {
            switch (step.kind) {
                case Step::ReadOne: {
                    std::int32_t got = in->read();
                    if (step.result < 0) {
                        EXPECT_EQ(got, -1);
                    } else {
                        // Checks the script against the running position, so a mistake in the
                        // steps is not taken for a fault of the stream.
                        EXPECT_EQ(position, step.result);
                        EXPECT_EQ(got, signedByte(content[static_cast<std::size_t>(step.result)]));
                        ++position;
                    }
                    break;
                }
                case Step::ReadBlock: {
                    // Larger than the longest block in the scripts, which is 600 bytes.
                    Ref<ByteArray> b(new ByteArray(1000));
                    std::int32_t got = in->read(b, 0, static_cast<std::int32_t>(step.n));
                    EXPECT_EQ(got, step.result);
                    // At the end or for a negative length the count is 0, so nothing is compared
                    // and the position stays.
                    for (std::int32_t i = 0; i < got; ++i)
                        ASSERT_EQ(b->data[i], static_cast<std::int8_t>(content[static_cast<std::size_t>(position + i)]));
                    position += got;
                    break;
                }
                case Step::Skip:
                    EXPECT_EQ(in->skip(step.n), step.result);
                    position += step.result;
                    break;
                case Step::Limit:
                    in->setLimit(static_cast<std::int32_t>(step.n));
                    break;
            }
        }
        EXPECT_EQ(in->available(), script.availableAfter);
    }
}

TEST_P(FileStreamTest, SingleBytesComeBackSigned) {
    put("s.bin", Bytes{0x80, 0xFF, 0x7F, 0x00});
    Ref<FileInputStream> in = open("s.bin");
    EXPECT_EQ(in->read(), -128);
    EXPECT_EQ(in->read(), -1);  // a 0xFF byte, not the end
    // Since read gives -1 both for a 0xFF byte and at the end, only available tells the two apart:
    // two bytes are still left here.
    EXPECT_EQ(in->available(), 2);
    EXPECT_EQ(in->read(), 127);
    EXPECT_EQ(in->read(), 0);
    EXPECT_EQ(in->read(), -1);
}

TEST_P(FileStreamTest, MissingFileAndFileOpenElsewhereGiveEmptyStreams) {
    Ref<FileInputStream> missing = open("none.bin");
    EXPECT_FALSE(missing->isOpen());
    EXPECT_EQ(missing->available(), 0);
    EXPECT_EQ(missing->read(), -1);
    // A block read reports the end as 0, unlike the single read, which gives -1.
    EXPECT_EQ(missing->read(Ref<ByteArray>(new ByteArray(4))), 0);
    EXPECT_EQ(missing->skip(4), 0);

    put("held.bin", Bytes{1, 2, 3});
    Ref<FileInputStream> first = open("held.bin");
    Ref<FileInputStream> second = open("held.bin");
    EXPECT_TRUE(first->isOpen());
    EXPECT_FALSE(second->isOpen());
    EXPECT_EQ(second->read(), -1);
    // Dropping the only reference lets go of the file without a call to close, so it can be opened
    // again.
    first.clear();
    EXPECT_EQ(open("held.bin")->read(), 1);
}

TEST_P(FileStreamTest, ClosedStreamReadsAsEnded) {
    put("c.bin", pattern(40));
    Ref<FileInputStream> in = open("c.bin");
    EXPECT_EQ(in->read(), 3);
    in->close();
    // 39 bytes were still unread; closing makes the stream look ended rather than fail.
    EXPECT_EQ(in->available(), 0);
    EXPECT_EQ(in->read(), -1);
    EXPECT_EQ(in->skip(5), 0);
}

TEST_P(FileStreamTest, OutputStartsEmptyAndWritesLowBytes) {
    put("o.bin", pattern(50));
    Ref<FileOutputStream> out = FileOutputStream::open(path("o.bin"));
    // Only the low byte, 0x34, is written. The next call takes three bytes from index 1, which are
    // 8, 7 and 6.
    out->write(0x1234);
    out->write(byteArray(Bytes{9, 8, 7, 6, 5}), 1, 3);
    out->write(byteArray(Bytes{1, 2}));
    EXPECT_FALSE(out->failed());
    out->close();
    EXPECT_EQ(get("o.bin"), (Bytes{0x34, 8, 7, 6, 1, 2}));
}

TEST_P(FileStreamTest, OutputReportsWhatItCouldNotWrite) {
    Ref<FileOutputStream> nowhere = FileOutputStream::open(path("no-such-folder/x.bin"));
    nowhere->write(1);
    EXPECT_TRUE(nowhere->failed());

    Ref<FileOutputStream> out = FileOutputStream::open(path("w.bin"));
    out->write(byteArray(Bytes{1, 2, 3}), 2, 5);  // runs past the array: only the byte inside goes out
    EXPECT_TRUE(out->failed());
    out->close();
    EXPECT_EQ(get("w.bin"), Bytes{3});

    Ref<FileOutputStream> faulty = FileOutputStream::open(path("f.bin"));
    // Returning false makes a call fail, so only writes are refused. TearDown removes the hook
    // again.
    ce::setFileFault([](ce::FileCall call, const std::string&) { return call != ce::FileCall::Write; });
    faulty->write(7);
    EXPECT_TRUE(faulty->failed());
}

// The last argument names each run after its storage instead of by a number.
INSTANTIATE_TEST_SUITE_P(Storages, FileStreamTest, ::testing::Values(ce::testing::Storage::Memory, ce::testing::Storage::Disk),
                         [](const auto& info) { return std::string(ce::testing::name(info.param)); });

}  // namespace
}  // namespace gild
