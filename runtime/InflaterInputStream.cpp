#include "runtime/InflaterInputStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace gild {

namespace {

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                             193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr std::int32_t kMaxMatch = 258;
constexpr std::int32_t kInputBlock = 16384;
constexpr std::int32_t kSmallestInputBlock = 256;
// Bytes a direct run may write past the end of a match.
constexpr std::uint32_t kOvershoot = 32;
constexpr std::uint32_t kFastMask = (1u << InflaterInputStream::kFastBits) - 1;

inline std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

inline void copy8(std::uint8_t* dst, const std::uint8_t* src) {
    std::uint64_t v;
    std::memcpy(&v, src, 8);
    std::memcpy(dst, &v, 8);
}

inline void copy16(std::uint8_t* dst, const std::uint8_t* src) {
    std::uint8_t v[16];
    std::memcpy(v, src, 16);
    std::memcpy(dst, v, 16);
}

inline void copy4(std::uint8_t* dst, const std::uint8_t* src) {
    std::uint32_t v;
    std::memcpy(&v, src, 4);
    std::memcpy(dst, &v, 4);
}

// Fast-table entries: what a code means with its extra bits, read in one go. Bits 0-7: the bits the
// code and its extra bits take (so that the bit count can drop by the whole entry: only its low
// byte is ever looked at); 8-11: the code's own length; 12-13: the kind; 16-31: the literal byte,
// or the base of a length or a distance. 0: a code longer than the lookup, or no code.
constexpr std::uint32_t kLiteralEntry = 1u << 12;
constexpr std::uint32_t kEndEntry = 2u << 12;
constexpr std::uint32_t kBaseEntry = 3u << 12;
constexpr std::uint32_t kKindMask = 3u << 12;

constexpr std::uint32_t entry(std::uint32_t kind, std::uint32_t value, std::uint32_t codeLength, std::uint32_t extra) {
    return value << 16 | kind | codeLength << 8 | (codeLength + extra);
}

constexpr std::uint32_t literalEntry(std::int32_t symbol, std::int32_t codeLength) {
    const auto length = static_cast<std::uint32_t>(codeLength);
    if (symbol < 0) return 0;
    if (symbol < 256) return entry(kLiteralEntry, static_cast<std::uint32_t>(symbol), length, 0);
    if (symbol == 256) return entry(kEndEntry, 0, length, 0);
    if (symbol > 285) return 0;
    return entry(kBaseEntry, kLengthBase[symbol - 257], length, kLengthExtra[symbol - 257]);
}

constexpr std::uint32_t distanceEntry(std::int32_t symbol, std::int32_t codeLength) {
    if (symbol < 0 || symbol > 29) return 0;
    return entry(kBaseEntry, kDistanceBase[symbol], static_cast<std::uint32_t>(codeLength), kDistanceExtra[symbol]);
}

// The entry of a code longer than the fast table, through the canonical walk (0: no code).
inline std::uint32_t longEntry(const HuffmanTable& table, std::uint64_t bits, std::uint32_t (*make)(std::int32_t, std::int32_t)) {
    std::int32_t used = 0;
    const std::int32_t symbol = table.decode(bits, used);
    return make(symbol, used);
}

// The base plus the extra bits behind the code; the entry's bits are then used up.
inline std::uint32_t valueOf(std::uint32_t e, std::uint64_t bits) {
    const std::uint32_t total = e & 63;
    return (e >> 16) + static_cast<std::uint32_t>((bits & ((std::uint64_t{1} << total) - 1)) >> (e >> 8 & 15));
}

// A match whose source lies wholly behind its destination in one piece of the window. Chunks
// never reach past the match: the window ahead of it still holds history.
inline void copyBehind(std::uint8_t* dst, std::uint32_t distance, std::uint32_t length) {
    const std::uint8_t* src = dst - distance;
    if (distance >= 8) {
        if (length >= 8) {
            std::uint32_t i = 0;
            for (; i + 8 < length; i += 8) copy8(dst + i, src + i);
            copy8(dst + length - 8, src + length - 8);
        } else if (length >= 4) {
            copy4(dst, src);
            copy4(dst + length - 4, src + length - 4);
        } else {
            for (std::uint32_t i = 0; i < length; ++i) dst[i] = src[i];
        }
    } else if (distance == 1) {
        std::memset(dst, src[0], length);
    } else {
        for (std::uint32_t i = 0; i < length; ++i) dst[i] = src[i];
    }
}

// The same where up to kOvershoot bytes past the match may be written: whole 16- or 8-byte chunks, and
// short distances spread as an 8-byte pattern stored at a multiple of the distance.
inline void copyAhead(std::uint8_t* dst, std::uint32_t distance, std::uint32_t length) {
    const std::uint8_t* src = dst - distance;
    std::uint8_t* const end = dst + length;
    // Most matches are short: the first 32 bytes go without a loop (and its mispredicted exit).
    if (distance >= 16) {
        copy16(dst, src);
        copy16(dst + 16, src + 16);
        for (dst += 32, src += 32; dst < end; dst += 16, src += 16) copy16(dst, src);
        return;
    }
    if (distance >= 8) {
        copy8(dst, src);
        copy8(dst + 8, src + 8);
        copy8(dst + 16, src + 16);
        copy8(dst + 24, src + 24);
        for (dst += 32, src += 32; dst < end; dst += 8, src += 8) copy8(dst, src);
        return;
    }
    std::uint64_t pattern;
    if (distance == 1) {
        pattern = src[0] * 0x0101010101010101ull;
    } else {
        std::uint8_t bytes[8];
        for (std::uint32_t i = 0; i < 8; ++i) bytes[i] = src[i % distance];
        std::memcpy(&pattern, bytes, 8);
    }
    // The largest multiple of the distance that fits in 8.
    constexpr std::uint8_t kStride[8] = {0, 8, 8, 6, 8, 5, 6, 7};
    const std::uint32_t stride = kStride[distance];
    do {
        std::memcpy(dst, &pattern, 8);
        dst += stride;
    } while (dst < end);
}

}  // namespace

