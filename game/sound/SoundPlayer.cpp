/*
 * Keeps the state, volumes and start time of one sound and passes its play, stop, pause and resume
 * on to a media player. The base class decides what each operation means; the derived class makes
 * the player calls. Loading takes the sound's bytes from the sound bank, so they must be stored
 * there first, and prepares a player over them. Play loads again when no player exists, then
 * rewinds, sets the level and starts.
 */
#include "game/sound/SoundPlayer.h"

#include <algorithm>

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/SoundCommand.h"
#include "game/sound/SoundTable.h"
#include "runtime/Streams.h"
#include "sound/MediaPlayer.h"
#include "sound/VolumeControl.h"

namespace gild {

bool SoundPlayer::isInstance(ClassId id) { return id == kClassId || id == classid::Object; }

void* SoundPlayer::castTo(ClassId id) {
    if (id == kClassId) return this;
    if (id == classid::Object) return static_cast<Object*>(this);
    return nullptr;
}

void SoundPlayer::load(Ref<SoundResource> given) {
    if (given) closePlayer();
    sound = std::move(given);
    createFromSoundBank();
}

bool SoundPlayer::play(std::int32_t playParameter, std::int32_t playVolume) {
    requestedVolume = playVolume;
    // The player is empty after closePlayer or when none could be made, so the bank is tried once
    // more.
    if (!getPlayer()) load(sound);
    state = kPlaying;
    volume = playVolume;
    bool answer = restart(playVolume);
    startTime = gameNow();
    parameter = playParameter;
    return answer;
}

void SoundPlayer::stop() {
    if (state == kStopped) return;
    if (state == kPaused) {
        state = kStopped;  // its player was stopped when it paused
        return;
    }
    state = kStopped;
    volume = 0;
    stopPlayer();
}

void SoundPlayer::pause() {
    if (!sound) return;
    bool keep = sound->getSoundClass() != kEffectClass && sound->isRepeating();
    if (state == kStopped) return;
    if (state == kPlaying) {
        volume = 0;
        stopPlayer();
    }
    // A channel already paused gets here too. Only a sound with keep set can have been paused, so
    // it stays paused and its player is not stopped twice.
    state = keep ? kPaused : kStopped;
}

void SoundPlayer::resume() {
    if (state != kPaused || !sound) return;
    std::int32_t soundClass = sound->getSoundClass();
    // Classes above 1 skip the switch lookup and resume regardless.
    bool on = soundClass > 1 || (*soundSwitches.get())[soundClass] != 0;
    // Pausing set volume to 0, so the requested volume is used. Play rewinds, so the sound begins
    // again at media time 0.
    if (on) play(0, requestedVolume);
}

void SoundPlayer::setVolume(std::int32_t, std::int32_t newVolume) {
    if (newVolume == volume) {
        requestedVolume = newVolume;
        state = newVolume != 0 ? kPlaying : kStopped;
        return;
    }
    if (state == kPaused) {
        volume = newVolume;
        return;
    }
    state = kPlaying;
    applyVolume(newVolume);
    requestedVolume = newVolume;
}

void SoundPlayer::applyVolume(std::int32_t newVolume) {
    volume = newVolume;
    // The lower bound keeps level 0 from reaching the player: with a master volume of 100, 0 gives
    // 1, 60 gives 60 and 130 gives 100.
    setLevel(std::clamp(newVolume * getMasterVolume() / 100, 1, 100));
}

bool SoundPlayer::isPlaying() {
    if (!sound) return false;
    if (state == kPaused) return true;
    if (state != kStopped && sound->isRepeating()) return true;
    // The state stays kPlaying when a sound that does not repeat runs out, so only the media
    // player can tell whether it is still running.
    return getPlayer() && isStarted();
}

std::int32_t SoundPlayer::activePriority() {
    if (state == kStopped || !sound) return 0;
    return sound->getPriority();
}

// ---- MmapiAudioPlayer ----

bool MmapiAudioPlayer::isInstance(ClassId id) {
    return id == kClassId || id == SoundPlayer::kClassId || id == classid::PlayerListener || id == classid::Object;
}

void* MmapiAudioPlayer::castTo(ClassId id) {
    if (id == kClassId) return this;
    if (id == SoundPlayer::kClassId) return static_cast<SoundPlayer*>(this);
    // The cast has to come before the conversion to void*, because this second base lies at
    // another address than the object itself.
    if (id == classid::PlayerListener) return static_cast<PlayerListener*>(this);
    if (id == classid::Object) return static_cast<Object*>(this);
    return nullptr;
}

void MmapiAudioPlayer::stopIfPlayer() {
    if (player) player->stop();
}

std::int64_t MmapiAudioPlayer::getMediaTime() { return player ? player->getMediaTime() : 0; }

std::int64_t MmapiAudioPlayer::getDuration() { return player ? player->getDuration() : 0; }

void MmapiAudioPlayer::setLevel(std::int32_t level) {
    if (!player || player->getState() == Player::REALIZED) return;
    Ref<Object> control = player->getControl(String::fromLiteral(u"VolumeControl"));
    // A player that offers no such control keeps its level: the cast gives null and nothing is
    // set.
    if (auto* volumeControl = dynamic_cast<VolumeControl*>(control.get())) volumeControl->setLevel(level);
}

bool MmapiAudioPlayer::isStarted() { return player && player->getState() == Player::STARTED; }

void MmapiAudioPlayer::stopPlayer() {
    if (player) player->stop();
}

// The answer is true even without a player, so it does not prove that anything was started.
bool MmapiAudioPlayer::restart(std::int32_t newVolume) {
    if (player) player->setMediaTime(0);
    volume = newVolume;
    setLevel(std::clamp(newVolume * getMasterVolume() / 100, 1, 100));
    if (player) player->start();
    return true;
}

void MmapiAudioPlayer::closePlayer() {
    if (player && player->getState() != Player::UNREALIZED) player->close();
    // The empty reference is what makes the next play build a new player.
    player.clear();
}

void MmapiAudioPlayer::createFromSoundBank() {
    if (!sound) return;
    createFrom(soundData(sound->getId()));
}

void MmapiAudioPlayer::createFromResourcePack() {
    if (!sound) return;
    createFrom(readSoundDataFromPack(sound));
}

void MmapiAudioPlayer::createFrom(Ref<ByteArray> data) {
    // A channel without data, or of a type that names no player, gets no player: it never plays.
    StringRef contentType = sound->getContentType();
    if (!data || !contentType) return;
    Ref<InputStream> stream(new ByteArrayInputStream(data));
    Ref<Player> made = createPlayer(stream, contentType);
    if (!made) return;
    // A loop count of -1 repeats without end. It is set here because the count cannot be changed
    // on a started player.
    made->setLoopCount(sound->isRepeating() ? -1 : 1);
    made->realize();
    made->prefetch();
    stream->close();
    // The channel takes the player last, after it has been realized and prefetched.
    player = std::move(made);
}

}  // namespace gild
