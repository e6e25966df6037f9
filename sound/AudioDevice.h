#pragma once
// The one waveOut device of the process: 16-bit mono PCM at 22050 Hz, fed by a ring of three
// buffers of 2048 samples that the main loop refills once a pass from the one source player.
//
// The driver reports finished buffers on its own thread; its callback only writes the open
// flag, the buffer states and the handed-back headers, each state passing between the two
// threads in one direction at a time (atomics stand for the device's plain bytes).

#include <atomic>
#include <cstdint>

#include "platform/WaveOut.h"
#include "runtime/Object.h"

namespace gild {

class Player;

class AudioDevice : public Object {
public:
    static constexpr int kBufferCount = 3;
    static constexpr int kBufferSamples = 2048;
    static constexpr int kSampleRate = 22050;

    // Buffer states.
    static constexpr std::uint8_t kFree = 1;
    static constexpr std::uint8_t kDone = 2;
    static constexpr std::uint8_t kQueued = 3;

    // The device, made and opened on first use. Its count is not used: only shut-down deletes it.
    static AudioDevice* getInstance();
    // The device if one exists, without making one.
    static AudioDevice* existingInstance();
    // Deletes the device, if there is one, and empties the singleton.
    static void deleteInstance();

    // Stops and closes the wave output.
    ~AudioDevice() override;

    void open();
    // Takes back the buffers the driver has finished and refills every free one.
    void pump();
    static void waveOutCallback(ce::HWAVEOUT device, ce::UINT message, ce::DWORD_PTR instance, ce::DWORD_PTR header,
                                ce::DWORD_PTR unused);

    // The one player being mixed (not counted): taken by Player.start, emptied by Player.stop
    // and by the player's destruction; the device never changes it by itself.
    Player* source = nullptr;

    ce::HWAVEOUT handle() const { return handle_; }
    bool isOpen() const { return open_.load() != 0; }
    std::uint8_t bufferState(int i) const { return states_[i].load(); }
    const std::int16_t* buffer(int i) const { return buffers_[i]; }

private:
    AudioDevice() = default;

    // Gives buffer j back as done after the driver refused it; the next pass retries it.
    void refuse(int j, ce::WAVEHDR* header);

    ce::HWAVEOUT handle_ = nullptr;
    ce::WAVEFORMATEX format_;
    std::atomic<std::uint8_t> open_{0};
    std::int16_t* buffers_[kBufferCount] = {};
    std::atomic<std::uint8_t> states_[kBufferCount] = {};
    std::int32_t accumulator_[kBufferSamples] = {};
    std::atomic<ce::WAVEHDR*> headers_[kBufferCount] = {};
};

}  // namespace gild