InflaterInputStream::InflaterInputStream(Ref<InputStream> source, bool raw) : source_(std::move(source)) {
    std::int32_t cinfo = 7;
    if (!raw) {
        // Only the window size is taken from the zlib header.
        std::int32_t first = source_ ? source_->read() : -1;
        if (source_) source_->read();
        cinfo = (first & 0xFF) >> 4;
    }
    windowSize_ = std::int32_t{1} << (cinfo + 8);
    windowMask_ = static_cast<std::uint32_t>(windowSize_) - 1;
    window_ = new ByteArray(windowSize_);
    if (window_) windowData_ = reinterpret_cast<std::uint8_t*>(window_->data);
    if (windowData_ == nullptr || !source_) {
        finish();
        return;
    }
    if (source_->handsOverRanges()) {
        // Short data needs no full block.
        input_ = new ByteArray(std::clamp(source_->available(), kSmallestInputBlock, kInputBlock));
        bulk_ = input_ && input_->data != nullptr;
        if (!bulk_) input_.clear();
    }
}

InflaterInputStream::~InflaterInputStream() { close(); }

std::int32_t InflaterInputStream::available() { return ended_ && available_ == 0 ? -1 : available_; }

void InflaterInputStream::close() {
    if (source_) {
        source_->close();
        source_.clear();
    }
    window_.clear();
    windowData_ = nullptr;
    input_.clear();
    in_ = inEnd_ = nullptr;
    padding_ = false;
    fixedLiterals_.reset();
    fixedDistances_.reset();
    finish();
    available_ = 0;
}

