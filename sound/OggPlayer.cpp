#include "sound/OggPlayer.h"

#include <cstring>

namespace gild {

namespace {
// Reads the stream whole; a stream that delivers less than it announced keeps what came.
Ref<ByteArray> readAll(InputStream& in, std::int32_t& size) {
    size = in.available();
    if (size < 0) size = 0;
    Ref<ByteArray> data(new ByteArray(size));
    if (!data || (size > 0 && data->data == nullptr)) {
        size = 0;
        return nullptr;
    }
    size = readUpTo(in, *data, size);
    return data;
}
}  // namespace

OggPlayer::OggPlayer(Ref<InputStream> stream) {
    if (stream) data_ = readAll(*stream, size_);
    ov_callbacks callbacks{&OggPlayer::readCallback, &OggPlayer::seekCallback, nullptr, &OggPlayer::tellCallback};
    // A stream the decoder refuses is left cleared by vorbisfile itself; the player then has
    // nothing to decode.
    opened_ = ov_open_callbacks(this, &file_, nullptr, 0, callbacks) == 0;
}

OggPlayer::~OggPlayer() {
    if (opened_) ov_clear(&file_);
}

std::size_t OggPlayer::readCallback(void* buffer, std::size_t, std::size_t count, void* source) {
    auto* player = static_cast<OggPlayer*>(source);
    std::size_t left = static_cast<std::size_t>(player->size_ - player->position_);
    std::size_t n = count < left ? count : left;
    if (n > 0) std::memcpy(buffer, player->data_->data + player->position_, n);
    player->position_ += static_cast<std::int32_t>(n);
    return n;
}

int OggPlayer::seekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* player = static_cast<OggPlayer*>(source);
    // Only the low 32 bits of the offset count.
    auto low = static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(offset)));
    std::int64_t target;
    switch (whence) {
        case SEEK_SET: target = low; break;
        case SEEK_CUR: target = player->position_ + low; break;
        case SEEK_END: target = player->size_ + low; break;
        default: return -1;
    }
    if (target < 0 || target > player->size_) {
        player->position_ = 0;
        return -1;
    }
    player->position_ = static_cast<std::int32_t>(target);
    return 0;
}

long OggPlayer::tellCallback(void* source) { return static_cast<OggPlayer*>(source)->position_; }

std::int32_t OggPlayer::render(std::int32_t, std::int32_t* accumulator) {
    if (!opened_) {
        nothingToPlay();
        return 0;
    }
    std::int32_t total = 0;
    while (total < kPcmBytes) {
        int section = 0;
        long r = ov_read(&file_, pcm_ + total, kPcmBytes - total, 0, 2, 1, &section);
        if (r < 0) return 0;  // a decoder error spoils the whole pass
        if (r == 0) {
            // The end: what this pass decoded is kept; a loop goes on from the start at once,
            // unless the stream gave nothing since its last start (then it never would).
            bool again = endOfData();
            ov_time_seek(&file_, 0.0);
            if (!again || !decodedSinceRewind_) break;
            decodedSinceRewind_ = false;
            continue;
        }
        decodedSinceRewind_ = true;
        total += static_cast<std::int32_t>(r);
    }
    std::int32_t samples = total / 2;
    for (std::int32_t k = 0; k < samples; ++k) {
        std::int16_t s;
        std::memcpy(&s, pcm_ + 2 * k, 2);
        accumulator[k] += s;
    }
    return samples;
}

}  // namespace gild
