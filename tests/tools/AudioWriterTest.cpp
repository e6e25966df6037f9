/*
 * Checks the way from a sound description to the packed sound file. The description is parsed to
 * rows, whose data is read from a file or rendered from a synth recipe; writeAudio then checks the
 * rows and lays them out by id. The helpers make small inputs for the writer, and the synth is
 * also tested by itself. Refusals are matched by a piece of their message, so rewording an error
 * can fail a test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/PackWriter.h"
#include "tools/audio/AudioWriter.h"
#include "tools/audio/SoundSynth.h"

namespace gild::tools {
namespace {

namespace fs = std::filesystem;

// 2000 samples a channel of a square wave that flips every 20 values. Two channels or another rate
// give a stream that encodes well but that the writer has to refuse.
Bytes ogg(int channels = 1, int rate = kSoundRate) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(2000 * channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i / 20) % 2 ? 8000 : -8000);
    Bytes out;
    std::string error;
    EXPECT_TRUE(encodeOgg(samples, channels, rate, 0.3f, out, error)) << error;
    return out;
}

// A shared of -1 means that the row has its own data; otherwise it is the id of the row whose data
// it uses.
SoundRow row(int id, int soundClass, int type, Bytes data, int shared = -1) {
    SoundRow r;
    r.id = id;
    r.soundClass = soundClass;
    r.mediaType = type;
    r.priority = 10;
    r.data = std::move(data);
    r.shared = shared;
    return r;
}

const Bytes kWav = writeWav8({0x80, 0x81, 0x82});

// A row is a 1, the repeat flag, class, media type, priority, a 0 and the shared id, where 0xFF
// stands for none. Its own data follows as a four-byte length and the bytes. Row 3 shares row 0,
// so it stops after the id. Ids 1 and 2 are unused and take a single 0 each, which keeps later
// rows at the place their id gives them.
TEST(AudioWriterTest, RowsAreWrittenAsTheReaderWalksThem) {
    SoundRow first = row(0, 0, 2, kWav);
    first.repeat = true;
    first.priority = 200;
    std::vector<SoundRow> rows = {first, row(3, 0, 2, {}, 0)};
    Bytes out;
    std::string error;
    ASSERT_TRUE(writeAudio(rows, out, error)) << error;
    Bytes expected = {'G', 'S', 'T', 4, 1, 1, 0, 2, 200, 0, 0xFF, 0, 0, 0, static_cast<std::uint8_t>(kWav.size())};
    expected.insert(expected.end(), kWav.begin(), kWav.end());
    expected.insert(expected.end(), {0, 0, 1, 0, 0, 2, 10, 0, 0});
    EXPECT_EQ(out, expected);
}

TEST(AudioWriterTest, EveryRowTheGameCouldNotPlayIsRefused) {
    auto chunks = [](std::vector<WavChunk> c) { return riffWave(c); };
    Bytes data = {1, 2, 3};
    // The reason is text that the error has to contain, so a row refused for another cause still
    // fails the test. Which check the data gets depends on the media type: 4 is read as Ogg, while
    // 1 is walked as WAV just like 2.
    struct Case {
        const char* name;
        std::vector<SoundRow> rows;
        const char* reason;
    } cases[] = {
        {"id 34", {row(34, 2, 2, kWav)}, "ids run from 0 to 33"},
        {"listed twice", {row(1, 0, 2, kWav), row(1, 0, 2, kWav)}, "listed twice"},
        {"effect id as music", {row(5, 1, 2, kWav)}, "ids 0 to 13 are effects"},
        {"music id as effect", {row(20, 0, 4, ogg())}, "ids 14 to 25 are music"},
        {"class 3", {row(30, 3, 2, kWav)}, "class is 0, 1 or 2"},
        {"priority 256", [&] { SoundRow r = row(1, 0, 2, kWav); r.priority = 256; return std::vector<SoundRow>{r}; }(), "priority"},
        {"shares a later row", {row(1, 0, 2, {}, 2), row(2, 0, 2, kWav)}, "earlier row with its own data"},
        {"shares itself", {row(1, 0, 2, {}, 1)}, "earlier row with its own data"},
        {"shares an absent row", {row(2, 0, 2, {}, 1)}, "earlier row with its own data"},
        {"shares a sharing row", {row(0, 0, 2, kWav), row(1, 0, 2, {}, 0), row(2, 0, 2, {}, 1)}, "earlier row with its own data"},
        {"shares across players", {row(14, 1, 4, ogg()), row(15, 1, 2, {}, 14)}, "owner's player"},
        {"not RIFF", {row(1, 0, 2, Bytes(20, 'x'))}, "not a RIFF WAVE file"},
        {"18-byte format", {row(1, 0, 2, chunks({{"fmt ", formatBody(1, kSoundRate, 8, 2)}, {"data", data}}))}, "exactly 16 bytes"},
        {"stereo WAV", {row(1, 0, 2, chunks({{"fmt ", formatBody(2, kSoundRate, 8)}, {"data", data}}))}, "mono"},
        {"16-bit WAV", {row(1, 0, 2, chunks({{"fmt ", formatBody(1, kSoundRate, 16)}, {"data", data}}))}, "8-bit"},
        {"44100 Hz WAV", {row(1, 0, 2, chunks({{"fmt ", formatBody(1, 44100, 8)}, {"data", data}}))}, "22050"},
        {"data before format", {row(1, 0, 2, chunks({{"data", data}, {"fmt ", formatBody(1, kSoundRate, 8)}}))}, "before"},
        {"no data", {row(1, 0, 2, chunks({{"fmt ", formatBody(1, kSoundRate, 8)}}))}, "no \"data\" chunk"},
        {"a padded odd chunk hides the data", {row(1, 0, 2, chunks({{"fmt ", formatBody(1, kSoundRate, 8)}, {"LIST", {1}, true}, {"data", data}}))},
         "no \"data\" chunk"},
        {"data past the end", {row(1, 0, 2, [&] { Bytes f = kWav; f.resize(f.size() - 2); return f; }())}, "past the end"},
        {"MIDI data is walked as WAV", {row(1, 0, 1, Bytes(30, 'M'))}, "not a RIFF WAVE file"},
        {"not Ogg", {row(14, 1, 4, kWav)}, "not an Ogg Vorbis stream"},
        {"stereo Ogg", {row(14, 1, 4, ogg(2))}, "mono at 22050 Hz"},
        {"44100 Hz Ogg", {row(14, 1, 4, ogg(1, 44100))}, "mono at 22050 Hz"},
    };
    for (const Case& c : cases) {
        Bytes out;
        std::string error;
        EXPECT_FALSE(writeAudio(c.rows, out, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    Bytes out;
    std::string error;
    // The walker steps over a chunk by its stated length and knows no pad byte. A one-byte LIST
    // stored bare is followed at once by the data chunk and passes; with the pad byte, as in the
    // table above, the next header is read one byte off and the data is not found.
    EXPECT_TRUE(writeAudio({row(1, 0, 2, chunks({{"fmt ", formatBody(1, kSoundRate, 8)}, {"LIST", {1}}, {"data", data}}))}, out, error))
        << "an odd chunk stored without its pad byte is walked past: " << error;
    EXPECT_TRUE(writeAudio({row(26, 2, 4, ogg()), row(33, 0, 3, kWav)}, out, error)) << error;
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gild-audio-XXXXXX").string();
        // mkdtemp writes the final name over the X's in the string's own buffer, so root can be
        // taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void put(const std::string& name, const std::string& text) { ASSERT_TRUE(writeFile(root / name, Bytes(text.begin(), text.end()))); }
    bool parse(const std::string& text, std::vector<SoundRow>& rows, std::string& error) {
        return parseAudioSource(text, root, rows, error);
    }

    fs::path root;
};

TEST_F(AudioSourceTest, LinesNameTheirFilesOrTheRowTheyShare) {
    ASSERT_TRUE(writeFile(root / "a.wav", kWav));
    put("b.synth", "format ogg\nnote A4 100\n");
    std::vector<SoundRow> rows;
    std::string error;
    // The fields are id, repeat, class, type, priority, shared id and file, with - for whichever
    // of the last two does not apply. Row 14 names a recipe, which is rendered while parsing; row
    // 15 reuses its data.
    ASSERT_TRUE(parse("# effects\nsound 0 0 0 wav 30 - a.wav\n\nsound 14 1 1 ogg 20 - b.synth  # music\nsound 15 1 1 ogg 20 14 -\n",
                      rows, error))
        << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].data, kWav);
    EXPECT_TRUE(rows[1].repeat);
    EXPECT_EQ(rows[1].mediaType, 4);
    std::string why;
    EXPECT_TRUE(checkOgg(rows[1].data, why)) << why;
    EXPECT_EQ(rows[2].shared, 14);
    Bytes out;
    EXPECT_TRUE(writeAudio(rows, out, error)) << error;

    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"sound 0 0 0 flac 30 - a.wav", "type is"},
        {"sound 0 2 0 wav 30 - a.wav", "repeat is 0 or 1"},
        {"sound 0 0 0 wav 30 - -", "names its file"},
        {"sound 1 0 0 wav 30 0 a.wav", "names no file"},
        {"sound 1 0 0 wav 30 x -", "shared is"},
        {"sound 0 0 0 wav 30 - missing.wav", "cannot read"},
        {"sound 0 0 0 wav 30 - b.synth", "does not match"},
        {"sound 0 0 0 wav", "expected sound"},
        {"sound 0 0 0 wav 30 - a.wav extra", "expected sound"},
        {"play 0 0 0 wav 30 - a.wav", "expected sound"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parse(c.line, rows, error)) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

TEST(SoundSynthTest, NotesBecomeSamplesAtTheGamesRate) {
    SynthResult result;
    std::string error;
    ASSERT_TRUE(synthesise("format wav\nvolume 100\nwave square\nnote A4 100\nrest 50\nrepeat 2\nnote 1000 10 2000\nend\n", result,
                           error))
        << error;
    EXPECT_FALSE(result.ogg);
    // At 22050 Hz, 100 ms are 2205 samples; 50 ms are 1102.5 and 10 ms are 220.5, both cut to
    // whole samples. The repeat plays the last note twice.
    ASSERT_EQ(result.samples.size(), 2205u + 1102u + 2 * 220u);
    // 440 Hz for a tenth of a second is 44 periods, hence 88 changes; the tolerance of 2 allows
    // for the ends of the note.
    int changes = 0;
    for (std::size_t i = 1; i < 2205; ++i)
        if ((result.samples[i] < 0) != (result.samples[i - 1] < 0)) ++changes;
    EXPECT_NEAR(changes, 88, 2) << "A4 is 440 Hz: two sign changes a period";
    for (std::size_t i = 2205; i < 2205 + 1102; ++i) ASSERT_EQ(result.samples[i], 0) << "the rest";

    SynthResult again;
    ASSERT_TRUE(synthesise("format wav\nvolume 100\nwave square\nnote A4 100\nrest 50\nrepeat 2\nnote 1000 10 2000\nend\n", again, error));
    EXPECT_EQ(again.samples, result.samples) << "the same recipe gives the same samples";

    Bytes file;
    bool isOgg = true;
    ASSERT_TRUE(synthesiseFile("format wav\nwave noise\nnote 300 20", file, isOgg, error)) << error;
    EXPECT_FALSE(isOgg);
    EXPECT_TRUE(checkWav(file, error)) << error;
    // Ogg pages carry a stream serial number, so two equal files also mean that it is not drawn at
    // random for each encoding.
    Bytes first, second;
    ASSERT_TRUE(synthesiseFile("format ogg\nwave sine\nnote C#5 200", first, isOgg, error)) << error;
    ASSERT_TRUE(synthesiseFile("format ogg\nwave sine\nnote C#5 200", second, isOgg, error)) << error;
    EXPECT_TRUE(isOgg);
    EXPECT_EQ(first, second) << "the encoder's output does not change from build to build";
}

TEST(SoundSynthTest, RecipeMistakesAreNamedWithTheirLine) {
    // Mistakes on one line carry its number; those of the recipe as a whole, such as a missing
    // format or end, are matched by their text alone. Nested repeats multiply: 64 x 64 x 60 ms is
    // about 246 seconds, over the limit of 120.
    struct Case {
        const char* recipe;
        const char* reason;
    } cases[] = {
        {"note A4 100", "no format line"},
        {"format wav", "no notes"},
        {"format mp3\nnote A4 10", "line 1: format is wav or ogg"},
        {"format wav\nnote H4 10", "line 2: expected note"},
        {"format wav\nnote A4", "line 2: expected note"},
        {"format wav\nrest 0", "line 2: expected rest"},
        {"format wav\nvolume 120", "line 2: volume"},
        {"format wav\nwave organ", "line 2: unknown wave"},
        {"format wav\nrepeat 2\nnote A4 10", "without \"end\""},
        {"format wav\nend", "line 2: \"end\" without"},
        {"format wav\nsing A4", "line 2: unknown word"},
        {"format wav\nrepeat 64\nrepeat 64\nnote A4 60\nend\nend", "longer than two minutes"},
    };
    for (const Case& c : cases) {
        SynthResult result;
        std::string error;
        EXPECT_FALSE(synthesise(c.recipe, result, error)) << c.recipe;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.recipe << ": " << error;
    }
}

}  // namespace
}  // namespace gild::tools
