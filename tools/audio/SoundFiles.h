#pragma once
// Writers and checks of the two sound file kinds the game plays: RIFF WAV with 8-bit unsigned
// mono samples at 22050 Hz, and Ogg Vorbis, mono at 22050 Hz.

#include <cstdint>
#include <string>
#include <vector>

namespace gild::tools {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kSoundRate = 22050;

// One RIFF chunk; `pad` adds the standard pad byte after an odd body.
struct WavChunk {
    std::string id;
    Bytes body;
    bool pad = false;
};

// "RIFF", the size, "WAVE", then the chunks as given.
Bytes riffWave(const std::vector<WavChunk>& chunks);
// The body of a PCM "fmt " chunk; extra bytes make a longer chunk.
Bytes formatBody(int channels, int rate, int bits, int extraBytes = 0);
// The file the game expects: a 16-byte "fmt " chunk and the samples as the "data" chunk.
Bytes writeWav8(const std::vector<std::uint8_t>& samples);

// Ogg Vorbis of the given 16-bit samples (interleaved when there are two channels), quality 0..1.
bool encodeOgg(const std::vector<std::int16_t>& samples, int channels, int rate, float quality, Bytes& out,
               std::string& error);

// The checks the game's players rely on; false with the reason in `error`.
// A WAV is walked as the player walks it: a 16-byte "fmt " chunk of PCM, mono, 22050 Hz, 8 bits,
// met before a "data" chunk that lies inside the file; chunks skipped by their size alone.
bool checkWav(const Bytes& file, std::string& error);
// An Ogg Vorbis stream that vorbisfile opens, mono at 22050 Hz.
bool checkOgg(const Bytes& file, std::string& error);

}  // namespace gild::tools
