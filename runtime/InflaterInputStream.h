#pragma once
// Deflate decoder (zlib or raw form) wrapped as an input stream over the compressed source.
//
// One circular window serves as the LZ77 history and as the buffer of decoded bytes not read yet;
// a read longer than the window decodes most of its bytes straight into the caller's array.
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

    // Codes of up to this many bits are read with one look into a table.
    static constexpr std::int32_t kFastBits = 11;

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
    // What the current state does once, producing at most request bytes; returns the bytes produced.
    std::int32_t step(std::int32_t request);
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
    // The loop of decodeFast writing out[position ..] while it stays kMaxMatch (direct: and a few
    // bytes more) short of limit; returns the position reached. Direct runs write the caller's
    // array, whose bytes before `out` the window holds up to the write position.
    template <bool kDirect>
    std::uint32_t decodeRun(std::uint8_t* out, std::uint32_t position, std::uint32_t limit);
    template <bool kDirect>
    std::uint32_t decodeRunBmi2(std::uint8_t* out, std::uint32_t position, std::uint32_t limit);
    template <bool kDirect>
    std::uint32_t decodeLoop(std::uint8_t* out, std::uint32_t position, std::uint32_t limit);
    // Exactly total bytes (fewer when the data ends) into out, taking the history from the window
    // and leaving the window holding the last of them, read.
    std::int32_t inflateDirect(std::uint8_t* out, std::int32_t total);
    // Copies k decoded bytes out of the window.
    std::int32_t takeFromWindow(std::uint8_t* out, std::int32_t k);
    // Puts n bytes decoded outside the window into it as history, all read.
    void keepHistory(const std::uint8_t* data, std::int32_t n);
    // The fast tables of the current codes.
    void buildFastTables();
    // Moves the last few unread input bytes to the front of the block and fills the rest, so the
    // fast loop keeps going across blocks.
    void topUpInput();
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
    // The current codes read through one table each: a literal, a length or a distance with its
    // extra bits in one lookup (built for the literal table fastFor_ points at).
    const HuffmanTable* fastFor_ = nullptr;
    std::uint32_t fastLiterals_[1 << kFastBits] = {};
    std::uint32_t fastDistances_[1 << kFastBits] = {};

    // Compressed bytes taken in blocks from a source that hands over ranges, rather than one read() each.
    bool bulk_ = false;
    bool sourceEnded_ = false;
    Ref<ByteArray> input_;
    const std::uint8_t* in_ = nullptr;
    const std::uint8_t* inEnd_ = nullptr;
    // 0xFF bytes handed to the bit reader after the source ended. A block source that has ended
    // gives them a block at a time, so that the decode loops keep running: in_ then points into
    // a block of 0xFF bytes, and those taken from it count as well.
    std::uint64_t paddingBytes_ = 0;
    bool padding_ = false;
    void padWithOnes();
    std::uint64_t paddingTaken() const;
};

}  // namespace gild
