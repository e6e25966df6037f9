#include <gtest/gtest.h>

#include <vector>

#include "SoundFixture.h"
#include "tests/sound/OggReference.h"

namespace gild::soundtest {
namespace {

// The mixer's output is checked sample for sample. Frames run the queue, pump the device and let
// the card take 1323 samples; the device keeps three passes of 2048 queued, so pump t writes the
// passes that the card has finished by then: three at tick 0, then one at ticks 2, 4, 5, 7, ...
class MixedOutputTest : public SoundFixture {
protected:
    void run(int frames) {
        for (int i = 0; i < frames; ++i) tick();
    }

    static void append(std::vector<std::int16_t>& out, const std::vector<std::int16_t>& part, std::size_t from = 0,
                       std::size_t n = SIZE_MAX) {
        for (std::size_t i = from; i < part.size() && i - from < n; ++i) out.push_back(part[i]);
    }
    static void padToPass(std::vector<std::int16_t>& out) {
        while (out.size() % kPass != 0) out.push_back(0);
    }

    void expectPlayed(std::vector<std::int16_t> expected) {
        const std::vector<std::int16_t>& played = backend.played();
        expected.resize(played.size(), 0);
        for (std::size_t i = 0; i < played.size(); ++i)
            ASSERT_EQ(played[i], expected[i]) << "first difference at sample " << i << " of " << played.size();
    }
};

TEST_F(MixedOutputTest, EffectsTakeTurnsByPriorityAndALoopingEffectFillsItsPass) {
    const std::vector<std::uint8_t> longEffect = ramp(7000, 3), dropped = ramp(100, 200), loop = ramp(300, 90);
    install({row(1, 0, false, 40, wav(longEffect)), row(2, 0, false, 30, wav(dropped)), row(3, 0, true, 30, wav(loop))});

    queueEffect(1);
    run(1);  // passes 0-2: the long effect
    queueEffect(2);
    run(2);  // still playing: the lower effect is dropped; pass 3 ends the long one
    queueEffect(3);
    run(2);  // pass 4: the looping effect
    enqueueSoundCommand(soundcmd::kStopAllEffects);
    run(3);  // passes 5 and 6: silence

    std::vector<std::int16_t> expected;
    append(expected, pcmOf(longEffect));
    padToPass(expected);
    std::vector<std::uint8_t> looped;
    while (looped.size() < static_cast<std::size_t>(kPass)) looped.push_back(loop[looped.size() % loop.size()]);
    append(expected, pcmOf(looped));
    ASSERT_EQ(backend.played().size(), 8u * kTickSamples);
    expectPlayed(expected);
    EXPECT_FALSE(isAnySoundPlaying());
}

TEST_F(MixedOutputTest, AShortEffectInterruptsTheMusicWhichGoesOnWhereItStopped) {
    const Bytes music = oggTone(12000, 350);
    const std::vector<std::uint8_t> click = ramp(500, 40);
    install({row(0, 0, false, 40, wav(click)), row(15, 1, true, 20, music, true)});
    std::vector<std::int16_t> tune = referenceDecode(music);
    ASSERT_GT(tune.size(), 9000u);

    queueMusic(15);
    run(2);  // passes 0-2: the music
    queueEffect(0);
    run(1);  // the effect displaces the music, which is queued again; pass 3: the effect
    EXPECT_EQ(soundQueueCount, 1);
    run(5);  // the effect has ended: the music comes back; passes 4-6

    std::vector<std::int16_t> expected;
    append(expected, tune, 0, 3 * kPass);
    append(expected, pcmOf(click));
    padToPass(expected);
    append(expected, tune, 3 * kPass);
    expectPlayed(expected);
    EXPECT_EQ((*currentSounds.get())[1], 15);
    EXPECT_EQ(soundQueueCount, 0);
}

}  // namespace
}  // namespace gild::soundtest