std::int32_t InflaterInputStream::read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) {
    std::int32_t copied = 0;
    if (!b) return 0;
    auto* out = reinterpret_cast<std::uint8_t*>(b->data);
    // A read of more than a window takes what window-sized fills would decode before the last one
    // straight into the caller's array; the last fill and what it leaves over stay as they were.
    // Sources read a byte at a time keep to the window.
    if (bulk_ && len > available_ && !ended_ && windowData_ != nullptr) {
        const std::int64_t rounds = (static_cast<std::int64_t>(len) + windowSize_ - 1) / windowSize_;
        const std::int64_t direct = (rounds - 1) * windowSize_ - available_;
        if (direct > 0) {
            copied = takeFromWindow(out + off, available_);
            copied += inflateDirect(out + off + copied, static_cast<std::int32_t>(direct));
            off += copied;
            len -= copied;
        }
    }
    while (len > 0 && available() != -1) {
        fill(len);
        std::int32_t k = std::min(len, available_);
        if (k == 0) break;
        takeFromWindow(out + off, k);
        off += k;
        len -= k;
        copied += k;
    }
    return copied;
}

std::int32_t InflaterInputStream::read() {
    fill(1);
    if (available_ <= 0) return -1;
    std::int32_t value = windowData_[readPosition_];
    readPosition_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(readPosition_ + 1) & windowMask_);
    --available_;
    return value;
}

std::int64_t InflaterInputStream::skip(std::int64_t n) {
    auto len = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(n)));
    std::int32_t skipped = 0;
    while (len > 0 && available() != -1) {
        fill(len);
        std::int32_t k = std::min(len, available_);
        if (k == 0) break;
        readPosition_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(readPosition_ + k) & windowMask_);
        available_ -= k;
        len -= k;
        skipped += k;
    }
    return skipped;
}

std::int32_t InflaterInputStream::fill(std::int32_t n) {
    if (available() >= n) return n;
    std::int32_t free = windowSize_ - available_;
    std::int32_t produced = 0;
    while (produced < free && !ended_) {
        std::int32_t r = inflate(free - produced);
        produced += r;
        available_ += r;
    }
    return std::min(n, available_);
}

namespace {
// What the bit reader sees past the end of a block source, a block at a time.
constexpr std::int32_t kOnesBlock = 64;
constexpr std::uint8_t kOnes[kOnesBlock] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
}  // namespace

void InflaterInputStream::padWithOnes() {
    paddingBytes_ = paddingTaken();
    padding_ = true;
    in_ = kOnes;
    inEnd_ = kOnes + kOnesBlock;
}

std::uint64_t InflaterInputStream::paddingTaken() const {
    return paddingBytes_ + (padding_ ? static_cast<std::uint64_t>(in_ - kOnes) : 0);
}

std::uint32_t InflaterInputStream::refillByte() {
    if (bulk_) {
        if (!sourceEnded_) {
            std::int32_t r = source_->read(input_, 0, input_->length);
            if (r > 0) {
                in_ = reinterpret_cast<const std::uint8_t*>(input_->data);
                inEnd_ = in_ + r;
                return *in_++;
            }
            sourceEnded_ = true;
        }
        padWithOnes();
        return *in_++;
    }
    if (!source_) {
        ++paddingBytes_;
        return 0xFF;
    }
    std::int32_t r = source_->read();
    if (r < 0) ++paddingBytes_;
    return static_cast<std::uint32_t>(r) & 0xFF;
}

std::int32_t InflaterInputStream::inflate(std::int32_t count) {
    std::int32_t produced = 0;
    while (produced < count && state_ != kFinished) produced += step(count - produced);
    return produced;
}

std::int32_t InflaterInputStream::step(std::int32_t request) {
    switch (state_) {
        case kHeader: {
            need(3);
            final_ = take(1) != 0;
            std::uint32_t type = take(2);
            if (type == 3) {
                finish();
            } else {
                state_ = static_cast<std::int32_t>(type) + kStored;
            }
            return 0;
        }
        case kStored:
            if (length_ < 0) {
                take(bitCount_ & 7);
                need(32);
                length_ = static_cast<std::int32_t>(take(32) & 0xFFFF);  // NLEN is not checked
            }
            return copyStored(request);
        case kFixed:
            buildFixedTables();
            return 0;
        case kDynamic:
            readDynamicHeader();
            return 0;
        case kSymbols: {
            std::int32_t produced = 0;
            if (bulk_) {
                produced = decodeFast(request);
                if (state_ != kSymbols || produced >= request) return produced;
            }
            return produced + decodeOne();
        }
        case kEndOfBlock:
            endBlock();
            return 0;
        case kCopy:
            return copyMatch(request);
        default:
            return 0;
    }
}

