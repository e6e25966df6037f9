#pragma once
// The sound table "/audio" and the stepwise loading of the sounds the current content needs.
//
//   0  3 bytes   not read
//   3  1 byte    entry count N (at most 34)
//   4  N entries: present (0 = no sound; the entry is this one byte), repeat, class, media type,
//      priority, flag, shared (signed: -1 = own data follows, else an earlier row whose data is
//      used); with own data a signed 32-bit size S and S bytes of a complete Ogg or WAV file.
//
// The table is read once into the definitions (soundTable). Data is read by the load steps,
// strictly forward, into the sound bank, shared by reference between rows, and each loaded
// sound gets its channel.

#include <cstdint>

#include "game/frame/GameplayStatics.h"
#include "game/sound/AudioFactory.h"
#include "game/sound/SoundPlayer.h"
#include "game/sound/SoundResource.h"
#include "runtime/Array.h"

namespace gild {

inline constexpr std::int32_t kAudioHeaderBytes = 3;
inline constexpr std::int32_t kPresentHeaderBytes = 7;  // present .. shared
inline constexpr std::int32_t kOwnDataHeaderBytes = 11;  // ... and the size field

// Counts the sounds the current content needs and drops the data and channels of the others.
std::int32_t countSoundsToLoad();
// Opens "/audio" as the load stream unless a stream is open; without the resource the walk has
// nothing to read and ends at its next step.
void openAudioPack();
// One row of the load walk; true when every row is done.
bool loadNextSound();
bool isSoundNeeded(std::int32_t n);

// The sound's data read from the load stream at its offset; empty when the stream cannot reach it.
Ref<ByteArray> readSoundData(SoundResource& sound);
Ref<ByteArray> loadSoundData(std::int32_t n);
// The sound's data read from "/audio" itself.
Ref<ByteArray> readSoundDataFromPack(Ref<SoundResource> sound);
// Keeps the data as sound n's and gives it a new channel; a media type without a player gets none.
void createSoundChannel(std::int32_t n, Ref<ByteArray> data);

// Row n's definition, channel and data, or null/empty (also for n outside 0..33).
SoundResource* soundDefinition(std::int32_t n);
SoundPlayer* soundChannel(std::int32_t n);
Ref<ByteArray> soundData(std::int32_t n);

}  // namespace gild
