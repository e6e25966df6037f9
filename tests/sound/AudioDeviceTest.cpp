/*
 * Drives the single sound output device against a headless backend, which stands in for the driver
 * and records what was played. A test fetches the device, may hang a source on it, calls pump to
 * fill and queue the free buffers, then lets the backend play some samples. The buffer states tell
 * the story: 1 before a first write, 3 while queued, 2 once the driver is done. The device is
 * shared through its static instance, so the fixture deletes it after each test.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/HeadlessBackend.h"
#include "sound/AudioDevice.h"
#include "sound/Player.h"

namespace {

using gild::AudioDevice;

// A source that adds fixed samples to the first entries of each pass.
class FixedPlayer : public gild::Player {
public:
    explicit FixedPlayer(std::vector<std::int32_t> samples) : samples_(std::move(samples)) {}
    gild::Ref<gild::Object> getControl(gild::StringRef) override { return {}; }
    void close() override {}
    std::int64_t getDuration() override { return 0; }
    std::int64_t getMediaTime() override { return 0; }
    std::int32_t getState() override { return 0; }
    void prefetch() override {}
    void realize() override {}
    void setLoopCount(std::int32_t) override {}
    std::int64_t setMediaTime(std::int64_t) override { return 0; }
    void start() override {}
    void stop() override {}
    // Adds to the accumulator rather than overwriting it, as a mixing source must. It writes all
    // its samples whatever count says, so the list must not be longer than the pass; the result
    // tells how many entries it touched.
    std::int32_t render(std::int32_t count, std::int32_t* accumulator) override {
        ++renders;
        lastCount = count;
        for (std::size_t k = 0; k < samples_.size(); ++k) accumulator[k] += samples_[k];
        return static_cast<std::int32_t>(samples_.size());
    }

    int renders = 0;
    std::int32_t lastCount = 0;

private:
    std::vector<std::int32_t> samples_;
};

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ce::installBackend(&backend); }
    // The device goes first, while the backend it has its output open on is still installed. Left
    // alive, the instance would carry its state into the next test.
    void TearDown() override {
        AudioDevice::deleteInstance();
        ce::installBackend(nullptr);
    }

    std::vector<int> states(AudioDevice* device) {
        std::vector<int> out;
        for (int i = 0; i < AudioDevice::kBufferCount; ++i) out.push_back(device->bufferState(i));
        return out;
    }

    ce::HeadlessBackend backend;
};

TEST_F(AudioDeviceTest, TheFirstFetchOpensTheDeviceAtFullVolume) {
    AudioDevice* device = AudioDevice::getInstance();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(AudioDevice::getInstance(), device);
    EXPECT_TRUE(device->isOpen());
    EXPECT_EQ(backend.audioRate(), 22050);
    // Starts at 0 so that the check below can pass only if the call really fills it in. The low
    // and high words are the left and right channel, both at 0xFFFF.
    ce::DWORD volume = 0;
    ce::waveOutGetVolume(device->handle(), &volume);
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    EXPECT_EQ(states(device), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(device->source, nullptr);
}

TEST_F(AudioDeviceTest, WithoutASourceEveryFreeBufferIsWrittenAsSilence) {
    AudioDevice* device = AudioDevice::getInstance();
    device->pump();
    EXPECT_EQ(states(device), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(backend.playAudio(AudioDevice::kBufferSamples * 3), AudioDevice::kBufferSamples * 3);
    EXPECT_EQ(backend.played(), std::vector<std::int16_t>(AudioDevice::kBufferSamples * 3, 0));
    EXPECT_EQ(states(device), (std::vector<int>{2, 2, 2}));
    device->pump();
    EXPECT_EQ(states(device), (std::vector<int>{3, 3, 3})) << "taken back and written again";
}

TEST_F(AudioDeviceTest, OnlyTheBuffersTheDriverHasFinishedAreRefilled) {
    AudioDevice* device = AudioDevice::getInstance();
    device->pump();
    // Ten samples into the second buffer do not finish it, so it stays at 3 and only the first
    // turns to 2.
    backend.playAudio(AudioDevice::kBufferSamples + 10);  // the first buffer and a little of the second
    EXPECT_EQ(states(device), (std::vector<int>{2, 3, 3}));
    FixedPlayer player({7});
    device->source = &player;
    device->pump();
    // One finished buffer means one render; the two still queued must not be mixed again.
    EXPECT_EQ(player.renders, 1);
    EXPECT_EQ(player.lastCount, AudioDevice::kBufferSamples);
    EXPECT_EQ(states(device), (std::vector<int>{3, 3, 3}));
    // The device holds a bare pointer and lives until TearDown, while the player dies at the end
    // of this test, so the slot is emptied first.
    device->source = nullptr;
}

TEST_F(AudioDeviceTest, TheMixIsClampedAndSilentBeyondWhatTheSourceAdded) {
    AudioDevice* device = AudioDevice::getInstance();
    FixedPlayer player({40000, -40000, 32767, -32768, 5});
    device->source = &player;
    device->pump();
    // All three buffers were free, so one pump renders three times; only the first buffer is
    // played and looked at below.
    EXPECT_EQ(player.renders, 3);
    backend.playAudio(AudioDevice::kBufferSamples);
    const std::vector<std::int16_t>& out = backend.played();
    // 40000 is cut to 32767 and -40000 to -32768, while the two exact limits and the 5 pass
    // unchanged. The sixth entry is the first the source did not touch.
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 6), (std::vector<std::int16_t>{32767, -32768, 32767, -32768, 5, 0}));
    for (int k = 5; k < AudioDevice::kBufferSamples; ++k) ASSERT_EQ(out[k], 0) << k;
    device->source = nullptr;
}

TEST_F(AudioDeviceTest, WithoutSoundOutputTheDeviceStaysClosedAndPumpsNothing) {
    // Must come before the first fetch, because that is when the device tries to open its output.
    backend.setAudioAvailable(false);
    AudioDevice* device = AudioDevice::getInstance();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->isOpen());
    FixedPlayer player({1});
    device->source = &player;
    device->pump();
    EXPECT_EQ(player.renders, 0);
    EXPECT_EQ(states(device), (std::vector<int>{1, 1, 1}));
    device->source = nullptr;
}

TEST_F(AudioDeviceTest, DeletingStopsTheOutputAndALaterFetchMakesANewDevice) {
    AudioDevice* device = AudioDevice::getInstance();
    device->pump();
    backend.playAudio(100);  // buffers still with the driver when it goes
    AudioDevice::deleteInstance();
    // This lookup does not create a device, so it can show that none is left; getInstance would
    // make a new one.
    EXPECT_EQ(AudioDevice::existingInstance(), nullptr);
    EXPECT_FALSE(backend.audioOpen());
    AudioDevice* again = AudioDevice::getInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isOpen());
    EXPECT_TRUE(backend.audioOpen());
}

TEST_F(AudioDeviceTest, TheDriversDoneReportMarksOnlyBuffersItKnows) {
    AudioDevice* device = AudioDevice::getInstance();
    // The driver names a buffer by the index in dwUser, here 1. This header lacks the done flag,
    // so the report moves buffer 1 from state 1 to 3 instead of 2.
    ce::WAVEHDR stillPrepared;
    stillPrepared.dwUser = 1;
    stillPrepared.dwFlags = ce::WHDR_PREPARED;
    ce::WAVEHDR stranger;
    // Index 7 lies beyond the three buffers, so even a header marked done must change nothing.
    stranger.dwUser = 7;
    stranger.dwFlags = ce::WHDR_DONE;
    auto self = reinterpret_cast<ce::DWORD_PTR>(device);
    AudioDevice::waveOutCallback(device->handle(), ce::WOM_DONE, self, reinterpret_cast<ce::DWORD_PTR>(&stillPrepared), 0);
    AudioDevice::waveOutCallback(device->handle(), ce::WOM_DONE, self, reinterpret_cast<ce::DWORD_PTR>(&stranger), 0);
    // A done report with a null header must be ignored too.
    AudioDevice::waveOutCallback(device->handle(), ce::WOM_DONE, self, 0, 0);
    EXPECT_EQ(states(device), (std::vector<int>{1, 3, 1})) << "prepared and not done counts as still queued";
    // The open flag follows the driver's own messages: close clears it and open sets it, with no
    // header needed.
    AudioDevice::waveOutCallback(device->handle(), ce::WOM_CLOSE, self, 0, 0);
    EXPECT_FALSE(device->isOpen());
    AudioDevice::waveOutCallback(device->handle(), ce::WOM_OPEN, self, 0, 0);
    EXPECT_TRUE(device->isOpen());
}

}  // namespace
