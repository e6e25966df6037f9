/*
 * Turns queued command words into starts and stops of sound channels. Queuing a word touches no
 * channel; a run recounts the playing channels, cancels words that newer ones make pointless,
 * executes the rest in order and closes the gaps. A play word that needs a fresh start must get
 * past the pause flag, its class switch and level, and the priority rule. Class switches and the
 * global pause act on channels directly, except that switching effects off queues a stop. The
 * playing count and the current music are shared by these steps, so a change to one step must keep
 * both right.
 */
#include "game/sound/SoundQueue.h"

#include <limits>

#include "game/frame/GameplayStatics.h"
#include "game/sound/AudioFactory.h"
#include "game/sound/SoundTable.h"

namespace gild {

std::int32_t soundQueueCount = 0;
std::int32_t playingCount = 0;
bool soundsPaused = false;

namespace {
using namespace soundcmd;

IntArray& queue() { return *soundQueue.get(); }
std::int8_t& classSwitch(std::int32_t c) { return (*soundSwitches.get())[c]; }
std::int32_t& classLevel(std::int32_t c) { return (*soundLevels.get())[c]; }
std::int32_t& savedLevel(std::int32_t c) { return (*savedSoundLevels.get())[c]; }
// Holds the id of the music started or taken over last, or -1 after a stop.
std::int32_t& currentMusic() { return (*currentSounds.get())[kMusicClass]; }

std::int32_t classOf(SoundPlayer& channel) { return channel.sound->getSoundClass(); }

// Words already executed in this run have been set to 0, so only pending ones and the one now
// running are found.
bool queueHolds(std::int32_t command, std::int32_t id) {
    for (std::int32_t i = 0; i < soundQueueCount; ++i) {
        std::int32_t word = queue()[i];
        if (soundcmd::command(word) == command && soundId(word) == id) return true;
    }
    return false;
}

// Words older than index i that the word at i makes pointless become 0.
void cancelOlder(std::int32_t i, std::int32_t cancelCommand, std::int32_t id) {
    for (std::int32_t j = 0; j < i; ++j) {
        std::int32_t word = queue()[j];
        if (word == 0) continue;
        // A cancelCommand of 0 matches every command, which is how a stop of everything clears all
        // older words.
        if (cancelCommand != 0 && soundcmd::command(word) != cancelCommand) continue;
        if (id != kAllSounds && soundId(word) != id) continue;
        queue()[j] = 0;
    }
}

void coalesce() {
    // Going from newest to oldest means that a word already cancelled does not cancel others in
    // its turn. Take play 17, stop all music, play 18: the last word cancels nothing, as the ids
    // differ, then the stop removes play 17, and the stop and play 18 remain in order.
    for (std::int32_t i = soundQueueCount - 1; i >= 0; --i) {
        std::int32_t word = queue()[i];
        std::int32_t id = soundId(word);
        switch (soundcmd::command(word)) {
            case kPlayEffect: cancelOlder(i, kPlayEffect, id); break;
            case kPlayMusic: cancelOlder(i, kPlayMusic, id); break;
            case kStopEffects:
                cancelOlder(i, kPlayEffect, id);
                cancelOlder(i, kStopEffects, id);
                break;
            case kStopMusic:
                // Older music requests go whatever their track, even when the stop names a single
                // one; older stops go only when their id matches.
                cancelOlder(i, kPlayMusic, kAllSounds);
                cancelOlder(i, kStopMusic, id);
                break;
            case kStopAll: cancelOlder(i, 0, kAllSounds); break;
            default: break;
        }
    }
}

// A sound that could not start now: a repeating one waits in the queue, others are dropped.
bool notStarted(SoundResource& sound) { return !sound.isRepeating(); }
}  // namespace

void queueMusic(std::int32_t id) {
    SoundResource* sound = soundDefinition(id);
    if (sound == nullptr || sound->getSoundClass() != kMusicClass) return;
    enqueueSoundCommand(pack(kPlayMusic, id, 100, 1000));
}

void queueEffect(std::int32_t id) {
    SoundResource* sound = soundDefinition(id);
    if (sound == nullptr || sound->getSoundClass() != kEffectClass) return;
    enqueueSoundCommand(pack(kPlayEffect, id, 100, 0));
}

void enqueueSoundCommand(std::int32_t word) {
    if (soundQueueCount < 0 || soundQueueCount >= kSoundQueueLength) return;
    queue()[soundQueueCount++] = word;
}

SoundPlayer* findPlayingChannel(std::int32_t id) {
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        SoundPlayer* channel = soundChannel(n);
        if (channel != nullptr && channel->sound && channel->sound->getId() == id && channel->isPlaying()) return channel;
    }
    return nullptr;
}

bool isAnySoundPlaying() {
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        SoundPlayer* channel = soundChannel(n);
        if (channel != nullptr && channel->isPlaying()) return true;
    }
    return false;
}

