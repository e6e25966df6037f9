#pragma once
// The one system interface the device stand-in runs on: an SDL2 backend (a real window, keys,
// mouse as the touch screen, audio out) or a headless one (tests inject input and time and read
// back what was presented and played). Only code in platform/ talks to a backend.

#include <cstdint>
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
};

// The backend in use; the headless one unless the program installed another.
Backend& backend();
void installBackend(Backend* backend);

}  // namespace ce
