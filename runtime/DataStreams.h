#pragma once
// Big-endian data streams: integers most significant byte first, texts as a 16-bit byte count
// followed by each UTF-16 unit in one to three bytes (no four-byte forms; unit 0 is one zero byte).

#include <cstdint>

#include "runtime/Streams.h"
#include "runtime/String.h"

namespace gild {

// Interface parts: one word each, holding the interface's table.
class DataInput {
public:
    virtual bool readBoolean() = 0;
    virtual std::int32_t readByte() = 0;
    virtual std::int32_t readChar() = 0;
    virtual void readFullyRange(Ref<ByteArray> b, std::int32_t off, std::int32_t len) = 0;
    virtual void readFully(Ref<ByteArray> b) = 0;
    virtual std::int32_t readInt() = 0;
    virtual std::int64_t readLong() = 0;
    virtual std::int32_t readShort() = 0;
    virtual std::int32_t readUnsignedByte() = 0;
    virtual std::int32_t readUnsignedShort() = 0;
    virtual StringRef readUTF() = 0;
    virtual std::int32_t skipBytes(std::int32_t n) = 0;

protected:
    ~DataInput() = default;
};

class DataOutput {
public:
    virtual void write(std::int32_t b) = 0;
    virtual void write(Ref<ByteArray> b, std::int32_t off, std::int32_t len) = 0;
    virtual void write(Ref<ByteArray> b) = 0;
    virtual void writeBoolean(bool v) = 0;
    virtual void writeByte(std::int32_t v) = 0;
    virtual void writeChar(std::int32_t v) = 0;
    virtual void writeChars(StringRef s) = 0;
    virtual void writeInt(std::int32_t v) = 0;
    virtual void writeLong(std::int64_t v) = 0;
    virtual void writeShort(std::int32_t v) = 0;
    virtual void writeUTF(StringRef s) = 0;

protected:
    ~DataOutput() = default;
};

// The data readers do not test for the end: a -1 from the wrapped stream enters as the byte 0xFF,
// so each format's reader relies on the sizes it records.
class DataInputStream : public InputStream, public DataInput {
public:
    explicit DataInputStream(Ref<InputStream> in);
    static Ref<DataInputStream> construct(Ref<InputStream> in) { return new DataInputStream(std::move(in)); }
    ~DataInputStream() override;

    std::int32_t available() override;
    void close() override;
    using InputStream::read;
    std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override;
    std::int32_t read(Ref<ByteArray> b) override;
    std::int32_t read() override;
    std::int64_t skip(std::int64_t n) override;
    bool handsOverRanges() override { return in_ && in_->handsOverRanges(); }

    bool readBoolean() override;
    std::int32_t readByte() override;
    std::int32_t readChar() override;
    void readFullyRange(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override;
    void readFully(Ref<ByteArray> b) override;
    std::int32_t readInt() override;
    std::int64_t readLong() override;
    std::int32_t readShort() override;
    std::int32_t readUnsignedByte() override;
    std::int32_t readUnsignedShort() override;
    StringRef readUTF() override;
    // The text of a readUTF whose byte count the caller has read already.
    StringRef readUTFBody(std::int32_t count);
    std::int32_t skipBytes(std::int32_t n) override;

private:
    Ref<InputStream> in_;
};

class DataOutputStream : public OutputStream, public DataOutput {
public:
    explicit DataOutputStream(Ref<OutputStream> out);
    static Ref<DataOutputStream> construct(Ref<OutputStream> out) { return new DataOutputStream(std::move(out)); }
    ~DataOutputStream() override;

    void close() override;
    void flush() override;
    void write(std::int32_t b) override;
    void write(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override;
    void write(Ref<ByteArray> b) override;

    void writeBoolean(bool v) override;
    void writeByte(std::int32_t v) override;
    void writeChar(std::int32_t v) override;
    void writeChars(StringRef s) override;
    void writeInt(std::int32_t v) override;
    void writeLong(std::int64_t v) override;
    void writeShort(std::int32_t v) override;
    void writeUTF(StringRef s) override;

private:
    Ref<OutputStream> out_;
};

// Console output: the two streams exist, the game writes nothing to them.
class ConsoleOutputStream : public OutputStream {
public:
    explicit ConsoleOutputStream(std::int8_t target) : target_(target) {}
    using OutputStream::write;
    void write(std::int32_t b) override;

private:
    std::int8_t target_;  // 0 standard output, 1 standard error
};

class PrintStream : public Object {
public:
    explicit PrintStream(Ref<OutputStream> out);
    ~PrintStream() override;

private:
    Ref<DataOutputStream> data_;
};

}  // namespace gild
