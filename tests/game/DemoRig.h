#pragma once
// The whole game on the demo pack (built from the content folder) on the headless screen, played
// with the keys and the pointer a player uses; the screen keeps the last frame it was given.

#include <cstdlib>
#include <map>
#include <set>

#include "sound/AudioDevice.h"
#include "tests/game/GameRig.h"
#include "tools/DemoBuilder.h"
#include "tools/PngWriter.h"

namespace gild::test {

// The headless screen that keeps only the last frame, as 0xRRGGBB pixels.
class LastFrame : public ce::HeadlessBackend {
public:
    void presentFrame(const std::uint8_t* pixels, int w, int h, int pitchBytes, int depth) override {
        width = w;
        height = h;
        rgb.assign(static_cast<std::size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitchBytes;
            for (int x = 0; x < w; ++x) {
                std::uint32_t v;
                if (depth == 16) {
                    std::uint32_t p = row[2 * x] | (row[2 * x + 1] << 8);
                    v = ((p >> 11 & 31) << 19) | ((p >> 5 & 63) << 10) | ((p & 31) << 3);
                } else {
                    v = static_cast<std::uint32_t>(row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16);
                }
                rgb[static_cast<std::size_t>(y) * w + x] = v;
            }
        }
    }
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    // The number of colours in a rectangle: a flat fill has one.
    std::size_t colours(int x, int y, int w, int h) const {
        std::set<std::uint32_t> seen;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) seen.insert(at(i, j));
        return seen.size();
    }
    // Pixels of a rectangle that differ from its most common colour (its background).
    std::size_t ink(int x, int y, int w, int h) const {
        std::map<std::uint32_t, std::size_t> count;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) ++count[at(i, j)];
        std::size_t most = 0;
        for (const auto& [c, n] : count) most = std::max(most, n);
        return static_cast<std::size_t>(w) * h - most;
    }
    // With GILD_PAGES_SHOTS set, the frame goes to that folder as a PNG, to be looked at.
    void shoot(const std::string& name) const {
        const char* folder = std::getenv("GILD_PAGES_SHOTS");
        if (folder == nullptr || rgb.empty()) return;
        tools::writeFile(std::filesystem::path(folder) / (name + ".png"), tools::encodeRgbPng(width, height, rgb));
    }

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};

// The demo game from its first start: time is the injected tick count.
class DemoGameTest : public ::testing::Test {
protected:
    using Strings = std::vector<std::string>;

    void SetUp() override { newDevice(); }
    // A fresh device with the game wired and the demo built into its install folder.
    void newDevice() {
        device.reset();
        device = std::make_unique<Device>(backend);
        resetGameHooks();
        wireGame();
        std::string error;
        ASSERT_TRUE(tools::buildDemo(GILD_CONTENT_DIR, device->installFolder(), error)) << error;
    }
    void TearDown() override {
        device.reset();
        AudioDevice::deleteInstance();
    }

    // A frame as the host's loop runs it: time passes to the frame task's next run.
    void frame() {
        ticks.advance(61);
        runDueTimerTasks();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the screen is shown (at most limit frames); the screens passed on the way.
    Strings runTo(std::int32_t screen, int limit = 400) {
        Strings passed;
        auto note = [&] {
            if (passed.empty() || passed.back() != std::to_string(currentScreen)) passed.push_back(std::to_string(currentScreen));
        };
        for (int i = 0; i < limit && currentScreen != screen; ++i) {
            note();
            frame();
        }
        note();
        return passed;
    }
    // A soft key as the device sends it: the window procedure makes the press and the release.
    void soft(ce::WPARAM key) {
        ce::SendMessageW(mainWindow, ce::WM_KEYUP, key, 0);
        frame();
    }
    void tap(ce::WPARAM key) {
        ce::SendMessageW(mainWindow, ce::WM_KEYDOWN, key, 0);
        frame();
        ce::SendMessageW(mainWindow, ce::WM_KEYUP, key, 0);
        frame();
    }
    void touch(int x, int y) {
        ce::SendMessageW(mainWindow, ce::WM_LBUTTONDOWN, ce::MK_LBUTTON, ce::MAKELPARAM(x, y));
        frame();
        ce::SendMessageW(mainWindow, ce::WM_LBUTTONUP, 0, ce::MAKELPARAM(x, y));
        frame();
    }
    // The first start up to the main menu: the first language, then sound off.
    void toMainMenu() {
        Device::start();
        runTo(35);
        soft(ce::VK_F1);  // splash: Start
        ASSERT_EQ(runTo(35).back(), "35");
        soft(ce::VK_F1);  // the first language
        ASSERT_EQ(runTo(47).back(), "47");
        soft(ce::VK_F2);  // no sound
        ASSERT_EQ(runTo(31).back(), "31");
        frames(30);
    }
    // The left soft key, then `wait` frames, until the screen shows (at most `presses` times).
    void pressOnTo(std::int32_t screen, int presses, int wait = 30) {
        for (int i = 0; i < presses && currentScreen != screen; ++i) {
            soft(ce::VK_F1);
            frames(wait);
        }
    }
    // The left soft key through the new campaign's pages to the training.
    void toTraining() {
        pressOnTo(26, 40);
        ASSERT_EQ(currentScreen, 26);
        frames(10);
    }
    // From the main menu through the play menu to the mode page, and the campaign or the challenge.
    void chooseMode(bool challenge) {
        soft(ce::VK_F1);  // play
        ASSERT_EQ(runTo(54, 60).back(), "54");
        soft(ce::VK_F1);  // the mode
        ASSERT_EQ(runTo(120, 60).back(), "120");
        if (challenge) tap(0x28);
        soft(ce::VK_F1);
    }

    ce::ManualTicks ticks{10000};
    LastFrame backend;
    std::unique_ptr<Device> device;
};

}  // namespace gild::test
