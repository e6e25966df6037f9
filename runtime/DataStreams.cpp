/*
 * Converts integers and texts to and from big-endian bytes over a wrapped stream. Multi-byte
 * integers pass through the single-byte read() and write(b) one byte at a time, while a text body
 * is read in one array call. Each wrapper holds a reference that close() drops; afterwards reads
 * report the end and writes do nothing. No type marks are stored, so values have to be read in the
 * order and widths in which they were written.
 */
#include "runtime/DataStreams.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "runtime/StringBuffer.h"

namespace gild {

// ---- DataInputStream ----

DataInputStream::DataInputStream(Ref<InputStream> in) : in_(std::move(in)) {}

// Closes the wrapped stream as well, even when other references to it remain.
DataInputStream::~DataInputStream() { close(); }

std::int32_t DataInputStream::available() { return in_ ? in_->available() : 0; }

void DataInputStream::close() {
    // Makes a second close harmless, as when the destructor follows an explicit close().
    if (!in_) return;
    in_->close();
    in_.clear();
}

// A closed stream answers as one that has ended.
std::int32_t DataInputStream::read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) {
    return in_ ? in_->read(std::move(b), off, len) : -1;
}

std::int32_t DataInputStream::read(Ref<ByteArray> b) {
    // Taken before the move: argument evaluation order is unspecified, so b could already be
    // empty.
    std::int32_t len = b->length;
    return read(std::move(b), 0, len);
}

std::int32_t DataInputStream::read() { return in_ ? in_->read() : -1; }

std::int64_t DataInputStream::skip(std::int64_t n) { return in_ ? in_->skip(n) : 0; }

// One byte as 0..255; the end (-1) comes through as 0xFF.
static std::uint32_t nextByte(DataInputStream& in) { return static_cast<std::uint32_t>(in.read()) & 0xFF; }

bool DataInputStream::readBoolean() { return nextByte(*this) != 0; }

// Sign-extends: 0xFE gives -2.
std::int32_t DataInputStream::readByte() { return static_cast<std::int8_t>(nextByte(*this)); }

std::int32_t DataInputStream::readUnsignedByte() { return static_cast<std::int32_t>(nextByte(*this)); }

std::int32_t DataInputStream::readUnsignedShort() {
    // Read in its own statement, because the operands of | have no fixed evaluation order and the
    // two bytes could swap. Bytes 0x12, 0x34 give 0x1234.
    std::uint32_t high = nextByte(*this);
    return static_cast<std::int32_t>(high << 8 | nextByte(*this));
}

std::int32_t DataInputStream::readChar() { return readUnsignedShort(); }

// Narrowing restores the sign: 65534 becomes -2.
std::int32_t DataInputStream::readShort() { return static_cast<std::int16_t>(readUnsignedShort()); }

std::int32_t DataInputStream::readInt() {
    // Unsigned, so shifting a set bit into the top position stays well defined.
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | nextByte(*this);
    return static_cast<std::int32_t>(value);
}

std::int64_t DataInputStream::readLong() {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | nextByte(*this);
    return static_cast<std::int64_t>(value);
}

void DataInputStream::readFullyRange(Ref<ByteArray> b, std::int32_t off, std::int32_t len) {
    read(std::move(b), off, len);
}

void DataInputStream::readFully(Ref<ByteArray> b) {
    std::int32_t len = b->length;
    readFullyRange(std::move(b), 0, len);
}

std::int32_t DataInputStream::skipBytes(std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(skip(n))));
}

StringRef DataInputStream::readUTF() { return readUTFBody(readUnsignedShort()); }

StringRef DataInputStream::readUTFBody(std::int32_t count) {
    if (count <= 0) return String::emptyWithoutBlock();
    Ref<ByteArray> bytes(new ByteArray(count));
    if (!bytes || bytes->data == nullptr) return nullptr;
    // Bytes the stream does not deliver stay 0.
    const std::int32_t delivered = std::clamp(read(bytes), 0, count);
    // The byte count is capacity enough, since each unit takes at least one byte.
    StringBufferRef text(new StringBuffer(count));
    if (!text) return nullptr;
    // Units are decoded into a block of their own and appended in one go: a text may run to 65535 units.
    std::unique_ptr<char16_t[]> units(new char16_t[static_cast<std::size_t>(count)]());
    char16_t* out = units.get();
    std::int32_t n = 0;
    const std::int8_t* data = bytes->data;
    // A continuation byte past the count reads as 0: decoding never leaves the array.
    auto at = [&](std::int32_t i) -> std::uint32_t { return i < count ? static_cast<std::uint8_t>(data[i]) : 0u; };
    std::int32_t i = 0;
    // A sequence that starts before delivered may end beyond it, so i can finish past count.
    while (i < delivered) {
        std::uint32_t b = at(i);
        std::uint32_t unit;
        if (b < 0x80) {
            unit = b;
            i += 1;
        } else if ((b & 0xE0) == 0xC0) {
            // Bytes C3 A9 give 3 << 6 | 0x29 = 0xE9.
            unit = (b & 0x1F) << 6 | (at(i + 1) & 0x3F);
            i += 2;
        } else {
            // Takes each remaining lead byte, whatever its high bits. E2 82 AC gives 0x2000 | 0x80
            // | 0x2C = 0x20AC.
            unit = (b & 0x0F) << 12 | (at(i + 1) & 0x3F) << 6 | (at(i + 2) & 0x3F);
            i += 3;
        }
        // Each pass stores one unit and advances i by at least one, so n stays within the block.
        out[n++] = static_cast<char16_t>(unit);
    }
    // Each byte left is a 0 the stream did not deliver, a unit 0 of its own (the block holds zeros).
    if (i < count) n += count - i;
    text->appendChars(out, n);
    return text->toString();
}

