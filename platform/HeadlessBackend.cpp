/*
 * Takes the place of screen, input and sound by recording what it is asked to do. Each poll for
 * events runs one scripted step, and what the program does in answer collects in members that the
 * test reads back. Only the trace has a lock, so note() can be called from other threads, while
 * the remaining state is used without one.
 */
#include "platform/HeadlessBackend.h"

#include <algorithm>

#include "platform/DirectDraw.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"

namespace ce {

HeadlessBackend::HeadlessBackend(int width, int height, int depth) : width_(width), height_(height), depth_(depth) {}

int HeadlessBackend::screenWidth() const { return width_; }
int HeadlessBackend::screenHeight() const { return height_; }
int HeadlessBackend::displayDepth() const { return depth_; }

void HeadlessBackend::presentFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes, int depth) {
    ++presented_;
    // The oldest kept frame's buffer takes the new one once the kept frames are all there.
    PresentedFrame frame;
    if (kept_.size() >= keep_) {
        frame = std::move(kept_.front());
        kept_.erase(kept_.begin());
    }
    frame.width = width;
    frame.height = height;
    frame.depth = depth;
    // A depth other than 16 is taken as 4 bytes a pixel. The copy is packed: 480 pixels at 16 bits
    // make rows of 960 bytes, whatever `pitchBytes` is.
    const int pixelBytes = depth == 16 ? 2 : 4;
    if (pixels != nullptr && width > 0 && height > 0) {
        const long rowBytes = static_cast<long>(width) * pixelBytes;
        frame.pixels.resize(static_cast<std::size_t>(rowBytes) * height);
        copyPixelRows(frame.pixels.data(), rowBytes, pixelBytes, pixels, pitchBytes, pixelBytes, width, height, pixelBytes);
    } else {
        // The buffer may be a reused one that still holds an older frame.
        frame.pixels.clear();
    }
    kept_.push_back(std::move(frame));
}

const PresentedFrame& HeadlessBackend::lastFrame() const {
    static const PresentedFrame none;
    return kept_.empty() ? none : kept_.back();
}

void HeadlessBackend::keepFrames(std::size_t count) {
    // Never below 1: with 0, presentFrame() would take the front of an empty vector.
    keep_ = std::max<std::size_t>(count, 1);
    if (kept_.size() > keep_) kept_.erase(kept_.begin(), kept_.end() - static_cast<std::ptrdiff_t>(keep_));
}

void HeadlessBackend::pollEvents(bool wait) {
    if (!steps_.empty()) {
        // Taken off the queue before it runs, so a step may add steps or poll again without being
        // run twice.
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
        return;
    }
    if (wait || quitWhenIdle_) {
        note("script ended");
        PostQuitMessage(0);
    }
}

void HeadlessBackend::waitEvents(std::uint32_t milliseconds) {
    ++waits_;
    lastWait_ = milliseconds;
}

void HeadlessBackend::showWindow(bool shown) { note(shown ? "window shown" : "window hidden"); }

bool HeadlessBackend::openAudio(int sampleRate, int) {
    if (!audioAvailable_) return false;
    audioOpen_ = true;
    audioRate_ = sampleRate;
    note("audio opened");
    return true;
}

void HeadlessBackend::closeAudio() {
    audioOpen_ = false;
    note("audio closed");
}

void HeadlessBackend::showMessage(const std::string& caption, const std::string& text, unsigned type) {
    messages_.push_back({caption, text, type});
}

bool HeadlessBackend::openUrl(const std::string& url) {
    urls_.push_back(url);
    return true;
}

void HeadlessBackend::note(const std::string& event) {
    std::lock_guard<std::mutex> guard(traceLock_);
    trace_.push_back(event);
}

void HeadlessBackend::setScreen(int width, int height, int depth) {
    width_ = width;
    height_ = height;
    depth_ = depth;
}

void HeadlessBackend::rotate() {
    // Swapped before the program is told, so code that asks for the size during the call gets the
    // new one.
    std::swap(width_, height_);
    screenSizeChanged();
}

void HeadlessBackend::addStep(std::function<void()> step) { steps_.push_back(std::move(step)); }

std::size_t HeadlessBackend::stepsLeft() const { return steps_.size(); }

std::vector<std::string> HeadlessBackend::trace() const {
    std::lock_guard<std::mutex> guard(traceLock_);
    return trace_;
}

void HeadlessBackend::clearTrace() {
    std::lock_guard<std::mutex> guard(traceLock_);
    trace_.clear();
}

int HeadlessBackend::playAudio(int samples) {
    if (!audioOpen_ || samples <= 0) return 0;
    std::vector<std::int16_t> out(static_cast<std::size_t>(samples));
    int fromBuffers = renderWaveOut(out.data(), samples);
    // The whole output is recorded, not just the part that came from the program's buffers;
    // samples that renderWaveOut() leaves unwritten are 0.
    played_.insert(played_.end(), out.begin(), out.end());
    waitForWaveCallbacks();
    return fromBuffers;
}

}  // namespace ce