std::int32_t InflaterInputStream::copyStored(std::int32_t request) {
    std::int32_t n = std::min(request, length_);
    std::int32_t left = n;
    std::uint32_t position = static_cast<std::uint32_t>(writePosition_);

    // Whole bytes the bit reader fetched ahead come first; 0xFF padding past the end is not data.
    std::uint64_t padding = std::min<std::uint64_t>(bitCount_, paddingTaken() * 8);
    std::uint32_t realBits = bitCount_ - static_cast<std::uint32_t>(padding);
    while (left > 0 && realBits >= 8) {
        windowData_[position] = static_cast<std::uint8_t>(bitBuffer_);
        bitBuffer_ >>= 8;
        bitCount_ -= 8;
        realBits -= 8;
        position = (position + 1) & windowMask_;
        --left;
    }
    if (left > 0) {
        bitBuffer_ = 0;
        bitCount_ = 0;
    }
    while (left > 0 && in_ < inEnd_ && !padding_) {
        auto k = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(inEnd_ - in_, left));
        k = std::min(k, windowSize_ - static_cast<std::int32_t>(position));
        std::memcpy(windowData_ + position, in_, static_cast<std::size_t>(k));
        in_ += k;
        position = (position + static_cast<std::uint32_t>(k)) & windowMask_;
        left -= k;
    }
    // The rest straight from the source into the window; bytes it does not deliver keep the
    // window's old contents but count all the same.
    while (left > 0) {
        std::int32_t piece = std::min(left, windowSize_ - static_cast<std::int32_t>(position));
        if (source_ && !(bulk_ && sourceEnded_)) {
            std::int32_t r = source_->read(window_, static_cast<std::int32_t>(position), piece);
            if (r < piece) sourceEnded_ = true;
        }
        position = (position + static_cast<std::uint32_t>(piece)) & windowMask_;
        left -= piece;
    }
    writePosition_ = static_cast<std::int32_t>(position);
    length_ -= n;
    if (length_ == 0) state_ = kEndOfBlock;
    return n;
}

std::int32_t InflaterInputStream::decodeSymbol(const HuffmanTable& table) {
    need(static_cast<std::uint32_t>(table.longest));
    std::int32_t length = 0;
    std::int32_t symbol = table.decode(bitBuffer_, length);
    if (symbol >= 0) take(static_cast<std::uint32_t>(length));
    return symbol;
}

std::int32_t InflaterInputStream::decodeOne() {
    std::int32_t symbol = decodeSymbol(*literals_);
    if (symbol < 0 || symbol > 285) {
        finish();
        return 0;
    }
    if (symbol < 256) {
        windowData_[writePosition_] = static_cast<std::uint8_t>(symbol);
        writePosition_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(writePosition_ + 1) & windowMask_);
        return 1;
    }
    if (symbol == 256) {
        state_ = kEndOfBlock;
        return 0;
    }
    std::int32_t index = symbol - 257;
    need(kLengthExtra[index]);
    length_ = kLengthBase[index] + static_cast<std::int32_t>(take(kLengthExtra[index]));
    if (!readDistance()) {
        finish();
        return 0;
    }
    state_ = kCopy;
    return 0;
}

bool InflaterInputStream::readDistance() {
    std::int32_t symbol = decodeSymbol(*distances_);
    if (symbol < 0 || symbol > 29) return false;
    need(kDistanceExtra[symbol]);
    distance_ = kDistanceBase[symbol] + static_cast<std::int32_t>(take(kDistanceExtra[symbol]));
    // Reaching further back than the window holds would leave it.
    return distance_ <= windowSize_;
}

