/*
 * Checks the WAV and Ogg players by calling render directly, so that exact samples can be compared
 * without running the device's pump. Players are built from files made in memory, given their loop
 * count and realized; start is left to the tests that need it. The state shared between players is
 * the device's one source slot: start takes it if it is free, and the end of the last loop, a stop
 * by the owner or the owner's destruction frees it. The later tests call the Ogg decoder's stream
 * callbacks directly and read the volume back from the output device.
 */
#include <gtest/gtest.h>

#include <vector>

#include "OggReference.h"
#include "PlayerFixture.h"
#include "sound/MediaPlayer.h"
#include "sound/OggPlayer.h"
#include "sound/VolumeControl.h"
#include "sound/WavPlayer.h"

namespace gild::soundtest {
namespace {

Ref<InputStream> streamOf(const Bytes& bytes) {
    Ref<ByteArray> array(new ByteArray(static_cast<std::int32_t>(bytes.size())));
    // The cast keeps the bit pattern: a sample of 0x80 is stored as -128, and the player has to
    // read it back as unsigned.
    for (std::size_t i = 0; i < bytes.size(); ++i) array->data[i] = static_cast<std::int8_t>(bytes[i]);
    return Ref<InputStream>(new ByteArrayInputStream(array));
}

// Returns the player realized but not started, so it does not hold the source slot yet. Tests of
// the decoding alone can call render in this state.
Ref<WavPlayer> wavPlayer(const Bytes& file, std::int32_t loops = 1) {
    Ref<WavPlayer> player(new WavPlayer(streamOf(file)));
    player->setLoopCount(loops);
    player->realize();
    return player;
}

// Realizing also goes through for data that is no Ogg stream; a test that needs a working decoder
// asks opened().
Ref<OggPlayer> oggPlayer(const Bytes& file, std::int32_t loops = 1) {
    Ref<OggPlayer> player(new OggPlayer(streamOf(file)));
    player->setLoopCount(loops);
    player->realize();
    return player;
}

// One render pass of the mixer: what the player adds to a zeroed accumulator.
std::vector<std::int16_t> pass(Player& player, int count = kPass) {
    // The buffer holds kPass entries, so count must not be larger.
    std::vector<std::int32_t> accumulator(kPass, 0);
    int added = player.render(count, accumulator.data());
    // Narrows without clamping, which loses nothing here because a single player adds 16-bit
    // samples to zeros. Only the entries the player reports are returned, so the length shows
    // where it ended.
    return std::vector<std::int16_t>(accumulator.begin(), accumulator.begin() + added);
}

using MediaPlayersTest = PlayerFixture;

TEST_F(MediaPlayersTest, OnlyATypeEndingInAudioOggGetsTheVorbisPlayer) {
    // The match is on the end of the type: x-audio/ogg counts, while audio/og does not.
    struct Case {
        const char16_t* type;
        bool ogg;
    } cases[] = {{u"audio/ogg", true},   {u"x-audio/ogg", true}, {u"audio/og", false}, {u"audio/x-wav", false},
                 {u"audio/midi", false}, {u"audio/mpeg", false}, {u"", false}};
    for (const Case& c : cases) {
        // The stream is a WAV in each case, even for the Ogg types, so the choice can rest on the
        // type alone.
        Ref<Player> player = createPlayer(streamOf(wav(ramp(4))), String::fromLiteral(c.type));
        ASSERT_TRUE(player);
        EXPECT_EQ(dynamic_cast<OggPlayer*>(player.get()) != nullptr, c.ogg) << test::text(String::fromLiteral(c.type));
    }
    // A null type falls back to the WAV player. The player lives just until the end of this
    // statement, which is enough for a comparison of pointers.
    EXPECT_NE(dynamic_cast<WavPlayer*>(createPlayer(streamOf(wav(ramp(4))), nullptr).get()), nullptr);
}

TEST_F(MediaPlayersTest, TheWavWalkFindsTheDataChunkAsThePlayerReadsIt) {
    std::vector<std::uint8_t> samples = ramp(5, 0x80);
    Bytes data(samples.begin(), samples.end());
    // The walk steps on by exactly the size a chunk states. A pad byte after the 3-byte LIST chunk
    // is therefore taken for the start of the next header, and so are the last two bytes of an
    // 18-byte format chunk; from there the data chunk is missed and the size stays 0. A missing
    // format chunk does no harm.
    struct Case {
        const char* name;
        Bytes file;
        std::int32_t size;
    } cases[] = {
        {"plain", wav(samples), 5},
        {"odd chunk skipped by its size", tools::riffWave({{"fmt ", tools::formatBody(1, 22050, 8)}, {"LIST", Bytes(3, 'x')}, {"data", data}}), 5},
        {"odd chunk with a pad byte throws the walk off",
         tools::riffWave({{"fmt ", tools::formatBody(1, 22050, 8)}, {"LIST", Bytes(3, 'x'), true}, {"data", data}}), 0},
        {"an 18-byte format chunk is read as 16", tools::riffWave({{"fmt ", tools::formatBody(1, 22050, 8, 2)}, {"data", data}}), 0},
        {"no format chunk", tools::riffWave({{"data", data}}), 5},
        {"no data chunk", tools::riffWave({{"fmt ", tools::formatBody(1, 22050, 8)}}), 0},
        {"cut inside a chunk header", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a'}, 0},
        {"empty", Bytes{}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(wavPlayer(c.file)->dataSize(), c.size) << c.name;
}

TEST_F(MediaPlayersTest, AWavDataChunkLongerThanTheFileKeepsTheBytesThere) {
    Bytes file = wav(ramp(6, 0x90));
    // Claim a million bytes.
    std::size_t sizeField = file.size() - 6 - 4;
    // The field sits in the four bytes before the six samples and is little-endian: 40 42 0F 00
    // reads as 0x000F4240, which is 1,000,000.
    file[sizeField] = 0x40, file[sizeField + 1] = 0x42, file[sizeField + 2] = 0x0F, file[sizeField + 3] = 0;
    Ref<WavPlayer> player = wavPlayer(file);
    EXPECT_EQ(player->dataSize(), 6);
    EXPECT_EQ(pass(*player), pcmOf(ramp(6, 0x90)));
    // A size with the top bit set is no negative count either.
    file[sizeField + 3] = 0xF0;
    // The size is now 0xF00F4240, which would be -267,435,456 as a signed 32-bit number. It has to
    // be cut to the six bytes there, just like the million.
    EXPECT_EQ(wavPlayer(file)->dataSize(), 6);
}

TEST_F(MediaPlayersTest, WavLoopsRunOnWithinAPassAndTheLastOneStops) {
    std::vector<std::uint8_t> samples = ramp(3, 0x70);
    // With three samples and a pass of 8, two loops give 6 samples and stop within the pass, while
    // an endless player gives 3 + 3 + 2 and goes on. A pass of 2 ends before the first loop does,
    // so that player is still started.
    struct Case {
        std::int32_t loops;
        int count;
        std::vector<std::uint8_t> heard;
        bool stopped;
    } cases[] = {
        {1, 2, {0x70, 0x71}, false},
        {1, 8, {0x70, 0x71, 0x72}, true},
        {2, 8, {0x70, 0x71, 0x72, 0x70, 0x71, 0x72}, true},
        {-1, 8, {0x70, 0x71, 0x72, 0x70, 0x71, 0x72, 0x70, 0x71}, false},
    };
    for (const Case& c : cases) {
        Ref<WavPlayer> player = wavPlayer(wav(samples), c.loops);
        player->start();
        EXPECT_EQ(pass(*player, c.count), pcmOf(c.heard)) << "loops " << c.loops;
        EXPECT_EQ(player->getState(), c.stopped ? Player::REALIZED : Player::STARTED) << "loops " << c.loops;
        // The slot is freed in the same pass that plays the last sample, not in a later empty one.
        EXPECT_EQ(AudioDevice::getInstance()->source == player.get(), !c.stopped);
        player->stop();
    }
}

TEST_F(MediaPlayersTest, AStoppedWavGoesOnWhereItStoppedAndAFinishedOneFromTheStart) {
    Ref<WavPlayer> player = wavPlayer(wav(ramp(5, 0x10)));
    player->start();
    EXPECT_EQ(pass(*player, 2), pcmOf({0x10, 0x11}));
    player->stop();
    player->setMediaTime(0);  // no effect
    player->start();
    // Goes on at the third sample, 0x12, and reaches the end after three, which stops the player
    // and rewinds it. The next start therefore needs no seek and hears 0x10 again.
    EXPECT_EQ(pass(*player, 8), pcmOf({0x12, 0x13, 0x14}));
    player->start();
    EXPECT_EQ(pass(*player, 2), pcmOf({0x10, 0x11}));
}

TEST_F(MediaPlayersTest, APlayerWithNothingToDecodeLeavesTheSourceSlotUnlessItLoopsForEver) {
    AudioDevice* device = AudioDevice::getInstance();
    struct Case {
        const char* name;
        bool ogg;
        Bytes file;
        std::int32_t loops;
        bool keepsSlot;
    } cases[] = {
        {"WAV without data", false, tools::riffWave({{"fmt ", tools::formatBody(1, 22050, 8)}}), 1, false},
        {"WAV without data, endless", false, tools::riffWave({{"fmt ", tools::formatBody(1, 22050, 8)}}), -1, true},
        {"WAV with an empty data chunk", false, wav({}), 1, false},
        {"Ogg that does not open", true, Bytes(100, 0x4F), 1, false},
        {"Ogg that does not open, endless", true, Bytes(100, 0x4F), -1, true},
    };
    for (const Case& c : cases) {
        Ref<Player> player = c.ogg ? Ref<Player>(oggPlayer(c.file, c.loops)) : Ref<Player>(wavPlayer(c.file, c.loops));
        player->start();
        ASSERT_EQ(device->source, player.get()) << c.name;
        // Render must return even for an endless player with no data, where going back to the
        // start never yields a sample.
        EXPECT_TRUE(pass(*player).empty()) << c.name;
        EXPECT_EQ(device->source == player.get(), c.keepsSlot) << c.name;
        // Frees the slot the endless players still hold; otherwise the next case could not take it
        // and the assertion after its start would fail.
        player->stop();
    }
}

TEST_F(MediaPlayersTest, OneSourceAtATimeAndOnlyItsOwnerLetsItGo) {
    AudioDevice* device = AudioDevice::getInstance();
    Ref<WavPlayer> first = wavPlayer(wav(ramp(4)));
    Ref<WavPlayer> second = wavPlayer(wav(ramp(4)));
    first->start();
    second->start();
    // Starting succeeds even when another player has the slot: the state changes, but the device
    // does not mix this player.
    EXPECT_EQ(second->getState(), Player::STARTED);
    EXPECT_EQ(device->source, first.get()) << "the second stays silent";
    second->stop();
    // A stop by a player that does not own the slot must leave the owner in it.
    EXPECT_EQ(device->source, first.get());
    first->close();
    EXPECT_EQ(first->getState(), Player::UNREALIZED);
    EXPECT_EQ(device->source, first.get()) << "close does not leave the slot";
    // Drops the last reference, so the destructor runs here and takes the bare pointer out of the
    // device.
    first.clear();
    EXPECT_EQ(device->source, nullptr) << "destruction does";
    second->start();
    EXPECT_EQ(device->source, second.get()) << "a later start takes the free slot";
}

TEST_F(MediaPlayersTest, OggPassesMatchVorbisfilesOwnDecodeAndKeepTheLastSamples) {
    Bytes file = oggTone(5000, 300);
    std::vector<std::int16_t> reference = referenceDecode(file);
    // More than two passes are needed so that decoding carries over from pass to pass. The looping
    // check below relies on this length as well.
    ASSERT_GT(reference.size(), 2u * kPass);
    ASSERT_NE(reference.size() % kPass, 0u) << "the last pass is a short one";

    Ref<OggPlayer> once = oggPlayer(file, 1);
    once->start();
    std::vector<std::int16_t> heard;
    // The limit of ten passes keeps a player that never stops from hanging the test.
    for (int i = 0; i < 10 && once->getState() == Player::STARTED; ++i) {
        std::vector<std::int16_t> p = pass(*once);
        heard.insert(heard.end(), p.begin(), p.end());
    }
    EXPECT_EQ(heard, reference);
    EXPECT_EQ(once->getState(), Player::REALIZED);
    EXPECT_EQ(AudioDevice::getInstance()->source, nullptr);

    // Looping: every pass is full and the loop point has no gap.
    Ref<OggPlayer> looping = oggPlayer(file, -1);
    looping->start();
    std::vector<std::int16_t> loop;
    for (int i = 0; i < 6; ++i) {
        std::vector<std::int16_t> p = pass(*looping);
        ASSERT_EQ(p.size(), static_cast<std::size_t>(kPass)) << "pass " << i;
        loop.insert(loop.end(), p.begin(), p.end());
    }
    // Three copies are longer than the six passes heard, since one copy is longer than two passes.
    // The resize therefore only cuts and never pads with zeros.
    std::vector<std::int16_t> twice = reference;
    twice.insert(twice.end(), reference.begin(), reference.end());
    twice.insert(twice.end(), reference.begin(), reference.end());
    twice.resize(loop.size());
    EXPECT_EQ(loop, twice);
    EXPECT_EQ(looping->getState(), Player::STARTED);
}

TEST_F(MediaPlayersTest, AStereoOggIsPlayedWithItsChannelsInterleaved) {
    Bytes file = oggTone(3000, 500, 2);
    Ref<OggPlayer> player = oggPlayer(file);
    ASSERT_TRUE(player->opened());
    std::vector<std::int16_t> heard = pass(*player);
    std::vector<std::int16_t> reference = referenceDecode(file);
    // One pass covers just the beginning of the tone, so the reference is cut to what was heard.
    reference.resize(heard.size());
    EXPECT_EQ(heard, reference);
}

TEST_F(MediaPlayersTest, TheDecodersSeekStaysInsideTheData) {
    // Ten zero bytes are no Ogg stream, but the player still holds them, and the callbacks need no
    // more than that.
    Ref<OggPlayer> player = oggPlayer(Bytes(10, 0));
    struct Case {
        std::int64_t offset;
        int whence;
        int answer;
        long position;
    } cases[] = {
        {4, SEEK_SET, 0, 4},  {3, SEEK_CUR, 0, 7},       {-2, SEEK_END, 0, 8},   {10, SEEK_SET, 0, 10},
        {11, SEEK_SET, -1, 0}, {-1, SEEK_SET, -1, 0},    {5, SEEK_END, -1, 0},
        {0x100000004LL, SEEK_SET, 0, 4},  // only the low 32 bits count
    };
    for (const Case& c : cases) {
        // The cases run in order on one player: the seek by 3 from the current position reaches 7
        // because the case before left it at 4. A refused seek answers -1 and puts the position
        // back to 0, as the one to 11 shows when it starts from 10.
        EXPECT_EQ(OggPlayer::seekCallback(player.get(), c.offset, c.whence), c.answer) << c.offset;
        EXPECT_EQ(OggPlayer::tellCallback(player.get()), c.position) << c.offset;
    }
    char buffer[16];
    OggPlayer::seekCallback(player.get(), 7, SEEK_SET);
    // Items are one byte each, so the count is in bytes: 10 - 7 leaves 3 of the 16 asked for. The
    // next read gives 0, the sign for the end of the data.
    EXPECT_EQ(OggPlayer::readCallback(buffer, 1, 16, player.get()), 3u) << "reads stop at the end of the data";
    EXPECT_EQ(OggPlayer::readCallback(buffer, 1, 16, player.get()), 0u);
}

TEST_F(MediaPlayersTest, TheVolumeCurveNeverReachesSilence) {
    // Levels are first clamped to 0 to 100. The device values fit 0xC000 + level * 0x3FFF / 100 in
    // both channels: level 50 adds 8191, or 0x1FFF, and gives 0xDFFF.
    struct Case {
        std::int32_t level;
        std::int32_t stored;
        std::uint32_t device;
    } cases[] = {{100, 100, 0xFFFFFFFFu}, {150, 100, 0xFFFFFFFFu}, {50, 50, 0xDFFFDFFFu}, {0, 0, 0xC000C000u},
                 {-5, 0, 0xC000C000u}};
    Ref<WavPlayer> player = wavPlayer(wav(ramp(4)));
    Ref<Object> control = player->getControl(String::fromLiteral(u"VolumeControl"));
    // A borrowed pointer, valid as long as control holds the object.
    auto* volume = dynamic_cast<VolumeControl*>(control.get());
    ASSERT_NE(volume, nullptr);
    EXPECT_FALSE(player->getControl(String::fromLiteral(u"GainControl")));
    ce::DWORD device = 0;
    for (const Case& c : cases) {
        // The call returns the level it stored, not the one it was given: 150 comes back as 100.
        EXPECT_EQ(volume->setLevel(c.level), c.stored);
        ce::waveOutGetVolume(AudioDevice::getInstance()->handle(), &device);
        EXPECT_EQ(device, c.device) << c.level;
    }
    volume->setLevel(80);
    volume->setMute(true);
    EXPECT_EQ(volume->getLevel(), 0);
    ce::waveOutGetVolume(AudioDevice::getInstance()->handle(), &device);
    EXPECT_EQ(device, 0xC000C000u) << "muted is the quietest level, not silence";
    // A null name finds no control, even on a realized player.
    EXPECT_FALSE(wavPlayer(wav(ramp(1)))->getControl(nullptr));
    Ref<WavPlayer> unrealized(new WavPlayer(streamOf(wav(ramp(1)))));
    EXPECT_FALSE(unrealized->getControl(String::fromLiteral(u"VolumeControl"))) << "none before realize";
}

}  // namespace
}  // namespace gild::soundtest