// ---- DataOutputStream ----

DataOutputStream::DataOutputStream(Ref<OutputStream> out) : out_(std::move(out)) {}

DataOutputStream::~DataOutputStream() { close(); }

void DataOutputStream::close() {
    if (!out_) return;
    // Flushed while still open, so that bytes held back by the wrapped stream get out first.
    out_->flush();
    out_->close();
    out_.clear();
}

void DataOutputStream::flush() {
    if (out_) out_->flush();
}

void DataOutputStream::write(std::int32_t b) {
    if (out_) out_->write(b);
}

void DataOutputStream::write(Ref<ByteArray> b, std::int32_t off, std::int32_t len) {
    if (out_) out_->write(std::move(b), off, len);
}

void DataOutputStream::write(Ref<ByteArray> b) {
    std::int32_t len = b->length;
    write(std::move(b), 0, len);
}

void DataOutputStream::writeBoolean(bool v) { write(v ? 1 : 0); }

void DataOutputStream::writeByte(std::int32_t v) { write(v & 0xFF); }

// Writes the low 16 bits and ignores the rest: -2 goes out as FF FE.
void DataOutputStream::writeShort(std::int32_t v) {
    write((v >> 8) & 0xFF);
    write(v & 0xFF);
}

void DataOutputStream::writeChar(std::int32_t v) { writeShort(v); }

void DataOutputStream::writeInt(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    // High byte first: 0x12345678 goes out as 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8) write(static_cast<std::int32_t>((u >> shift) & 0xFF));
}

void DataOutputStream::writeLong(std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    for (int shift = 56; shift >= 0; shift -= 8) write(static_cast<std::int32_t>((u >> shift) & 0xFF));
}

// Writes no length, so a reader has to know the number of units from elsewhere.
void DataOutputStream::writeChars(StringRef s) {
    for (std::int32_t i = 0; i < s->length(); ++i) writeChar(s->charAt(i));
}

void DataOutputStream::writeUTF(StringRef s) {
    std::int32_t n = s->length();
    // The size precedes the text, so a first pass adds it up. Units 0x61, 0xE9 and 0x20AC need 1 +
    // 2 + 3 = 6 bytes. These thresholds must match those of the writing loop below.
    std::uint32_t count = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        char16_t unit = s->charAt(i);
        count += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
    writeShort(static_cast<std::int32_t>(count & 0xFFFF));
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t unit = s->charAt(i);
        if (unit < 0x80) {
            write(static_cast<std::int32_t>(unit));
        } else if (unit < 0x800) {
            // The inverse of the two-byte case in readUTFBody: 0xE9 becomes C3 A9.
            write(static_cast<std::int32_t>(0xC0 | unit >> 6));
            write(static_cast<std::int32_t>(0x80 | (unit & 0x3F)));
        } else {
            // Surrogates are not combined: each half takes three bytes, so a pair takes six.
            write(static_cast<std::int32_t>(0xE0 | unit >> 12));
            write(static_cast<std::int32_t>(0x80 | ((unit >> 6) & 0x3F)));
            write(static_cast<std::int32_t>(0x80 | (unit & 0x3F)));
        }
    }
}

// ---- Console ----

void ConsoleOutputStream::write(std::int32_t b) {
    std::fprintf(target_ == 1 ? stderr : stdout, "%c", static_cast<unsigned char>(b & 0xFF));
}

PrintStream::PrintStream(Ref<OutputStream> out) : data_(new DataOutputStream(std::move(out))) {}

PrintStream::~PrintStream() {
    // Closing data_ also closes the stream given to the constructor.
    if (!data_) return;
    data_->flush();
    data_->close();
    data_.clear();
}

}  // namespace gild
