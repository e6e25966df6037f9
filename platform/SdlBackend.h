#pragma once
// The desktop backend: an SDL2 window showing the logical screen scaled to fit, the keyboard as
// the device's keys, the left mouse button as the touch screen, and an SDL audio device as the
// wave output.
//
// Keys: Enter, the arrows, letters, F1 to F11, End, the numeric keypad, Delete, Print Screen and
// the left Windows key keep their virtual keys; F12 and the Menu key are the application key.
// Ctrl+R turns the screen (width and height swap), as turning the device does.
//
// A request to end from outside (the window closed, SIGTERM, SIGINT, SIGHUP) reaches the program
// as the window's close, also while a message box is open; a lost display ends the program at once.
// A message box is a window of the program's own, centred over the game's window, and modal: the
// game waits until it is closed (OK, Enter, Escape, Space or F1).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace ce {

class SdlBackend : public Backend {
public:
    // Null, with the reason in `error`, when SDL or a window cannot be had (no display).
    static std::unique_ptr<SdlBackend> create(std::string* error, int width = 480, int height = 800, int depth = 16);
    ~SdlBackend() override;

    int screenWidth() const override;
    int screenHeight() const override;
    int displayDepth() const override;
    void presentFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes, int depth) override;
    void pollEvents(bool wait) override;
    // Waits in SDL's own wait, which a wake() from another thread ends with an event of its own.
    void waitEvents(std::uint32_t milliseconds) override;
    void wake() override;
    void showWindow(bool shown) override;
    void raiseWindow() override;
    void lowerWindow() override;
    bool openAudio(int sampleRate, int channels) override;
    void closeAudio() override;
    void showMessage(const std::string& caption, const std::string& text, unsigned type) override;

    // Turns the screen: width and height swap and the program is told (WM_SIZE).
    void rotate();

    struct Place {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct MessageBoxShown {
        Place box;
        Place over;  // the game's window, or the display while the window is hidden
    };
    // Tests: called once each message box is up, before it takes any input.
    void watchMessageBoxes(std::function<void(const MessageBoxShown&)> watcher);

    // Tests: host events put into SDL's own queue, as the desktop would deliver them. Keys by SDL
    // key name ("Return", "F12", "Left"); pointer positions on the logical screen.
    void pushKey(const std::string& keyName, bool down, bool ctrl = false);
    void pushPointer(int x, int y, int button /* 1 down, 0 move, -1 up */);
    void pushFocus(bool gained);
    // The colour (0xRRGGBB) the window shows at a logical position; 0xFFFFFFFF when it cannot be read.
    std::uint32_t windowPixel(int x, int y);
    // The whole logical screen as the window shows it, 0xRRGGBB a pixel, row by row (read once, so
    // screenshots stay cheap); empty when it cannot be read.
    std::vector<std::uint32_t> windowImage();

private:
    SdlBackend() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ce
