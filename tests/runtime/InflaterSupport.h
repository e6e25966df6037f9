#pragma once
// Shared pieces of the inflater tests: sources of both kinds, zlib as the reference encoder,
// a bit writer for hand-made deflate data, and sample data generators.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <random>
#include <vector>

#include "runtime/InflaterInputStream.h"
#include "runtime/Streams.h"
#include "tests/runtime/TextHelpers.h"

namespace gild::test {

using Bytes = std::vector<std::uint8_t>;

// A source that is not a byte-array stream, so the inflater pulls it one read() at a time.
class ByteSource : public InputStream {
public:
    explicit ByteSource(Bytes data, int* closes = nullptr) : data_(std::move(data)), closes_(closes) {}
    std::int32_t available() override { return static_cast<std::int32_t>(data_.size() - position_); }
    void close() override {
        if (closes_) ++*closes_;
    }
    using InputStream::read;
    std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override {
        std::int32_t left = available();
        if (left == 0) return -1;
        std::int32_t k = len < left ? len : left;
        if (k > 0) std::memcpy(b->data + off, data_.data() + position_, static_cast<std::size_t>(k));
        position_ += static_cast<std::size_t>(k);
        return k;
    }
    std::int32_t read() override { return position_ < data_.size() ? data_[position_++] : -1; }
    std::int64_t skip(std::int64_t) override { return 0; }

private:
    Bytes data_;
    std::size_t position_ = 0;
    int* closes_;
};

enum class SourceKind { ByteArray, OneByteAtATime };
inline const char* name(SourceKind kind) { return kind == SourceKind::ByteArray ? "byte array" : "byte at a time"; }
inline constexpr SourceKind kBothSources[] = {SourceKind::ByteArray, SourceKind::OneByteAtATime};

inline Ref<InputStream> makeSource(const Bytes& bytes, SourceKind kind) {
    if (kind == SourceKind::ByteArray) return Ref<InputStream>(new ByteArrayInputStream(test::bytes(bytes)));
    return Ref<InputStream>(new ByteSource(bytes));
}

// Everything the stream yields, read(b, off, len) in chunks; stops at `cap` bytes for data that
// decodes forever (0xFF bytes past the end of a truncated block).
inline Bytes inflateAll(InflaterInputStream& stream, std::int32_t chunk, std::size_t cap = 1u << 24) {
    Bytes out;
    Ref<ByteArray> buffer = new ByteArray(chunk + 3);
    while (out.size() < cap) {
        std::int32_t n = stream.read(buffer, 3, chunk);
        if (n <= 0) break;
        out.insert(out.end(), buffer->data + 3, buffer->data + 3 + n);
    }
    return out;
}

inline Bytes inflateAll(const Bytes& compressed, bool raw, SourceKind kind, std::int32_t chunk = 4096) {
    Ref<InflaterInputStream> stream = InflaterInputStream::construct(makeSource(compressed, kind), raw);
    return inflateAll(*stream, chunk);
}

// zlib as the reference encoder; windowBits negative for raw deflate.
inline Bytes zlibCompress(const Bytes& data, int level, int windowBits, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, strategy) != Z_OK) return {};
    Bytes out(deflateBound(&z, data.size()) + 64);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : Bytes{};
}

// Photo-like image rows: smooth gradients plus noise, each row led by a PNG filter byte.
inline Bytes imageRows(int width, int height, int bytesPerPixel, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes rows;
    rows.reserve(static_cast<std::size_t>(height) * (width * bytesPerPixel + 1));
    Bytes previous(static_cast<std::size_t>(width * bytesPerPixel), 0);
    for (int y = 0; y < height; ++y) {
        int filter = static_cast<int>(random() % 5);
        rows.push_back(static_cast<std::uint8_t>(filter));
        Bytes row(previous.size());
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < bytesPerPixel; ++c) {
                int smooth = (x * (c + 1) + y * (3 - c)) / 4 + 40 * ((x / 37 + y / 23) % 3);
                int noise = static_cast<int>(random() % 9) - 4;
                row[static_cast<std::size_t>(x * bytesPerPixel + c)] = static_cast<std::uint8_t>(smooth + noise);
            }
        }
        for (std::size_t i = 0; i < row.size(); ++i) {
            int left = i >= static_cast<std::size_t>(bytesPerPixel) ? row[i - bytesPerPixel] : 0;
            int up = previous[i];
            int value = row[i];
            if (filter == 1) value -= left;
            if (filter == 2) value -= up;
            if (filter == 3) value -= (left + up) / 2;
            if (filter == 4) value -= (left + up) / 3;  // not Paeth, but as poor a predictor
            rows.push_back(static_cast<std::uint8_t>(value));
        }
        previous = row;
    }
    return rows;
}

inline Bytes randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

