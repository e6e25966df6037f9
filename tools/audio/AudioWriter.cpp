/*
 * Turns a text list of sounds into one binary table. buildAudioEntry reads the source,
 * parseAudioSource makes its lines into SoundRows with their sound bytes already loaded or
 * synthesised, and writeAudio checks the rows and lays them out. Id, class and priority ranges,
 * sharing and the sound data itself are judged only in writeAudio, so rows built in another way
 * meet the same rules. Errors travel up as text, gaining a line number, sound id or file name on
 * the way.
 */
#include "tools/audio/AudioWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/audio/SoundSynth.h"

namespace gild::tools {

namespace fs = std::filesystem;

namespace {
constexpr int kLastEffectId = 13;
constexpr int kLastMusicId = 25;
// The index in this list plus one is the media type stored in the table: "ogg" at index 3 gives 4,
// so the order must stay in step with kOggType.
constexpr const char* kTypes[] = {"midi", "wav", "mp3", "ogg"};
constexpr int kOggType = 4;

bool readBytes(const fs::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A file without the .synth extension is taken byte for byte and not examined until writeAudio
// checks it. A recipe is synthesised here, and its own format must then fit the row.
bool loadSoundFile(const fs::path& path, int mediaType, Bytes& out, std::string& error) {
    Bytes source;
    if (!readBytes(path, source)) {
        error = "cannot read " + path.string();
        return false;
    }
    if (path.extension() != ".synth") {
        out = std::move(source);
        return true;
    }
    bool ogg = false;
    std::string why;
    if (!synthesiseFile(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), out, ogg, why)) {
        error = path.filename().string() + ": " + why;
        return false;
    }
    // Only Ogg against not Ogg is compared: a recipe with "format wav" suits a midi, wav or mp3
    // row, one with "format ogg" only an ogg row.
    if (ogg != (mediaType == kOggType)) {
        error = path.filename().string() + ": its format does not match the row's type";
        return false;
    }
    return true;
}

// Highest byte first, unlike the fields inside a WAV file: 300 becomes 00 00 01 2C.
void putInt(Bytes& out, std::int32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> shift));
}
}  // namespace

bool parseAudioSource(std::string_view text, const fs::path& folder, std::vector<SoundRow>& rows, std::string& error) {
    rows.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Without a '#', find gives npos and the whole line stays. The cut falls at the first '#'
        // anywhere, so a file name cannot contain one.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string word;
        if (!(fields >> word)) continue;
        std::string where = "line " + std::to_string(number) + ": ";
        SoundRow row;
        std::string type, shared, file, extra;
        int repeat = -1;
        // The last read has to fail: one more word after the file name makes the line an error.
        if (word != "sound" ||
            !(fields >> row.id >> repeat >> row.soundClass >> type >> row.priority >> shared >> file) ||
            (fields >> extra)) {
            error = where + "expected sound <id> <repeat> <class> <type> <priority> <shared> <file>";
            return false;
        }
        auto found = std::find(std::begin(kTypes), std::end(kTypes), type);
        if (found == std::end(kTypes)) {
            error = where + "type is midi, wav, mp3 or ogg";
            return false;
        }
        if (repeat != 0 && repeat != 1) {
            error = where + "repeat is 0 or 1";
            return false;
        }
        row.repeat = repeat == 1;
        row.mediaType = static_cast<int>(found - std::begin(kTypes)) + 1;
        if (shared == "-") {
            if (file == "-") {
                error = where + "a row with its own data names its file";
                return false;
            }
            if (!loadSoundFile(folder / file, row.mediaType, row.data, error)) {
                error = where + error;
                return false;
            }
        } else {
            if (file != "-") {
                error = where + "a row that shares data names no file";
                return false;
            }
            row.shared = std::atoi(shared.c_str());
            // This also turns away a minus sign, so -1 stays reserved for rows with their own
            // data. Whether the number names a suitable row is settled in writeAudio, once the
            // whole list is known.
            if (shared.find_first_not_of("0123456789") != std::string::npos) {
                error = where + "shared is - or a row number";
                return false;
            }
        }
        rows.push_back(std::move(row));
    }
    return true;
}

