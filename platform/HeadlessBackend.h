#pragma once
// The backend of tests: nothing is shown or heard. Tests script what happens while the program
// waits for input, and read back what the program showed, played and called.
//
// Whenever the message queue is found empty, the next scripted step runs (it may post messages,
// move the clock, broadcast power events, change the registry). When no step is left, GetMessageW
// ends the program's loop as a WM_QUIT with exit code 0 would ("script ended" in the trace), so a
// test never blocks; PeekMessageW simply finds nothing, unless quitWhenIdle is set.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace ce {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int width = 480, int height = 800, int depth = 16);

    int screenWidth() const override;
    int screenHeight() const override;
    int displayDepth() const override;
    void presentFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes, int depth) override;
    void pollEvents(bool wait) override;
    // Never waits (time moves only when the script moves it); notes how long it was asked to.
    void waitEvents(std::uint32_t milliseconds) override;
    void showWindow(bool shown) override;
    bool openAudio(int sampleRate, int channels) override;
    void closeAudio() override;
    void showMessage(const std::string& caption, const std::string& text, unsigned type) override;
    bool openUrl(const std::string& url) override;
    void note(const std::string& event) override;

    // The screen: a new size takes effect at once; rotate() also tells the program (WM_SIZE).
    void setScreen(int width, int height, int depth);
    void rotate();

    // The script.
    void addStep(std::function<void()> step);
    void setQuitWhenIdle(bool quit) { quitWhenIdle_ = quit; }
    std::size_t stepsLeft() const;

    // The waits the program asked for when it had nothing to do, and the last one's milliseconds
    // (0xFFFFFFFF: no limit).
    std::size_t waitsAsked() const { return waits_; }
    std::uint32_t lastWait() const { return lastWait_; }

    // The trace of the stand-in's calls worth seeing, in order.
    std::vector<std::string> trace() const;
    void clearTrace();

    // What the program showed: how many frames, and the last one (empty before the first). Only
    // the last is kept, unless a test asks for the last `count` with keepFrames(): a long session
    // would otherwise hold every frame it ever showed.
    std::size_t framesPresented() const { return presented_; }
    const PresentedFrame& lastFrame() const;
    void keepFrames(std::size_t count);
    const std::vector<PresentedFrame>& keptFrames() const { return kept_; }  // oldest first

    struct Message {
        std::string caption;
        std::string text;
        unsigned type = 0;
    };
    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<std::string>& urls() const { return urls_; }

    // Sound: the output as the sound card would take it, `samples` at a time, and what it got.
    void setAudioAvailable(bool available) { audioAvailable_ = available; }
    bool audioOpen() const { return audioOpen_; }
    int audioRate() const { return audioRate_; }
    // Plays `samples` samples from the wave device and waits for the driver's done calls; answers
    // how many came from the program's buffers.
    int playAudio(int samples);
    const std::vector<std::int16_t>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }

private:
    int width_;
    int height_;
    int depth_;
    bool quitWhenIdle_ = false;
    bool audioAvailable_ = true;
    bool audioOpen_ = false;
    int audioRate_ = 0;
    std::deque<std::function<void()>> steps_;
    std::size_t waits_ = 0;
    std::uint32_t lastWait_ = 0;
    mutable std::mutex traceLock_;
    std::vector<std::string> trace_;
    std::size_t presented_ = 0;
    std::size_t keep_ = 1;
    std::vector<PresentedFrame> kept_;
    std::vector<Message> messages_;
    std::vector<std::string> urls_;
    std::vector<std::int16_t> played_;
};

}  // namespace ce
