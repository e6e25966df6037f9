// The rig's small flow on the headless device with the real menu painters and toolkit: the
// host's own loop runs the start, the splash, the main menu and the level list, play and its pause,
// and the soft keys take the player through them. Nothing may stop the program.

#include "game/frame/FixedTexts.h"
#include "game/screens/MenuPageKit.h"
#include "game/screens/PageLinks.h"
#include "game/screens/ScreenPainters.h"
#include "game/ui/KitLinks.h"
#include "tests/game/GameRig.h"

namespace gild::test {
namespace {

class MenuWalkTest : public GameHarness {
protected:
    void TearDown() override {
        pageLinks().clearAll();
        kitLinks().clearAll();
        GameHarness::TearDown();
    }

    // gild.cfg and gild.res with the rig's small flow (the demo's own database, with its start-up,
    // is walked by DemoFlowWalkTest).
    void installSmallFlow() { install(demoFlow()); }

    // The real toolkit, layout and menu painters over the rig's stand-ins; each painter notes its
    // screen before it draws. The play screen stays a stand-in.
    void realPages() {
        wireToolkit();
        // The frame lays the screen out itself; the menu columns follow every new size.
        PresentationHooks& p = gameHooks().presentation;
        auto refresh = p.refreshPlayView;
        p.refreshPlayView = [refresh] {
            refresh();
            placeMenuColumns(layoutWidth);
        };
        placeMenuColumns(layoutWidth);
        registerScreenPainters();
        for (std::int32_t screen = 1; screen < kPaintedScreens; ++screen) {
            if (!screenPainter(screen)) continue;
            auto real = gameHooks().painters[screen - 1];
            gameHooks().painters[screen - 1] = [this, real, screen] {
                game.note("paint " + std::to_string(screen));
                real();
            };
        }
        PageLinks& links = pageLinks();
        links.paintPlayScreen.install([this] { game.note("play screen"); });
        links.paintPauseFade.install([] {});
        links.hudShown.install([] { return true; });
        links.formatTime.install([](std::int32_t) { return String::fromLiteral(u"00:00.00"); });
        links.paintToolActor.install([](std::int32_t, std::int32_t, std::int32_t) {});
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) backend.addStep([this] { ticks.advance(61); });
    }
    void post(ce::UINT message, ce::WPARAM wParam) {
        backend.addStep([=] { ce::PostMessageW(mainWindow, message, wParam, 0); });
    }
};

TEST_F(MenuWalkTest, TheDemoFlowPaintsItsMenusAndTakesTheirSoftKeys) {
    installSmallFlow();
    realPages();
    backend.setQuitWhenIdle(true);
    frames(60);                     // the start screen, then the splash
    post(ce::WM_KEYUP, ce::VK_F1);  // main menu: the chosen entry, play
    frames(3);
    post(ce::WM_KEYDOWN, 0x28);     // level list: the next level
    frames(2);
    post(ce::WM_KEYUP, ce::VK_F2);  // level list: back to the menu
    frames(3);
    post(ce::WM_KEYUP, ce::VK_F1);  // main menu: play again
    frames(3);
    post(ce::WM_KEYUP, ce::VK_F1);  // level list: play
    frames(3);
    post(ce::WM_KEYUP, ce::VK_F1);  // play: pause
    frames(2);
    post(ce::WM_KEYUP, ce::VK_F1);  // pause: back
    frames(2);
    post(ce::WM_KEYUP, ce::VK_F2);  // play: quit
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);

    std::vector<std::string> screens;
    for (const std::string& entry : game.log)
        if (entry.rfind("paint ", 0) == 0 && (screens.empty() || screens.back() != entry)) screens.push_back(entry);
    EXPECT_EQ(screens, (std::vector<std::string>{"paint 107", "paint 124", "paint 31", "paint 38", "paint 31",
                                                 "paint 38", "paint 26", "paint 27", "paint 26"}));
    EXPECT_EQ(backend.stepsLeft(), 0u);
}

}  // namespace
}  // namespace gild::test
