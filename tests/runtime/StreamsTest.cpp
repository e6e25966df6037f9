/*
 * Checks byte streams, the big-endian readers and writers laid over them, and the printing and
 * console outputs. Two fake streams record bytes, flushes, closes and block reads, which shows
 * what a wrapper really passes on. A data wrapper holds a counted reference to its stream; closing
 * or deleting the wrapper closes that stream once and lets it go. Texts travel as a two-byte count
 * followed by one to three bytes for each 16-bit unit, and are checked in both directions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/DataStreams.h"
#include "runtime/StringBuffer.h"
#include "runtime/System.h"
#include "tests/runtime/TextHelpers.h"

namespace gild {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::str;
using test::text;

// Collects what is written; counts the calls that reach it.
class RecordingOutput : public OutputStream {
public:
    // Keeps the low byte of the argument, so 0x1FF is recorded as 0xFF.
    void write(std::int32_t b) override { written.push_back(static_cast<std::uint8_t>(b)); }
    void flush() override { ++flushes; }
    void close() override {
        // The base close flushes, so one close of this stream also adds one to flushes.
        OutputStream::close();
        ++closes;
    }
    using OutputStream::write;
    Bytes written;
    int flushes = 0;
    int closes = 0;
};

// An input stream that counts closes and can be told how much one block read delivers.
class ShortInput : public InputStream {
public:
    // The default limit is the largest int, which leaves the request and the remaining bytes to
    // decide how much a read delivers.
    explicit ShortInput(Bytes data, std::int32_t perRead = INT32_MAX) : data_(std::move(data)), perRead_(perRead) {}
    std::int32_t available() override { return static_cast<std::int32_t>(data_.size() - at_); }
    void close() override { ++closes; }
    using InputStream::read;
    std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override {
        ++blockReads;
        // Delivers the smallest of the request, the bytes left and the limit: with four bytes held
        // and a limit of 3, a request for 4 gives 3. With nothing left a block read returns 0,
        // whereas the single-byte read returns -1.
        std::int32_t k = std::min({len, available(), perRead_});
        for (std::int32_t i = 0; i < k; ++i) b->data[off + i] = static_cast<std::int8_t>(data_[at_++]);
        return k;
    }
    // The stored bytes are unsigned, so 0xFF is returned as 255 and stays distinct from the -1
    // that marks the end.
    std::int32_t read() override { return at_ < data_.size() ? data_[at_++] : -1; }
    std::int64_t skip(std::int64_t n) override {
        std::int64_t k = std::min<std::int64_t>(n, available());
        at_ += static_cast<std::size_t>(k);
        return k;
    }
    int closes = 0;
    int blockReads = 0;

private:
    Bytes data_;
    // Index of the next byte to deliver. Both reads and skip advance it, so they can be mixed
    // freely.
    std::size_t at_ = 0;
    std::int32_t perRead_;
};

// The result alone keeps the inner stream alive, as no other reference to it is left once this
// returns.
Ref<DataInputStream> dataOver(const Bytes& data) {
    return DataInputStream::construct(ByteArrayInputStream::construct(test::bytes(data)));
}

TEST(ByteArrayInputStreamTest, ReadsRangesThenEnds) {
    Ref<ByteArrayInputStream> in(new ByteArrayInputStream(test::bytes({1, 2, 0xFF})));
    Ref<ByteArray> b(new ByteArray(10));
    EXPECT_EQ(in->available(), 3);
    // A zero-length read gives 0 while bytes remain but -1 at the end, as the second such read
    // below shows: the end takes precedence over the length.
    EXPECT_EQ(in->read(b, 0, 0), 0);
    // Ten bytes from offset 2 would run past the array of ten, but three are left to copy, so
    // slots 2 to 4 are written and the rest stay untouched.
    EXPECT_EQ(in->read(b, 2, 10), 3);
    EXPECT_EQ(test::contents(b, 5), (Bytes{0, 0, 1, 2, 0xFF}));
    EXPECT_EQ(in->available(), 0);
    EXPECT_EQ(in->read(b, 0, 10), -1);
    EXPECT_EQ(in->read(b, 0, 0), -1);
    EXPECT_EQ(in->read(), -1);
    // The reads took b by value and gave their references back, so the test holds it alone again.
    EXPECT_EQ(b->referenceCount(), 1);
}

TEST(ByteArrayInputStreamTest, SingleBytesAreUnsigned) {
    Ref<ByteArrayInputStream> in(new ByteArrayInputStream(test::bytes({0x80, 0x7F, 0xFF})));
    // The array stores signed bytes, so 0x80 lies there as -128; a result below zero would be
    // mistaken for the end.
    EXPECT_EQ(in->read(), 0x80);
    EXPECT_EQ(in->read(), 0x7F);
    EXPECT_EQ(in->read(), 0xFF);
    EXPECT_EQ(in->read(), -1);
}

TEST(ByteArrayInputStreamTest, SkipAndCount) {
    // The second argument limits the stream to the first five of the six bytes.
    Ref<ByteArrayInputStream> in(new ByteArrayInputStream(test::bytes({1, 2, 3, 4, 5, 6}), 5));
    EXPECT_EQ(in->available(), 5);
    EXPECT_EQ(in->read(), 1);
    // One of the five bytes is already read, so 4 are skipped although 10 were asked for.
    EXPECT_EQ(in->skip(10), 4);
    EXPECT_EQ(in->read(), -1);  // the sixth byte lies past the count

    Ref<ByteArrayInputStream> more = ByteArrayInputStream::construct(test::bytes({1, 2, 3}), 9);
    EXPECT_EQ(more->available(), 3);  // never past the array
    EXPECT_EQ(more->skip(-2), 0);     // never backwards
    EXPECT_EQ(more->skip((std::int64_t{1} << 32) + 1), 1);  // only the low 32 bits count
    // The skips before this moved by 0 and by 1, so the second byte is next.
    EXPECT_EQ(more->read(), 2);
}

TEST(ByteArrayInputStreamTest, DefaultsAndClose) {
    Ref<ByteArray> data = test::bytes({9, 8, 7});
    Ref<ByteArrayInputStream> in(new ByteArrayInputStream(data));
    EXPECT_FALSE(in->markSupported());
    // With marking unsupported, mark and reset must simply return; the read below still starts at
    // the first byte, 9.
    in->mark(10);
    in->reset();
    Ref<ByteArray> whole(new ByteArray(2));
    EXPECT_EQ(in->read(whole), 2);  // read(b) reads b.length
    EXPECT_EQ(test::contents(whole), (Bytes{9, 8}));
    // One reference is held here and one by the stream.
    EXPECT_EQ(data->referenceCount(), 2);
    in->close();
    EXPECT_EQ(data->referenceCount(), 1);  // the array is let go
    EXPECT_EQ(in->read(), -1);
}

TEST(OutputStreamTest, DefaultsPassBytesOneAtATime) {
    Ref<RecordingOutput> out(new RecordingOutput());
    // Offset 1 and length 2 select 0x80 and 3. The recorder overrides just the single-byte write,
    // so both block forms have to arrive through it.
    out->write(test::bytes({1, 0x80, 3, 4}), 1, 2);
    out->write(test::bytes({5, 6}));
    EXPECT_EQ(out->written, (Bytes{0x80, 3, 5, 6}));
    out->close();
    EXPECT_EQ(out->flushes, 1);  // close flushes
}

TEST(DataInputStreamTest, BigEndianReaders) {
    // The reads below must keep the order of this table, since each one starts where the previous
    // one stopped.
    Ref<DataInputStream> in = dataOver({
        0x80, 0x00, 0x00, 0x01,              // readInt
        0xFF, 0xFE,                          // readShort
        0xFF, 0xFE,                          // readChar
        0x12, 0x34,                          // readUnsignedShort
        0x80,                                // readByte
        0x80,                                // readUnsignedByte
        0x02, 0x00,                          // readBoolean twice
        0x80, 0, 0, 0, 0, 0, 0, 0x01,        // readLong
    });
    // The bytes form 0x80000001, which is the lowest int plus 1.
    EXPECT_EQ(in->readInt(), -2147483647);
    // The bytes FF FE give -2 as a signed short, and the same two bytes give 65534 as a char.
    EXPECT_EQ(in->readShort(), -2);
    EXPECT_EQ(in->readChar(), 65534);
    EXPECT_EQ(in->readUnsignedShort(), 0x1234);
    EXPECT_EQ(in->readByte(), -128);
    EXPECT_EQ(in->readUnsignedByte(), 128);
    // The byte is 2, so true means any value other than zero, not just 1.
    EXPECT_TRUE(in->readBoolean());
    EXPECT_FALSE(in->readBoolean());
    EXPECT_EQ(in->readLong(), INT64_MIN + 1);
}

// The readers do not look for the end: a missing byte reads as 0xFF.
TEST(DataInputStreamTest, ReadersPastTheEndSeeFF) {
    EXPECT_EQ(dataOver({})->readUnsignedByte(), 255);
    EXPECT_EQ(dataOver({})->readByte(), -1);
    EXPECT_TRUE(dataOver({})->readBoolean());
    // At the end the wrapped read gives -1, whose low byte is 0xFF. Joined below the delivered
    // 0x12 this makes 0x12FF, and in the next check two delivered and two missing bytes make 00 01
    // FF FF.
    EXPECT_EQ(dataOver({0x12})->readUnsignedShort(), 0x12FF);
    EXPECT_EQ(dataOver({0x00, 0x01})->readInt(), 0x0001FFFF);
    // A missing int thus looks the same as a stored -1; the value cannot tell a caller that the
    // stream has ended.
    EXPECT_EQ(dataOver({})->readInt(), -1);
    EXPECT_EQ(dataOver({})->readLong(), -1);
}

TEST(DataInputStreamTest, ForwardsToTheWrappedStream) {
    Ref<DataInputStream> in = dataOver({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(in->available(), 7);
    EXPECT_EQ(in->skipBytes(2), 2);
    Ref<ByteArray> b(new ByteArray(4));
    // The skip passed 1 and 2, so 3 and 4 go into slots 1 and 2 while the outer slots keep their
    // zeros.
    in->readFullyRange(b, 1, 2);
    EXPECT_EQ(test::contents(b), (Bytes{0, 3, 4, 0}));
    EXPECT_EQ(in->read(), 5);
    // Four bytes are asked for and two are left, so slots 2 and 3 keep 4 and 0 from the earlier
    // read.
    EXPECT_EQ(in->read(b), 2);
    EXPECT_EQ(test::contents(b), (Bytes{6, 7, 4, 0}));
    EXPECT_EQ(in->skip(5), 0);
    in->readFully(b);  // at the end: nothing changes
    EXPECT_EQ(test::contents(b), (Bytes{6, 7, 4, 0}));
    EXPECT_EQ(b->referenceCount(), 1);
}

TEST(DataInputStreamTest, ReadFullyIsOneReadOfTheWrappedStream) {
    // The limit of 3 makes the block read fall short of the four bytes wanted. readFully does not
    // ask again, so the last slot keeps its 0; a full result depends on the wrapped stream
    // delivering everything in one read.
    Ref<ShortInput> raw(new ShortInput({1, 2, 3, 4}, 3));
    Ref<DataInputStream> in = DataInputStream::construct(raw);
    Ref<ByteArray> b(new ByteArray(4));
    in->readFully(b);
    EXPECT_EQ(raw->blockReads, 1);
    EXPECT_EQ(test::contents(b), (Bytes{1, 2, 3, 0}));
}

TEST(DataInputStreamTest, CloseAndDeleteCloseTheWrappedStream) {
    Ref<ShortInput> raw(new ShortInput({1}));
    Ref<DataInputStream> in = DataInputStream::construct(raw);
    EXPECT_EQ(raw->referenceCount(), 2);
    in->close();
    EXPECT_EQ(raw->closes, 1);
    EXPECT_EQ(raw->referenceCount(), 1);
    // raw still has its unread byte, so this -1 comes from the wrapper, which no longer has a
    // stream.
    EXPECT_EQ(in->read(), -1);  // a closed stream answers as ended
    // Deleting a wrapper that is already closed must not close the stream a second time.
    in.clear();
    EXPECT_EQ(raw->closes, 1);

    Ref<ShortInput> other(new ShortInput({1}));
    // The returned reference is a temporary, so the wrapper is deleted at the end of this
    // statement and its destructor does the closing.
    DataInputStream::construct(other);  // dropped at once
    EXPECT_EQ(other->closes, 1);
    EXPECT_EQ(other->referenceCount(), 1);
}

TEST(DataInputStreamTest, ReadUTF) {
    struct Case {
        Bytes data;
        std::u16string expected;
    };
    // The first two bytes count bytes, not units. For E2 82 AC the low four bits of the lead give
    // 0x2000, the low six bits of the others give 0x80 and 0x2C, and the sum is 0x20AC. The stray
    // 80 41 follows the same path: 0 from the lead, 1 shifted left by six from 0x41, and 0 for the
    // missing third byte make 0x40.
    const Case cases[] = {
        {{0x00, 0x00}, u""},
        {{0x00, 0x01, 0x41}, u"A"},
        {{0x00, 0x02, 0xC3, 0xA9}, u"\u00E9"},
        {{0x00, 0x03, 0xE2, 0x82, 0xAC}, u"\u20AC"},
        {{0x00, 0x04, 0x41, 0xC3, 0xA9, 0x42}, u"A\u00E9B"},
        {{0x00, 0x01, 0x00}, std::u16string(1, u'\0')},
        {{0x00, 0x02, 0xC0, 0x80}, std::u16string(1, u'\0')},  // the long form of 0 too
        {{0x00, 0x06, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, u"\xD83D\xDE00"},  // each surrogate in three bytes
        {{0x00, 0x02, 0x80, 0x41, 0x42}, u"\x0040"},  // a stray continuation byte leads a three-byte unit ...
        {{0x00, 0x03, 0xF0, 0x41, 0x42}, u"\x0042"},  // ... as does a four-byte lead: the rest are not tested
        {{0x00, 0x03, 0x41, 0x42}, std::u16string(u"AB\0", 3)},  // bytes the stream does not deliver stay 0
        {{0x00, 0x04, 0x41, 0xC3}, std::u16string(u"A\u00C0\0", 3)},  // a lead byte takes missing bytes as 0 ...
        {{0x00, 0x04, 0x41, 0xE2}, u"A\u2000"},                        // ... and each unit only as many as it needs
        {{0x00, 0x05, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46}, u"ABCDE"},
    };
    for (const Case& c : cases) {
        Ref<DataInputStream> in = dataOver(c.data);
        StringRef s = in->readUTF();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->view(), c.expected) << text(s);
    }
    StringRef empty = dataOver({0, 0})->readUTF();
    // A text read with count 0 has no character block at all, so its length must be looked at
    // before its units.
    EXPECT_EQ(empty->chars(), nullptr);
    // The next reader starts right after the counted bytes.
    Ref<DataInputStream> in = dataOver({0x00, 0x01, 0x41, 0x00, 0x01, 0x42, 0x7F});
    EXPECT_EQ(text(in->readUTF()), "A");
    EXPECT_EQ(text(in->readUTF()), "B");
    EXPECT_EQ(in->readByte(), 0x7F);
}

// A lead byte at the end of the counted bytes decodes with zero continuation bytes and the
// decoding stops at the count; bytes after the count are never taken.
TEST(DataInputStreamTest, ReadUTFNeverReadsPastItsBytes) {
    struct Case {
        Bytes data;
        std::u16string expected;
    };
    // In the third case the count covers E2 82 but not AC, so the unit is 0x2000 + 0x80 = 0x2080
    // and AC stays in the stream.
    const Case cases[] = {
        {{0x00, 0x01, 0xC3, 0xA9}, u"\u00C0"},
        {{0x00, 0x01, 0xE2, 0x82, 0xAC}, u"\u2000"},
        {{0x00, 0x02, 0xE2, 0x82, 0xAC}, u"\u2080"},
        {{0x00, 0x02, 0x41, 0xC3, 0xA9}, u"A\u00C0"},
        {{0x00, 0x03, 0x41, 0x42, 0xE2, 0x82}, u"AB\u2000"},
    };
    for (const Case& c : cases) {
        Ref<DataInputStream> in = dataOver(c.data);
        StringRef s = in->readUTF();
        EXPECT_EQ(s->view(), c.expected) << text(s);
        // The counts here are below 256, so the second byte is the whole count. For 00 01 C3 A9
        // one byte must remain: 4 in all, less 2 for the count field and 1 counted.
        std::int32_t count = c.data[1];
        EXPECT_EQ(in->available(), static_cast<std::int32_t>(c.data.size()) - 2 - count);
    }
}

TEST(DataOutputStreamTest, BigEndianWriters) {
    Ref<RecordingOutput> raw(new RecordingOutput());
    Ref<DataOutputStream> out = DataOutputStream::construct(raw);
    out->writeBoolean(true);
    out->writeBoolean(false);
    // Writes the low byte, 0xFF; the next two bytes, FF FE, belong to the short -2.
    out->writeByte(0x1FF);
    out->writeShort(-2);
    out->writeChar(0x20AC);
    out->writeInt(-2147483647);
    out->writeLong(1);
    out->writeLong(INT64_MIN);
    // Each unit goes out as two bytes, high byte first and with no count in front, so A becomes 00
    // 41.
    out->writeChars(str(u"A\u00E9"));
    EXPECT_EQ(raw->written, (Bytes{1, 0, 0xFF, 0xFF, 0xFE, 0x20, 0xAC, 0x80, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                                   0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x41, 0x00, 0xE9}));
}

TEST(DataOutputStreamTest, WriteUTF) {
    struct Case {
        std::u16string text;
        Bytes expected;
    };
    // One byte serves up to 0x7F, two up to 0x7FF and three above that. The boundary text
    // therefore takes 1 + 2 + 2 + 3 + 3 = 11 bytes, the 0x0B in its count. A zero unit is written
    // as a single 00, and each half of a surrogate pair is encoded by itself.
    const Case cases[] = {
        {u"A", {0x00, 0x01, 0x41}},
        {u"\u00E9", {0x00, 0x02, 0xC3, 0xA9}},
        {u"\u20AC", {0x00, 0x03, 0xE2, 0x82, 0xAC}},
        {std::u16string(1, u'\0'), {0x00, 0x01, 0x00}},
        {u"", {0x00, 0x00}},
        {u"\x7F\x80\u07FF\u0800\uFFFF", {0x00, 0x0B, 0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
        {u"\xD83D\xDE00", {0x00, 0x06, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
    };
    for (const Case& c : cases) {
        Ref<RecordingOutput> raw(new RecordingOutput());
        Ref<DataOutputStream> out = DataOutputStream::construct(raw);
        out->writeUTF(test::fromUnits(c.text));
        EXPECT_EQ(raw->written, c.expected);

        // And back again through the reader.
        Ref<DataInputStream> in = dataOver(raw->written);
        EXPECT_EQ(in->readUTF()->view(), c.text);
    }
    Ref<RecordingOutput> raw(new RecordingOutput());
    // A text without a character block must still write its two count bytes, or a later reader
    // would lose its place.
    DataOutputStream::construct(raw)->writeUTF(String::emptyWithoutBlock());
    EXPECT_EQ(raw->written, (Bytes{0, 0}));
}

TEST(DataOutputStreamTest, ForwardsAndCloses) {
    Ref<RecordingOutput> raw(new RecordingOutput());
    Ref<DataOutputStream> out = DataOutputStream::construct(raw);
    out->write(0x41);
    out->write(test::bytes({1, 2, 3}), 1, 2);
    out->write(test::bytes({4}));
    out->flush();
    EXPECT_EQ(raw->written, (Bytes{0x41, 2, 3, 4}));
    EXPECT_EQ(raw->flushes, 1);
    out->close();
    EXPECT_EQ(raw->flushes, 3);  // flushed, then closed (which flushes again)
    EXPECT_EQ(raw->closes, 1);
    EXPECT_EQ(raw->referenceCount(), 1);
    out->writeInt(5);  // a closed stream writes nothing
    out.clear();
    EXPECT_EQ(raw->closes, 1);
    // Still the four bytes from before the close; a writeInt that got through would have made it
    // eight.
    EXPECT_EQ(raw->written.size(), 4u);

    Ref<RecordingOutput> dropped(new RecordingOutput());
    DataOutputStream::construct(dropped);
    EXPECT_EQ(dropped->closes, 1);
    EXPECT_EQ(dropped->referenceCount(), 1);
}

TEST(PrintStreamTest, DeletingClosesTheStreamItWraps) {
    Ref<RecordingOutput> raw(new RecordingOutput());
    {
        Ref<PrintStream> print(new PrintStream(raw));
        EXPECT_EQ(raw->referenceCount(), 2);
    }
    // Fixes that a flush happens but not how often, while the close below must happen exactly
    // once.
    EXPECT_GE(raw->flushes, 1);
    EXPECT_EQ(raw->closes, 1);
    EXPECT_EQ(raw->referenceCount(), 1);
}

TEST(ConsoleOutputStreamTest, WritesTheLowByteAsACharacter) {
    // The constructor argument picks the target: 0 goes to standard output and 1 to standard
    // error.
    Ref<ConsoleOutputStream> out(new ConsoleOutputStream(0));
    Ref<ConsoleOutputStream> err(new ConsoleOutputStream(1));
    testing::internal::CaptureStdout();
    out->write(0x100 + 'o');
    out->write(test::bytes({'k', '!'}), 0, 2);
    // Standard output may still sit in the C library's buffer, so it is pushed out before the
    // captured text is read.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ok!");
    testing::internal::CaptureStderr();
    err->write('e');
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "e");
}

}  // namespace
}  // namespace gild
