#pragma once
// The whole game on the headless backend, driven frame by frame for the frame counts and the soak:
// the real application object, frame timer, screen engine and every part of the game that is built,
// the game rig's stand-ins for the rest. Time is the injected tick count.

#include <valgrind/callgrind.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/frame/PresentationStatics.h"
#include "tests/game/GameRig.h"

namespace gild::bench {

// Where a frame's cost is booked: the start (before the first menu frame), the level being played,
// the result pages after it, and every other page.
inline const char* sceneOf(std::int32_t screen) {
    if (screen == 26) return "level";
    if (screen == 50 || screen == 51 || (screen >= 64 && screen <= 67)) return "tally";
    return "menus";
}

// The demo flow, but the play screen's right soft key leaves to the main menu rather than ending the
// program, so that one session can go round and round.
inline test::FlowSource roundTripFlow() {
    test::FlowSource flow = test::demoFlow();
    const std::string quit = "row 26|13<<16 -1<<16\n";
    flow.transitions.replace(flow.transitions.find(quit), quit.size(), "row 26|13<<16 31<<16\n");
    return flow;
}

// The headless display, but it keeps no frame: the tests' backend keeps every one for inspection,
// which over a long session would be most of the heap.
class DiscardingBackend : public ce::HeadlessBackend {
public:
    void presentFrame(const std::uint8_t*, int, int, int, int) override {}
};

class GameSession {
public:
    static constexpr std::int32_t kMenu = 31;
    static constexpr std::int32_t kLevelList = 38;
    static constexpr std::int32_t kPlay = 26;
    static constexpr std::int32_t kPause = 27;

    GameSession() {
        device_ = std::make_unique<test::Device>(backend_);
        game_.install();
        test::writeInstallFolder(device_->installFolder(), roundTripFlow());
        CALLGRIND_ZERO_STATS;  // the start-up is the game's own: writing its install folder is the rig's
        test::Device::start();
    }
    ~GameSession() { device_.reset(); }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Under callgrind each frame's instructions go to a dump of their own named by the frame's scene;
    // the start-up's dump holds everything from the device's start to the end of the first menu frame.
    void frame() {
        if (started_) CALLGRIND_ZERO_STATS;
        ticks_.advance(61);
        runDueTimerTasks();
        game_.log.clear();  // the stand-ins' notes would grow without end
        if (started_) {
            CALLGRIND_DUMP_STATS_AT(sceneOf(currentScreen));
        } else if (currentScreen == kMenu) {
            CALLGRIND_DUMP_STATS_AT("startup");
            started_ = true;
        }
        ++frames_;
    }

    // Frames until the screen shows; false when it has not after the given number.
    bool framesUntil(std::int32_t screen, int limit) {
        for (int i = 0; i < limit && currentScreen != screen; ++i) frame();
        return currentScreen == screen;
    }

    void softKey(ce::WPARAM key) { send(ce::WM_KEYUP, key); }
    void down() { send(ce::WM_KEYDOWN, 0x28); }

    // One way round from the main menu: the level list, the next level, play for the given frames with
    // a pause in the middle, and back to the menu. False when a screen did not come.
    bool round(int playFrames) {
        if (!framesUntil(kMenu, 200)) return false;
        frame();
        softKey(ce::VK_F1);
        if (!framesUntil(kLevelList, 10)) return false;
        down();
        frame();
        softKey(ce::VK_F1);
        if (!framesUntil(kPlay, 10)) return false;
        for (int i = 0; i < playFrames / 2; ++i) frame();
        softKey(ce::VK_F1);
        if (!framesUntil(kPause, 10)) return false;
        frame();
        softKey(ce::VK_F1);
        if (!framesUntil(kPlay, 10)) return false;
        for (int i = playFrames / 2; i < playFrames; ++i) frame();
        softKey(ce::VK_F2);
        return framesUntil(kMenu, 10);
    }

    bool started() const { return started_; }
    long frames() const { return frames_; }

private:
    void send(ce::UINT message, ce::WPARAM wParam) { ce::SendMessageW(mainWindow, message, wParam, 0); }

    ce::ManualTicks ticks_{10000};
    DiscardingBackend backend_;
    std::unique_ptr<test::Device> device_;
    test::StandInGame game_;
    bool started_ = false;
    long frames_ = 0;
};

}  // namespace gild::bench
