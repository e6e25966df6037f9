#pragma once
// The game sound tests' rig: the audio library's rig (tests/sound/PlayerFixture.h) with fresh
// game statics, an in-memory pack holding a small database (sound tags and content masks) and an
// "/audio" made by the tools' writer, and a frame loop that runs the queue, pumps the device and
// lets the sound card take one tick of samples.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/frame/ContentMasks.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/sound/AudioFactory.h"
#include "game/sound/MusicSettings.h"
#include "game/sound/SoundQueue.h"
#include "game/sound/SoundTable.h"
#include "platform/HeadlessBackend.h"
#include "platform/TickCount.h"
#include "sound/AudioDevice.h"
#include "tests/game/frame/TestResources.h"
#include "tests/sound/PlayerFixture.h"
#include "tools/audio/AudioWriter.h"
#include "tools/audio/SoundFiles.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::soundtest {

using tools::SoundRow;

// 1323 samples: one 60 ms tick at 22050 Hz.
inline constexpr int kTickSamples = 1323;

// The content tags of the test database: 1 the menus, 2 play.
inline constexpr std::int32_t kMenuTag = 1;
inline constexpr std::int32_t kPlayTag = 2;

inline SoundRow row(int id, int soundClass, bool repeat, int priority, Bytes data, bool ogg = false) {
    SoundRow r;
    r.id = id;
    r.soundClass = soundClass;
    r.repeat = repeat;
    r.priority = priority;
    r.mediaType = ogg ? 4 : 2;
    r.data = std::move(data);
    return r;
}

inline SoundRow sharing(int id, int soundClass, bool repeat, int priority, int owner, bool ogg = false) {
    SoundRow r = row(id, soundClass, repeat, priority, {}, ogg);
    r.shared = owner;
    return r;
}

class SoundFixture : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        initGameStatics();
        initGameClockClass();
        gameClock->start();
        soundQueueCount = 0;
        playingCount = 0;
        soundsPaused = false;
        soundTableLoaded = false;
        loadIndex = 0;
        loadPosition = 0;
        musicRunning = 0;
        levelMusicChoice = 0;
        installDatabase(std::vector<int>(kSoundCount, kMenuTag));
    }

    void TearDown() override {
        releaseGameClockClass();
        releaseGameStatics();
        PlayerFixture::TearDown();
    }

    // The sound tags of rows 0..33 (table 7) and the masks of tags 0..2 (table 17).
    void installDatabase(const std::vector<int>& soundTags) {
        std::string source;
        for (int t = 0; t < 7; ++t) source += "table t" + std::to_string(t) + " base\ncolumns 1\n";
        source += "table soundTags base\ncolumns 1\n";
        for (int tag : soundTags) source += "row " + std::to_string(tag) + "\n";
        for (int t = 8; t < 17; ++t) source += "table t" + std::to_string(t) + " base\ncolumns 1\n";
        source += "table masks base\ncolumns 5\nrow 0x0000000000\nrow 0x0100000000\nrow 0x0200000000\n";
        pack.putDatabase(source);
        loadDatabase();
    }

    void putAudio(const std::vector<SoundRow>& rows) {
        Bytes audio;
        std::string error;
        ASSERT_TRUE(tools::writeAudio(rows, audio, error)) << error;
        pack.files["/audio"] = audio;
    }

    // One content load of the sounds for the tag, as the content loader drives it; the steps taken.
    int loadContent(std::int32_t tag) {
        currentContentMask = tagMask(tag);
        countSoundsToLoad();
        int steps = 0;
        do {
            openAudioPack();
            ++steps;
        } while (!loadNextSound() && steps < 100);
        return steps;
    }

    // The table written, read and loaded for the menus.
    void install(const std::vector<SoundRow>& rows) {
        putAudio(rows);
        loadSoundTable();
        loadContent(kMenuTag);
    }

    // One frame: the queue runs, the main loop pumps the device, the card plays one tick.
    void tick() {
        runSoundQueue();
        AudioDevice::getInstance()->pump();
        backend.playAudio(kTickSamples);
    }

    SoundPlayer* channel(int n) { return soundChannel(n); }
    std::vector<std::int32_t> queued() {
        return std::vector<std::int32_t>(soundQueue->data, soundQueue->data + soundQueueCount);
    }

    test::FakePack pack;
};

}  // namespace gild::soundtest
