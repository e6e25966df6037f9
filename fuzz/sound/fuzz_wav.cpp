// Any bytes as a WAV file: the chunk walk and the render passes stay inside the data and the
// pass, and a player whose loops run out stops.

#include "fuzz/sound/FuzzSound.h"
#include "sound/WavPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    if (size < 1) return 0;
    Ref<WavPlayer> player = fuzzing::startedPlayer<WavPlayer>(data, size, 4);
    std::int32_t loops = player->loopCount();
    if (player->dataSize() < 0 || static_cast<std::size_t>(player->dataSize()) > size) __builtin_trap();
    std::int32_t accumulator[MediaPlayer::kPassSamples] = {};
    for (std::int32_t count : {0, 1, 2047, 2048, 5000, -3}) {
        std::int32_t added = player->render(count, accumulator);
        if (added < 0 || added > MediaPlayer::kPassSamples) __builtin_trap();
    }
    if (loops >= 0 && player->dataSize() < 2048 && player->getState() == Player::STARTED) __builtin_trap();
    return 0;
}
