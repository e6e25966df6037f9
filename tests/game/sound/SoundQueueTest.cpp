/*
 * Checks the sound queue from the packing of a command word to the state of the channels it acts
 * on. enqueueSoundCommand appends words; runSoundQueue removes those made pointless by newer ones,
 * then carries out, drops or keeps the rest. Channels, the current sound of a class, the class
 * switches and the pause flag are shared state, so the outcome of a word depends on what ran
 * before it. Most tests start a sound, send further words and compare the channels and the words
 * left over. The device is pumped only where a sound has to reach its end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SoundFixture.h"
#include "game/sound/AudioFactory.h"

namespace gild::soundtest {
namespace {

using namespace soundcmd;

constexpr int kClick = 0;         // effect, priority 40
constexpr int kLongEffect = 1;    // effect, priority 30
constexpr int kOtherEffect = 2;   // effect, priority 30
constexpr int kQuietEffect = 3;   // effect, priority 20
constexpr int kMenuMusic = 15;    // repeating music, priority 20
constexpr int kOtherMusic = 16;   // repeating music, priority 20
constexpr int kLoudMusic = 17;    // repeating music, priority 60
constexpr int kPlayMusic = 18;    // repeating music of the play content: not loaded in the menus
constexpr int kJingle = 22;       // one-shot music, priority 50

class SoundQueueTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // The tags must be in the database before install() loads the menu content, because they
        // decide which sounds get a channel. Track 18 therefore ends up defined but without one,
        // which the tests of waiting music need.
        std::vector<int> tags(kSoundCount, kMenuTag);
        tags[kPlayMusic] = kPlayTag;
        installDatabase(tags);
        install({row(kClick, 0, false, 40, wav(ramp(100))), row(kLongEffect, 0, false, 30, wav(ramp(9000))),
                 row(kOtherEffect, 0, false, 30, wav(ramp(50))), row(kQuietEffect, 0, false, 20, wav(ramp(50))),
                 row(kMenuMusic, 1, true, 20, wav(ramp(3000))), row(kOtherMusic, 1, true, 20, wav(ramp(3000))),
                 row(kLoudMusic, 1, true, 60, wav(ramp(3000))), row(kPlayMusic, 1, true, 20, wav(ramp(3000))),
                 row(kJingle, 1, false, 50, wav(ramp(3000)))});
    }

    static std::int32_t effect(int id, int volume = 100) { return soundcmd::pack(kPlayEffect, id, volume, 0); }
    static std::int32_t music(int id, int volume = 100) { return soundcmd::pack(soundcmd::kPlayMusic, id, volume, 1000); }

    // Starts a sound through the queue and checks that it did.
    void start(std::int32_t word) {
        // This runs the whole queue, including words a test left waiting. A failed assertion here
        // returns only from start(), not from the calling test.
        enqueueSoundCommand(word);
        runSoundQueue();
        ASSERT_NE(findPlayingChannel(soundId(word)), nullptr) << std::hex << word;
    }

    // Lists sounds in id order and includes a paused music, since its channel still counts as
    // playing. Ids without a loaded sound have no channel and are skipped.
    std::vector<int> playing() {
        std::vector<int> out;
        for (int n = 0; n < kSoundCount; ++n)
            if (channel(n) != nullptr && channel(n)->isPlaying()) out.push_back(n);
        return out;
    }
};

// A word holds the command in the top four bits, the sound from bit 22, the volume from bit 15 and
// a parameter below: volume 100 is 0x320000 and parameter 1000 is 0x3E8. The queueing calls check
// definition and class first, so a bad id leaves no word at all.
TEST_F(SoundQueueTest, PlaysArePackedOnlyForDefinedSoundsOfTheirClass) {
    queueMusic(kMenuMusic);
    queueEffect(kClick);
    EXPECT_EQ(queued(), (std::vector<std::int32_t>{0x203203E8 | kMenuMusic << 22, 0x10320000}));
    soundQueueCount = 0;
    queueMusic(kClick);         // an effect
    queueEffect(kMenuMusic);    // a music
    queueEffect(9);             // absent row
    queueEffect(40);            // beyond the table
    queueMusic(-1);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(soundId(kStopMusicFading), kAllSounds);
    EXPECT_EQ(soundcmd::command(kStopEverything), kStopAll);
    EXPECT_EQ(parameter(kStopMusicFading), 1000);
    // Command 15 sets the sign bit, so it reads back as -1, not 15.
    EXPECT_EQ(soundcmd::command(soundcmd::pack(15, 0, 0, 0)), -1) << "the command reads with an arithmetic shift";
}

// The volumes 1 to 17 number the words. The last one kept has volume 16, so a full queue refuses
// the newest word and does not push out the oldest. It also shows that equal plays are not merged
// on entry, only when the queue runs.
TEST_F(SoundQueueTest, AFullQueueDropsTheSeventeenthWord) {
    for (int i = 0; i < 17; ++i) enqueueSoundCommand(music(kMenuMusic, i + 1));
    ASSERT_EQ(soundQueueCount, 16);
    EXPECT_EQ(volume(queued().back()), 16);
}

// While paused, a repeating music's play waits in the queue: what is left shows what coalescing kept.
TEST_F(SoundQueueTest, NewerWordsCancelTheOlderOnesTheyMakePointless) {
    const std::int32_t odd = soundcmd::pack(3, 5, 0, 0);  // no producer's command: never run, never removed
    struct Case {
        const char* name;
        std::vector<std::int32_t> words;
        std::vector<std::int32_t> left;
    } cases[] = {
        {"same music twice", {music(kMenuMusic, 10), music(kMenuMusic, 20)}, {music(kMenuMusic, 20)}},
        {"two musics", {music(kMenuMusic), music(kOtherMusic)}, {music(kMenuMusic), music(kOtherMusic)}},
        {"stop after play", {music(kMenuMusic), kStopMusicFading}, {}},
        {"play after stop", {kStopMusicFading, music(kMenuMusic)}, {music(kMenuMusic)}},
        {"a stop of one music cancels every music play", {music(kMenuMusic), music(kOtherMusic), soundcmd::pack(kStopMusic, kMenuMusic, 0, 0)}, {}},
        {"stop everything", {music(kMenuMusic), odd, kStopEverything}, {}},
        {"a stop of effects leaves music", {music(kMenuMusic), kStopAllEffects}, {music(kMenuMusic)}},
        {"an unknown command stays", {odd, music(kMenuMusic)}, {odd, music(kMenuMusic)}},
    };
    for (const Case& c : cases) {
        // Words kept from the previous case would otherwise be merged with this one's.
        soundQueueCount = 0;
        pauseSounds();
        for (std::int32_t w : c.words) enqueueSoundCommand(w);
        runSoundQueue();
        EXPECT_EQ(queued(), c.left) << c.name;
    }
}

TEST_F(SoundQueueTest, AnEffectStoppedBeforeItRunsIsNeverHeard) {
    enqueueSoundCommand(effect(kClick));
    enqueueSoundCommand(soundcmd::pack(kStopEffects, kClick, 0, 0));
    runSoundQueue();
    EXPECT_EQ(channel(kClick)->state, SoundPlayer::kStopped);
    EXPECT_EQ(AudioDevice::getInstance()->source, nullptr);
    // The reverse order: a stop acts only on what came before it, so the later play is heard.
    enqueueSoundCommand(kStopAllEffects);
    enqueueSoundCommand(effect(kClick));
    runSoundQueue();
    EXPECT_EQ(playing(), (std::vector<int>{kClick}));
}

// Ties depend on the classes: an effect of 30 displaces another effect of 30, and a music of 20
// another music of 20, but an effect of 20 does not displace a music of 20. Only a repeating music
// displaced by an effect is put back in the queue; it keeps its volume, 70 here, and its parameter
// becomes 0 instead of 1000.
TEST_F(SoundQueueTest, OneSoundAtATimeAndPriorityDecidesWhichOne) {
    struct Case {
        const char* name;
        std::int32_t first;
        std::int32_t second;
        std::vector<int> after;
        std::vector<std::int32_t> requeued;
    } cases[] = {
        {"a higher effect displaces a lower one", effect(kLongEffect), effect(kClick), {kClick}, {}},
        {"a lower effect is dropped", effect(kClick), effect(kLongEffect), {kClick}, {}},
        {"an equal effect displaces", effect(kLongEffect), effect(kOtherEffect), {kOtherEffect}, {}},
        {"an effect displaces a lower music, which comes back later", music(kMenuMusic, 70), effect(kLongEffect),
         {kLongEffect}, {soundcmd::pack(soundcmd::kPlayMusic, kMenuMusic, 70, 0)}},
        {"an effect of the music's priority is dropped", music(kMenuMusic), effect(kQuietEffect), {kMenuMusic}, {}},
        {"a music displaces an equal music for good", music(kMenuMusic), music(kOtherMusic), {kOtherMusic}, {}},
        {"a lower music gives way to the current one", music(kLoudMusic), music(kMenuMusic), {kLoudMusic}, {}},
        {"a music does not displace a higher effect", effect(kClick), music(kMenuMusic), {kClick}, {}},
        {"a one-shot jingle displaces a music loop", music(kMenuMusic), music(kJingle), {kJingle}, {}},
    };
    for (const Case& c : cases) {
        // Both resets are needed: a sound still playing would take part in the next contest, and a
        // requeued music would run together with the next first word.
        stopAllSounds();
        soundQueueCount = 0;
        start(c.first);
        enqueueSoundCommand(c.second);
        runSoundQueue();
        EXPECT_EQ(playing(), c.after) << c.name;
        EXPECT_EQ(queued(), c.requeued) << c.name;
        EXPECT_EQ(playingCount, 1) << c.name;
    }
}

TEST_F(SoundQueueTest, ARequeuedMusicIsDroppedWhileTheEffectThatDisplacedItStillPlays) {
    start(music(kMenuMusic));
    enqueueSoundCommand(effect(kLongEffect));
    runSoundQueue();
    // The displaced music waits as one word. Its priority of 20 loses to the effect's 30 on the
    // next run, and this time it is dropped for good. The device is not pumped in between, so the
    // effect cannot have ended.
    ASSERT_EQ(soundQueueCount, 1);
    runSoundQueue();  // the effect still counts as playing: its player has not reached its end
    EXPECT_EQ(soundQueueCount, 0);
    EXPECT_EQ(playing(), (std::vector<int>{kLongEffect}));
    EXPECT_EQ((*currentSounds.get())[1], -1);
}

TEST_F(SoundQueueTest, PlayingTheCurrentMusicAgainOnlySetsItsVolume) {
    start(music(kMenuMusic));
    SoundPlayer* menu = channel(kMenuMusic);
    std::int32_t started = menu->startTime;
    gameClock->update();
    // Time has to move on, or a restarted music would get the same start time and the check below
    // could not tell the difference.
    ticks.advance(500);
    gameClock->update();
    enqueueSoundCommand(music(kMenuMusic, 40));
    runSoundQueue();
    EXPECT_EQ(menu->volume, 40);
    EXPECT_EQ(menu->requestedVolume, 40);
    EXPECT_EQ(menu->startTime, started) << "not started again";
    EXPECT_EQ(soundQueueCount, 0);
}

// Without the stop, the new track of priority 20 would give way to the current one of 60. The stop
// runs first and leaves no current music to compete with.
TEST_F(SoundQueueTest, AStopOfMusicBeforeANewTrackLetsTheTrackStart) {
    start(music(kLoudMusic));
    stopMusic();
    queueMusic(kMenuMusic);
    runSoundQueue();
    EXPECT_EQ(playing(), (std::vector<int>{kMenuMusic}));
    EXPECT_EQ((*currentSounds.get())[1], kMenuMusic);
    EXPECT_EQ(musicRunning, 0) << "only the music operations set it";
}

// The channel is looked up before anything is displaced; otherwise the equal priority of 20 would
// let the play silence the current music. A repeating music stays in the queue, while the effect,
// whose id 40 lies beyond the table, is dropped.
TEST_F(SoundQueueTest, APlayOfASoundWithoutAChannelTouchesNothing) {
    start(music(kMenuMusic));
    enqueueSoundCommand(music(kPlayMusic));
    enqueueSoundCommand(soundcmd::pack(kPlayEffect, 40, 100, 0));
    runSoundQueue();
    EXPECT_EQ(playing(), (std::vector<int>{kMenuMusic})) << "the playing music is not displaced";
    EXPECT_EQ(queued(), (std::vector<std::int32_t>{music(kPlayMusic)})) << "a repeating music waits for its channel";
    loadContent(kPlayTag);
    // Stopping the sounds does not touch the queue, so the waiting word can start now that its
    // content is loaded.
    stopAllSounds();
    runSoundQueue();
    EXPECT_EQ(playing(), (std::vector<int>{kPlayMusic}));
}

TEST_F(SoundQueueTest, PausingKeepsRepeatingMusicAndResumingRestartsItWithoutTheQueue) {
    start(music(kMenuMusic, 60));
    pauseSounds();
    EXPECT_EQ(channel(kMenuMusic)->state, SoundPlayer::kPaused);
    EXPECT_TRUE(channel(kMenuMusic)->isPlaying()) << "a paused music counts as playing";
    EXPECT_EQ(AudioDevice::getInstance()->source, nullptr);

    enqueueSoundCommand(effect(kClick));
    enqueueSoundCommand(music(kMenuMusic));
    runSoundQueue();
    EXPECT_EQ(queued(), (std::vector<std::int32_t>{music(kMenuMusic)})) << "effects dropped, the current music waits";

    // The volume is still 60 afterwards: the channel restarts from its own state, and the waiting
    // word with volume 100 has not run yet.
    resumeSounds();
    EXPECT_EQ(channel(kMenuMusic)->state, SoundPlayer::kPlaying);
    EXPECT_EQ(channel(kMenuMusic)->volume, 60);
    EXPECT_NE(AudioDevice::getInstance()->source, nullptr);

    // An effect is stopped by the pause, not paused, so resuming has nothing to bring back.
    start(effect(kClick));
    pauseSounds();
    EXPECT_EQ(channel(kClick)->state, SoundPlayer::kStopped) << "effects stop";
    resumeSounds();
    EXPECT_EQ(channel(kClick)->state, SoundPlayer::kStopped);
}

// Music sounds only when neither the pause nor the class switch holds it back. Resuming with the
// class off leaves the channel paused, and switching the class on then restarts it.
TEST_F(SoundQueueTest, AMusicPausedWhileSwitchedOffComesBackWhenTheClassIsSwitchedOn) {
    start(music(kMenuMusic));
    pauseSounds();
    setSoundClassEnabled(false, 1);
    resumeSounds();
    EXPECT_EQ(channel(kMenuMusic)->state, SoundPlayer::kPaused);
    setSoundClassEnabled(true, 1);
    EXPECT_EQ(channel(kMenuMusic)->state, SoundPlayer::kPlaying);
}

// Only a move between zero and non-zero flips the switch. Going from 7 to 0 saves 7, and a second
// 0 must not overwrite it. Going from 0 to 3 switches on and saves 3, while 1 to 7 changes the
// level but not the saved one.
TEST_F(SoundQueueTest, ClassLevelsSwitchTheClassWhenTheyLeaveOrReachZero) {
    struct Step {
        std::int32_t level;
        std::int32_t soundClass;
        std::int8_t enabled;
        std::int32_t current;
        std::int32_t saved;
    } steps[] = {
        {1, 1, 1, 1, 1},  // unchanged
        {7, 1, 1, 7, 1},  // both non-zero: stored
        {0, 1, 0, 0, 7},  // off, the level kept to restore
        {0, 1, 0, 0, 7},
        {3, 1, 1, 3, 3},  // on again at the new level
        {0, 0, 0, 0, 1},
    };
    for (const Step& s : steps) {
        setSoundClassLevel(s.level, s.soundClass);
        EXPECT_EQ((*soundSwitches.get())[s.soundClass], s.enabled) << s.level;
        EXPECT_EQ((*soundLevels.get())[s.soundClass], s.current) << s.level;
        EXPECT_EQ((*savedSoundLevels.get())[s.soundClass], s.saved) << s.level;
    }
    // The music steps left no word behind: switching music off pauses its channel directly, while
    // effects are stopped through the queue.
    EXPECT_EQ(queued(), (std::vector<std::int32_t>{kStopAllEffects})) << "switching effects off stops them";
    // Enabling a class without giving a level restores the saved one, here 1.
    setSoundClassEnabled(true, 0);
    EXPECT_EQ((*soundLevels.get())[0], 1);
    setSoundClassLevel(5, 7);  // no such class
}

TEST_F(SoundQueueTest, WithMusicOffARepeatingTrackWaitsAndAJingleIsDropped) {
    setSoundClassEnabled(false, 1);
    queueMusic(kMenuMusic);
    queueMusic(kJingle);
    runSoundQueue();
    EXPECT_EQ(queued(), (std::vector<std::int32_t>{music(kMenuMusic)}));
    EXPECT_TRUE(playing().empty());
    // A second run shows that the word keeps waiting for as long as the class is off, and is not
    // just delayed by one run.
    runSoundQueue();
    EXPECT_EQ(soundQueueCount, 1);
    setSoundClassEnabled(true, 1);
    runSoundQueue();
    EXPECT_EQ(playing(), (std::vector<int>{kMenuMusic}));
    EXPECT_EQ(soundQueueCount, 0);
}

TEST_F(SoundQueueTest, SwitchingMusicOffPausesItAndOnResumesIt) {
    start(music(kMenuMusic, 80));
    setSoundClassEnabled(false, 1);
    EXPECT_EQ(channel(kMenuMusic)->state, SoundPlayer::kPaused);
    EXPECT_EQ(AudioDevice::getInstance()->source, nullptr);
    setSoundClassEnabled(true, 1);
    EXPECT_EQ(channel(kMenuMusic)->state, SoundPlayer::kPlaying);
    EXPECT_EQ(channel(kMenuMusic)->volume, 80);
}

// Besides silencing the channel, the current music must be reset to -1, or a later play of the
// same track would be taken for a volume change and not start.
TEST_F(SoundQueueTest, StopEverythingStopsAllAndForgetsTheMusic) {
    start(music(kMenuMusic));
    enqueueSoundCommand(kStopEverything);
    runSoundQueue();
    EXPECT_TRUE(playing().empty());
    EXPECT_EQ(playingCount, 0);
    EXPECT_EQ((*currentSounds.get())[1], -1);
    EXPECT_FALSE(isAnySoundPlaying());
}

// For a one-shot the player decides, not the channel: after the pump the channel's state still
// says playing although the sound is over. Code that waits for an effect to finish must therefore
// ask isAnySoundPlaying() and not read the state.
TEST_F(SoundQueueTest, AOneShotCountsAsPlayingUntilItsPlayerReachesTheEnd) {
    start(effect(kClick));
    EXPECT_TRUE(isAnySoundPlaying());
    AudioDevice::getInstance()->pump();  // 100 samples: done in the first pass
    EXPECT_FALSE(isAnySoundPlaying());
    EXPECT_EQ(channel(kClick)->state, SoundPlayer::kPlaying) << "the channel's own view stays";

    start(music(kMenuMusic));
    // Halts the player underneath the channel, which makes no difference for a repeating sound.
    channel(kMenuMusic)->stopPlayer();
    EXPECT_TRUE(isAnySoundPlaying()) << "a repeating sound counts whether or not it sounds";
}

TEST_F(SoundQueueTest, ChannelVolumeChangesFollowTheChannelsState) {
    SoundPlayer* menu = channel(kMenuMusic);
    struct Step {
        const char* name;
        std::int32_t state;
        std::int32_t volumeBefore;
        std::int32_t newVolume;
        std::int32_t stateAfter;
        std::int32_t volumeAfter;
        std::int32_t requestedAfter;
    } steps[] = {
        {"same volume: state only", SoundPlayer::kStopped, 50, 50, SoundPlayer::kPlaying, 50, 50},
        {"same volume 0 stops", SoundPlayer::kPlaying, 0, 0, SoundPlayer::kStopped, 0, 0},
        {"paused keeps its requested volume", SoundPlayer::kPaused, 50, 30, SoundPlayer::kPaused, 30, 77},
        {"otherwise applied", SoundPlayer::kStopped, 50, 30, SoundPlayer::kPlaying, 30, 30},
    };
    for (const Step& s : steps) {
        menu->state = s.state;
        menu->volume = s.volumeBefore;
        // 77 differs from the volumes in the table, so finding it afterwards proves that the field
        // was not written. Only the paused step leaves it, even though the volume itself becomes
        // 30.
        menu->requestedVolume = 77;
        menu->setVolume(0, s.newVolume);
        EXPECT_EQ(menu->state, s.stateAfter) << s.name;
        EXPECT_EQ(menu->volume, s.volumeAfter) << s.name;
        EXPECT_EQ(menu->requestedVolume, s.requestedAfter) << s.name;
    }
    // The last step left the channel playing, so it reports its row's priority; a stopped channel
    // reports 0 whatever the row says.
    EXPECT_EQ(menu->activePriority(), 20);
    menu->state = SoundPlayer::kStopped;
    EXPECT_EQ(menu->activePriority(), 0);
}

TEST_F(SoundQueueTest, TheFactoryMakesChannelsAndDefinitionsThatAnswerTheirTypeTests) {
    Ref<SoundPlayer> made = newSoundPlayer();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isInstance(0x70000064));
    EXPECT_TRUE(made->isInstance(0x70000044));
    EXPECT_TRUE(made->isInstance(classid::PlayerListener));
    EXPECT_FALSE(made->isInstance(0x70000050));
    EXPECT_FALSE(made->isPlaying()) << "no sound yet";
    // Both calls must do nothing on a channel that has no sound yet; the test only needs them to
    // return.
    made->pause();
    made->resume();
    Ref<SoundResource> sound = newSoundResource(3, 1, 4, 9, true, true, 1, 40);
    EXPECT_TRUE(sound->isInstance(0x70000024));
    // A new definition has no data yet, so its size is 0 whatever numbers it was made with.
    EXPECT_EQ(sound->getSize(), 0);
    // Going to the object part and casting back must give the same address.
    EXPECT_EQ(castTo<SoundResource>(objectPart(sound.get())), sound.get());
}

}  // namespace
}  // namespace gild::soundtest
