#pragma once
// A player at the device: keys, soft keys, the pointer and the clock of the host's loop, against
// the game started on any backend (the headless one or a real window). The frame shown last is
// kept as 0xRRGGBB pixels, one frame only.

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/frame/FrameStatics.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/LockGame.h"
#include "game/play/ObjectFields.h"
#include "game/play/PlayState.h"
#include "graphics/DisplaySurface.h"
#include "platform/Backend.h"
#include "platform/ForwardingBackend.h"
#include "platform/TickCount.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "runtime/Timer.h"
#include "sound/AudioDevice.h"

namespace gild::test {

using Image = std::vector<std::uint32_t>;  // 0xRRGGBB, row by row

// 0xRRGGBB of a pixel row at the given depth.
inline std::uint32_t pixelAt(const std::uint8_t* row, int x, int depth) {
    if (depth == 16) {
        std::uint32_t p = row[2 * x] | (row[2 * x + 1] << 8);
        return ((p >> 11 & 31) << 19) | ((p >> 5 & 63) << 10) | ((p & 31) << 3);
    }
    const std::uint8_t* q = row + 4 * x;
    return static_cast<std::uint32_t>(q[0] | q[1] << 8 | q[2] << 16);
}

// Any backend, with the last frame it was given kept as 0xRRGGBB pixels.
class FrameKeeper : public ce::ForwardingBackend {
public:
    explicit FrameKeeper(ce::Backend& inner) : ForwardingBackend(inner) {}

    // Only the rows are copied: the pixels are turned into colours when a test looks, as doing it
    // for every frame took half the session's time under the sanitizers.
    void presentFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes, int depth) override {
        lastWidth = width;
        lastHeight = height;
        lastDepth_ = depth;
        rowBytes_ = static_cast<std::size_t>(width) * (depth == 16 ? 2 : 4);
        rows_.resize(rowBytes_ * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(rows_.data() + rowBytes_ * y, pixels + static_cast<std::ptrdiff_t>(y) * pitchBytes, rowBytes_);
        ++presented;
        if (forwardFrames) ForwardingBackend::presentFrame(pixels, width, height, pitchBytes, depth);
    }
    // The sound output is played here, a frame's worth at a time, so that sounds end at the same
    // frame on every backend.
    bool openAudio(int sampleRate, int channels) override {
        audioSamplesPerSecond_ = sampleRate * channels;
        return true;
    }
    void closeAudio() override { audioSamplesPerSecond_ = 0; }
    void playAudio(int milliseconds) {
        if (audioSamplesPerSecond_ == 0) return;
        std::vector<std::int16_t> out(static_cast<std::size_t>(audioSamplesPerSecond_) * milliseconds / 1000);
        ce::renderWaveOut(out.data(), static_cast<int>(out.size()));
        ce::waitForWaveCallbacks();
    }

    // False: the frames stop here (the headless backend would keep every one).
    bool forwardFrames = true;
    // The last frame as 0xRRGGBB pixels.
    Image lastImage() const {
        Image image(static_cast<std::size_t>(lastWidth) * lastHeight);
        for (int y = 0; y < lastHeight; ++y)
            for (int x = 0; x < lastWidth; ++x)
                image[static_cast<std::size_t>(y) * lastWidth + x] = pixelAt(rows_.data() + rowBytes_ * y, x, lastDepth_);
        return image;
    }
    int lastWidth = 0;
    int lastHeight = 0;
    int presented = 0;

private:
    std::vector<std::uint8_t> rows_;
    std::size_t rowBytes_ = 0;
    int lastDepth_ = 0;
    int audioSamplesPerSecond_ = 0;
};

// A walk through points of the map: the arrow key towards the next point, the longer way first.
class Walk {
public:
    static constexpr std::int32_t kNear = 0x2800;  // half a step at walking speed
    explicit Walk(std::vector<std::pair<double, double>> points) : points_(std::move(points)) {}
    // The arrow key to hold now; 0 at the end.
    ce::WPARAM key() {
        const std::int32_t ps = level.playerSlot;
        while (next_ < points_.size()) {
            const std::int32_t dx = static_cast<std::int32_t>(points_[next_].first * 65536) - objX(ps);
            const std::int32_t dy = static_cast<std::int32_t>(points_[next_].second * 65536) - objY(ps);
            if (std::abs(dx) < kNear && std::abs(dy) < kNear) {
                ++next_;
                continue;
            }
            if (std::abs(dx) >= kNear) return dx > 0 ? 0x27 : 0x25;
            return dy > 0 ? 0x28 : 0x26;
        }
        return 0;
    }

private:
    std::vector<std::pair<double, double>> points_;
    std::size_t next_ = 0;
};

// The player's hands and the host's clock. Every message and frame ends in step(), where a
// session notes what it follows.
class Player {
public:
    static constexpr ce::WPARAM kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kFire = 0x0D;

    explicit Player(ce::Backend& backend) : keeper_(backend) {}
    virtual ~Player() = default;

    // The backend the game is to be given.
    FrameKeeper& keeperRef() { return keeper_; }

