#pragma once
// What the audio library's fuzz targets share: the headless backend and started players over the
// input.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/HeadlessBackend.h"
#include "runtime/Streams.h"

namespace gild::fuzzing {

// In one copy: the sound table opens "/audio" again and again for every input.
inline Ref<ByteArray> byteArray(const std::uint8_t* data, std::size_t size) {
    Ref<ByteArray> out(new ByteArray(static_cast<std::int32_t>(size)));
    if (size > 0) std::memcpy(out->data, data, size);
    return out;
}

// The headless backend, installed once, which the players' device opens on.
inline ce::HeadlessBackend& playerBackend() {
    static ce::HeadlessBackend* backend = [] {
        auto* made = new ce::HeadlessBackend();
        ce::installBackend(made);
        return made;
    }();
    return *backend;
}

// A started player of type P over the input after its first byte, which gives the loop count
// (-(range-1)..range-1).
template <class P>
Ref<P> startedPlayer(const std::uint8_t* data, std::size_t size, int range) {
    playerBackend();
    Ref<P> player(new P(new ByteArrayInputStream(byteArray(data + 1, size - 1))));
    player->setLoopCount(static_cast<std::int8_t>(data[0]) % range);
    player->realize();
    player->start();
    return player;
}

}  // namespace gild::fuzzing
