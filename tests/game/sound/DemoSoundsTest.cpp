#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "sound/OggPlayer.h"
#include "sound/WavPlayer.h"

namespace gild::soundtest {
namespace {

using DemoSoundsTest = SoundFixture;

// The demo's "/audio", built from content/ as the pack builder builds it, loads and every sound
// has something to play.
TEST_F(DemoSoundsTest, EverySynthesisedSoundLoadsAndDecodes) {
    Bytes audio;
    std::string error;
    ASSERT_TRUE(tools::buildAudioEntry(std::string(GILD_CONTENT_DIR) + "/audio/audio.txt", audio, error)) << error;
    pack.files["/audio"] = audio;
    loadSoundTable();
    loadContent(kMenuTag);
    // Every id the game queues: effects 0..13, music and jingles 14..25.
    for (int n = 0; n <= 25; ++n) EXPECT_NE(soundDefinition(n), nullptr) << "sound " << n << " is played but not defined";
    for (int n = 0; n < kSoundCount; ++n) {
        SoundResource* sound = soundDefinition(n);
        if (sound == nullptr) continue;
        SoundPlayer* channel = soundChannel(n);
        ASSERT_NE(channel, nullptr) << n;
        auto* player = dynamic_cast<MmapiAudioPlayer*>(channel)->player.get();
        if (sound->getMediaType() == SoundResource::kOgg) {
            auto* ogg = dynamic_cast<OggPlayer*>(player);
            ASSERT_NE(ogg, nullptr) << n;
            EXPECT_TRUE(ogg->opened()) << n;
            EXPECT_EQ(sound->getSoundClass(), 1) << n;
        } else {
            auto* wavPlayer = dynamic_cast<WavPlayer*>(player);
            ASSERT_NE(wavPlayer, nullptr) << n;
            EXPECT_GT(wavPlayer->dataSize(), 100) << n;
            EXPECT_EQ(sound->getSoundClass(), 0) << n;
        }
    }
    EXPECT_EQ(soundData(24).get(), soundData(17).get()) << "the training level plays the first world's tune";
}

}  // namespace
}  // namespace gild::soundtest
