/*
 * Plays the program's buffers through one open wave device. waveOutWrite queues headers,
 * renderWaveOut copies their samples out with the volume applied, and a used-up header is marked
 * done and handed to the device's driver thread. That thread makes the callbacks, one at a time
 * and without the lock, so a callback may itself write the next buffer. One lock guards the
 * device, its queue and the pending calls. The order for a buffer is open, prepare, write, wait
 * for done, unprepare, and the queue must be empty before close.
 */
#include "platform/WaveOut.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Backend.h"
#include "platform/Window.h"

namespace ce {

struct WaveOutDevice {
    WaveOutProc callback = nullptr;
    DWORD_PTR instance = 0;
    int channels = 1;
    DWORD volume = 0xFFFFFFFFu;
    // Holds the caller's own headers, not copies: header and data must stay in place until the
    // buffer is done.
    std::deque<WAVEHDR*> queued;
    DWORD position = 0;  // bytes of the first queued buffer already played
    bool fed = false;    // written since it opened or was reset: running dry now is a gap

    // The driver thread and the calls it still has to make.
    std::thread driver;
    // Message and header of each callback still to be made, oldest first.
    std::deque<std::pair<UINT, WAVEHDR*>> calls;
    // True while a callback runs. Its entry has already left `calls` by then, so both must be
    // looked at to know whether the driver is idle.
    bool busy = false;
    bool stopping = false;
};

namespace {

// Guards the one open device, its queue and its pending calls. Never destroyed: a device still
// open at exit has its driver thread waiting on them, and destroying a waited-on condition hangs.
std::mutex& waveLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
std::condition_variable& waveChanged() {
    static std::condition_variable* changed = new std::condition_variable;
    return *changed;
}
WaveOutDevice* current = nullptr;
unsigned underruns = 0;

void driverLoop(WaveOutDevice* device) {
    std::unique_lock<std::mutex> lock(waveLock());
    for (;;) {
        waveChanged().wait(lock, [&] { return device->stopping || !device->calls.empty(); });
        // An empty list here means the device is stopping. Calls still pending at that time are
        // made first.
        if (device->calls.empty()) return;
        auto [message, header] = device->calls.front();
        device->calls.pop_front();
        device->busy = true;
        // The callback runs unlocked because waveOutWrite and its neighbours take this same lock,
        // which is not recursive.
        lock.unlock();
        if (device->callback != nullptr)
            device->callback(device, message, device->instance, reinterpret_cast<DWORD_PTR>(header), 0);
        // A buffer came back: the main loop refills it at once rather than at its next message or tick.
        if (message == WOM_DONE) wakeMessageWait();
        lock.lock();
        device->busy = false;
        // Wakes waitIdle, which may be waiting for this callback to return.
        waveChanged().notify_all();
    }
}

// Under the lock.
void hand(WaveOutDevice* device, UINT message, WAVEHDR* header) {
    device->calls.emplace_back(message, header);
    waveChanged().notify_all();
}

// Returns once the pending callbacks have been made and the last has returned. On the driver
// thread it returns at once, since a callback that waited here would wait for itself.
void waitIdle(std::unique_lock<std::mutex>& lock, WaveOutDevice* device) {
    if (device->driver.get_id() == std::this_thread::get_id()) return;
    waveChanged().wait(lock, [&] { return device->calls.empty() && !device->busy; });
}

// Under the lock.
void finish(WaveOutDevice* device, WAVEHDR* header) {
    // The flags change before the callback is queued, so the callback finds the header free and
    // can write it again straight away.
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    hand(device, WOM_DONE, header);
}

// Call it under the lock. Comparing with the open device before any member is read turns away a
// handle that has been closed.
bool valid(WaveOutDevice* device) { return device != nullptr && device == current; }

// Uses the low 16 bits of the volume as a fraction of 0xFFFF: at 0x8000 a sample of 1000 becomes
// 500, at 0xFFFF it is unchanged. The largest product, 32768 * 65535, still fits in 32 bits.
std::int16_t scaled(std::int16_t sample, DWORD volume) {
    return static_cast<std::int16_t>(static_cast<std::int32_t>(sample) * static_cast<std::int32_t>(volume & 0xFFFF) / 0xFFFF);
}

}  // namespace

// Accepts 16-bit PCM in mono or stereo, and one device at a time. It returns after the callback
// for WOM_OPEN has finished.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
    if (device == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
    *device = nullptr;
    if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
    if (format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16 || format->nChannels < 1 ||
        format->nChannels > 2 || format->nSamplesPerSec == 0)
        return WAVERR_BADFORMAT;
    {
        std::lock_guard<std::mutex> guard(waveLock());
        if (current != nullptr) return MMSYSERR_ALLOCATED;
    }
    // `current` is not set yet, so samples pulled in the meantime are silence.
    if (!backend().openAudio(static_cast<int>(format->nSamplesPerSec), format->nChannels)) return MMSYSERR_NODRIVER;
    auto* made = new WaveOutDevice;
    // Without CALLBACK_FUNCTION the pointer stays null; the driver thread still takes each call
    // off the list but calls nobody.
    made->callback = (flags & CALLBACK_FUNCTION) == CALLBACK_FUNCTION ? reinterpret_cast<WaveOutProc>(callback) : nullptr;
    made->instance = instance;
    made->channels = format->nChannels;
    std::unique_lock<std::mutex> lock(waveLock());
    // Set before WOM_OPEN is handed over, so the callback can already use the handle it receives.
    current = made;
    made->driver = std::thread(driverLoop, made);
    hand(made, WOM_OPEN, nullptr);
    waitIdle(lock, made);
    *device = made;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
    std::lock_guard<std::mutex> guard(waveLock());
    if (!valid(device)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || headerSize < sizeof(WAVEHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
    std::lock_guard<std::mutex> guard(waveLock());
    if (!valid(device)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || headerSize < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    // A queued header is still read by renderWaveOut, so it cannot be released yet.
    if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
    std::lock_guard<std::mutex> guard(waveLock());
    if (!valid(device)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || headerSize < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
    // Keeps a header from standing in the queue twice.
    if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    device->queued.push_back(header);
    // From now on an empty queue counts as a gap.
    device->fed = true;
    return MMSYSERR_NOERROR;
}

// Gives back the queued buffers as done, played or not, and returns after their callbacks unless
// it is called from one.
MMRESULT waveOutReset(HWAVEOUT device) {
    std::unique_lock<std::mutex> lock(waveLock());
    if (!valid(device)) return MMSYSERR_INVALHANDLE;
    for (WAVEHDR* header : device->queued) finish(device, header);
    device->queued.clear();
    device->position = 0;
    // The silence after a reset is intended, so it must not count as an underrun.
    device->fed = false;
    waitIdle(lock, device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device) {
    {
        // The lock is held for the checks alone and released before closeAudio, because a pull in
        // progress needs it to finish.
        std::unique_lock<std::mutex> lock(waveLock());
        if (!valid(device)) return MMSYSERR_INVALHANDLE;
        if (!device->queued.empty()) return WAVERR_STILLPLAYING;
    }
    // The output stops pulling before the device goes away.
    backend().closeAudio();
    std::unique_lock<std::mutex> lock(waveLock());
    // Cleared first, so during WOM_CLOSE the handle is already refused by the other calls.
    current = nullptr;
    hand(device, WOM_CLOSE, nullptr);
    waitIdle(lock, device);
    device->stopping = true;
    waveChanged().notify_all();
    // The driver thread needs the lock to leave its wait, so joining it while holding the lock
    // would never end.
    lock.unlock();
    if (device->driver.get_id() == std::this_thread::get_id()) device->driver.detach();
    else device->driver.join();
    delete device;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
    std::lock_guard<std::mutex> guard(waveLock());
    if (!valid(device)) return MMSYSERR_INVALHANDLE;
    // The low word is the left or only channel, the high word the right one. It applies from the
    // next pull on, also to buffers already queued.
    device->volume = volume;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume) {
    std::lock_guard<std::mutex> guard(waveLock());
    if (!valid(device)) return MMSYSERR_INVALHANDLE;
    if (volume == nullptr) return MMSYSERR_INVALPARAM;
    *volume = device->volume;
    return MMSYSERR_NOERROR;
}

// `count` is in single samples, so a stereo frame takes two. Returns how many came from buffers;
// the rest of `out` is filled with silence.
int renderWaveOut(std::int16_t* out, int count) {
    std::lock_guard<std::mutex> guard(waveLock());
    int filled = 0;
    WaveOutDevice* device = current;
    while (device != nullptr && filled < count && !device->queued.empty()) {
        WAVEHDR* header = device->queued.front();
        // An odd last byte is no whole sample and is dropped: 5 bytes count as 4.
        DWORD length = header->dwBufferLength & ~DWORD{1};
        DWORD left = length > device->position ? length - device->position : 0;
        int samples = std::min<int>(count - filled, static_cast<int>(left / 2));
        if (samples > 0) std::memcpy(out + filled, header->lpData + device->position, static_cast<std::size_t>(samples) * 2);
        for (int i = 0; i < samples; ++i) {
            // In stereo, even places are left and odd ones right, which holds as long as each pull
            // starts on a whole frame.
            int channel = device->channels == 2 ? (filled + i) % 2 : 0;
            out[filled + i] = scaled(out[filled + i], channel == 0 ? device->volume : device->volume >> 16);
        }
        filled += samples;
        device->position += static_cast<DWORD>(samples) * 2;
        // Take a buffer of 8 bytes and pulls of 3 samples. The first pull moves position to 6; the
        // second takes the last sample, reaches 8 and finishes the buffer, then goes on with the
        // next one in the same pull. A buffer of length 0 is finished here at once, so the loop
        // cannot stall on it.
        if (device->position >= length) {
            device->queued.pop_front();
            device->position = 0;
            finish(device, header);
        }
    }
    // Counts one for a pull that falls short, however many samples it lacks.
    if (device != nullptr && device->fed && filled < count) ++underruns;
    std::fill(out + filled, out + count, std::int16_t{0});
    return filled;
}

// The total runs on across resets and reopened devices.
unsigned waveOutUnderruns() {
    std::lock_guard<std::mutex> guard(waveLock());
    return underruns;
}

// Returns at once when no device is open. Buffers still queued for playing are not waited for,
// only callbacks already due.
void waitForWaveCallbacks() {
    std::unique_lock<std::mutex> lock(waveLock());
    if (current != nullptr) waitIdle(lock, current);
}

}  // namespace ce
