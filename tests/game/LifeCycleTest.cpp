/*
 * Takes the game through its start, frames, pause, resume, resize and shut-down, and checks at
 * each stop the game's state and the work done. Control comes in as the host gives it: window
 * messages, the screen's show, hide and resize calls, or the application's own start, pause and
 * destroy calls. The rig logs the work as text, and game.take() hands that log over and empties
 * it, so a take() just before a step keeps earlier entries out of the comparison. Time is the
 * rig's, moved on by its frame and wait helpers.
 */
#include "game/frame/FixedTexts.h"
#include "game/frame/ScreenLayout.h"
#include "tests/game/GameRig.h"

namespace gild::test {
namespace {

using Log = std::vector<std::string>;

class LifeCycleTest : public GameHarness {};

TEST_F(LifeCycleTest, FirstStartDrawsAFrameAndEntersTheFirstScreen) {
    start();
    EXPECT_EQ(std::pair(layoutWidth, layoutHeight), std::pair(480, 800));
    // The comparison is exact and in order. "paint 107" is absent although 107 is current
    // afterwards: its painter first runs in the frame after this one.
    EXPECT_EQ(game.take(), (Log{"built-in texts", "resume sounds", "sounds", "begin paint", "end paint",
                                "font viewer", "text check"}));
    EXPECT_EQ(gameState, kRunning);
    EXPECT_EQ(currentScreen, 107);
    EXPECT_EQ(ScreenHistory->data[107], 0);
    Ref<Displayable> shown = Display::getDisplay(nullptr)->getCurrent();
    // Both sides are cast to Object first, because pointers to different bases of one object can
    // hold different addresses.
    EXPECT_EQ(static_cast<Object*>(shown.get()), static_cast<Object*>(gameScreen.get()));
    EXPECT_EQ(backend.framesPresented(), 1u) << "the first frame is flushed at once";

    // A second start changes nothing.
    application()->startApp();
    EXPECT_TRUE(game.take().empty());
}

TEST_F(LifeCycleTest, AFrameDoesItsWorkInOrder) {
    FlowSource flow = demoFlow();
    // The 22 names the action registered below, which is how its note lands in the log between the
    // sounds and the painting.
    flow.screens[107] = "22 255<<8|1000<<16 0";  // a tick action
    game.install();
    registerAction(22, [this] {
        game.note("tick action");
        return std::int32_t{0};
    });
    start(flow);
    game.take();
    std::size_t shown = backend.framesPresented();
    frame();
    // Screen 107 asks for no repaint of its own: the first frame after entering paints it.
    EXPECT_EQ(game.take(), (Log{"sounds", "tick action", "begin paint", "paint 107", "end paint", "font viewer", "text check"}));
    frame();
    EXPECT_EQ(game.take(), (Log{"sounds", "tick action", "font viewer", "text check"})) << "nothing asked for a repaint";
    EXPECT_EQ(backend.framesPresented(), shown + 2) << "the back buffer is flushed in every frame";
    // One frame ran inside start() and two were run here, which makes 3.
    EXPECT_EQ(frameCounter, 3);
}

TEST_F(LifeCycleTest, PausingStopsTheFrameAndTheClockAndShowsTheSuspendedScreen) {
    start();
    frames(2);
    game.take();
    std::int32_t counted = frameCounter;
    std::int32_t clock = gameClock->elapsed;
    send(ce::WM_KILLFOCUS, 0);
    EXPECT_EQ(gameState, kSuspended);
    EXPECT_EQ(game.take(), (Log{"pause sounds"}));
    wait(5000);
    // The five seconds make a frame task due if one were still scheduled, so an empty log shows
    // that pausing took it away.
    runDueTimerTasks();
    EXPECT_TRUE(game.take().empty()) << "no frame task while suspended";
    EXPECT_EQ(frameCounter, counted);
    // The frame would normally update the clock. Calling it by hand after the wait would add the
    // 5000 ms to elapsed if the clock were still running.
    gameClock->update();
    EXPECT_EQ(gameClock->elapsed, clock);

    // The host's notification draws the suspended screen: its title and its one button.
    gameScreen->showNotify();
    // No "sounds" and no "paint 107" here: the notification draws the suspended panel without
    // running the game's tick.
    EXPECT_EQ(game.take(), (Log{"begin paint", "panel Game suspended", "text Continue font 5", "end paint", "font viewer",
                                "text check"}));
}

TEST_F(LifeCycleTest, HideNotifyPausesAndTheLeftSoftKeyResumes) {
    start();
    frame();
    gameScreen->hideNotify();
    EXPECT_EQ(gameState, kSuspended);
    game.take();
    // Every key is swallowed while suspended; only the left soft key resumes.
    keyDown(0x41);
    softKey(ce::VK_F2);
    EXPECT_EQ(gameState, kSuspended);
    softKey(ce::VK_F1);
    EXPECT_EQ(gameState, kRunning);
    Log log = game.take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "resume sounds");
    EXPECT_EQ(log[1], "sounds") << "resuming runs a frame of the running game at once";
}

TEST_F(LifeCycleTest, TappingTheSuspendedScreensButtonResumesAndTheTapGoesNoFurther) {
    start();
    frame();
    send(ce::WM_KILLFOCUS, 0);
    game.take();
    // The button: "Continue" is 100 + 34 wide, at least 20 + 16 high, at (8, 800 - 52).
    press(20, 760);
    EXPECT_EQ(gameState, kSuspended) << "a press only highlights";
    // No frame() stands between the press and the release, since a suspended game has no frame
    // task. The button must therefore act while the release itself is handled. The point (20, 760)
    // lies in it: x from 8 to 142, y from 748 to at least 784.
    release(20, 760);
    EXPECT_EQ(gameState, kRunning);
    EXPECT_EQ(pointerState, 3) << "the release frame's state is restored";
    EXPECT_EQ(pendingEvent, kNoEvent);
    frame();
    EXPECT_EQ(pointerState, 0);
}

TEST_F(LifeCycleTest, ANewScreenSizeRebuildsTheLayoutAndDrawsAFrameEvenWhenSuspended) {
    start();
    frame();
    send(ce::WM_KILLFOCUS, 0);
    game.take();
    backend.setScreen(800, 480, 16);
    std::size_t shown = backend.framesPresented();
    // The device takes its new size first, so the frame drawn inside resize() already meets an 800
    // x 480 screen. The log shows the panels and the play view rebuilt before that painting
    // begins.
    gameScreen->resize(800, 480);
    EXPECT_EQ(std::pair(layoutWidth, layoutHeight), std::pair(800, 480));
    EXPECT_EQ(game.take(), (Log{"text panels", "play view", "begin paint", "panel Game suspended",
                                "text Continue font 5", "end paint", "font viewer", "text check"}));
    EXPECT_EQ(backend.framesPresented(), shown + 1);
    EXPECT_EQ(gameState, kSuspended);
}

TEST_F(LifeCycleTest, ShowNotifyDrawsOneFrameAndDoesNotResume) {
    start();
    frame();
    std::int32_t counted = frameCounter;
    gameScreen->showNotify();
    EXPECT_EQ(frameCounter, counted + 1) << "an extra running frame between two ticks";
    send(ce::WM_KILLFOCUS, 0);
    gameScreen->showNotify();
    EXPECT_EQ(gameState, kSuspended);
}

// The set-up is done by hand because start() would already have started the game, and the first
// pause has to arrive before that. Code 13 then blocks pauses until code 14 lets them through
// again.
TEST_F(LifeCycleTest, PauseIsIgnoredWhileNoAutoPauseIsSetAndBeforeStart) {
    install(demoFlow());
    ASSERT_EQ(initWindow(nullptr, 1), ce::S_OK);
    createApplication();
    application()->pauseApp();
    EXPECT_EQ(gameState, kNotStarted);
    application()->startApp();
    runActionCode(13);
    application()->pauseApp();
    EXPECT_EQ(gameState, kRunning);
    runActionCode(14);
    application()->pauseApp();
    EXPECT_EQ(gameState, kSuspended);
}

TEST_F(LifeCycleTest, ShutDownTouchesSoundsOnlyOnceTheStartUpLoadIsDone) {
    start();
    frame();
    game.take();
    application()->destroyApp(true);
    // Even with no sounds to stop, the clock is reset and the frame task dropped.
    EXPECT_TRUE(game.take().empty());
    EXPECT_EQ(gameClock->elapsed, 0);
    EXPECT_EQ(gameClock->state, GameClock::kReset);
    EXPECT_FALSE(gameInstance()->frameTask);

    // Set by hand to stand for a finished load, so the second destroyApp() takes the branch that
    // stops the sounds. The queue entry is logged in decimal, 2143289344.
    startLoadDone = 1;
    application()->destroyApp(true);
    EXPECT_EQ(game.take(), (Log{"stop sounds", "queue " + std::to_string(0x7FC00000)}));
    application()->pauseApp();
    EXPECT_EQ(gameState, kRunning) << "pauses that arrive during the shut-down leave the game alone";
}

TEST_F(LifeCycleTest, TheApplicationAnswersItsOwnIdsAndItsInterfaces) {
    start();
    Ref<GameMidlet> app = gameInstance();
    ASSERT_TRUE(app);
    const ClassId interfaces[] = {0x70000002, 0x7000000b, 0x70000011, 0x7000001e, 0x70000027, 0x7000002a,
                                  0x7000002f, 0x70000039, 0x7000003b, 0x7000003c, 0x70000043, 0x70000046,
                                  0x7000004f, 0x70000054, 0x7000005a, 0x70000062};
    for (ClassId id : interfaces) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(app->isInstance(id));
        EXPECT_NE(app->castTo(id), nullptr);
    }
    // castTo() returns a bare void*, so it must already point at the ScreenCallbacks part of the
    // object. The expected side is cast to that base before it becomes void*, as no adjustment is
    // possible afterwards.
    EXPECT_EQ(app->castTo(ScreenCallbacks::kClassId), static_cast<void*>(static_cast<ScreenCallbacks*>(app.get())));
    EXPECT_EQ(app->castTo(classid::GameMidlet), static_cast<void*>(app.get()));
    // For an id that is not the application's, both answers must agree: isInstance() false and
    // castTo() null.
    for (ClassId id : {0x70000000, 0x7000001c, 0x7000000f, 2, 3}) {
        EXPECT_FALSE(app->isInstance(id)) << id;
        EXPECT_EQ(app->castTo(id), nullptr) << id;
    }
    EXPECT_TRUE(gameScreen->isInstance(0x70000045));
    EXPECT_FALSE(gameScreen->isInstance(0x7000001b));
}

TEST_F(LifeCycleTest, ConditionAndActionCodesAsStored) {
    start();
    game.conditions[7] = false;
    struct Case {
        std::int32_t code;
        bool holds;
    } cases[] = {{0, true}, {0x80, false}, {7, false}, {0x87, true}, {8, true}, {0x88, false}, {55, true}, {127, true}, {0xFF, false}};
    for (const Case& c : cases) EXPECT_EQ(evaluateConditionCode(c.code), c.holds) << c.code;
    for (std::int32_t code : {0, 83, 200, -1}) EXPECT_EQ(runActionCode(code), code);
}

TEST_F(LifeCycleTest, TheInstanceIsEmptyBeforeTheFirstStart) {
    install(demoFlow());
    ASSERT_EQ(initWindow(nullptr, 1), ce::S_OK);
    // Creating the application is not enough: gameInstance() is filled by the start, so code that
    // runs earlier has to expect an empty reference.
    createApplication();
    EXPECT_FALSE(gameInstance());
}

}  // namespace
}  // namespace gild::test
