#pragma once
// The queue of sound commands (at most 16 words, run once a frame), the per-class switches and
// levels, pause and resume of all sounds, and the rule that one sound plays at a time: a new
// sound starts only when no channel counts as playing, or after the priority rule has stopped
// the one that was.
//
// The words live in soundQueue; the class state in soundSwitches, soundLevels, savedSoundLevels
// and currentSounds (entry 1, the current music), all game statics.

#include <cstdint>

#include "game/frame/SoundCommand.h"
#include "game/sound/SoundPlayer.h"

namespace gild {

inline constexpr std::int32_t kSoundQueueLength = 16;

// Words 0..soundQueueCount-1 of soundQueue are in use, oldest first.
extern std::int32_t soundQueueCount;
// The channels that count as playing; recounted when a queue run has work.
extern std::int32_t playingCount;
// Between pauseSounds and resumeSounds.
extern bool soundsPaused;

// Music (class 1) at volume 100, parameter 1000, when the table defines it as music.
void queueMusic(std::int32_t id);
// An effect (class 0) at volume 100, when the table defines it as an effect.
void queueEffect(std::int32_t id);
// Appends the word while the queue has room; a full queue drops it.
void enqueueSoundCommand(std::int32_t word);
// Once a frame: coalesces, executes and compacts the queue.
void runSoundQueue();
// Stops every playing channel at once and forgets the current music.
void stopAllSounds();
void setSoundClassLevel(std::int32_t level, std::int32_t soundClass);
void setSoundClassEnabled(bool on, std::int32_t soundClass);
void pauseSounds();
void resumeSounds();
// The first channel that plays sound id, or null.
SoundPlayer* findPlayingChannel(std::int32_t id);

// The steps of a queue run, for the run itself and its tests.
// True when the word is done; false keeps it queued.
bool playQueued(std::int32_t word);
void stopQueued(std::int32_t word);
// Stops the lowest-priority playing sound that sound id may displace; answers it, or null.
SoundPlayer* chooseChannel(std::int32_t id);

}  // namespace gild