std::int32_t InflaterInputStream::copyMatch(std::int32_t request) {
    std::int32_t n = std::min(request, length_);
    auto to = static_cast<std::uint32_t>(writePosition_);
    std::uint32_t from = (to - static_cast<std::uint32_t>(distance_)) & windowMask_;
    for (std::int32_t i = 0; i < n; ++i) {
        windowData_[to] = windowData_[from];
        to = (to + 1) & windowMask_;
        from = (from + 1) & windowMask_;
    }
    writePosition_ = static_cast<std::int32_t>(to);
    length_ -= n;
    if (length_ == 0) state_ = kSymbols;
    return n;
}

std::int32_t InflaterInputStream::decodeFast(std::int32_t request) {
    topUpInput();
    if (inEnd_ - in_ < 8) return 0;
    auto start = static_cast<std::uint32_t>(writePosition_);
    std::uint32_t limit = std::min(static_cast<std::uint32_t>(windowSize_), start + static_cast<std::uint32_t>(request));
    if (start + kMaxMatch > limit) return 0;
    return static_cast<std::int32_t>(decodeRun<false>(windowData_, start, limit) - start);
}

#if defined(__x86_64__) || defined(__i386__)
#define GILD_INFLATE_BMI2 1
namespace {
// Shifts by a variable count are one instruction with BMI2 and three without: the loop is built
// both ways and picks by the processor it runs on.
const bool kHasBmi2 = (__builtin_cpu_init(), __builtin_cpu_supports("bmi2"));
}  // namespace

template <bool kDirect>
__attribute__((target("bmi2"))) std::uint32_t InflaterInputStream::decodeRunBmi2(std::uint8_t* out, std::uint32_t position,
                                                                                 std::uint32_t limit) {
    return decodeLoop<kDirect>(out, position, limit);
}
#endif

template <bool kDirect>
std::uint32_t InflaterInputStream::decodeRun(std::uint8_t* out, std::uint32_t position, std::uint32_t limit) {
#if defined(GILD_INFLATE_BMI2)
    if (kHasBmi2) return decodeRunBmi2<kDirect>(out, position, limit);
#endif
    return decodeLoop<kDirect>(out, position, limit);
}

