/*
 * Decides which track or effect is queued for the menu, a level and its end, and switches the two
 * sound classes. The play functions queue a stop command and then a track through the shared sound
 * queue, and musicRunning and levelMusicChoice remember what was asked for last, so that
 * playLevelMusic can be called again without restarting its track. What is needed from gameplay
 * comes through reader functions, which have to be installed before the functions that use them
 * run.
 */
#include "game/sound/MusicSettings.h"

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/SavedRecords.h"
#include "game/sound/SoundQueue.h"
#include "runtime/Missing.h"

namespace gild {

// Tells what was queued last, a track (1) or a stop (0), not whether sound is heard.
std::int8_t musicRunning = 0;
// 1 for the alarm track, 0 for the world's own; it counts only while musicRunning is set.
std::int8_t levelMusicChoice = 0;

namespace {
constexpr std::int32_t kMenuMusic = 15;
constexpr std::int32_t kMenuMusicVariant = 16;
constexpr std::int32_t kFirstWorldMusic = 17;
constexpr std::int32_t kAlarmMusic = 21;
constexpr std::int32_t kLevelLeftJingle = 22;
constexpr std::int32_t kCaughtJingle = 23;
constexpr std::int32_t kTrainingMusic = 24;
constexpr std::int32_t kClick = 0;
constexpr std::int32_t kNoSwing = 0x7FFFFFFF;

template <class R>
std::function<R()> missingReader(const char* name) {
    // The lambda returns no value, so missing() must not come back. The name is kept as a bare
    // pointer and has to outlive the reader, as a literal does.
    return [name]() -> R { missing(name); };
}

SoundGameLinks missingLinks() {
    SoundGameLinks links;
    links.timeUp = missingReader<bool>("PlayTick.timeUp");
    links.chaseFlag = missingReader<bool>("ObjectTable.chaseFlag");
    links.swingAngle = missingReader<std::int32_t>("Tools.swingAngle");
    links.playState = missingReader<std::int32_t>("ScreenActions.PlayState");
    return links;
}

SoundGameLinks& links() { return soundGameLinks(); }

// Challenge mode keeps a caught flag of its own.
bool caughtInMode() { return ChallengeMode != 0 ? challengeCaughtFlag != 0 : caughtFlag != 0; }

void queueStopMusic(std::int32_t word) {
    musicRunning = 0;
    enqueueSoundCommand(word);
}

void startTrack(std::int32_t id) {
    queueMusic(id);
    musicRunning = 1;
}

// What the three switches do after switching.
void switchTail() {
    requestRepaint(0);
    // Runs after the switch has changed, so the click is queued under the new setting. A paused
    // level gets none.
    if (links().playState() != kPlayPaused) queueEffect(kClick);
}
}  // namespace

SoundGameLinks& soundGameLinks() {
    // Made on first use and never deleted, so it can still be read while other statics are torn
    // down.
    static SoundGameLinks* installed = new SoundGameLinks(missingLinks());
    return *installed;
}

void installSoundGameLinks(SoundGameLinks given) {
    // A reader left out stays one that names what is missing.
    SoundGameLinks links = missingLinks();
    auto take = [](auto& target, auto& source) {
        // An empty std::function tests false and is skipped. Readers from an earlier installation
        // are not kept either.
        if (source) target = std::move(source);
    };
    take(links.timeUp, given.timeUp);
    take(links.chaseFlag, given.chaseFlag);
    take(links.swingAngle, given.swingAngle);
    take(links.playState, given.playState);
    soundGameLinks() = std::move(links);
}

void stopMusic() { queueStopMusic(soundcmd::kStopMusicFading); }

void playMenuMusic(bool variant) {
    // The stop goes first: queued after the track, it would end the new music and leave
    // musicRunning at 0.
    queueStopMusic(soundcmd::kStopMusicFading);
    startTrack(variant && caughtFlag == 0 ? kMenuMusicVariant : kMenuMusic);
}

void playLevelEndMusic() {
    queueStopMusic(soundcmd::kStopMusicFading);
    // Being caught outranks leaving with a bonus. If neither holds, the music stops and nothing
    // follows.
    if (caughtInMode())
        startTrack(kCaughtJingle);
    else if (escapedFlag != 0 || bonusTakenFlag != 0)
        startTrack(kLevelLeftJingle);
}

void playLevelMusic() {
    if (caughtInMode() || escapedFlag != 0) return;
    std::int8_t alert = links().chaseFlag() || links().timeUp() ? 1 : 0;
    // Without this test every call would start the track afresh. It goes on only when nothing runs
    // or the alert has changed, in either direction.
    if (musicRunning != 0 && alert == levelMusicChoice) return;
    queueStopMusic(soundcmd::kStopMusicAtOnce);
    if (alert != 0)
        startTrack(kAlarmMusic);
    else
        playWorldMusic();
    levelMusicChoice = alert;
}

void playWorldMusic() {
    std::int32_t world = selectedWorld;
    // World 2 gives track 19; a world outside the challenge worlds gets the training track. No
    // stop is queued here, that is left to the caller.
    startTrack(world >= 0 && world < kChallengeWorlds ? kFirstWorldMusic + world : kTrainingMusic);
}

void playRandomSound(bool alternative) {
    if (links().swingAngle() != kNoSwing) return;
    std::int32_t r;
    do {
        r = gameRandom->nextInt();
        // Negated as unsigned, since negating the lowest int as signed would overflow. It stays
        // negative, so the loop draws again.
        if (r < 0) r = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(r));
    } while (r < 0);  // the most negative value has no positive twin
    // Picks effect 5 or 6, or else one of 2 to 4: r = 7 gives 6 or 3.
    queueEffect(alternative ? 5 + r % 2 : 2 + r % 3);
}

// One switch for everything: if any of the three is on, music and effects both go off; only when
// all are off do both come on.
void applySoundSettings() {
    settingsChanged = true;
    ByteArray& switches = *soundSwitches.get();
    bool anyOn = switches[0] != 0 || switches[1] != 0 || switches[2] != 0;
    setSoundClassEnabled(!anyOn, kMusicClass);
    setSoundClassEnabled(!anyOn, kEffectClass);
    switchTail();
}

void toggleMusic() {
    settingsChanged = true;
    // The new state is on exactly when the switch now reads 0.
    setSoundClassEnabled((*soundSwitches.get())[kMusicClass] == 0, kMusicClass);
    switchTail();
}

void toggleEffects() {
    settingsChanged = true;
    setSoundClassEnabled((*soundSwitches.get())[kEffectClass] == 0, kEffectClass);
    switchTail();
}

// Unlike the toggles, this and disableSound leave settingsChanged alone and ask for no repaint or
// click.
void enableSound() {
    setSoundClassEnabled(true, kMusicClass);
    setSoundClassEnabled(true, kEffectClass);
}

void disableSound() {
    setSoundClassEnabled(false, kMusicClass);
    setSoundClassEnabled(false, kEffectClass);
}

}  // namespace gild