// Indexes the rows by id, checks them in id order and only then writes, so `rows` may come in any
// order and `out` stays empty when a check fails. `byId` points into `rows`.
bool writeAudio(const std::vector<SoundRow>& rows, Bytes& out, std::string& error) {
    out.clear();
    std::vector<const SoundRow*> byId(kMaxSoundRows, nullptr);
    int count = 0;
    for (const SoundRow& row : rows) {
        std::string where = "sound " + std::to_string(row.id) + ": ";
        if (row.id < 0 || row.id >= kMaxSoundRows) {
            error = where + "ids run from 0 to 33";
            return false;
        }
        if (byId[static_cast<std::size_t>(row.id)] != nullptr) {
            error = where + "listed twice";
            return false;
        }
        byId[static_cast<std::size_t>(row.id)] = &row;
        // Ids 0 and 5 alone give a count of 6, with ids 1 to 4 written as absent rows.
        count = std::max(count, row.id + 1);
    }
    for (const SoundRow* row : byId) {
        if (row == nullptr) continue;
        std::string where = "sound " + std::to_string(row->id) + ": ";
        if (row->soundClass < 0 || row->soundClass > 2) {
            error = where + "class is 0, 1 or 2";
            return false;
        }
        if (row->id <= kLastEffectId && row->soundClass != 0) {
            error = where + "ids 0 to 13 are effects, class 0";
            return false;
        }
        // Ids above 25 pass both this test and the one before, so they may have any of the three
        // classes.
        if (row->id > kLastEffectId && row->id <= kLastMusicId && row->soundClass != 1) {
            error = where + "ids 14 to 25 are music, class 1";
            return false;
        }
        if (row->mediaType < 1 || row->mediaType > kOggType) {
            error = where + "type is 1 to 4";
            return false;
        }
        if (row->priority < 0 || row->priority > 255) {
            error = where + "priority is 0 to 255";
            return false;
        }
        if (row->shared != -1) {
            // The range test comes before the lookup, so a bad number never indexes `byId` and a
            // row cannot name itself.
            const SoundRow* owner =
                row->shared >= 0 && row->shared < row->id ? byId[static_cast<std::size_t>(row->shared)] : nullptr;
            // Sharing is one step deep: if 3 shares with 1, then 5 may name 1 but not 3. As ids
            // are checked in ascending order, the owner has already passed its own checks.
            if (owner == nullptr || owner->shared != -1) {
                error = where + "a shared row names an earlier row with its own data";
                return false;
            }
            if ((owner->mediaType == kOggType) != (row->mediaType == kOggType)) {
                error = where + "a shared row plays its owner's data, so it needs the owner's player";
                return false;
            }
            continue;
        }
        std::string why;
        bool ok = row->mediaType == kOggType ? checkOgg(row->data, why) : checkWav(row->data, why);
        if (!ok) {
            error = where + why;
            return false;
        }
        if (row->data.size() > 0x7FFFFFFFu) {
            error = where + "too large";
            return false;
        }
    }
    out = {'G', 'S', 'T', static_cast<std::uint8_t>(count)};
    for (int id = 0; id < count; ++id) {
        const SoundRow* row = byId[static_cast<std::size_t>(id)];
        if (row == nullptr) {
            out.push_back(0);
            continue;
        }
        out.push_back(1);
        out.push_back(row->repeat ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(row->soundClass));
        out.push_back(static_cast<std::uint8_t>(row->mediaType));
        out.push_back(static_cast<std::uint8_t>(row->priority));
        out.push_back(0);  // the flag: kept by the reader, used by nothing
        // -1 is stored as FF. An owner comes before its sharer, so its id is at most 32 and fits a
        // signed byte.
        out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(row->shared)));
        if (row->shared == -1) {
            putInt(out, static_cast<std::int32_t>(row->data.size()));
            out.insert(out.end(), row->data.begin(), row->data.end());
        }
    }
    return true;
}

bool buildAudioEntry(const fs::path& source, Bytes& out, std::string& error) {
    Bytes text;
    if (!readBytes(source, text)) {
        error = "cannot read " + source.string();
        return false;
    }
    std::vector<SoundRow> rows;
    std::string why;
    // writeAudio runs only if parsing succeeded, and `why` holds the reason of whichever step
    // failed. Sound files are looked up relative to the source's own folder.
    if (!parseAudioSource(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), source.parent_path(),
                          rows, why) ||
        !writeAudio(rows, out, why)) {
        error = source.filename().string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace gild::tools
