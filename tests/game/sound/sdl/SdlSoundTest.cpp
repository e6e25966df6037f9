#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/SdlBackend.h"
#include "tests/game/sound/SoundFixture.h"

// SDL's desktop libraries keep blocks until the process ends: leaks are not checked here.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace gild::soundtest {
namespace {

class SdlSoundTest : public SoundFixture {
protected:
    void SetUp() override {
        std::string error;
        desktop = ce::SdlBackend::create(&error);
        if (!desktop) GTEST_SKIP() << "no display: " << error;
        SoundFixture::SetUp();
        ce::installBackend(desktop.get());
    }
    void TearDown() override {
        if (!desktop) return;
        SoundFixture::TearDown();
        desktop.reset();
    }

    std::unique_ptr<ce::SdlBackend> desktop;
};

TEST_F(SdlSoundTest, AnEffectPlaysThroughTheSoundCardToItsEnd) {
    // Longer than the three passes the device keeps queued: it ends only once the card has taken
    // a pass and the pump has refilled it.
    install({row(0, 0, false, 40, wav(ramp(3 * kPass + 500)))});
    queueEffect(0);
    runSoundQueue();
    AudioDevice* device = AudioDevice::getInstance();
    if (!device->isOpen()) GTEST_SKIP() << "no sound output (set SDL_AUDIODRIVER=dummy)";
    ASSERT_TRUE(isAnySoundPlaying());
    // The card plays on its own time; the bound only ends a hang, even on a busy machine.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (isAnySoundPlaying() && std::chrono::steady_clock::now() < until) {
        device->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(isAnySoundPlaying());
    EXPECT_EQ(device->source, nullptr);
}

}  // namespace
}  // namespace gild::soundtest