    // A frame as the host's loop runs it: the due timers, then the sound device is fed and played.
    void frame() {
        ticks_.advance(61);
        runDueTimerTasks();
        if (AudioDevice* device = AudioDevice::getInstance()) device->pump();
        keeper_.playAudio(61);
        step();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the screen shows, at most limit.
    bool runTo(std::int32_t screen, int limit = 300) {
        for (int i = 0; i < limit && currentScreen != screen; ++i) frame();
        return currentScreen == screen;
    }
    void send(ce::UINT message, ce::WPARAM wParam, ce::LPARAM lParam = 0) {
        ce::SendMessageW(mainWindow, message, wParam, lParam);
        step();
    }
    // A key pressed for a frame.
    void tap(ce::WPARAM key) {
        send(ce::WM_KEYDOWN, key);
        frame();
        send(ce::WM_KEYUP, key);
        frame();
    }
    // A soft key as the device sends it: the window procedure makes the press and the release.
    void soft(ce::WPARAM key) {
        send(ce::WM_KEYUP, key);
        frame();
    }
    // The left soft key takes the first choice of every page until the screen shows.
    void toScreen(std::int32_t screen) {
        for (int i = 0; i < 60 && currentScreen != screen; ++i) {
            soft(ce::VK_F1);
            for (int f = 0; f < 30 && currentScreen != screen; ++f) frame();
        }
    }
    // Arrow keys, each held for six frames.
    void walk(std::initializer_list<ce::WPARAM> keys) {
        for (ce::WPARAM key : keys) {
            send(ce::WM_KEYDOWN, key);
            frames(6);
            send(ce::WM_KEYUP, key);
            frame();
        }
    }
    void touch(int x, int y) {
        send(ce::WM_LBUTTONDOWN, ce::MK_LBUTTON, ce::MAKELPARAM(x, y));
        frame();
        send(ce::WM_LBUTTONUP, 0, ce::MAKELPARAM(x, y));
        frame();
    }
    // Holds the arrow key (0 none) from this frame on.
    void hold(ce::WPARAM key) {
        if (key == held_) return;
        if (held_ != 0) send(ce::WM_KEYUP, held_);
        held_ = key;
        if (key != 0) send(ce::WM_KEYDOWN, key);
    }
    // Down and up before one frame: the frame sees a press.
    void press(ce::WPARAM key) {
        send(ce::WM_KEYDOWN, key);
        send(ce::WM_KEYUP, key);
    }
    // Down the screen's list to the entry of the element, then the left soft key takes it.
    bool choose(std::int32_t element) {
        for (int i = 0; i < 12; ++i) {
            const std::int32_t selected = (*listSelections.get())[currentScreen];
            if (selected < listElementCount && (*listElements.get())[selected] == element) {
                soft(ce::VK_F1);
                return true;
            }
            tap(kDown);
        }
        return false;
    }
    // Delivers what the backend posted (a turn's new size).
    void pump() {
        ce::MSG m;
        while (ce::PeekMessageW(&m, nullptr, 0, 0, ce::PM_REMOVE)) ce::DispatchMessageW(&m);
    }

    // Ends the application and its window, as the device does when the game has quit.
    void stop() {
        exitApplication();
        DisplaySurface::destroyInstance();
        ce::resetWindows();
        mainWindow = nullptr;
    }

    // Plays the training level through its lessons to its tally, as a player would. With tapLock,
    // the lock's pin is taken with taps of fire (down and up between two frames) for a while before
    // fire is held; returns whether a tap opened the lock.
    bool finishTraining(bool tapLock = false) {
        bool tapped = false;
        int lockFrames = 0;
        Walk gather{{{2.5, 2.5}, {1.5, 2.5}, {8.5, 2.5}, {8.5, 5.5}, {1.5, 5.5}, {1.5, 4.5}, {7.5, 4.5}}};
        Walk toLock{{{7.5, 4.6}, {13.5, 4.6}}};
        Walk toBonus{{{13.5, 4.6}, {24.0, 4.6}, {24.0, 4.0}, {27.0, 4.0}}};
        int lastPress = -10;
        for (int f = 0; f < 3000 && currentScreen != 50; ++f) {
            if (currentScreen != 26) {
                hold(0);
                soft(ce::VK_F1);
                frames(10);
                continue;
            }
            const std::int32_t state = play.TutorialState;
            ce::WPARAM key = 0;
            bool fire = false;
            if (play.playMessage != -1) {
                // The guide's word waits for the left soft key.
                hold(0);
                if (f - lastPress >= 10) {
                    lastPress = f;
                    soft(ce::VK_F1);
                    continue;
                }
            } else if (lockGameState != -1) {
                // The pin is read as the lock is drawn, after the frame's keys are done: fire is held
                // (or tapped, once while the pin is up).
                const bool up = lockGame.pinPhase >= 5 && lockGame.pinPhase <= 8;
                if (tapLock && ++lockFrames < 300) {
                    fire = up && f - lastPress >= 6;
                    tapped = true;
                } else {
                    tapped = false;
                    key = up ? kFire : 0;
                }
            } else if (state >= 2 && state <= 4) {
                key = gather.key();
            } else if (state >= 5 && state <= 9) {
                key = toLock.key();
            } else if ((state == 11 && !play.tutorialToolStarted) || state == 13) {
                fire = f - lastPress >= 2;
            } else if (state == 12) {
                key = kLeft;
            } else if (state >= 16) {
                key = toBonus.key();
            }
            hold(key);
            if (fire) {
                lastPress = f;
                press(kFire);
            }
            frame();
        }
        hold(0);
        return tapLock && tapped;
    }

protected:
    // After every message and frame.
    virtual void step() {}

    FrameKeeper keeper_;
    ce::ManualTicks ticks_{10000};
    ce::WPARAM held_ = 0;
};

}  // namespace gild::test
