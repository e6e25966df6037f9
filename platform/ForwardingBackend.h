#pragma once
// A backend that hands every call on to another: a test or a benchmark that watches the frames or
// the audio derives from it and overrides only what it watches.

#include <cstdint>
#include <string>

#include "platform/Backend.h"

namespace ce {

class ForwardingBackend : public Backend {
public:
    explicit ForwardingBackend(Backend& inner) : inner_(inner) {}

    int screenWidth() const override { return inner_.screenWidth(); }
    int screenHeight() const override { return inner_.screenHeight(); }
    int displayDepth() const override { return inner_.displayDepth(); }
    void presentFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes, int depth) override {
        inner_.presentFrame(pixels, width, height, pitchBytes, depth);
    }
    void pollEvents(bool wait) override { inner_.pollEvents(wait); }
    void waitEvents(std::uint32_t milliseconds) override { inner_.waitEvents(milliseconds); }
    void wake() override { inner_.wake(); }
    void showWindow(bool shown) override { inner_.showWindow(shown); }
    void raiseWindow() override { inner_.raiseWindow(); }
    void lowerWindow() override { inner_.lowerWindow(); }
    bool openAudio(int sampleRate, int channels) override { return inner_.openAudio(sampleRate, channels); }
    void closeAudio() override { inner_.closeAudio(); }
    void showMessage(const std::string& caption, const std::string& text, unsigned type) override {
        inner_.showMessage(caption, text, type);
    }
    bool openUrl(const std::string& url) override { return inner_.openUrl(url); }
    void note(const std::string& event) override { inner_.note(event); }

    Backend& inner() { return inner_; }

private:
    Backend& inner_;
};

}  // namespace ce
