#pragma once
// The WAV player: plays the "data" chunk of a RIFF file as 8-bit unsigned samples, mono at the
// mixer's rate; the format chunk is not looked at.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Streams.h"
#include "sound/MediaPlayer.h"

namespace gild {

class WavPlayer : public MediaPlayer {
public:
    explicit WavPlayer(Ref<InputStream> stream);

    // Adds up to count samples (at most one pass) to the accumulator.
    std::int32_t render(std::int32_t count, std::int32_t* accumulator) override;

    std::int32_t dataSize() const { return size_; }

private:
    void readChunks(InputStream& in);

    std::int32_t position_ = 0;
    std::int32_t size_ = 0;
    Ref<ByteArray> data_;
    std::uint8_t samples_[kPassSamples] = {};
};

}  // namespace gild
