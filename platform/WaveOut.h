#pragma once
// waveOut: one output device fed with prepared buffers. The backend's sound output pulls the
// queued samples (renderWaveOut); each buffer it finishes is marked done and reported to the
// owner's callback on the driver's own thread, as the device's driver does.

#include <cstdint>

#include "platform/Types.h"

namespace ce {

struct WaveOutDevice;
using HWAVEOUT = WaveOutDevice*;
using MMRESULT = UINT;

struct WAVEFORMATEX {
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

struct WAVEHDR {
    char* lpData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0;
    DWORD_PTR dwUser = 0;
    DWORD dwFlags = 0;
    DWORD dwLoops = 0;
    WAVEHDR* lpNext = nullptr;
    DWORD_PTR reserved = 0;
};

inline constexpr WORD WAVE_FORMAT_PCM = 1;
inline constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
inline constexpr DWORD CALLBACK_NULL = 0x00000000;
inline constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

inline constexpr UINT WOM_OPEN = 0x3BB;
inline constexpr UINT WOM_CLOSE = 0x3BC;
inline constexpr UINT WOM_DONE = 0x3BD;

inline constexpr DWORD WHDR_DONE = 0x00000001;
inline constexpr DWORD WHDR_PREPARED = 0x00000002;
inline constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
inline constexpr DWORD WHDR_ENDLOOP = 0x00000008;
inline constexpr DWORD WHDR_INQUEUE = 0x00000010;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

// The driver calls it with (device, message, instance, header for WOM_DONE, 0).
using WaveOutProc = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

// One device at a time: 16-bit PCM, 1 or 2 channels. WOM_OPEN has been delivered when it returns.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// Every queued buffer is marked done; their WOM_DONE calls have been made when it returns.
MMRESULT waveOutReset(HWAVEOUT device);
// Refused while buffers are queued; WOM_CLOSE has been delivered when it returns.
MMRESULT waveOutClose(HWAVEOUT device);
// Low word the left (or only) channel, high word the right one; 0xFFFF is full.
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);

// The backend's side. Fills `count` samples (interleaved when stereo) from the queued buffers,
// at the device volume, and silence past them; answers how many came from buffers.
int renderWaveOut(std::int16_t* out, int count);
// Waits until the driver thread has made every callback it has been given.
void waitForWaveCallbacks();
// Renders that ran out of queued samples while the device was being fed (since it was last written
// after opening or a reset): each is a gap in the sound. Counted over the process's life.
unsigned waveOutUnderruns();

}  // namespace ce
