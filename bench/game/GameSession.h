#pragma once
// The whole game on the headless backend, run by the host's own loop as on the device: the demo
// folder the build makes, the real application object, frame timer, screen engine and every part of
// the game that is wired, and the game rig's stand-ins only where a body is not built yet. A session
// is one run of the program, from WinMain to the player's quit; time is the injected tick count.

#include <valgrind/callgrind.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "game/GameWiring.h"
#include "game/frame/LevelTally.h"
#include "game/frame/PresentationStatics.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/PageLinks.h"
#include "tests/game/GameRig.h"

namespace gild::bench {

// Where a frame's cost is booked: the play screen, the result pages after a level, every other page.
// (The demo's flow shows the play screen without starting a level: the levels are booked apart.)
inline const char* sceneOf(std::int32_t screen) {
    if (screen == 26) return "playpage";
    if (screen == 50 || screen == 51 || (screen >= 64 && screen <= 67)) return "tally";
    return "menus";
}

// The headless display, but it keeps no frame: the tests' backend keeps every one for inspection,
// which over a long run would be most of the heap.
class DiscardingBackend : public ce::HeadlessBackend {
public:
    void presentFrame(const std::uint8_t*, int, int, int, int) override {}
};

class GameSession {
public:
    static constexpr std::int32_t kMenu = 31;
    static constexpr std::int32_t kCelebration = 33;
    static constexpr std::int32_t kTally = 50;

    GameSession() {
        device_ = std::make_unique<test::Device>(backend_);
        game_.install();
        wireGame();  // the built parts over the stand-ins
        standInForGameplayPages();
        for (const char* file : {"gild.res", "gild.cfg"})
            std::filesystem::copy_file(std::filesystem::path(GILD_DEMO_DIR) / file, device_->installFolder() / file);
    }
    ~GameSession() { device_.reset(); }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The demo's walk: the start and the splash, the main menu, the level list and back, the result
    // pages, the list again, the play screen with a pause in the middle, and the player's quit. True
    // when the program ended by itself with the whole walk done.
    //
    // Under callgrind each frame's instructions go to a dump of their own named by its scene; the
    // first dump, "startup", holds everything from WinMain to the end of the first menu frame.
    bool walk(int playFrames) {
        frames(60);                     // the start screen, then the splash
        post(ce::WM_KEYUP, ce::VK_F1);  // main menu: play
        frames(3);
        post(ce::WM_KEYDOWN, 0x28);     // level list: the next level
        frames(2);
        post(ce::WM_KEYUP, ce::VK_F2);  // level list: back to the menu
        frames(30);                     // the menu idles: its effects run
        resultPages();
        post(ce::WM_KEYUP, ce::VK_F1);  // main menu: play again
        frames(3);
        post(ce::WM_KEYUP, ce::VK_F1);  // level list: play
        frames(playFrames / 2);
        post(ce::WM_KEYUP, ce::VK_F1);  // play: pause
        frames(2);
        post(ce::WM_KEYUP, ce::VK_F1);  // pause: back
        frames(playFrames - playFrames / 2);
        post(ce::WM_KEYUP, ce::VK_F2);  // play: quit
        backend_.setQuitWhenIdle(true);
        CALLGRIND_ZERO_STATS;
        const int code = WinMain(nullptr, nullptr, nullptr, 1);
        return code == 0 && backend_.stepsLeft() == 0 && sawMenu_;
    }

    long framesRun() const { return frames_; }

private:
    // What the pages draw of gameplay, where the play view has not installed it.
    static void standInForGameplayPages() {
        PageLinks& links = pageLinks();
        if (!links.paintPlayScreen.installed()) links.paintPlayScreen.install([] {});
        if (!links.paintPauseFade.installed()) links.paintPauseFade.install([] {});
        if (!links.hudShown.installed()) links.hudShown.install([] { return true; });
        if (!links.formatTime.installed()) links.formatTime.install([](std::int32_t) { return String::fromLiteral(u"00:00.00"); });
        if (!links.paintToolActor.installed()) links.paintToolActor.install([](std::int32_t, std::int32_t, std::int32_t) {});
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            backend_.addStep([this] {
                book();
                ticks_.advance(61);
            });
    }
    // The demo's flow has no result pages yet: the walk visits them from the menu as the end of a level
    // would, the celebration with its fireworks, then the level-end tally counting up step by step.
    void resultPages() {
        backend_.addStep([] { goToScreen(kCelebration, false); });
        frames(40);
        backend_.addStep([] { goToScreen(kTally, false); });
        for (int i = 0; i < 80; ++i)
            backend_.addStep([this] {
                book();
                runTallyStep(false);
                ticks_.advance(61);
            });
        backend_.addStep([] { goToScreen(kMenu, false); });
        frames(2);
    }

    void post(ce::UINT message, ce::WPARAM wParam) {
        backend_.addStep([=] { ce::PostMessageW(mainWindow, message, wParam, 0); });
    }

    // The loop's passes since the last frame step ran the frame that is due: their cost goes to
    // the scene now shown.
    void book() {
        game_.log.clear();  // the stand-ins' notes would grow without end
        if (sawMenu_) {
            CALLGRIND_DUMP_STATS_AT(sceneOf(currentScreen));
            ++frames_;
        } else if (currentScreen == kMenu) {
            CALLGRIND_DUMP_STATS_AT("startup");
            sawMenu_ = true;
        } else {
            return;  // still starting
        }
        CALLGRIND_ZERO_STATS;
    }

    ce::ManualTicks ticks_{10000};
    DiscardingBackend backend_;
    std::unique_ptr<test::Device> device_;
    test::StandInGame game_;
    bool sawMenu_ = false;
    long frames_ = 0;
};

}  // namespace gild::bench
