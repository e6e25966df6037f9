/*
 * Mixes the source player's samples into waveOut buffers and takes them back from the driver.
 * Opening allocates the buffers and registers the callback; the driver's WOM_OPEN message then
 * sets open_, and until it has come pump does nothing. A pass of pump first turns done buffers
 * into free ones, then renders, clips and queues the free ones. The callback later marks a queued
 * buffer done, which closes the circle. With no source the buffers are queued all the same, filled
 * with silence.
 */
#include "sound/AudioDevice.h"

#include <algorithm>
#include <cstdlib>

#include "sound/Player.h"

namespace gild {

namespace {
AudioDevice* singleton = nullptr;
}

// The instance stays in place even when opening fails: handle_ is then null, and later calls do
// not try again.
AudioDevice* AudioDevice::getInstance() {
    if (singleton == nullptr) {
        singleton = new AudioDevice();
        if (singleton != nullptr) singleton->open();
    }
    return singleton;
}

AudioDevice* AudioDevice::existingInstance() { return singleton; }

void AudioDevice::deleteInstance() {
    AudioDevice* device = singleton;
    // Emptied first, so existingInstance answers null while the destructor runs.
    singleton = nullptr;
    delete device;
}

void AudioDevice::open() {
    format_.wFormatTag = ce::WAVE_FORMAT_PCM;
    format_.nChannels = 1;
    format_.nSamplesPerSec = kSampleRate;
    // Two bytes for each mono sample: 22050 * 2 = 44100 bytes a second.
    format_.nAvgBytesPerSec = kSampleRate * 2;
    format_.nBlockAlign = 2;
    format_.wBitsPerSample = 16;
    format_.cbSize = 0;
    for (int i = 0; i < kBufferCount; ++i) {
        buffers_[i] = static_cast<std::int16_t*>(std::calloc(kBufferSamples, sizeof(std::int16_t)));
        states_[i] = kFree;
        headers_[i] = nullptr;
    }
    source = nullptr;
    ce::MMRESULT result =
        ce::waveOutOpen(&handle_, ce::WAVE_MAPPER, &format_, reinterpret_cast<ce::DWORD_PTR>(&AudioDevice::waveOutCallback),
                        reinterpret_cast<ce::DWORD_PTR>(this), ce::CALLBACK_FUNCTION);
    if (result != ce::MMSYSERR_NOERROR) {
        handle_ = nullptr;
        return;
    }
    ce::waveOutSetVolume(handle_, 0xFFFFFFFFu);
}

void AudioDevice::pump() {
    if (open_.load() == 0) return;
    for (int i = 0; i < kBufferCount; ++i) {
        if (states_[i].load() != kDone) continue;
        // A buffer the driver refused comes back without a header.
        if (ce::WAVEHDR* header = headers_[i].exchange(nullptr)) {
            // Done here because waveOut functions must not be called from inside the driver's
            // callback.
            ce::waveOutUnprepareHeader(handle_, header, sizeof(ce::WAVEHDR));
            delete header;
        }
        states_[i] = kFree;
    }
    for (int j = 0; j < kBufferCount; ++j) {
        if (states_[j].load() != kFree) continue;
        auto* header = new ce::WAVEHDR();
        std::fill(std::begin(accumulator_), std::end(accumulator_), 0);
        if (source != nullptr) source->render(kBufferSamples, accumulator_);
        std::int16_t* samples = buffers_[j];
        // The 32-bit accumulator may hold more than a sample can: 40000 becomes 32767 instead of
        // wrapping to a negative value.
        for (int k = 0; k < kBufferSamples; ++k)
            samples[k] = static_cast<std::int16_t>(std::clamp(accumulator_[k], -32768, 32767));
        header->lpData = reinterpret_cast<char*>(samples);
        header->dwBufferLength = kBufferSamples * 2;
        header->dwFlags = 0;
        header->dwUser = static_cast<ce::DWORD_PTR>(j);
        // Queued before the driver can see it: from here the callback owns the state.
        states_[j] = kQueued;
        if (ce::waveOutPrepareHeader(handle_, header, sizeof(ce::WAVEHDR)) != ce::MMSYSERR_NOERROR) {
            refuse(j, header);
            // The pass ends at the first refusal; buffers not reached yet keep their state for the
            // next pass.
            return;
        }
        if (ce::waveOutWrite(handle_, header, sizeof(ce::WAVEHDR)) != ce::MMSYSERR_NOERROR) {
            ce::waveOutUnprepareHeader(handle_, header, sizeof(ce::WAVEHDR));
            refuse(j, header);
            return;
        }
    }
}

void AudioDevice::refuse(int j, ce::WAVEHDR* header) {
    states_[j] = kDone;
    delete header;
}

void AudioDevice::waveOutCallback(ce::HWAVEOUT, ce::UINT message, ce::DWORD_PTR instance, ce::DWORD_PTR param,
                                  ce::DWORD_PTR) {
    auto* device = reinterpret_cast<AudioDevice*>(instance);
    if (device == nullptr) return;
    switch (message) {
        case ce::WOM_OPEN: device->open_ = 1; break;
        case ce::WOM_CLOSE: device->open_ = 0; break;
        case ce::WOM_DONE: {
            auto* header = reinterpret_cast<ce::WAVEHDR*>(param);
            if (header == nullptr || header->dwUser >= kBufferCount) break;
            auto i = static_cast<int>(header->dwUser);
            // Stored before the state: pump takes kDone as the sign that the header is in place,
            // and would otherwise free the slot without unpreparing or deleting it.
            device->headers_[i] = header;
            bool stillQueued = (header->dwFlags & ce::WHDR_PREPARED) != 0 && (header->dwFlags & ce::WHDR_DONE) == 0;
            device->states_[i] = stillQueued ? kQueued : kDone;
            break;
        }
        default: break;
    }
}

AudioDevice::~AudioDevice() {
    // Makes the driver hand back what is still queued, so this must come before the sample memory
    // is freed.
    if (handle_ != nullptr) ce::waveOutReset(handle_);
    for (int i = 0; i < kBufferCount; ++i) {
        if (states_[i].load() == kDone) {
            delete headers_[i].exchange(nullptr);
            states_[i] = kFree;
        }
        std::free(buffers_[i]);
        buffers_[i] = nullptr;
    }
    if (handle_ != nullptr) {
        ce::waveOutClose(handle_);
        handle_ = nullptr;
    }
    if (singleton == this) singleton = nullptr;
}

}  // namespace gild
