// Inflates arbitrary data. The first byte picks the zlib or the raw form (bit 0) and the read
// pattern; the rest is the compressed stream. The stream is decoded twice, from a byte array in
// blocks and from a source read one byte at a time, with different chunk sizes: both must agree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/InflaterInputStream.h"
#include "runtime/Streams.h"

namespace {

using gild::ByteArray;
using gild::InflaterInputStream;
using gild::InputStream;
using gild::Ref;

// Truncated data decodes forever (0xFF bytes past the end), so every decode stops here.
constexpr std::size_t kCap = 1 << 17;

class OneByteSource : public InputStream {
public:
    OneByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::int32_t available() override { return static_cast<std::int32_t>(size_ - position_); }
    void close() override {}
    using InputStream::read;
    std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override {
        if (position_ == size_) return -1;
        std::size_t k = len < available() ? static_cast<std::size_t>(len) : size_ - position_;
        std::memcpy(b->data + off, data_ + position_, k);
        position_ += k;
        return static_cast<std::int32_t>(k);
    }
    std::int32_t read() override { return position_ < size_ ? data_[position_++] : -1; }
    std::int64_t skip(std::int64_t) override { return 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

std::vector<std::uint8_t> drain(InflaterInputStream& stream, unsigned pattern) {
    static const std::int32_t chunks[] = {1, 7, 64, 255, 300, 4096, 32768, 40000};
    std::vector<std::uint8_t> out;
    Ref<ByteArray> buffer = new ByteArray(40000 + 5);
    for (unsigned step = pattern; out.size() < kCap; ++step) {
        if (step % 5 == 4) {
            std::int32_t b = stream.read();
            if (b < 0) break;
            out.push_back(static_cast<std::uint8_t>(b));
            continue;
        }
        std::int32_t len = chunks[step % 8];
        std::int32_t n = stream.read(buffer, 5, len);
        if (n < 0 || n > len) std::abort();
        if (n == 0) break;
        out.insert(out.end(), buffer->data + 5, buffer->data + 5 + n);
    }
    if (out.size() < kCap && (stream.available() != -1 || stream.read() != -1)) std::abort();
    if (out.size() > kCap) out.resize(kCap);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    bool raw = (data[0] & 1) != 0;
    unsigned pattern = data[0] >> 1;
    const std::uint8_t* stream = data + 1;
    std::size_t length = size - 1;

    Ref<ByteArray> bytes = new ByteArray(static_cast<std::int32_t>(length));
    if (length != 0) std::memcpy(bytes->data, stream, length);
    Ref<InflaterInputStream> blocks = InflaterInputStream::construct(Ref<InputStream>(new gild::ByteArrayInputStream(bytes)), raw);
    Ref<InflaterInputStream> single = InflaterInputStream::construct(Ref<InputStream>(new OneByteSource(stream, length)), raw);
    if (drain(*blocks, pattern) != drain(*single, pattern + 3)) std::abort();
    return 0;
}
