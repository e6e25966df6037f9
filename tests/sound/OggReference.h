/*
 * Decodes a whole Ogg Vorbis stream held in memory to 16-bit samples, channels interleaved, and
 * gives an empty vector when vorbisfile cannot open it.
 */
#pragma once
// The reference decode: vorbisfile's own ov_read loop straight over a copy of the stream, to
// compare the player's passes with.

#include <cstdint>
#include <cstring>
#include <vector>

#include <vorbis/vorbisfile.h>

namespace gild::soundtest {

inline std::vector<std::int16_t> referenceDecode(const std::vector<std::uint8_t>& file) {
    struct Memory {
        const std::vector<std::uint8_t>* bytes;
        std::size_t at = 0;
    } memory{&file};
    // Without a seek callback vorbisfile reads the source front to back as unseekable; without a
    // close callback ov_clear leaves the vector alone.
    ov_callbacks callbacks{
        [](void* out, std::size_t size, std::size_t count, void* source) -> std::size_t {
            auto* m = static_cast<Memory*>(source);
            std::size_t n = std::min(size * count, m->bytes->size() - m->at);
            std::memcpy(out, m->bytes->data() + m->at, n);
            m->at += n;
            return n / size;
        },
        nullptr, nullptr, nullptr};
    std::vector<std::int16_t> out;
    OggVorbis_File vf;
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) return out;
    char buffer[4096];
    int section = 0;
    for (;;) {
        // The 0, 2, 1 ask for little-endian, 16-bit, signed samples. Zero means the end and a
        // negative value an error; both stop the loop.
        long r = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (r <= 0) break;
        for (long k = 0; k + 1 < r; k += 2) {
            std::int16_t s;
            std::memcpy(&s, buffer + k, 2);
            out.push_back(s);
        }
    }
    ov_clear(&vf);
    return out;
}

}  // namespace gild::soundtest
