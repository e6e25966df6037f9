#include "tests/game/GameRig.h"

namespace gild::test {
namespace {

using Log = std::vector<std::string>;

class EndToEndTest : public GameHarness {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) backend.addStep([this] { ticks.advance(61); });
    }
    void post(ce::UINT message, ce::WPARAM wParam) {
        backend.addStep([=] { ce::PostMessageW(mainWindow, message, wParam, 0); });
    }
};

// start -> splash -> menu -> level list -> play -> pause -> back to play -> quit, driven through
// the host's own loop with the keys the device sends.
TEST_F(EndToEndTest, TheMinimalFlowFromStartToQuit) {
    install(demoFlow());
    backend.setQuitWhenIdle(true);
    frames(60);                     // 1 s of start screen, 2 s of splash
    backend.addStep([] { startLoadDone = 1; });  // so that a shut-down by destroyApp would stop the sounds
    post(ce::WM_KEYUP, ce::VK_F1);  // menu: select "play"
    frames(2);
    post(ce::WM_KEYDOWN, 0x28);     // level list: the second level
    frames(1);
    post(ce::WM_KEYUP, ce::VK_F1);  // level list: play
    frames(3);
    post(ce::WM_KEYUP, ce::VK_F1);  // play: pause
    frames(2);
    post(ce::WM_KEYUP, ce::VK_F1);  // pause: back
    frames(2);
    post(ce::WM_KEYUP, ce::VK_F2);  // play: quit
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);

    Log screens;
    for (const std::string& entry : game.log)
        if (entry.rfind("paint ", 0) == 0 && (screens.empty() || screens.back() != entry)) screens.push_back(entry);
    EXPECT_EQ(screens, (Log{"paint 107", "paint 124", "paint 31", "paint 38", "paint 26", "paint 27", "paint 26"}));
    EXPECT_EQ(selectedLevel, 1);
    EXPECT_EQ(backend.stepsLeft(), 0u);
    EXPECT_FALSE(application()) << "the game's own quit ended the program and the application";
    EXPECT_EQ(std::count(game.log.begin(), game.log.end(), "stop sounds"), 0) << "no destroyApp after the game's own quit";
}

}  // namespace
}  // namespace gild::test
