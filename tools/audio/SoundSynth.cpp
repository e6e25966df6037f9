/*
 * Plays a text recipe into 16-bit samples and packs them as a WAV or Ogg Vorbis file. synthesise
 * splits the recipe into lines and lets Parser::run carry them out in order, with addNote
 * appending samples shaped by waveAt; synthesiseFile then picks the file kind. Volume, wave and
 * noise state live in one Voice that lasts for the whole recipe, so a setting holds until another
 * line changes it. The output depends on the recipe alone, with no clock or random source.
 */
#include "tools/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace gild::tools {

namespace {
enum class Wave { Square, Triangle, Sine, Saw, Noise };

struct Voice {
    Wave wave = Wave::Square;
    double volume = 0.5;
    std::uint32_t noise = 0x12345678;  // fixed, so a recipe always gives the same samples
};

// Hz of a number or of a note name such as C4, F#5, Bb3; 0 when it is neither.
double pitch(const std::string& text) {
    if (text.empty()) return 0;
    // A leading digit means a frequency in Hz, so a note name has to start with its letter.
    if (std::isdigit(static_cast<unsigned char>(text[0]))) return std::atof(text.c_str());
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return 0;
    // Semitones are counted from C, where octave numbers change, which is why A is 9 and B is 11.
    int semitone = kSemitones[letter - 'A'];
    std::size_t at = 1;
    if (at < text.size() && text[at] == '#') ++semitone, ++at;
    else if (at < text.size() && text[at] == 'b') --semitone, ++at;
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return 0;
    int octave = std::atoi(text.c_str() + at);
    // Distance from A4 in semitones. C4 gives 0 - 9 = -9, about 261.6 Hz; Bb3 gives 10 - 9 - 12 =
    // -11, about 233.1 Hz.
    int fromA4 = semitone - 9 + (octave - 4) * 12;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// `phase` counts cycles and only its fraction matters; the result lies between -1 and 1. The
// triangle runs from -1 at 0 through 0 at 0.25 to 1 at 0.5 and back. `voice` is changed by noise
// alone.
double waveAt(Voice& voice, double phase) {
    double x = phase - std::floor(phase);
    switch (voice.wave) {
        case Wave::Square: return x < 0.5 ? 1.0 : -1.0;
        case Wave::Triangle: return x < 0.5 ? 4 * x - 1 : 3 - 4 * x;
        case Wave::Sine: return std::sin(2 * std::numbers::pi * x);
        case Wave::Saw: return 2 * x - 1;
        case Wave::Noise:
            // Noise ignores the phase, so a note's pitch does not alter it. The unsigned product
            // wraps by design, and the top 24 bits divided by 2^23, less 1, fall from -1 to just
            // under 1.
            voice.noise = voice.noise * 1664525u + 1013904223u;
            return static_cast<double>(voice.noise >> 8) / (1 << 23) - 1.0;
    }
    return 0;
}

void addNote(std::vector<std::int16_t>& out, Voice& voice, double from, double to, int ms) {
    int n = ms * kSoundRate / 1000;
    // The quarter limits keep rise and fade from overlapping in short notes. At 100 ms there are
    // 2205 samples, with a rise of 88 and a fade of 551; at 200 ms the fade reaches its cap of
    // 661.
    int attack = std::min(n / 4, 4 * kSoundRate / 1000);
    int release = std::min(n / 4, 30 * kSoundRate / 1000);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double f = from + (to - from) * i / std::max(n, 1);
        double envelope = 1.0;
        if (attack > 0 && i < attack) envelope = static_cast<double>(i) / attack;
        if (release > 0 && i >= n - release) envelope = std::min(envelope, static_cast<double>(n - i) / release);
        double v = waveAt(voice, phase) * voice.volume * envelope;
        out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
        // Adding up the phase step by step keeps the wave unbroken while a glide changes `f`;
        // computing it from `i` and the current pitch would bend the glide.
        phase += f / kSoundRate;
    }
}

// A comment starts with a '#' that begins a word ("F#4" is a pitch).
std::string withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
    return line;
}

// `next` is shared by the nested calls of run, and that is how a repeat hands its place in the
// recipe back and forth. Blank and comment lines stay in `lines` so that an index plus one is the
// line number in messages.
struct Parser {
    std::vector<std::string> lines;
    std::size_t next = 0;
    bool formatSet = false;
    Voice voice;