template <bool kDirect>
inline __attribute__((always_inline)) std::uint32_t InflaterInputStream::decodeLoop(std::uint8_t* const out, std::uint32_t position,
                                                                                    std::uint32_t limit) {
    const std::uint8_t* in = in_;
    const std::uint8_t* const inLast = inEnd_ - 8;
    std::uint64_t bits = bitBuffer_;
    std::uint32_t count = bitCount_;  // only the low byte counts: entries are taken off whole
    std::uint8_t* const window = windowData_;
    const std::uint32_t mask = windowMask_;
    const auto size = static_cast<std::uint32_t>(windowSize_);
    // Where the history before this run ends in the window (direct runs only).
    const auto historyEnd = static_cast<std::uint32_t>(writePosition_);
    const HuffmanTable& literals = *literals_;
    const HuffmanTable& distances = *distances_;
    if (fastFor_ != literals_) buildFastTables();
    // A direct run may write a few bytes past a match, never past the limit.
    constexpr std::uint32_t kRoom = kMaxMatch + (kDirect ? kOvershoot : 0);
    bool corrupt = false;

    // Each pass needs at most 15 + 5 + 15 + 13 bits; a refill leaves at least 56. The next code's
    // entry is looked up before the current match is copied, so the two overlap.
    const auto refill = [&] {
        bits |= load64(in) << (count & 63);
        in += (63 - (count & 63)) >> 3;
        count |= 56;
    };
    const auto consume = [&](std::uint32_t e) {
        bits >>= e & 63;
        count -= e;
    };
    if (in <= inLast) refill();
    std::uint32_t e = fastLiterals_[bits & kFastMask];
    while (in <= inLast && position + kRoom <= limit) {
        if (e == 0 && (e = longEntry(literals, bits, literalEntry)) == 0) {
            corrupt = true;
            break;
        }
        if ((e & kKindMask) == kLiteralEntry) {
            out[position++] = static_cast<std::uint8_t>(e >> 16);
            consume(e);
            // Literals come in runs: up to two more from the same refill (at least 41 bits are
            // left, a literal in the fast table takes at most 11, and 19 stay for the next lookup).
            e = fastLiterals_[bits & kFastMask];
            if ((e & kKindMask) == kLiteralEntry) {
                out[position++] = static_cast<std::uint8_t>(e >> 16);
                consume(e);
                e = fastLiterals_[bits & kFastMask];
                if ((e & kKindMask) == kLiteralEntry) {
                    out[position++] = static_cast<std::uint8_t>(e >> 16);
                    consume(e);
                    e = fastLiterals_[bits & kFastMask];
                }
            }
            refill();
            continue;
        }
        if ((e & kKindMask) == kEndEntry) {
            consume(e);
            state_ = kEndOfBlock;
            break;
        }
        const std::uint32_t length = valueOf(e, bits);
        consume(e);

        e = fastDistances_[bits & kFastMask];
        if (e == 0 && (e = longEntry(distances, bits, distanceEntry)) == 0) {
            corrupt = true;
            break;
        }
        const std::uint32_t distance = valueOf(e, bits);
        consume(e);
        if (distance > size) {
            corrupt = true;
            break;
        }
        refill();
        e = fastLiterals_[bits & kFastMask];

        std::uint8_t* dst = out + position;
        if (distance <= position) {
            if constexpr (kDirect) {
                copyAhead(dst, distance, length);
            } else {
                copyBehind(dst, distance, length);
            }
        } else if constexpr (kDirect) {
            // The match starts in the history the window holds, and may run on into this run's bytes.
            std::uint32_t from = (historyEnd - (distance - position)) & mask;
            std::uint32_t i = 0;
            for (; i < length && i < distance - position; ++i) {
                dst[i] = window[from];
                from = (from + 1) & mask;
            }
            for (; i < length; ++i) dst[i] = out[position + i - distance];
        } else {
            // The source wraps to the far end of the window, ahead of the destination.
            std::uint32_t from = position + size - distance;
            if (from + length <= size && from >= position + length) {
                std::memcpy(dst, window + from, length);
            } else {
                for (std::uint32_t i = 0; i < length; ++i) {
                    dst[i] = window[from];
                    from = (from + 1) & mask;
                }
            }
        }
        position += length;
    }

    // Bits above the count are bytes fetched ahead that `in` still points at.
    count &= 63;
    bitBuffer_ = bits & ((std::uint64_t{1} << count) - 1);
    bitCount_ = count;
    in_ = in;
    if constexpr (!kDirect) writePosition_ = static_cast<std::int32_t>(position & mask);
    if (corrupt) finish();
    return position;
}

namespace {

// Every code of up to kFastBits bits fills the slots of the bit patterns that start with it; the
// slots of longer codes stay 0.
void fillFastTable(std::uint32_t* fast, const HuffmanTable& table, std::uint32_t (*make)(std::int32_t, std::int32_t)) {
    std::memset(fast, 0, sizeof(std::uint32_t) << InflaterInputStream::kFastBits);
    std::int32_t code = 0;
    const std::int32_t last = std::min(table.longest, InflaterInputStream::kFastBits);
    for (std::int32_t len = 1; len <= last; ++len) {
        code = (code + (len > 1 ? table.counts[len - 1] : 0)) << 1;
        for (std::int32_t k = 0; k < table.counts[len]; ++k) {
            const std::uint32_t e = make(table.symbols[table.firstIndex[len] + k], len);
            for (std::uint32_t i = HuffmanTable::reverse(static_cast<std::uint32_t>(code + k), len); i <= kFastMask; i += 1u << len)
                fast[i] = e;
        }
    }
}

}  // namespace

void InflaterInputStream::buildFastTables() {
    fillFastTable(fastLiterals_, *literals_, literalEntry);
    fillFastTable(fastDistances_, *distances_, distanceEntry);
    fastFor_ = literals_;
}

