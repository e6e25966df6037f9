/*
 * Finds the data chunk of a WAV stream, copies it into memory and mixes it as 8-bit mono samples
 * at the device's rate. The constructor does all the reading; render then works on the copy alone,
 * moving position_ forward and back to 0 at each end. If no data was found size_ stays 0, and
 * render leaves it to nothingToPlay to give up the slot.
 */
#include "sound/WavPlayer.h"

#include <algorithm>
#include <cstring>

namespace gild {

namespace {
constexpr std::int32_t kRiffHeader = 12;
constexpr std::int32_t kChunkHeader = 8;
constexpr std::int32_t kFormatBytes = 16;

// Each byte goes through uint8_t first, as a negative one would otherwise extend its sign over the
// higher bits.
std::uint32_t littleEndian(const std::int8_t* p) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24;
}
}  // namespace

WavPlayer::WavPlayer(Ref<InputStream> stream) {
    if (stream) readChunks(*stream);
}

void WavPlayer::readChunks(InputStream& in) {
    in.skip(kRiffHeader);
    Ref<ByteArray> header(new ByteArray(kFormatBytes));
    if (!header || header->data == nullptr) return;
    // -1 means no data chunk yet; a chunk of size 0 also ends the search.
    std::int64_t dataSize = -1;
    while (dataSize < 0) {
        if (in.read(header, 0, kChunkHeader) < kChunkHeader) break;
        const std::int8_t* h = header->data;
        std::uint32_t size = littleEndian(h + 4);
        if (std::memcmp(h, "fmt ", 4) == 0) {
            // Read and ignored, whatever size the chunk gives.
            in.read(header, 0, kFormatBytes);
        } else if (std::memcmp(h, "data", 4) == 0) {
            dataSize = size;
        } else {
            in.skip(static_cast<std::int64_t>(size));
        }
    }
    if (dataSize <= 0) return;
    // A chunk that claims more than the stream holds plays the bytes there are.
    std::int64_t there = std::max(in.available(), 0);
    auto wanted = static_cast<std::int32_t>(std::min(dataSize, there));
    data_ = new ByteArray(wanted);
    if (!data_ || data_->data == nullptr) {
        data_.clear();
        return;
    }
    size_ = readUpTo(in, *data_, wanted);
}

std::int32_t WavPlayer::render(std::int32_t count, std::int32_t* accumulator) {
    if (size_ <= 0) {
        nothingToPlay();
        return 0;
    }
    count = std::clamp(count, 0, kPassSamples);
    std::int32_t n = 0;
    // With 952 bytes left and 2048 wanted, the 952 are copied, then a looping player adds 1096
    // from the start. A player that stops returns 952. An exact fit leaves position_ at size_, so
    // that end is counted on the next pass.
    while (n < count) {
        std::int32_t left = size_ - position_;
        std::int32_t wanted = count - n;
        if (left >= wanted) {
            std::memcpy(samples_ + n, data_->data + position_, static_cast<std::size_t>(wanted));
            position_ += wanted;
            n = count;
        } else {
            std::memcpy(samples_ + n, data_->data + position_, static_cast<std::size_t>(left));
            position_ = 0;
            n += left;
            if (!endOfData()) break;
        }
    }
    // Centres the sample and widens it to 16 bits: 128 gives 0, 0 gives -32768, 255 gives 32512.
    for (std::int32_t k = 0; k < n; ++k) accumulator[k] += samples_[k] * 256 - 0x8000;
    return n;
}

}  // namespace gild