// Words from a small vocabulary: long matches at every distance, far ones included.
inline Bytes textLike(std::size_t n, std::uint32_t seed) {
    static const char* const words[] = {"guard ", "watcher ", "lock ", "door ", "gold ", "shadow ", "tile ", "the ", "a ", "run\n"};
    std::mt19937 random(seed);
    Bytes out;
    while (out.size() < n) {
        const char* word = words[random() % 10];
        out.insert(out.end(), word, word + std::strlen(word));
        if (random() % 50 == 0) out.push_back(static_cast<std::uint8_t>(random()));
    }
    out.resize(n);
    return out;
}

// Deflate bits, least significant first; Huffman codes go most significant bit first.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
    }
    void code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) bit((code >> i) & 1u);
    }
    void align() {
        while (used_ != 0) bit(0);
    }
    void byte(std::uint8_t b) { bits(b, 8); }
    void zlibHeader(std::uint8_t cmf) {
        byte(cmf);
        byte(0x01);  // FCHECK is not looked at
    }
    // A stored block header with its LEN and NLEN, the data to follow.
    void storedBlock(bool final, const Bytes& data, int declaredLength = -1, int nlen = -1) {
        bits(final ? 1 : 0, 1);
        bits(0, 2);
        align();
        auto len = static_cast<std::uint32_t>(declaredLength < 0 ? static_cast<int>(data.size()) : declaredLength);
        bits(len, 16);
        bits(nlen < 0 ? ~len & 0xFFFF : static_cast<std::uint32_t>(nlen), 16);
        for (auto b : data) byte(b);
    }
    Bytes bytes() const {
        Bytes out = out_;
        if (used_ != 0) out.push_back(current_);
        return out;
    }

private:
    void bit(std::uint32_t b) {
        current_ = static_cast<std::uint8_t>(current_ | (b << used_));
        if (++used_ == 8) {
            out_.push_back(current_);
            current_ = 0;
            used_ = 0;
        }
    }
    Bytes out_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// Canonical codes for a list of code lengths, assigned the way deflate does.
struct Code {
    std::vector<std::uint32_t> codes;
    std::vector<int> lengths;
    void put(BitWriter& w, int symbol) const { w.code(codes.at(symbol), lengths.at(symbol)); }
};

inline Code canonical(const std::vector<int>& lengths) {
    int count[16] = {};
    for (int len : lengths) ++count[len];
    count[0] = 0;
    std::uint32_t next[16] = {};
    std::uint32_t code = 0;
    for (int len = 1; len < 16; ++len) {
        code = (code + static_cast<std::uint32_t>(count[len - 1])) << 1;
        next[len] = code;
    }
    Code result{std::vector<std::uint32_t>(lengths.size()), lengths};
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] != 0) result.codes[s] = next[lengths[s]]++;
    }
    return result;
}

inline Code fixedLiterals() {
    std::vector<int> lengths(288);
    for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    return canonical(lengths);
}

inline Code fixedDistances() { return canonical(std::vector<int>(32, 5)); }

// One code-length symbol of a dynamic header with its extra bits.
struct LengthSymbol {
    int symbol;
    int extra = 0;
};

// Code lengths for n symbols, zero but for the listed ones.
inline std::vector<int> lengthsOf(int n, std::initializer_list<std::pair<int, int>> used) {
    std::vector<int> lengths(static_cast<std::size_t>(n), 0);
    for (auto [symbol, length] : used) lengths.at(static_cast<std::size_t>(symbol)) = length;
    return lengths;
}

// A code-length code in which every symbol has a code (lengths 4 and 5, complete).
inline std::vector<int> allCodeLengthSymbols() {
    std::vector<int> lengths(19, 4);
    for (int s = 13; s < 19; ++s) lengths[s] = 5;
    return lengths;
}

// Writes the header of a dynamic block: counts, the code-length code (all 19 entries) and the
// sequence of code-length symbols.
inline void dynamicHeader(BitWriter& w, bool final, int hlit, int hdist, const std::vector<int>& codeLengthLengths,
                          const std::vector<LengthSymbol>& sequence) {
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    w.bits(final ? 1 : 0, 1);
    w.bits(2, 2);
    w.bits(static_cast<std::uint32_t>(hlit - 257), 5);
    w.bits(static_cast<std::uint32_t>(hdist - 1), 5);
    w.bits(19 - 4, 4);
    for (int i = 0; i < 19; ++i) w.bits(static_cast<std::uint32_t>(codeLengthLengths[order[i]]), 3);
    Code lengthCode = canonical(codeLengthLengths);
    for (const auto& s : sequence) {
        lengthCode.put(w, s.symbol);
        if (s.symbol == 16) w.bits(static_cast<std::uint32_t>(s.extra), 2);
        if (s.symbol == 17) w.bits(static_cast<std::uint32_t>(s.extra), 3);
        if (s.symbol == 18) w.bits(static_cast<std::uint32_t>(s.extra), 7);
    }
}

// The plain sequence for literal and distance lengths: one symbol per entry.
inline std::vector<LengthSymbol> plainSequence(const std::vector<int>& literalLengths, const std::vector<int>& distanceLengths) {
    std::vector<LengthSymbol> sequence;
    for (int len : literalLengths) sequence.push_back({len});
    for (int len : distanceLengths) sequence.push_back({len});
    return sequence;
}

}  // namespace gild::test
