#pragma once
// The audio library's test rig: the headless backend with a manual clock, the device made fresh
// for each test, and sound files made by the tools' writers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/HeadlessBackend.h"
#include "platform/TickCount.h"
#include "sound/AudioDevice.h"
#include "tests/runtime/TextHelpers.h"
#include "tools/audio/SoundFiles.h"

namespace gild::soundtest {

using tools::Bytes;

inline constexpr int kPass = 2048;

// An 8-bit WAV of the given sample bytes.
inline Bytes wav(const std::vector<std::uint8_t>& samples) { return tools::writeWav8(samples); }

// n sample bytes counting up from `first` (wrapping), so every position is told apart.
inline std::vector<std::uint8_t> ramp(int n, int first = 1) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(first + i));
    return out;
}

// What the mixer makes of WAV bytes.
inline std::vector<std::int16_t> pcmOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> out;
    for (std::uint8_t b : bytes) out.push_back(static_cast<std::int16_t>(b * 256 - 0x8000));
    return out;
}

// A mono 22050 Hz Ogg Vorbis stream of a tone, `n` samples long.
inline Bytes oggTone(int n, double hz = 440, int channels = 1, int rate = 22050) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<std::int16_t>(12000 * ((i * static_cast<int>(hz) * 2 / rate) % 2 ? 1 : -1)));
    Bytes out;
    std::string error;
    EXPECT_TRUE(tools::encodeOgg(samples, channels, rate, 0.3f, out, error)) << error;
    return out;
}

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override { ce::installBackend(&backend); }

    void TearDown() override {
        AudioDevice::deleteInstance();
        ce::installBackend(nullptr);
    }

    ce::HeadlessBackend backend;
    ce::ManualTicks ticks{1000};
};

}  // namespace gild::soundtest