    // Runs lines from `next` until "end" (inside a repeat) or the end of the recipe.
    bool run(SynthResult& out, std::string& error, bool inRepeat) {
        while (next < lines.size()) {
            std::size_t number = next + 1;
            std::istringstream fields(lines[next++]);
            std::string word;
            if (!(fields >> word)) continue;
            std::string where = "line " + std::to_string(number) + ": ";
            if (word == "end") {
                // `next` is already past the "end" line, so after the last round the caller goes
                // on with the line that follows it.
                if (inRepeat) return true;
                error = where + "\"end\" without \"repeat\"";
                return false;
            }
            if (word == "format") {
                std::string kind;
                fields >> kind;
                if (kind != "wav" && kind != "ogg") {
                    error = where + "format is wav or ogg";
                    return false;
                }
                out.ogg = kind == "ogg";
                formatSet = true;
            } else if (word == "volume") {
                int percent = -1;
                if (!(fields >> percent) || percent < 0 || percent > 100) {
                    error = where + "volume is 0 to 100";
                    return false;
                }
                voice.volume = percent / 100.0;
            } else if (word == "wave") {
                std::string kind;
                fields >> kind;
                static const std::pair<const char*, Wave> kWaves[] = {
                    {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"sine", Wave::Sine},
                    {"saw", Wave::Saw},       {"noise", Wave::Noise}};
                auto found = std::find_if(std::begin(kWaves), std::end(kWaves), [&](auto& w) { return kind == w.first; });
                if (found == std::end(kWaves)) {
                    error = where + "unknown wave " + kind;
                    return false;
                }
                voice.wave = found->second;
            } else if (word == "note" || word == "rest") {
                std::string from = "0", to;
                int ms = -1;
                if (word == "note") fields >> from;
                fields >> ms;
                double f = word == "note" ? pitch(from) : 0;
                // Without a second pitch the note stays at `f`. An unreadable one gives 0 and is
                // refused below.
                double g = (word == "note" && fields >> to) ? pitch(to) : f;
                // The upper limit also keeps ms * kSoundRate within an int: 60000 * 22050 is
                // 1323000000.
                if (ms <= 0 || ms > 60000 || (word == "note" && (f <= 0 || g <= 0))) {
                    error = where + "expected " + word + (word == "note" ? " <pitch> <ms> [<pitch>]" : " <ms>");
                    return false;
                }
                if (word == "rest")
                    out.samples.insert(out.samples.end(), static_cast<std::size_t>(ms * kSoundRate / 1000), 0);
                else
                    addNote(out.samples, voice, f, g, ms);
            } else if (word == "repeat") {
                int count = 0;
                if (!(fields >> count) || count < 1 || count > 64) {
                    error = where + "repeat count is 1 to 64";
                    return false;
                }
                std::size_t body = next;
                for (int i = 0; i < count; ++i) {
                    // Each round rewinds to the first line of the body, but `voice` is not reset:
                    // a volume set late in the body is in force when the next round starts.
                    next = body;
                    if (!run(out, error, true)) return false;
                }
            } else {
                error = where + "unknown word " + word;
                return false;
            }
            // Tested after each command, also inside a repeat, so a long loop stops soon after
            // passing 2646000 samples.
            if (out.samples.size() > static_cast<std::size_t>(kSoundRate) * 120) {
                error = where + "longer than two minutes";
                return false;
            }
        }
        // The lines ran out before the "end" this call was waiting for.
        if (inRepeat) {
            error = "\"repeat\" without \"end\"";
            return false;
        }
        return true;
    }
};
}  // namespace

bool synthesise(std::string_view recipe, SynthResult& out, std::string& error) {
    out = SynthResult{};
    Parser parser;
    std::istringstream text{std::string(recipe)};
    for (std::string line; std::getline(text, line);) parser.lines.push_back(withoutComment(line));
    if (!parser.run(out, error, false)) return false;
    // `ogg` is false by default, so only this flag tells "format wav" from no format line at all.
    if (!parser.formatSet) {
        error = "no format line";
        return false;
    }
    if (out.samples.empty()) {
        error = "no notes";
        return false;
    }
    return true;
}

bool synthesiseFile(std::string_view recipe, Bytes& file, bool& ogg, std::string& error) {
    SynthResult result;
    if (!synthesise(recipe, result, error)) return false;
    ogg = result.ogg;
    if (ogg) return encodeOgg(result.samples, 1, kSoundRate, 0.3f, file, error);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(result.samples.size());
    // Moves signed samples to unsigned 8-bit ones: 0 becomes 128, the silent level, 32767 becomes
    // 255 and -32767 becomes 0.
    for (std::int16_t s : result.samples) bytes.push_back(static_cast<std::uint8_t>((s + 32768) >> 8));
    file = writeWav8(bytes);
    return true;
}

}  // namespace gild::tools
