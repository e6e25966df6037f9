// Any bytes as "/audio": the table reader, the step loader and the players it makes. Nothing is
// read or written outside the table, the file or the players' buffers, and every walk ends.

#include "fuzz/game/sound/SoundWorld.h"
#include "game/sound/AudioFactory.h"
#include "game/sound/SoundQueue.h"
#include "game/sound/SoundTable.h"
#include "sound/AudioDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    fuzzing::SoundWorld& world = fuzzing::soundWorld();
    world.audio.assign(data, data + size);

    stopAllSounds();
    soundQueueCount = 0;
    soundsPaused = false;
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        (*soundTable.get())[n] = nullptr;
        (*soundBank.get())[n] = nullptr;
        (*soundChannels.get())[n] = nullptr;
    }
    soundTableLoaded = false;
    loadSoundTable();

    countSoundsToLoad();
    int steps = 0;
    do {
        openAudioPack();
        if (++steps > kSoundCount + 1) __builtin_trap();
    } while (!loadNextSound());

    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        SoundResource* sound = soundDefinition(n);
        if (sound == nullptr) continue;
        if (sound->getDataOwner() > n || (soundChannel(n) != nullptr && !soundData(n))) __builtin_trap();
        enqueueSoundCommand(soundcmd::pack(sound->getSoundClass() == 1 ? 2 : 1, n, 100, 0));
    }
    // The sounds take their turns by priority; whichever is left plays one pass.
    runSoundQueue();
    AudioDevice::getInstance()->pump();
    world.backend.playAudio(AudioDevice::kBufferSamples);
    // The backend keeps every sample played: a few KiB an input, gigabytes in a long run.
    world.backend.clearPlayed();
    AudioDevice::getInstance()->pump();
    stopAllSounds();
    return 0;
}
