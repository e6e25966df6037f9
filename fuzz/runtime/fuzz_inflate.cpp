// Inflates arbitrary data. The first byte picks the zlib or the raw form (bit 0), whether the
// stream is decoded a second time (bit 1) and the read pattern; the rest is the compressed stream.
// The stream is decoded from a byte array in blocks and, when bit 1 is set, from a source read one
// byte at a time with different chunk sizes: both must agree. The byte-at-a-time decode takes
// a call or more for every symbol, and its first read decodes a whole window (32 KiB in the raw
// form) before it returns: run for every input it took most of the time, and the fuzzer sets the
// bit as readily as any other.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/InflaterInputStream.h"
#include "runtime/Streams.h"
#include "tests/runtime/InflaterSupport.h"

namespace {

using gild::ByteArray;
using gild::InflaterInputStream;
using gild::Ref;

// Truncated data decodes forever (0xFF bytes past the end), and a stored block's length counts
// bytes the data need not hold, while real data yields at most 1032 bytes a byte (a 258-byte match
// in two bits): each decode stops at what the input could yield, and at 8 KiB, no read asking
// past it (a read of 40000 bytes would decode all of them, cap or not). Windows of up to
// 4 KiB turn at least twice in that and take reads longer than themselves straight into the
// caller's array; the larger windows run the same code.
constexpr std::size_t kMaxRatio = 1032;
constexpr std::size_t kMaxOutput = 1 << 13;

std::vector<std::uint8_t> drain(InflaterInputStream& stream, unsigned pattern, std::size_t cap) {
    static const std::int32_t chunks[] = {1, 7, 64, 255, 300, 4096, 32768, 40000};
    std::vector<std::uint8_t> out;
    Ref<ByteArray> buffer = new ByteArray(40000 + 5);
    for (unsigned step = pattern; out.size() < cap; ++step) {
        if (step % 5 == 4) {
            std::int32_t b = stream.read();
            if (b < 0) break;
            out.push_back(static_cast<std::uint8_t>(b));
            continue;
        }
        const auto len = static_cast<std::int32_t>(std::min<std::size_t>(chunks[step % 8], cap - out.size()));
        std::int32_t n = stream.read(buffer, 5, len);
        if (n < 0 || n > len) std::abort();
        if (n == 0) break;
        out.insert(out.end(), buffer->data + 5, buffer->data + 5 + n);
    }
    if (out.size() < cap && (stream.available() != -1 || stream.read() != -1)) std::abort();
    if (out.size() > cap) out.resize(cap);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    bool raw = (data[0] & 1) != 0;
    unsigned pattern = data[0] >> 1;
    gild::test::Bytes stream(data + 1, data + size);
    // Reading fills the whole window, and a truncated stream decodes 0xFF bytes without end: a
    // zlib header asking for a window beyond 32 KiB (up to 8 MiB) is brought down to 32 KiB.
    if (!raw && !stream.empty() && (stream[0] >> 4) > 7) stream[0] = static_cast<std::uint8_t>(0x70 | (stream[0] & 0x0F));

    using gild::test::makeSource;
    using gild::test::SourceKind;
    Ref<InflaterInputStream> blocks = InflaterInputStream::construct(makeSource(stream, SourceKind::ByteArray), raw);
    const std::size_t cap = std::min(kMaxOutput, kMaxRatio * stream.size());
    std::vector<std::uint8_t> decoded = drain(*blocks, pattern, cap);
    if ((data[0] & 2) == 0) return 0;
    Ref<InflaterInputStream> single = InflaterInputStream::construct(makeSource(stream, SourceKind::OneByteAtATime), raw);
    if (drain(*single, pattern + 3, cap) != decoded) std::abort();
    return 0;
}
