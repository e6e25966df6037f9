#pragma once
// The synthesiser of the demo's sounds: a note list in a small text recipe becomes 22050 Hz mono
// samples, written as an 8-bit WAV file or encoded as Ogg Vorbis. No recorded material.
//
//   # comment
//   format wav|ogg           the file to make
//   volume <per cent>        loudness of the notes that follow (default 50)
//   wave square|triangle|sine|saw|noise   the tone of the notes that follow (default square)
//   note <pitch> <ms> [<pitch>]           a note, or a glide to the second pitch; a pitch is Hz
//                                         or a name: C4, F#5, Bb3 (A4 = 440 Hz)
//   rest <ms>                             silence
//   repeat <count> ... end                the lines between, count times
//
// Each note rises over 4 ms and fades over its last quarter (at most 30 ms), so notes do not click.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/audio/SoundFiles.h"

namespace gild::tools {

struct SynthResult {
    bool ogg = false;
    std::vector<std::int16_t> samples;
};

bool synthesise(std::string_view recipe, SynthResult& out, std::string& error);
// The recipe's file: WAV bytes or Ogg Vorbis bytes.
bool synthesiseFile(std::string_view recipe, Bytes& file, bool& ogg, std::string& error);

}  // namespace gild::tools
