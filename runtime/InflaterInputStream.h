#pragma once
// Deflate decoder (zlib or raw form) wrapped as an input stream over the compressed source.
//
// One circular window serves as the LZ77 history and as the buffer of decoded bytes not read yet.
// Nothing is reported: corrupt data ends the stream as finished, keeping what was decoded before.
// Past the end of the source the bit reader sees 0xFF bytes.

#include <cstdint>
#include <memory>

#include "runtime/HuffmanTable.h"
#include "runtime/Streams.h"

namespace gild {

class InflaterInputStream : public InputStream {
public:
    // raw: deflate data without the two-byte zlib header (and a 32 KiB window).
    InflaterInputStream(Ref<InputStream> source, bool raw);
    static Ref<InflaterInputStream> construct(Ref<InputStream> source, bool raw) {
        return new InflaterInputStream(std::move(source), raw);
    }
    ~InflaterInputStream() override;

    // Decoded bytes not read yet; -1 once the last block has ended and all of them were read.
    std::int32_t available() override;
    void close() override;
    using InputStream::read;
    // Copies until len bytes are copied or the data ends; 0 at the end.
    std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override;
    std::int32_t read() override;
    std::int64_t skip(std::int64_t n) override;

    std::int32_t windowSize() const { return windowSize_; }

private:
    enum State : std::int32_t {
        kHeader = 0,
        kStored = 1,
        kFixed = 2,
        kDynamic = 3,
        kSymbols = 4,
        kEndOfBlock = 5,
        kCopy = 6,
        kFinished = 7,
    };

    std::int32_t fill(std::int32_t n);
    std::int32_t inflate(std::int32_t count);
    void readDynamicHeader();
    bool readCodeLengths(const HuffmanTable& codeLengths, std::uint8_t* lengths, std::int32_t total);
    void buildFixedTables();
    std::int32_t copyStored(std::int32_t request);
    std::int32_t copyMatch(std::int32_t request);
    void endBlock();
    void finish();
    // Forgets the block's tables and length.
    void dropBlock();
    // Literals and whole matches straight from the input buffer while both input and window room
    // allow it; returns the bytes produced.
    std::int32_t decodeFast(std::int32_t request);
    // One literal/length symbol (and its distance) through the byte-at-a-time reader.
    std::int32_t decodeOne();
    // Reads the distance of the match whose length is already set; false on corrupt data.
    bool readDistance();

    // Bit input: whole bytes enter above the valid bits.
    void need(std::uint32_t k) {
        while (bitCount_ < k) {
            bitBuffer_ |= static_cast<std::uint64_t>(nextByte()) << bitCount_;
            bitCount_ += 8;
        }
    }
    std::uint32_t take(std::uint32_t k) {
        auto v = static_cast<std::uint32_t>(bitBuffer_ & ((std::uint64_t{1} << k) - 1));
        bitBuffer_ >>= k;
        bitCount_ -= k;
        return v;
    }
    std::uint32_t nextByte() {
        if (in_ < inEnd_) return *in_++;
        return refillByte();
    }
    std::uint32_t refillByte();
    std::int32_t decodeSymbol(const HuffmanTable& table);

    Ref<InputStream> source_;
    std::int32_t windowSize_ = 0;
    Ref<ByteArray> window_;
    std::uint8_t* windowData_ = nullptr;
    std::uint32_t windowMask_ = 0;
    std::int32_t readPosition_ = 0;
    std::int32_t writePosition_ = 0;
    std::uint64_t bitBuffer_ = 0;
    std::uint32_t bitCount_ = 0;
    std::unique_ptr<HuffmanTable> fixedLiterals_;
    std::unique_ptr<HuffmanTable> fixedDistances_;
    std::int32_t available_ = 0;
    bool ended_ = false;
    std::int32_t state_ = kHeader;
    std::int32_t length_ = -1;
    std::int32_t distance_ = 0;
    const HuffmanTable* literals_ = nullptr;
    const HuffmanTable* distances_ = nullptr;
    std::unique_ptr<HuffmanTable> blockLiterals_;
    std::unique_ptr<HuffmanTable> blockDistances_;
    bool final_ = false;

    // Compressed bytes taken in blocks from a source that hands over ranges, rather than one read() each.
    bool bulk_ = false;
    bool sourceEnded_ = false;
    Ref<ByteArray> input_;
    const std::uint8_t* in_ = nullptr;
    const std::uint8_t* inEnd_ = nullptr;
    // 0xFF bytes handed to the bit reader after the source ended.
    std::uint64_t paddingBytes_ = 0;
};

}  // namespace gild
