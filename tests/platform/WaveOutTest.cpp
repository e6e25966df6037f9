/*
 * Plays wave buffers through the headless backend, which stands for the sound card and consumes
 * samples only when a test calls playAudio. The fixture opens one device with CALLBACK_proc as its
 * callback and its own Driver as the instance value, so the callback's messages and finished
 * headers collect there. A buffer is prepared, written, played or reset, and then reported done;
 * the tests follow that path and the errors for leaving it.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "StandIn.h"
#include "platform/WaveOut.h"

namespace {

// What the callback has seen. caller is taken when the fixture is built, on the thread that runs
// the test, so a callback from another thread can be told apart.
struct Driver {
    std::vector<ce::UINT> messages;
    std::vector<ce::WAVEHDR*> done;
    std::atomic<bool> onOtherThread{false};
    std::thread::id caller = std::this_thread::get_id();
};

// The instance value carries the Driver's address, and for WOM_DONE param1 carries the finished
// header's.
void CALLBACK_proc(ce::HWAVEOUT, ce::UINT message, ce::DWORD_PTR instance, ce::DWORD_PTR param1, ce::DWORD_PTR) {
    auto* d = reinterpret_cast<Driver*>(instance);
    d->messages.push_back(message);
    if (message == ce::WOM_DONE) d->done.push_back(reinterpret_cast<ce::WAVEHDR*>(param1));
    if (std::this_thread::get_id() != d->caller) d->onOtherThread = true;
}

class WaveOutTest : public StandInTest {
protected:
    void open() {
        auto format = mono16();
        ASSERT_EQ(ce::waveOutOpen(&device, ce::WAVE_MAPPER, &format, reinterpret_cast<ce::DWORD_PTR>(&CALLBACK_proc),
                                  reinterpret_cast<ce::DWORD_PTR>(&driver), ce::CALLBACK_FUNCTION),
                  ce::MMSYSERR_NOERROR);
    }
    // The reset comes first because a device with queued buffers refuses to close. The base class
    // goes last, since it removes the backend the device plays on. A test that closes the device
    // itself sets it to null to keep it from being closed again here.
    void TearDown() override {
        if (device != nullptr) {
            ce::waveOutReset(device);
            ce::waveOutClose(device);
        }
        StandInTest::TearDown();
    }

    Driver driver;
    ce::HWAVEOUT device = nullptr;
};

TEST_F(WaveOutTest, OpeningReportsOpenBeforeItReturnsAndClosingReportsClose) {
    open();
    EXPECT_EQ(driver.messages, std::vector<ce::UINT>{ce::WOM_OPEN});
    EXPECT_TRUE(backend.audioOpen());
    EXPECT_EQ(backend.audioRate(), 22050);
    ASSERT_EQ(ce::waveOutClose(device), ce::MMSYSERR_NOERROR);
    device = nullptr;
    EXPECT_EQ(driver.messages, (std::vector<ce::UINT>{ce::WOM_OPEN, ce::WOM_CLOSE}));
    EXPECT_FALSE(backend.audioOpen());
}

TEST_F(WaveOutTest, WrittenBuffersArePlayedInOrderAndComeBackDoneOnTheDriversThread) {
    open();
    std::vector<std::int16_t> a = {1, 2, 3};
    std::vector<std::int16_t> b = {4, 5};
    ce::WAVEHDR ha;
    ha.lpData = reinterpret_cast<char*>(a.data());
    // Lengths are in bytes: three 16-bit samples make 6.
    ha.dwBufferLength = 6;
    ce::WAVEHDR hb;
    hb.lpData = reinterpret_cast<char*>(b.data());
    hb.dwBufferLength = 4;
    // A header that was not prepared is refused and not queued, so the loop below can still write
    // it once.
    EXPECT_EQ(ce::waveOutWrite(device, &ha, sizeof ha), ce::WAVERR_UNPREPARED);
    for (ce::WAVEHDR* h : {&ha, &hb}) {
        ASSERT_EQ(ce::waveOutPrepareHeader(device, h, sizeof *h), ce::MMSYSERR_NOERROR);
        ASSERT_EQ(ce::waveOutWrite(device, h, sizeof *h), ce::MMSYSERR_NOERROR);
    }
    EXPECT_EQ(ce::waveOutUnprepareHeader(device, &ha, sizeof ha), ce::WAVERR_STILLPLAYING);
    EXPECT_EQ(ce::waveOutClose(device), ce::WAVERR_STILLPLAYING);
    // playAudio takes a number of samples and returns how many came from buffers. The first 4 use
    // up a (1, 2, 3) and start b (4), so only ha is done. The next 4 get the 5 and three zeros, so
    // the answer is 1.
    EXPECT_EQ(backend.playAudio(4), 4);
    EXPECT_EQ(driver.done, std::vector<ce::WAVEHDR*>{&ha});
    EXPECT_EQ(backend.playAudio(4), 1) << "the rest is silence";
    EXPECT_EQ(backend.played(), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(driver.done, (std::vector<ce::WAVEHDR*>{&ha, &hb}));
    EXPECT_TRUE(driver.onOtherThread);
    // A finished buffer stays prepared until it is unprepared, and the done flag outlives that.
    EXPECT_EQ(ha.dwFlags, ce::WHDR_PREPARED | ce::WHDR_DONE);
    EXPECT_EQ(ce::waveOutUnprepareHeader(device, &ha, sizeof ha), ce::MMSYSERR_NOERROR);
    EXPECT_EQ(ha.dwFlags, ce::WHDR_DONE);
}

TEST_F(WaveOutTest, ResetGivesEveryQueuedBufferBackBeforeItReturns) {
    open();
    std::vector<std::int16_t> samples(100, 7);
    ce::WAVEHDR h[2];
    for (ce::WAVEHDR& header : h) {
        header.lpData = reinterpret_cast<char*>(samples.data());
        header.dwBufferLength = 200;
        ce::waveOutPrepareHeader(device, &header, sizeof header);
        ce::waveOutWrite(device, &header, sizeof header);
    }
    // Takes 10 of the first buffer's 100 samples, so at the reset one buffer is partly played and
    // the other untouched; both come back, in the order written.
    backend.playAudio(10);
    ASSERT_EQ(ce::waveOutReset(device), ce::MMSYSERR_NOERROR);
    EXPECT_EQ(driver.done, (std::vector<ce::WAVEHDR*>{&h[0], &h[1]}));
    EXPECT_EQ(backend.playAudio(10), 0);
}

// A gap is output asked for while the device is being fed and its queue has run dry; silence
// before the first buffer or after a reset is none.
TEST_F(WaveOutTest, RunningDryWhileFedCountsAsAGapInTheSound) {
    open();
    // The count is asked for without naming a device, so the test compares with a starting value
    // instead of expecting 0.
    const unsigned before = ce::waveOutUnderruns();
    backend.playAudio(10);
    EXPECT_EQ(ce::waveOutUnderruns(), before) << "nothing written yet";
    std::vector<std::int16_t> samples(100, 7);
    ce::WAVEHDR h;
    h.lpData = reinterpret_cast<char*>(samples.data());
    h.dwBufferLength = 200;
    ce::waveOutPrepareHeader(device, &h, sizeof h);
    ce::waveOutWrite(device, &h, sizeof h);
    backend.playAudio(100);
    EXPECT_EQ(ce::waveOutUnderruns(), before) << "exactly what was queued";
    backend.playAudio(10);
    EXPECT_EQ(ce::waveOutUnderruns(), before + 1);
    // The header is still prepared from its first use and can be written again as it is. Playing
    // 10 leaves 90 samples queued, which the reset drops, so the silence after it is no gap.
    ce::waveOutWrite(device, &h, sizeof h);
    backend.playAudio(10);
    ce::waveOutReset(device);
    backend.playAudio(10);
    EXPECT_EQ(ce::waveOutUnderruns(), before + 1) << "after a reset";
}

TEST_F(WaveOutTest, TheVolumeScalesWhatIsPlayed) {
    open();
    std::vector<std::int16_t> samples = {32767, -32768, 1000};
    ce::WAVEHDR h;
    h.lpData = reinterpret_cast<char*>(samples.data());
    h.dwBufferLength = 6;
    // Each half of the value is one channel's volume, and 0xC000 of 0x10000 is three quarters:
    // 32767 gives 24575.25, played as 24575, and 1000 gives 750.
    ce::waveOutSetVolume(device, 0xC000C000u);
    ce::waveOutPrepareHeader(device, &h, sizeof h);
    ce::waveOutWrite(device, &h, sizeof h);
    backend.playAudio(3);
    EXPECT_EQ(backend.played(), (std::vector<std::int16_t>{24575, -24576, 750}));
}

TEST_F(WaveOutTest, OneDeviceAtATimeAndNoneWithoutSoundOutput) {
    open();
    auto format = mono16();
    ce::HWAVEOUT second = nullptr;
    EXPECT_EQ(ce::waveOutOpen(&second, ce::WAVE_MAPPER, &format, 0, 0, ce::CALLBACK_NULL), ce::MMSYSERR_ALLOCATED);
    ce::waveOutClose(device);
    device = nullptr;
    backend.setAudioAvailable(false);
    EXPECT_EQ(ce::waveOutOpen(&second, ce::WAVE_MAPPER, &format, 0, 0, ce::CALLBACK_NULL), ce::MMSYSERR_NODRIVER);
    EXPECT_EQ(second, nullptr);
    // Sound output is still unavailable here, so the answer shows that the format is judged before
    // the driver is looked for.
    format.wBitsPerSample = 8;
    EXPECT_EQ(ce::waveOutOpen(&second, ce::WAVE_MAPPER, &format, 0, 0, ce::CALLBACK_NULL), ce::WAVERR_BADFORMAT);
}

}  // namespace
