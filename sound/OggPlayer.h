#pragma once
// The Ogg Vorbis player: the whole stream is copied into memory and decoded by vorbisfile through
// read, seek and tell callbacks over that copy. Its 16-bit samples are taken as mono at the
// mixer's rate, whatever the stream says.

#include <cstdint>

#include <vorbis/vorbisfile.h>

#include "runtime/Array.h"
#include "runtime/Streams.h"
#include "sound/MediaPlayer.h"

namespace gild {

class OggPlayer : public MediaPlayer {
public:
    static constexpr std::int32_t kPcmBytes = 4096;

    explicit OggPlayer(Ref<InputStream> stream);
    ~OggPlayer() override;

    // Decodes up to 2048 samples and adds them to the accumulator (count is not used).
    std::int32_t render(std::int32_t count, std::int32_t* accumulator) override;

    bool opened() const { return opened_; }

    // The decoder's callbacks; the datasource is the player.
    static std::size_t readCallback(void* buffer, std::size_t size, std::size_t count, void* source);
    static int seekCallback(void* source, ogg_int64_t offset, int whence);
    static long tellCallback(void* source);

private:
    std::int32_t position_ = 0;
    std::int32_t size_ = 0;
    Ref<ByteArray> data_;
    char pcm_[kPcmBytes] = {};
    OggVorbis_File file_ = {};
    bool opened_ = false;
    bool decodedSinceRewind_ = false;
};

}  // namespace gild