void runSoundQueue() {
    if (soundQueueCount <= 0) return;
    // Sounds that do not repeat end by themselves without lowering the count, so it has to be
    // taken afresh before the one-sound rule relies on it.
    playingCount = 0;
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        SoundPlayer* channel = soundChannel(n);
        if (channel != nullptr && channel->isPlaying()) ++playingCount;
    }
    coalesce();
    // Words queued while these run wait for the next frame.
    std::int32_t present = soundQueueCount;
    for (std::int32_t i = 0; i < present; ++i) {
        std::int32_t word = queue()[i];
        switch (soundcmd::command(word)) {
            case kPlayEffect:
                // The answer is ignored: an effect that cannot start now is dropped, since it
                // would come too late in a later frame.
                playQueued(word);
                queue()[i] = 0;
                break;
            case kPlayMusic:
                // A false answer leaves the word in place, and it is tried again in the next run.
                if (playQueued(word)) queue()[i] = 0;
                break;
            case kStopEffects:
            case kStopMusic:
                stopQueued(word);
                queue()[i] = 0;
                break;
            case kStopAll:
                stopAllSounds();
                queue()[i] = 0;
                break;
            default: break;
        }
    }
    // Remaining words move to the front in their old order, together with those added during the
    // run. The freed tail is zeroed.
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < soundQueueCount; ++i)
        if (queue()[i] != 0) queue()[kept++] = queue()[i];
    for (std::int32_t i = kept; i < soundQueueCount; ++i) queue()[i] = 0;
    soundQueueCount = kept;
}

// Play commands are the class plus 1, so command 1 is an effect and command 2 music. A true answer
// means only that the word is finished with; the sound may have started, changed volume or been
// dropped.
bool playQueued(std::int32_t word) {
    std::int32_t id = soundId(word);
    std::int32_t volume = soundcmd::volume(word);
    std::int32_t parameter = soundcmd::parameter(word);
    std::int32_t c = soundcmd::command(word) - 1;
    SoundResource* sound = soundDefinition(id);
    if (sound == nullptr) return true;
    if (c == kEffectClass) {
        if (soundsPaused) return true;
        SoundPlayer* own = soundChannel(id);
        if (own != nullptr && own->isPlaying()) {
            // An effect asked for again starts over. It is stopped and taken off the count first,
            // so that it does not stand in its own way below.
            own->stop();
            --playingCount;
        }
    } else {
        // Asking for the current track while it plays only sets its volume, so repeated requests
        // do not restart the music.
        if (id == currentMusic()) {
            if (soundsPaused) return false;
            SoundPlayer* playing = findPlayingChannel(id);
            if (playing == nullptr) return false;
            playing->setVolume(parameter, volume);
            return true;
        }
        if (SoundPlayer* playing = findPlayingChannel(id)) {
            playing->setVolume(parameter, volume);
            // The track already counts as playing, so it becomes the current one without a new
            // start.
            currentMusic() = id;
            return true;
        }
    }
    // A sound whose data is not loaded has no channel to start: it touches nothing.
    SoundPlayer* channel = soundChannel(id);
    // With music switched off, a repeating track therefore stays queued and is tried in each run,
    // taking up one of the 16 places, while a jingle that does not repeat is dropped.
    if (channel == nullptr || soundsPaused || classSwitch(c) == 0 || classLevel(c) == 0) return notStarted(*sound);
    if (c != kEffectClass && currentMusic() != -1) {
        SoundPlayer* music = findPlayingChannel(currentMusic());
        // Music gives way only to current music of strictly higher priority, and its word is then
        // dropped, not kept waiting.
        if (music != nullptr && music->activePriority() > sound->getPriority()) return true;
    }
    // The count is tested twice because chooseChannel lowers it when it stops a channel. If it
    // finds no victim, or a second channel still counts, the new sound is dropped.
    if (playingCount >= 1) {
        chooseChannel(id);
        if (playingCount >= 1) return true;
    }
    channel->play(parameter, volume);
    ++playingCount;
    // This has to follow chooseChannel, which sets the current music to -1 when it stops a music
    // channel.
    if (c != kEffectClass) currentMusic() = id;
    return true;
}

