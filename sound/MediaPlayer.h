#pragma once
// What the Ogg Vorbis and WAV players share: the state word, the loop count, the volume control
// and the one source slot of the audio device, which a started player takes when it is free.

#include <cstdint>

#include "runtime/Streams.h"
#include "sound/Player.h"
#include "sound/VolumeControl.h"

namespace gild {

class MediaPlayer : public Player {
public:
    // Buffers of one pass: 2048 samples.
    static constexpr std::int32_t kPassSamples = 2048;

    ~MediaPlayer() override;

    Ref<Object> getControl(StringRef name) override;
    void close() override { state_ = UNREALIZED; }
    std::int64_t getDuration() override { return 0; }
    std::int64_t getMediaTime() override { return 0; }
    std::int32_t getState() override { return state_; }
    void prefetch() override {}
    void realize() override;
    void setLoopCount(std::int32_t count) override { loopCount_ = count; }
    // Players do not seek: the position stays where it is.
    std::int64_t setMediaTime(std::int64_t) override { return 0; }
    void start() override;
    void stop() override;

    std::int32_t loopCount() const { return loopCount_; }

protected:
    MediaPlayer() = default;

    // The end of the data: counts one loop down and stops when none is left (-1 loops for ever).
    // True when the player goes on from the start.
    bool endOfData();
    // Nothing to decode: a finite player stops at once so that it leaves the source slot.
    void nothingToPlay() {
        if (loopCount_ >= 0) stop();
    }

private:
    std::int32_t state_ = UNREALIZED;
    std::int32_t loopCount_ = 0;
    Ref<VolumeControl> volume_;
};

// Reads until `wanted` bytes have come or the stream gives no more; the number that came.
std::int32_t readUpTo(InputStream& in, ByteArray& target, std::int32_t wanted);

// Manager.createPlayer: "audio/ogg" at the end of the type gives the Ogg Vorbis player, every
// other type the WAV player. The stream is read whole and released.
Ref<Player> createPlayer(Ref<InputStream> stream, StringRef contentType);

}  // namespace gild
