#pragma once
// Writes the sound table "/audio" from a readable source, one line per sound id:
//
//   # comment
//   sound <id> <repeat> <class> <type> <priority> <shared> <file>
//
//   id        0..33; ids not listed are absent rows, and the count is the highest id + 1
//   repeat    0 plays once, 1 loops
//   class     0 effect, 1 music, 2 the third class (ids 0..13 are effects, 14..25 music)
//   type      midi, wav, mp3 or ogg (only ogg is decoded as Vorbis; the others are walked as WAV)
//   priority  0..255, higher wins
//   shared    - for the sound's own data, or an earlier id with its own data whose data it plays
//   file      with own data: a .wav or .ogg file, or a .synth recipe synthesised at build time,
//             relative to the source; with shared data: -
//
// Every check the game's reader and players rely on is made here: the row limit, shared rows,
// classes by id, and the sound files (see SoundFiles.h).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/audio/SoundFiles.h"

namespace gild::tools {

inline constexpr int kMaxSoundRows = 34;

struct SoundRow {
    int id = 0;
    bool repeat = false;
    int soundClass = 0;
    int mediaType = 0;  // 1 midi, 2 wav, 3 mp3, 4 ogg
    int priority = 0;
    int shared = -1;
    Bytes data;  // the sound file, for rows with their own data
};

// Reads the source; files are loaded (or synthesised) relative to `folder`.
bool parseAudioSource(std::string_view text, const std::filesystem::path& folder, std::vector<SoundRow>& rows,
                      std::string& error);
// Checks the rows and writes the table with the data of every row that has its own.
bool writeAudio(const std::vector<SoundRow>& rows, Bytes& out, std::string& error);

// The pack builder's content kind.
bool buildAudioEntry(const std::filesystem::path& source, Bytes& out, std::string& error);

}  // namespace gild::tools
