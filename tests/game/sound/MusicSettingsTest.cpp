/*
 * Checks which command words the music and settings operations leave in the sound queue for a
 * given game state. The fixture installs tiny sounds and links the gameplay readers to a
 * GameState, while set() copies the remaining values into the frame's statics. A test then calls
 * an operation and take() reads the queue and empties it. The queue itself is not run here, so the
 * tests compare requests and flags, not playback. The operations share musicRunning, the switches
 * and the statics, so a test must put those it depends on in place before the call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SoundFixture.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/SavedRecords.h"
#include "runtime/Random.h"

namespace gild::soundtest {
namespace {

using namespace soundcmd;

// The game state the music reads: the frame's statics, and the readers of gameplay's.
struct GameState {
    bool challengeMode = false, caughtInLevel = false, challengeCaught = false, levelEnding = false;
    bool timeUp = false, chaseFlag = false, bonusFound = false;
    // These two defaults let sounds through: with swingAngle 12 the pick-up sound is suppressed,
    // and with playState 2 the settings click is.
    std::int32_t world = 0, swingAngle = 0x7FFFFFFF, playState = 1;
};

class MusicSettingsTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // A play of an undefined sound, or of one in the other class, does not reach the queue, so
        // an id that a test expects needs a row of the right class here. Ten samples are enough
        // because nothing is played.
        std::vector<SoundRow> rows;
        for (int id : {0, 2, 3, 4, 5, 6}) rows.push_back(row(id, 0, false, 30, wav(ramp(10))));
        for (int id = 15; id <= 24; ++id) rows.push_back(row(id, 1, id != 22 && id != 23, 20, wav(ramp(10))));
        install(rows);
        // The readers look at game when they are called, so a test can change a field of game
        // between two operations without installing the links again.
        SoundGameLinks links;
        links.timeUp = [this] { return game.timeUp; };
        links.chaseFlag = [this] { return game.chaseFlag; };
        links.swingAngle = [this] { return game.swingAngle; };
        links.playState = [this] { return game.playState; };
        installSoundGameLinks(std::move(links));
        set(GameState{});
    }

    // The state in the frame's statics, where the music reads it.
    void set(const GameState& state) {
        game = state;
        ChallengeMode = state.challengeMode ? 1 : 0;
        caughtFlag = state.caughtInLevel ? 1 : 0;
        challengeCaughtFlag = state.challengeCaught ? 1 : 0;
        escapedFlag = state.levelEnding ? 1 : 0;
        bonusTakenFlag = state.bonusFound ? 1 : 0;
        selectedWorld = state.world;
        // Both are results of the settings operations, cleared so that an earlier call cannot
        // satisfy a later check.
        repaintRequested = 0;
        settingsChanged = false;
    }
    void TearDown() override {
        // The installed readers hold a pointer to this fixture and must not outlive it.
        installSoundGameLinks(SoundGameLinks{});
        SoundFixture::TearDown();
    }

    std::vector<std::int32_t> take() {
        // The words are copied before the count goes to zero. Resetting the count is all it takes
        // to empty the queue.
        std::vector<std::int32_t> words = queued();
        soundQueueCount = 0;
        return words;
    }

    // Command 2 in the top four bits, the id from bit 22, volume 100 from bit 15 and parameter
    // 1000 at the bottom: track 23 gives 0x25F203E8.
    static std::int32_t music(int id) { return 0x203203E8 | id << 22; }
    static std::int32_t effect(int id) { return 0x10320000 | id << 22; }

    GameState game;
};

TEST_F(MusicSettingsTest, TheLevelEndJinglesFollowHowTheLevelEnded) {
    struct Case {
        const char* name;
        GameState state;
        std::vector<std::int32_t> words;
        std::int8_t running;
    } cases[] = {
        {"caught", {.caughtInLevel = true}, {kStopMusicFading, music(23)}, 1},
        {"caught in a challenge", {.challengeMode = true, .challengeCaught = true}, {kStopMusicFading, music(23)}, 1},
        {"a regular catch does not count in a challenge", {.challengeMode = true, .caughtInLevel = true, .levelEnding = true},
         {kStopMusicFading, music(22)}, 1},
        {"left through the exit", {.levelEnding = true}, {kStopMusicFading, music(22)}, 1},
        {"training bonus taken", {.bonusFound = true}, {kStopMusicFading, music(22)}, 1},
        {"the countdown ran out", {.timeUp = true}, {kStopMusicFading}, 0},
    };
    for (const Case& c : cases) {
        set(c.state);
        // Starting from 1 makes the countdown case meaningful: there the music is stopped with no
        // jingle after it, and the flag has to fall to 0.
        musicRunning = 1;
        playLevelEndMusic();
        EXPECT_EQ(take(), c.words) << c.name;
        EXPECT_EQ(musicRunning, c.running) << c.name;
    }
}

// The alert is on during a chase or once time is up, and selects track 21; otherwise world 2 gives
// 17 + 2 = 19. Words are queued only on a change. The last step drops the alert and sets the catch
// together, and the catch wins, so the world music does not return.
TEST_F(MusicSettingsTest, LevelMusicSwitchesToTheAlarmAndBackOnlyWhenTheAlertChanges) {
    selectedWorld = 2;
    struct Step {
        const char* name;
        bool chase, timeUp, caught;
        std::vector<std::int32_t> words;
    } steps[] = {
        {"first tick: world music", false, false, false, {kStopMusicAtOnce, music(19)}},
        {"nothing changed", false, false, false, {}},
        {"a chase", true, false, false, {kStopMusicAtOnce, music(21)}},
        {"still chasing", true, false, false, {}},
        {"the chase is over", false, false, false, {kStopMusicAtOnce, music(19)}},
        {"time is up", false, true, false, {kStopMusicAtOnce, music(21)}},
        {"caught: the level has ended", false, false, true, {}},
    };
    for (const Step& s : steps) {
        game.chaseFlag = s.chase;
        game.timeUp = s.timeUp;
        caughtFlag = s.caught ? 1 : 0;
        playLevelMusic();
        EXPECT_EQ(take(), s.words) << s.name;
    }
    // Someone else's stop of music does not clear musicRunning, so nothing is queued again.
    caughtFlag = 0;
    // The alert must match the last music choice, the alarm; otherwise the change alone would
    // queue a track and hide what is tested.
    game.timeUp = true;
    enqueueSoundCommand(kStopMusicFading);
    take();
    playLevelMusic();
    EXPECT_TRUE(take().empty());
}

// Worlds 0 to 3 map to 17 + world, so world 3 gives 20; values outside that range, such as 4 and
// -1, give 24. No stop word precedes the world track, unlike the menu music.
TEST_F(MusicSettingsTest, WorldMusicIsOnePerCampaignWorldAndTheTrainingTrackElsewhere) {
    for (auto [world, track] : {std::pair{0, 17}, {3, 20}, {4, 24}, {-1, 24}}) {
        selectedWorld = world;
        playWorldMusic();
        EXPECT_EQ(take(), (std::vector<std::int32_t>{music(track)})) << world;
    }
    caughtFlag = 1;
    playMenuMusic(true);
    EXPECT_EQ(take(), (std::vector<std::int32_t>{kStopMusicFading, music(15)})) << "no night tune after a catch";
    caughtFlag = 0;
    playMenuMusic(true);
    EXPECT_EQ(take(), (std::vector<std::int32_t>{kStopMusicFading, music(16)}));
    stopMusic();
    EXPECT_EQ(take(), (std::vector<std::int32_t>{kStopMusicFading}));
    EXPECT_EQ(musicRunning, 0);
}

TEST_F(MusicSettingsTest, ThePickUpSoundDrawsTheGameGeneratorEvenWithEffectsOff) {
    setSoundClassEnabled(false, 0);
    // Discards whatever switching the effects off has queued, so that the loop sees only the
    // pick-up sounds.
    take();
    gameRandom->setSeed(99);
    Ref<Random> same(new Random());
    same->setSeed(99);
    for (bool alternative : {false, true, false, true}) {
        // A second generator with the same seed predicts the draw. If the absolute value is 7, the
        // alternative sound is 5 + 7 % 2 = 6 and the regular one 2 + 7 % 3 = 3. Exactly one draw
        // per sound is allowed, or the two generators drift apart.
        std::int32_t r = same->nextInt();
        r = r < 0 ? -r : r;
        playRandomSound(alternative);
        EXPECT_EQ(take(), (std::vector<std::int32_t>{effect(alternative ? 5 + r % 2 : 2 + r % 3)}));
    }
    game.swingAngle = 12;
    playRandomSound(false);
    EXPECT_TRUE(take().empty()) << "nothing during a sweep swing";
    EXPECT_EQ(gameRandom->nextInt(), same->nextInt()) << "and nothing drawn";
}

// Whichever switch is changed, the settings are marked changed, a repaint is requested and the
// click is queued unless playState is 2. The click comes after the switch, so turning effects off
// queues the stop first. Turning music off queues no stop word.
TEST_F(MusicSettingsTest, TheSwitchesShareTheirTail) {
    struct Case {
        const char* name;
        void (*action)();
        std::int8_t effectsBefore, musicBefore;
        std::int32_t playState;
        std::int8_t effectsAfter, musicAfter;
        std::vector<std::int32_t> words;
    } cases[] = {
        {"all off when only effects are on", applySoundSettings, 1, 0, 1, 0, 0, {kStopAllEffects, effect(0)}},
        {"all on when both are off", applySoundSettings, 0, 0, 1, 1, 1, {effect(0)}},
        {"no click while a level is paused", applySoundSettings, 0, 0, 2, 1, 1, {}},
        {"music off", toggleMusic, 1, 1, 1, 1, 0, {effect(0)}},
        {"effects off: the click is queued but not heard", toggleEffects, 1, 1, 1, 0, 1, {kStopAllEffects, effect(0)}},
        {"effects on", toggleEffects, 0, 1, 1, 1, 1, {effect(0)}},
    };
    for (const Case& c : cases) {
        (*soundSwitches.get())[0] = c.effectsBefore;
        (*soundSwitches.get())[1] = c.musicBefore;
        settingsChanged = false;
        repaintRequested = 0;
        game.playState = c.playState;
        c.action();
        EXPECT_EQ((*soundSwitches.get())[0], c.effectsAfter) << c.name;
        EXPECT_EQ((*soundSwitches.get())[1], c.musicAfter) << c.name;
        EXPECT_EQ(take(), c.words) << c.name;
        EXPECT_TRUE(settingsChanged) << c.name;
        EXPECT_EQ(repaintRequested, 1) << c.name;
    }
}

TEST_F(MusicSettingsTest, TheSoundPromptSwitchesMusicAndEffectsTogether) {
    disableSound();
    EXPECT_EQ((*soundSwitches.get())[0], 0);
    EXPECT_EQ((*soundSwitches.get())[1], 0);
    enableSound();
    EXPECT_EQ((*soundSwitches.get())[0], 1);
    EXPECT_EQ((*soundSwitches.get())[1], 1);
    // Unlike the menu switches, the prompt does not mark the settings as changed.
    EXPECT_FALSE(settingsChanged);
}

TEST(SoundGameLinksDeathTest, AReadBeforeTheGameInstallsItsLinksNamesWhatIsMissing) {
    // Empty links replace whatever was installed before, so the result does not depend on test
    // order. The read must end the process with a message naming the reader.
    installSoundGameLinks(SoundGameLinks{});
    EXPECT_DEATH(soundGameLinks().chaseFlag(), "ObjectTable.chaseFlag is not available");
}

}  // namespace
}  // namespace gild::soundtest