SoundPlayer* chooseChannel(std::int32_t id) {
    SoundResource* wanted = soundDefinition(id);
    if (wanted == nullptr) return nullptr;
    std::int32_t p = wanted->getPriority();
    std::int32_t m = wanted->getSoundClass();
    SoundPlayer* best = nullptr;
    std::int32_t bestPriority = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        SoundPlayer* channel = soundChannel(n);
        if (channel == nullptr || !channel->isPlaying()) continue;
        std::int32_t f = channel->activePriority();
        std::int32_t k = classOf(*channel);
        bool better;
        // An effect yields to a sound of equal or higher priority, but other classes yield to an
        // effect only when strictly lower. A new effect of priority 5 thus displaces an effect of
        // 5 or music of 4, but not music of 5. Between two non-effects, equal priority is enough.
        if (k == kEffectClass)
            better = f <= p && f <= bestPriority;
        else if (m == kEffectClass)
            better = f < p && f < bestPriority;
        else
            better = f <= p && f < bestPriority;
        if (better) {
            best = channel;
            bestPriority = f;
        }
    }
    if (best == nullptr) return nullptr;
    bool repeats = best->sound->isRepeating();
    std::int32_t victimId = best->sound->getId();
    std::int32_t victimClass = classOf(*best);
    // The requested volume is the one to keep, because stopping sets the channel's volume to 0.
    std::int32_t victimVolume = best->requestedVolume;
    // Stop commands are the class plus 4, so going through stopQueued also updates the playing
    // count and the current music.
    stopQueued(pack(victimClass + 4, victimId, 0, 0));
    // A repeating victim of another class gets its play word queued again, unless a pending word
    // would stop it or already plays it. The new word lies behind those of the present run, so it
    // is handled in a later one under the same checks as any other.
    if (repeats && victimClass != m) {
        bool superseded = queueHolds(kStopAll, kAllSounds) || queueHolds(victimClass + 4, victimId) ||
                          queueHolds(victimClass + 4, kAllSounds) || queueHolds(victimClass + 1, victimId);
        if (!superseded) enqueueSoundCommand(pack(victimClass + 1, victimId, victimVolume, 0));
    }
    return best;
}

// Subtracting 4 gives the class: command 5 stops class 1, music. Channels of other classes are
// left alone even when the word names all sounds.
void stopQueued(std::int32_t word) {
    std::int32_t k = soundcmd::command(word) - 4;
    std::int32_t id = soundId(word);
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        SoundPlayer* channel = soundChannel(n);
        if (channel == nullptr || !channel->isPlaying() || classOf(*channel) != k) continue;
        if (id != kAllSounds && channel->sound->getId() != id) continue;
        channel->stop();
        --playingCount;
    }
    if (k == kMusicClass) currentMusic() = -1;
}

void stopAllSounds() {
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        SoundPlayer* channel = soundChannel(n);
        if (channel != nullptr && channel->isPlaying()) channel->stop();
    }
    playingCount = 0;
    currentMusic() = -1;
}

void setSoundClassLevel(std::int32_t level, std::int32_t c) {
    if (c < 0 || c >= kSoundClasses) return;
    std::int32_t old = classLevel(c);
    if (level == old) return;
    if (level != 0 && old == 0) {
        // Enabling the class copies the saved level into the current one, so the new level has to
        // be stored there first.
        savedLevel(c) = level;
        setSoundClassEnabled(true, c);
    } else if (level == 0) {
        // Switching off saves the old level before it is cleared. Going from 70 to 0 saves 70,
        // which a later switch-on restores; clearing first would save 0.
        setSoundClassEnabled(false, c);
        classLevel(c) = 0;
    } else {
        classLevel(c) = level;
    }
}

void setSoundClassEnabled(bool on, std::int32_t c) {
    if (c < 0 || c >= kSoundClasses) return;
    std::int8_t value = on ? 1 : 0;
    // Without this return a second switch-off would overwrite the saved level with the 0 left by
    // the first.
    if (classSwitch(c) == value) return;
    // The switch has to change before the channels are touched, because resume reads it.
    classSwitch(c) = value;
    if (on) {
        // Level 0 would keep the class silent in playQueued, so a missing saved level becomes 1.
        classLevel(c) = savedLevel(c) != 0 ? savedLevel(c) : 1;
    } else {
        savedLevel(c) = classLevel(c);
        classLevel(c) = 0;
    }
    // Effects are not resumed. Switching them off queues a stop for the next run, and switching
    // them on needs no channel work.
    if (c == kEffectClass) {
        if (!on) enqueueSoundCommand(kStopAllEffects);
        return;
    }
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        SoundPlayer* channel = soundChannel(n);
        if (channel == nullptr || !channel->sound || classOf(*channel) != c) continue;
        if (on)
            channel->resume();
        else
            channel->pause();
    }
}

// While the flag is set, playQueued drops effects and starts no music.
void pauseSounds() {
    soundsPaused = true;
    for (std::int32_t n = 0; n < kSoundCount; ++n)
        if (SoundPlayer* channel = soundChannel(n)) channel->pause();
}

void resumeSounds() {
    soundsPaused = false;
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        SoundPlayer* channel = soundChannel(n);
        // A paused channel whose class is switched off stays paused, since resume checks the
        // switch.
        if (channel != nullptr && channel->state == SoundPlayer::kPaused) channel->resume();
    }
}

}  // namespace gild
