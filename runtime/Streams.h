#pragma once
// Byte streams: the two abstract bases and the byte-array input stream. Every byte the game
// reads passes through an InputStream; every file it writes through an OutputStream.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Object.h"

namespace gild {

class InputStream : public Object {
public:
    virtual std::int32_t available() = 0;
    virtual void close() = 0;
    virtual void mark(std::int32_t) {}
    virtual bool markSupported() { return false; }
    virtual std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) = 0;
    virtual std::int32_t read(Ref<ByteArray> b);
    // The next byte 0..255, or -1 at the end.
    virtual std::int32_t read() = 0;
    virtual void reset() {}
    virtual std::int64_t skip(std::int64_t n) = 0;
    // True when read(b, off, len) hands over the next len bytes in one call, fewer only where the
    // data ends: a reader may then take its input in blocks instead of one read() a byte.
    virtual bool handsOverRanges() { return false; }
};

class OutputStream : public Object {
public:
    virtual void close() { flush(); }
    virtual void flush() {}
    virtual void write(std::int32_t b) = 0;
    virtual void write(Ref<ByteArray> b, std::int32_t off, std::int32_t len);
    virtual void write(Ref<ByteArray> b);
};

class ByteArrayInputStream : public InputStream {
public:
    explicit ByteArrayInputStream(Ref<ByteArray> buf);
    // Delivers only the first count bytes of buf.
    ByteArrayInputStream(Ref<ByteArray> buf, std::int32_t count);
    static Ref<ByteArrayInputStream> construct(Ref<ByteArray> buf) { return new ByteArrayInputStream(std::move(buf)); }
    static Ref<ByteArrayInputStream> construct(Ref<ByteArray> buf, std::int32_t count) {
        return new ByteArrayInputStream(std::move(buf), count);
    }

    std::int32_t available() override { return end_ - position_; }
    void close() override;
    using InputStream::read;
    std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override;
    std::int32_t read() override;
    std::int64_t skip(std::int64_t n) override;
    bool handsOverRanges() override { return true; }

private:
    Ref<ByteArray> buf_;
    std::int32_t end_ = 0;
    std::int32_t position_ = 0;
};

}  // namespace gild
