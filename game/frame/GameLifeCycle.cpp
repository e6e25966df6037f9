// Class initialisation, the first start, and the switches between running and suspended.

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameScreen.h"
#include "game/frame/GameStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/ScreenLayout.h"
#include "game/frame/SoundCommand.h"
#include "graphics/Display.h"
#include "graphics/Graphics.h"

namespace gild {

void initClassesOnce() {
    initGameStatics();
    initColourTable();
    initGameClockClass();
    initFixedTexts();
    callHook(gameHooks().presentation.initTextPanelStatics, "TextPanel.initStatics");
    // This hook may stay empty: it is tested before the call, while the text panel hook above goes
    // through callHook under a name.
    if (const auto& initWorldSlides = gameHooks().engine.initWorldSlides) initWorldSlides();
}

void releaseClasses() {
    releaseGameStatics();
    releaseColourTable();
    releaseGameClockClass();
    releaseFixedTexts();
    callHook(gameHooks().presentation.releaseTextPanelStatics, "TextPanel.releaseStatics");
}

void firstStart(Ref<GameMidlet> self) {
    // The next line leaves kNotStarted, so a repeated start returns here and builds neither a
    // second screen nor a second timer.
    if (gameState != kNotStarted) return;
    // resumeGame below acts only on kSuspended; without this state the clock and the frame task
    // would not be started.
    gameState = kSuspended;
    // This stores the application and makes the game screen, so it must come before gameInstance()
    // and every use of gameScreen below.
    initDisplay(std::move(self));
    Ref<GameMidlet> app = gameInstance();
    Ref<Display> display = Display::getDisplay(app.get());
    callHook(gameHooks().loader.prepareBuiltInTexts, "GameMidlet.prepareBuiltInTexts");
    // The timer has to exist before resumeGame, which starts the frame task.
    app->createFrameTimer();
    loadDatabase();
    app->onStart();
    resumeGame();
    gameScreen->makeCurrent(std::move(display));
    callHook(gameHooks().engine.buildScreenElementSets, "ScreenEngine.buildScreenElementSets");
}

void resumeGame() {
    // Input is dropped before the state test, so even a call while the game is running forgets
    // held keys and the pointer.
    clearKeyState();
    pointerState = 0;
    if (gameState != kSuspended) return;
    gameState = kRunning;
    gameClock->start();
    gameInstance()->startFrameTask();
    callHook(gameHooks().sound.resumeSounds, "Sound.resumeSounds");
    requestRepaint(1);
    gameScreen->tick();
}

void pauseGame() {
    // Once shutdownGame has set noAutoPause, a late pause request ends here.
    if (noAutoPause != 0 || gameState != kRunning) return;
    actionsHeld = 0;
    gameState = kSuspended;
    clearKeyState();
    pointerState = 0;
    callHook(gameHooks().sound.pauseSounds, "Sound.pauseSounds");
    requestRepaint(1);
    gameClock->pause();
    Ref<GameMidlet> app = gameInstance();
    app->stopFrameTask();
    app->onChange();
}

void shutdownGame() {
    // A shutdown may come before the first start, so both the clock and the instance are tested
    // for being empty.
    if (gameClock) gameClock->reset();
    if (Ref<GameMidlet> app = gameInstance()) app->stopFrameTaskAtShutdown();
    if (startLoadDone != 0) {
        callHook(gameHooks().sound.stopAllSounds, "Sound.stopAllSounds");
        callHook(gameHooks().sound.queueSoundCommand, "Sound.queueSoundCommand", soundcmd::kStopEverything);
        noAutoPause = 1;
    }
}

}  // namespace gild
