#pragma once
// The one system interface the device stand-in runs on: an SDL2 backend (a real window, keys,
// mouse as the touch screen, audio out) or a headless one (tests inject input and time and read
// back what was presented and played). Only code in platform/ talks to a backend.

#include <cstdint>
#include <string>
#include <vector>

namespace ce {

struct PresentedFrame {
    int width = 0;
    int height = 0;
    int depth = 0;  // 16 (RGB565) or 24 (XRGB8888 in 32-bit words)
    std::vector<std::uint8_t> pixels;  // rows top-down, width * bytes-per-pixel each
};

class Backend {
public:
    virtual ~Backend() = default;

    // The logical screen the game sees (480 x 800 until told otherwise) and its colour depth.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual int displayDepth() const = 0;

    // Shows one frame of the primary surface: `pitchBytes` apart rows of depth-16 or depth-24 pixels.
    virtual void presentFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes, int depth) = 0;

    // Moves the host's pending input into the message queue. With `wait`, the queue is empty and
    // the caller is GetMessageW: the backend may wait a little for input (it must come back, as
    // messages posted by other threads are looked for between calls).
    virtual void pollEvents(bool wait) { (void)wait; }

    // The main loop has nothing to do: waits until host input comes, wake() is called or
    // `milliseconds` of the tick count have passed (0xFFFFFFFF: no limit), then moves the input into
    // the message queue. A limited wait never waits while a tick source stands in for the clock
    // (ce::realTickMoment has no moment for it). This one returns at once.
    virtual void waitEvents(std::uint32_t milliseconds) { (void)milliseconds; }
    // Ends a waitEvents under way, or the next one; from any thread.
    virtual void wake() {}

    // The window's appearance changed: shown or hidden, put on top or sent to the bottom.
    virtual void showWindow(bool shown) { (void)shown; }
    virtual void raiseWindow() {}
    virtual void lowerWindow() {}

    // Audio out, 16-bit signed samples. The backend pulls what the wave device has queued through
    // ce::renderWaveOut at its own pace; false when no audio output can be had.
    virtual bool openAudio(int sampleRate, int channels) {
        (void)sampleRate;
        (void)channels;
        return false;
    }
    virtual void closeAudio() {}

    // A message box: the headless backend records it, others show it or write it to stderr.
    virtual void showMessage(const std::string& caption, const std::string& text, unsigned type);
    // Opens an already checked http(s) URL in the desktop's browser; false when it could not be started.
    virtual bool openUrl(const std::string& url);

    // One call of the stand-in worth seeing in a trace ("SHFullScreen(10)"); the headless backend keeps them.
    virtual void note(const std::string& event) { (void)event; }
};

// The backend in use; the headless one unless the program installed another.
Backend& backend();
void installBackend(Backend* backend);

}  // namespace ce
