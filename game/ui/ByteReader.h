#pragma once
// Bounds-checked reading of a data file held in memory: every read past the end marks the reader
// failed and gives 0, so a parser checks `ok` once after a group of reads.

#include <cstdint>
#include <vector>

#include "runtime/Array.h"
#include "runtime/String.h"

namespace gild {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::int32_t u8() { return need(1) ? data_[pos_++] : 0; }
    std::int32_t s8() { return static_cast<std::int8_t>(u8()); }
    std::int32_t u16() {
        if (!need(2)) return 0;
        std::int32_t v = data_[pos_] << 8 | data_[pos_ + 1];
        pos_ += 2;
        return v;
    }
    std::int32_t s16() { return static_cast<std::int16_t>(u16()); }
    void skip(std::size_t n) {
        if (need(n)) pos_ += n;
    }
    // n bytes, or null (and failed) when fewer remain.
    const std::uint8_t* take(std::size_t n) {
        if (!need(n)) return nullptr;
        const std::uint8_t* at = data_ + pos_;
        pos_ += n;
        return at;
    }

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return size_ - pos_; }

private:
    bool need(std::size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// The whole named resource, up to limit bytes; false when it is missing or longer than limit.
bool readWholeResource(const StringRef& name, std::size_t limit, std::vector<std::uint8_t>& out);

}  // namespace gild
