/*
 * Whole-array reads and writes are passed on to the ranged forms, and a ranged write falls back to
 * one call per byte. The byte-array stream moves a position towards a fixed end, and its reads and
 * skips first ask available() how much is left.
 */
#include "runtime/Streams.h"

#include <cstring>

namespace gild {

std::int32_t InputStream::read(Ref<ByteArray> b) {
    // Taken before the move, since b may already be empty when the other arguments are evaluated.
    std::int32_t len = b->length;
    return read(std::move(b), 0, len);
}

void OutputStream::write(Ref<ByteArray> b, std::int32_t off, std::int32_t len) {
    for (std::int32_t i = 0; i < len; ++i) write(static_cast<std::int32_t>(b->data[off + i]));
}

void OutputStream::write(Ref<ByteArray> b) {
    std::int32_t len = b->length;
    write(std::move(b), 0, len);
}

ByteArrayInputStream::ByteArrayInputStream(Ref<ByteArray> buf) : buf_(std::move(buf)) {
    end_ = buf_ ? buf_->length : 0;
    if (end_ < 0) end_ = 0;
}

ByteArrayInputStream::ByteArrayInputStream(Ref<ByteArray> buf, std::int32_t count) : ByteArrayInputStream(std::move(buf)) {
    // Never deliver more than the array holds.
    if (count >= 0 && count < end_) end_ = count;
    if (count < 0) end_ = 0;
}

void ByteArrayInputStream::close() {
    buf_.clear();
    // available() is now 0, so later reads return -1 before they touch buf_.
    end_ = position_;  // a closed stream reads as ended rather than through a dropped array
}

std::int32_t ByteArrayInputStream::read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) {
    std::int32_t left = available();
    // Tested before len, so a zero-length read at the end gives -1, not 0.
    if (left <= 0) return -1;
    std::int32_t k = len < left ? len : left;
    if (k <= 0) return 0;
    std::memcpy(b->data + off, buf_->data + position_, static_cast<std::size_t>(k));
    position_ += k;
    return k;
}

std::int32_t ByteArrayInputStream::read() {
    if (available() <= 0) return -1;
    // Unsigned, so that byte 0xFF reads as 255 and not as the end mark -1.
    return static_cast<std::uint8_t>(buf_->data[position_++]);
}

std::int64_t ByteArrayInputStream::skip(std::int64_t n) {
    // Only the low 32 bits count: 2^32 + 5 asks for 5, and 2^31 turns negative and skips nothing.
    auto wanted = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(n)));
    std::int32_t left = available();
    std::int32_t k = wanted < left ? wanted : left;
    if (k < 0) k = 0;  // never step backwards
    position_ += k;
    return k;
}

}  // namespace gild
