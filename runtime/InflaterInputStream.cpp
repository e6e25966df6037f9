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

inline void copy4(std::uint8_t* dst, const std::uint8_t* src) {
    std::uint32_t v;
    std::memcpy(&v, src, 4);
    std::memcpy(dst, &v, 4);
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
        input_ = new ByteArray(kInputBlock);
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
    fixedLiterals_.reset();
    fixedDistances_.reset();
    finish();
    available_ = 0;
}

std::int32_t InflaterInputStream::read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) {
    std::int32_t copied = 0;
    if (!b) return 0;
    auto* out = reinterpret_cast<std::uint8_t*>(b->data);
    while (len > 0 && available() != -1) {
        fill(len);
        std::int32_t k = std::min(len, available_);
        if (k == 0) break;
        std::int32_t first = std::min(k, windowSize_ - readPosition_);
        std::memcpy(out + off, windowData_ + readPosition_, static_cast<std::size_t>(first));
        if (k > first) std::memcpy(out + off + first, windowData_, static_cast<std::size_t>(k - first));
        readPosition_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(readPosition_ + k) & windowMask_);
        available_ -= k;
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
        ++paddingBytes_;
        return 0xFF;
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
    while (produced < count) {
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
            break;
        }
        case kStored:
            if (length_ < 0) {
                take(bitCount_ & 7);
                need(32);
                length_ = static_cast<std::int32_t>(take(32) & 0xFFFF);  // NLEN is not checked
            }
            produced += copyStored(count - produced);
            break;
        case kFixed:
            buildFixedTables();
            break;
        case kDynamic:
            readDynamicHeader();
            break;
        case kSymbols:
            if (bulk_) {
                produced += decodeFast(count - produced);
                if (state_ != kSymbols || produced >= count) break;
            }
            produced += decodeOne();
            break;
        case kEndOfBlock:
            endBlock();
            break;
        case kCopy:
            produced += copyMatch(count - produced);
            break;
        default:
            return produced;
        }
    }
    return produced;
}

std::int32_t InflaterInputStream::copyStored(std::int32_t request) {
    std::int32_t n = std::min(request, length_);
    std::int32_t left = n;
    std::uint32_t position = static_cast<std::uint32_t>(writePosition_);

    // Whole bytes the bit reader fetched ahead come first; 0xFF padding past the end is not data.
    std::uint64_t padding = std::min<std::uint64_t>(bitCount_, paddingBytes_ * 8);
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
    while (left > 0 && in_ < inEnd_) {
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
    if (inEnd_ - in_ < 8) return 0;
    auto start = static_cast<std::uint32_t>(writePosition_);
    std::uint32_t limit = std::min(static_cast<std::uint32_t>(windowSize_), start + static_cast<std::uint32_t>(request));
    if (start + kMaxMatch > limit) return 0;

    const std::uint8_t* in = in_;
    const std::uint8_t* const inLast = inEnd_ - 8;
    std::uint64_t bits = bitBuffer_;
    std::uint32_t count = bitCount_;
    std::uint32_t position = start;
    std::uint8_t* const window = windowData_;
    const auto size = static_cast<std::uint32_t>(windowSize_);
    const HuffmanTable& literals = *literals_;
    const HuffmanTable& distances = *distances_;
    bool corrupt = false;

    // Each pass needs at most 15 + 5 + 15 + 13 bits; a refill leaves at least 56.
    while (in <= inLast && position + kMaxMatch <= limit) {
        bits |= load64(in) << count;
        in += (63 - count) >> 3;
        count |= 56;

        std::int32_t used = 0;
        std::int32_t symbol = literals.decode(bits, used);
        if (symbol < 0) {
            corrupt = true;
            break;
        }
        bits >>= used;
        count -= static_cast<std::uint32_t>(used);
        if (symbol < 256) {
            window[position++] = static_cast<std::uint8_t>(symbol);
            // Literals come in runs: take a second one from the same refill when it is short.
            std::uint32_t entry = literals.lookup[bits & literals.lookupMask];
            if (entry != 0 && entry < (256u << 4)) {
                window[position++] = static_cast<std::uint8_t>(entry >> 4);
                bits >>= entry & 15;
                count -= entry & 15;
            }
            continue;
        }
        if (symbol == 256) {
            state_ = kEndOfBlock;
            break;
        }
        if (symbol > 285) {
            corrupt = true;
            break;
        }
        std::uint32_t extra = kLengthExtra[symbol - 257];
        std::uint32_t length = kLengthBase[symbol - 257] + static_cast<std::uint32_t>(bits & ((std::uint64_t{1} << extra) - 1));
        bits >>= extra;
        count -= extra;

        symbol = distances.decode(bits, used);
        if (symbol < 0 || symbol > 29) {
            corrupt = true;
            break;
        }
        bits >>= used;
        count -= static_cast<std::uint32_t>(used);
        extra = kDistanceExtra[symbol];
        std::uint32_t distance = kDistanceBase[symbol] + static_cast<std::uint32_t>(bits & ((std::uint64_t{1} << extra) - 1));
        bits >>= extra;
        count -= extra;
        if (distance > size) {
            corrupt = true;
            break;
        }

        std::uint8_t* dst = window + position;
        if (distance <= position) {
            copyBehind(dst, distance, length);
        } else {
            // The source wraps to the far end of the window, ahead of the destination.
            std::uint32_t from = position + size - distance;
            if (from + length <= size && from >= position + length) {
                std::memcpy(dst, window + from, length);
            } else {
                for (std::uint32_t i = 0; i < length; ++i) {
                    dst[i] = window[from];
                    from = (from + 1) & windowMask_;
                }
            }
        }
        position += length;
    }

    // Bits above the count are bytes fetched ahead that `in` still points at.
    bitBuffer_ = bits & ((std::uint64_t{1} << count) - 1);
    bitCount_ = count;
    in_ = in;
    writePosition_ = static_cast<std::int32_t>(position & windowMask_);
    if (corrupt) finish();
    return static_cast<std::int32_t>(position - start);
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
