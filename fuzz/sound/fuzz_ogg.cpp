// Any bytes as an Ogg Vorbis stream: the decoder's callbacks stay inside the copy, every pass adds
// at most 2048 samples, and a player with nothing to decode does not hold the source for ever.

#include "fuzz/sound/FuzzSound.h"
#include "sound/AudioDevice.h"
#include "sound/OggPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    if (size < 1) return 0;
    Ref<OggPlayer> player = fuzzing::startedPlayer<OggPlayer>(data, size, 3);
    std::int32_t loops = player->loopCount();
    std::int32_t accumulator[MediaPlayer::kPassSamples] = {};
    for (int pass = 0; pass < 8; ++pass) {
        std::int32_t added = player->render(MediaPlayer::kPassSamples, accumulator);
        if (added < 0 || added > MediaPlayer::kPassSamples) __builtin_trap();
    }
    if (!player->opened() && loops >= 0 && AudioDevice::getInstance()->source == player.get()) __builtin_trap();
    return 0;
}