void InflaterInputStream::topUpInput() {
    if (!bulk_ || inEnd_ - in_ >= 8) return;
    if (sourceEnded_) {
        if (padding_) padWithOnes();
        return;
    }
    auto* block = reinterpret_cast<std::uint8_t*>(input_->data);
    const auto kept = static_cast<std::int32_t>(inEnd_ - in_);
    if (kept > 0) std::memmove(block, in_, static_cast<std::size_t>(kept));
    std::int32_t r = source_->read(input_, kept, input_->length - kept);
    if (r <= 0) {
        sourceEnded_ = true;
        r = 0;
    }
    in_ = block;
    inEnd_ = block + kept + r;
}

std::int32_t InflaterInputStream::takeFromWindow(std::uint8_t* out, std::int32_t k) {
    std::int32_t first = std::min(k, windowSize_ - readPosition_);
    std::memcpy(out, windowData_ + readPosition_, static_cast<std::size_t>(first));
    if (k > first) std::memcpy(out + first, windowData_, static_cast<std::size_t>(k - first));
    readPosition_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(readPosition_ + k) & windowMask_);
    available_ -= k;
    return k;
}

void InflaterInputStream::keepHistory(const std::uint8_t* data, std::int32_t n) {
    auto position = static_cast<std::uint32_t>(writePosition_);
    if (n > windowSize_) {
        position = (position + static_cast<std::uint32_t>(n - windowSize_)) & windowMask_;
        data += n - windowSize_;
        n = windowSize_;
    }
    std::int32_t first = std::min(n, windowSize_ - static_cast<std::int32_t>(position));
    std::memcpy(windowData_ + position, data, static_cast<std::size_t>(first));
    if (n > first) std::memcpy(windowData_, data + first, static_cast<std::size_t>(n - first));
    writePosition_ = static_cast<std::int32_t>((position + static_cast<std::uint32_t>(n)) & windowMask_);
    readPosition_ = writePosition_;
}

std::int32_t InflaterInputStream::inflateDirect(std::uint8_t* out, std::int32_t total) {
    std::int32_t done = 0;
    std::int32_t kept = 0;  // bytes of out the window holds as history already
    while (done < total && !ended_) {
        switch (state_) {
            case kHeader:
            case kFixed:
            case kDynamic:
            case kEndOfBlock:
                step(0);
                continue;
            case kSymbols:
                if (bulk_) {
                    topUpInput();
                    std::uint32_t position = static_cast<std::uint32_t>(done - kept);
                    std::uint32_t end = decodeRun<true>(out + kept, position, static_cast<std::uint32_t>(total - kept));
                    done = kept + static_cast<std::int32_t>(end);
                    if (end != position || state_ != kSymbols) continue;
                }
                break;
            case kStored:
                if (length_ < 0) {
                    step(0);  // LEN
                    continue;
                }
                // Once the bit buffer is empty the block's bytes come straight from the input block.
                if (bulk_ && bitCount_ == 0 && length_ > 0 && !padding_) {
                    topUpInput();
                    const auto k = static_cast<std::int32_t>(std::min<std::ptrdiff_t>({total - done, length_, inEnd_ - in_}));
                    if (k > 0) {
                        std::memcpy(out + done, in_, static_cast<std::size_t>(k));
                        in_ += k;
                        done += k;
                        length_ -= k;
                        if (length_ == 0) state_ = kEndOfBlock;
                        continue;
                    }
                }
                break;
            default:
                break;
        }
        // Stored blocks, a match left over and the last few symbols go through the window, no
        // further than the block, the match or a long match's room.
        keepHistory(out + kept, done - kept);
        const std::int32_t most = state_ == kSymbols ? static_cast<std::int32_t>(kMaxMatch + kOvershoot) : length_;
        const std::int32_t n = inflate(std::min({total - done, most, windowSize_}));
        available_ += n;
        takeFromWindow(out + done, n);
        done += n;
        kept = done;
    }
    keepHistory(out + kept, done - kept);
    return done;
}

