#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/ScreenLayout.h"
#include "tests/game/GameRig.h"

namespace gild::test {
namespace {

using Log = std::vector<std::string>;

class InputTest : public GameHarness {
protected:
    // Frames until the screen is current (at most a few seconds of them).
    void runTo(std::int32_t screen) {
        for (int i = 0; i < 100 && currentScreen != screen; ++i) frame();
        ASSERT_EQ(currentScreen, screen);
    }
    // The keypad key (column i, row j) at 480 x 800: panel at (60, 100), keys 90 x 100.
    static std::pair<int, int> keypadKey(int i, int j) { return {60 + 22 + i * 112 + 45, 100 + 16 + j * 116 + 50}; }
    void tap(int x, int y) {
        press(x, y);
        frame();
        release(x, y);
        frame();
    }
    // Presses are kept apart by a frame with the pointer up.
    void tapKey(int i, int j) {
        auto [x, y] = keypadKey(i, j);
        tap(x, y);
        frame();
    }
    void openKeypad() {
        press(10, 10);
        frame();
        wait(3000);
        release(10, 10);
        frame();
        press(10, 10);
        frame();
        release(10, 10);
        frame();
    }
};

TEST_F(InputTest, SoftKeysActOnTheElementsOfTheirSlots) {
    start();
    runTo(31);
    EXPECT_EQ(fixed(0), 6);
    EXPECT_EQ(fixed(1), 10);
    EXPECT_EQ(listShown(), (std::vector<std::int32_t>{30, 31})) << "the entries whose condition fails are not shown";
    // Left: select, which activates the selected entry (30, play) and opens the level list.
    softKey(ce::VK_F1);
    EXPECT_EQ(currentScreen, 38);
    // Right on the level list: back.
    softKey(ce::VK_F2);
    EXPECT_EQ(currentScreen, 31);
    // Right on the menu: quit, and the host will not call destroyApp again.
    softKey(ce::VK_F2);
    EXPECT_EQ(currentScreen, 0);
    EXPECT_EQ(application()->destroyed, 1);
}

TEST_F(InputTest, TappedSoftKeysPostTheirElementInPortraitAndLandscape) {
    registerPainter(31, [] { drawSoftKeyBar(); });
    start();
    runTo(31);
    // The right key: "e10" is 100 wide, so 134 x 46 at (480 - 142, 800 - 52).
    press(340, 750);
    frame();
    EXPECT_EQ(currentScreen, 31) << "a press only highlights";
    drag(200, 750);
    frame();
    release(200, 750);
    frame();
    EXPECT_EQ(currentScreen, 31) << "released off the key: nothing";

    backend.setScreen(800, 480, 16);
    send(ce::WM_SIZE, 0, ce::MAKELPARAM(800, 480));
    EXPECT_EQ(layoutWidth, 800);
    send(ce::WM_ACTIVATE, ce::WA_ACTIVE);  // the host leaves the game paused by the size change
    if (gameState == kSuspended) softKey(ce::VK_F1);
    ASSERT_EQ(gameState, kRunning);
    // Landscape: the left key at (8, 480 - 52) selects the entry.
    tap(20, 440);
    EXPECT_EQ(currentScreen, 38);
}

TEST_F(InputTest, TheLeftSoftKeyWithoutElementsFallsThroughToTheUnclaimedKeyEvent) {
    FlowSource flow = demoFlow();
    flow.transitions += "row 107|60<<16 124<<16\n";
    start(flow);
    ASSERT_EQ(currentScreen, 107);
    softKey(ce::VK_F1);
    EXPECT_EQ(currentScreen, 124);
}

TEST_F(InputTest, FireReleasedBeforeTheFrameIsHeldForThatFrameOnly) {
    FlowSource flow = demoFlow();
    flow.screens[107] = "22 255<<8 0";
    game.install();
    std::vector<bool> seen;
    registerAction(22, [&] {
        seen.push_back(isActionHeld(8));
        return std::int32_t{0};
    });
    start(flow);
    seen.clear();
    keyDown(0x0D);
    keyUp(0x0D);
    frames(2);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A tap shorter than a frame counts once, for the frame's tick and for its painters alike (the lock
// game's pin and the world arrows are read while painting).
TEST_F(InputTest, AKeyTappedBetweenTwoFramesIsHeldThroughOneFramesTickAndPaint) {
    struct Case {
        ce::WPARAM key;
        std::int32_t action;
    };
    const Case cases[] = {{0x0D, 8}, {0x25, 2}, {0x26, 1}, {0x27, 5}, {0x28, 6}};
    FlowSource flow = demoFlow();
    flow.screens[107] = "22 1|255<<8 0";  // ticked and painted every frame
    game.install();
    std::int32_t action = 0;
    std::vector<bool> ticked, painted;
    registerAction(22, [&] {
        ticked.push_back(isActionHeld(action));
        return std::int32_t{0};
    });
    registerPainter(107, [&] { painted.push_back(isActionHeld(action)); });
    start(flow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        action = c.action;
        ticked.clear();
        painted.clear();
        keyDown(c.key);
        keyUp(c.key);
        frames(2);
        EXPECT_EQ(ticked, (std::vector<bool>{true, false}));
        EXPECT_EQ(painted, (std::vector<bool>{true, false}));
    }
}

TEST_F(InputTest, APressedKeyReleasedInALaterFrameIsReleasedAtOnce) {
    start();
    keyDown(0x41);
    frame();
    EXPECT_TRUE(isKeyHeld(0x41));
    keyUp(0x41);
    EXPECT_FALSE(isKeyHeld(0x41));
    EXPECT_EQ(handleKeyPressed(0), 0) << "key code 0 is no key";
}

TEST_F(InputTest, KeysKeepTheGameClockTimesOfTheLastPressAndRelease) {
    start();
    frames(3);
    keyDown(0x41);
    const std::int32_t pressed = gameNow();
    frames(2);
    keyUp(0x41);
    EXPECT_EQ(lastKeyPressTime, pressed);
    EXPECT_EQ(lastKeyReleaseTime, gameNow());
    EXPECT_LT(lastKeyPressTime, lastKeyReleaseTime) << "the clock ran between the two";
}

TEST_F(InputTest, TypedCodesReachTheNumberCodeAndTheDebugCodes) {
    start();
    game.take();
    struct Case {
        const char* keys;
        Log log;
    } cases[] = {
        {"*12#", {"number code 18"}},
        {"*#", {}},
        {"12#", {"number code -238"}},
        {"*147#", {"number code 327", "test banner"}},
        {"*258#", {"number code 600", "text check run"}},
        {"*369#", {"number code 873", "font viewer step"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        for (const char* k = c.keys; *k != 0; ++k) enterCode(*k);
        EXPECT_EQ(game.take(), c.log);
        EXPECT_EQ(typedCode, -1);
    }
    std::int32_t offset = fontViewerOffset;
    for (char k : std::string("*1470#*1470#*1471#")) enterCode(k);
    EXPECT_EQ(fontViewerOffset, offset + 1);
}

TEST_F(InputTest, TheHiddenKeypadOpensOnItsGestureAndTypesCodes) {
    start();
    openKeypad();
    ASSERT_EQ(keypadStep, 4);
    game.take();
    tapKey(0, 3);  // *
    tapKey(0, 0);  // 1
    tapKey(1, 0);  // 2
    tapKey(2, 3);  // #
    Log log = game.take();
    EXPECT_NE(std::find(log.begin(), log.end(), "number code 18"), log.end());
    EXPECT_TRUE(isKeyHeld('1')) << "keypad keys stay held until the key state is cleared";
    tapKey(1, 4);  // ok closes it
    EXPECT_EQ(keypadStep, 0);
}

TEST_F(InputTest, TheKeypadGestureRestartsOnAnyOtherPressOrAShortHold) {
    // Each step: wait that long, then press ('p') or release ('r') at (x, y), then a frame.
    struct Step {
        int waitMs;
        char kind;
        int x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"held too short", {{0, 'p', 10, 10}, {2000, 'r', 10, 10}}},
        {"second press too late", {{0, 'p', 10, 10}, {3000, 'r', 10, 10}, {1100, 'p', 10, 10}, {0, 'r', 10, 10}}},
        {"second release too late", {{0, 'p', 10, 10}, {3000, 'r', 10, 10}, {0, 'p', 10, 10}, {1100, 'r', 10, 10}}},
        {"a press outside the corner", {{0, 'p', 10, 10}, {3000, 'r', 10, 10}, {0, 'p', 200, 10}, {0, 'r', 200, 10}}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Step& step : c.steps) {
            wait(static_cast<ce::DWORD>(step.waitMs));
            if (step.kind == 'p') {
                press(step.x, step.y);
            } else {
                release(step.x, step.y);
            }
            frame();
        }
        frame();
        EXPECT_LT(keypadStep, 4);
        keypadStep = 0;
    }
}

TEST_F(InputTest, PointerEventsAreLatchedForTheNextFrame) {
    start();
    press(5, 6);
    press(7, 8);
    EXPECT_EQ(rawPointerX, 5) << "a second press keeps the first one's position";
    release(9, 10);
    EXPECT_EQ(rawPointerY, 6) << "a release after an unseen press keeps the press position";
    frame();
    EXPECT_EQ(pointerState, 1);
    EXPECT_EQ(pointerX, 5);
    frame();
    EXPECT_EQ(pointerState, 3);
    frame();
    EXPECT_EQ(pointerState, 0);
    drag(30, 40);
    EXPECT_EQ(rawPointerX, 30);
}

}  // namespace
}  // namespace gild::test
