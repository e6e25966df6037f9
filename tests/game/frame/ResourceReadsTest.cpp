/*
 * Checks how pack files get into memory: path building, whole-file reads, chunk reads and bounded
 * reads from a stream. A test puts byte lists into the fake pack by path, calls a reader, and
 * looks at its return value and at the start of the shared ResourceBuffer. The first bytes of that
 * buffer are preset to 0x55, so a read that runs too far, or that writes although it fails, shows
 * up.
 */
#include "game/frame/ResourceReads.h"

#include <gtest/gtest.h>

#include "TestResources.h"
#include "game/frame/GameStatics.h"

namespace gild {
namespace {

using test::Bytes;

class ResourceReadsTest : public test::GameStaticsFixture {
protected:
    void SetUp() override {
        GameStaticsFixture::SetUp();
        for (int i = 0; i < 16; ++i) (*ResourceBuffer.get())[i] = 0x55;
    }
    Bytes bufferStart(int n) { return test::contents(ResourceBuffer.ref(), n); }
    test::FakePack pack;
};

TEST_F(ResourceReadsTest, ResourcePathHasOneLeadingSlash) {
    // A slash is added only when the name does not start with one, so //x stays as it is and the
    // empty name becomes a lone slash.
    const std::pair<const char*, const char*> cases[] = {
        {"dbmeta", "/dbmeta"}, {"/dbmeta", "/dbmeta"}, {"//x", "//x"}, {"", "/"}, {"/", "/"}};
    for (auto [name, path] : cases) EXPECT_EQ(test::text(resourcePath(test::str(name))), path) << name;
}

TEST_F(ResourceReadsTest, ReadResourceFillsTheSharedBufferAtMost) {
    pack.files["/small"] = {1, 2, 3};
    pack.files["/huge"] = Bytes(kResourceBufferSize + 100, 0xEE);
    EXPECT_EQ(readResource(test::str("/small")), 3);
    // The fourth byte keeps its 0x55: nothing is cleared behind the data, so the returned length
    // alone tells where it ends.
    EXPECT_EQ(bufferStart(4), (Bytes{1, 2, 3, 0x55}));
    EXPECT_EQ(readResource(test::str("/huge")), kResourceBufferSize);
    EXPECT_EQ(readResource(test::str("/missing")), -1);
}

TEST_F(ResourceReadsTest, ReadResourceChunkCopiesOnlyAWholeChunkThatExists) {
    // A chunk is a two-byte length, high byte first, followed by that many bytes. Chunk 1 is
    // reached by passing 2 + 5 bytes; its length bytes 0 and 7 cover the values 10 to 16.
    Bytes chunks = {0, 5, 1, 2, 3, 4, 5, 0, 7, 10, 11, 12, 13, 14, 15, 16, 0, 0};
    Bytes unterminated = {0, 2, 1, 2, 0, 3, 7, 8, 9};
    Bytes truncated = {0, 2, 1, 2, 0, 9, 7, 8};
    Bytes tooLong = {0, 1, 9, 0xFF, 0xFF, 1, 2, 3};
    // Read as a signed byte, 0xFF would be -1 instead of 255, and the walk would never reach the
    // second chunk properly.
    Bytes lengthByteFF = {0, 0xFF};  // a length whose low byte is 0xFF, then a second chunk
    for (int i = 0; i < 255; ++i) lengthByteFF.push_back(7);
    for (std::uint8_t b : {0, 3, 1, 2, 3}) lengthByteFF.push_back(b);
    pack.files["/levels0"] = chunks;
    pack.files["/open"] = unterminated;
    pack.files["/cut"] = truncated;
    pack.files["/long"] = tooLong;
    pack.files["/ff"] = lengthByteFF;
    struct Case {
        const char* name;
        int chunk;
        int length;
        Bytes start;
    };
    const Bytes untouched(8, 0x55);
    const Case cases[] = {
        {"/levels0", 1, 7, {10, 11, 12, 13, 14, 15, 16, 0x55}},
        {"/levels0", 0, 5, {1, 2, 3, 4, 5, 0x55, 0x55, 0x55}},
        {"/levels0", 2, 0, untouched},   // the third length is 0
        {"/levels0", -1, 0, untouched},
        {"/open", 1, 3, {7, 8, 9, 0x55, 0x55, 0x55, 0x55, 0x55}},
        {"/open", 2, 0, untouched},      // the data ends where a length should be
        {"/open", 40, 0, untouched},
        {"/cut", 1, 0, untouched},       // the chunk is cut short by the end
        {"/long", 1, 0, untouched},      // longer than the shared buffer
        {"/ff", 0, 255, Bytes(8, 7)},
        {"/ff", 1, 3, {1, 2, 3, 0x55, 0x55, 0x55, 0x55, 0x55}},
        {"/missing", 0, 0, untouched},
    };
    // The same walk over plain byte streams and over streams that read like the pack's files.
    for (bool fileLike : {false, true}) {
        pack.fileLike = fileLike;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " chunk " + std::to_string(c.chunk) + (fileLike ? " from a file" : ""));
            // Refilled for each case, or bytes left by the previous chunk would make an untouched
            // buffer look written.
            for (int i = 0; i < 8; ++i) (*ResourceBuffer.get())[i] = 0x55;
            EXPECT_EQ(readResourceChunk(test::str(c.name), c.chunk), c.length);
            EXPECT_EQ(bufferStart(8), c.start);
        }
    }
}

TEST_F(ResourceReadsTest, ReadFullyStaysInsideTheArray) {
    Ref<ByteArray> target(new ByteArray(6));
    // Each call gets a new stream, since reading uses up the four bytes.
    auto stream = [] { return DataInputStream::construct(new ByteArrayInputStream(test::bytes({1, 2, 3, 4}))); };
    EXPECT_EQ(readFully(stream(), target, 2, 4), 4);
    EXPECT_EQ((*target)[2], 1);
    EXPECT_EQ((*target)[5], 4);
    // {7, 0} starts past the end though it asks for nothing, and INT32_MAX + 2 does not fit in 32
    // bits, so comparing the plain sum with the length would not do.
    const std::pair<int, int> outside[] = {{3, 4}, {-1, 2}, {0, -1}, {7, 0}, {INT32_MAX, 2}};
    for (auto [offset, length] : outside) EXPECT_EQ(readFully(stream(), target, offset, length), 0) << offset;
    EXPECT_EQ(readFully(nullptr, target, 0, 1), 0);
    EXPECT_EQ(target->length, 6);
}

}  // namespace
}  // namespace gild