void InflaterInputStream::buildFixedTables() {
    if (!fixedLiterals_) {
        std::uint8_t lengths[HuffmanTable::kMaxSymbols];
        std::fill(lengths, lengths + 144, 8);
        std::fill(lengths + 144, lengths + 256, 9);
        std::fill(lengths + 256, lengths + 280, 7);
        std::fill(lengths + 280, lengths + 288, 8);
        fixedLiterals_.reset(new (std::nothrow) HuffmanTable());
        fixedDistances_.reset(new (std::nothrow) HuffmanTable());
        if (!fixedLiterals_ || !fixedDistances_) {
            fixedLiterals_.reset();
            fixedDistances_.reset();
            finish();
            return;
        }
        fixedLiterals_->build(lengths, 288);
        std::fill(lengths, lengths + 32, 5);
        fixedDistances_->build(lengths, 32);
    }
    literals_ = fixedLiterals_.get();
    distances_ = fixedDistances_.get();
    state_ = kSymbols;
}

void InflaterInputStream::readDynamicHeader() {
    need(14);
    std::int32_t literalCount = static_cast<std::int32_t>(take(5)) + 257;
    std::int32_t distanceCount = static_cast<std::int32_t>(take(5)) + 1;
    std::int32_t codeLengthCount = static_cast<std::int32_t>(take(4)) + 4;

    std::uint8_t codeLengthLengths[19] = {};
    for (std::int32_t i = 0; i < codeLengthCount; ++i) {
        need(3);
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(take(3));
    }
    std::uint8_t lengths[288 + 32] = {};
    {
        HuffmanTable codeLengths;
        if (!codeLengths.build(codeLengthLengths, 19) || !codeLengths.complete ||
            !readCodeLengths(codeLengths, lengths, literalCount + distanceCount)) {
            finish();
            return;
        }
    }
    blockLiterals_.reset(new (std::nothrow) HuffmanTable());
    blockDistances_.reset(new (std::nothrow) HuffmanTable());
    // A literal code without any symbol could never end its block; distance codes may be empty
    // when a block holds literals only.
    if (!blockLiterals_ || !blockDistances_ || !blockLiterals_->build(lengths, literalCount) || blockLiterals_->codes == 0 ||
        !blockDistances_->build(lengths + literalCount, distanceCount)) {
        finish();
        return;
    }
    literals_ = blockLiterals_.get();
    distances_ = blockDistances_.get();
    fastFor_ = nullptr;
    state_ = kSymbols;
}

bool InflaterInputStream::readCodeLengths(const HuffmanTable& codeLengths, std::uint8_t* lengths, std::int32_t total) {
    std::int32_t i = 0;
    std::uint8_t previous = 0;
    while (i < total) {
        std::int32_t symbol = decodeSymbol(codeLengths);
        if (symbol < 0) return false;
        if (symbol < 16) {
            previous = static_cast<std::uint8_t>(symbol);
            lengths[i++] = previous;
            continue;
        }
        std::int32_t repeat;
        if (symbol == 16) {
            need(2);
            repeat = 3 + static_cast<std::int32_t>(take(2));
        } else if (symbol == 17) {
            need(3);
            repeat = 3 + static_cast<std::int32_t>(take(3));
            previous = 0;
        } else {
            need(7);
            repeat = 11 + static_cast<std::int32_t>(take(7));
            previous = 0;
        }
        // A repeat that runs past the last entry is cut there.
        for (; repeat > 0 && i < total; --repeat) lengths[i++] = previous;
    }
    return true;
}

void InflaterInputStream::endBlock() {
    if (final_) {
        finish();
        return;
    }
    dropBlock();
    state_ = kHeader;
}

void InflaterInputStream::finish() {
    dropBlock();
    state_ = kFinished;
    ended_ = true;
}

void InflaterInputStream::dropBlock() {
    literals_ = nullptr;
    distances_ = nullptr;
    blockLiterals_.reset();
    blockDistances_.reset();
    length_ = -1;
}

}  // namespace gild
