/*
 * Turns platform callbacks into game state and whole frames. Keys go straight to the key handlers,
 * while pointer events are latched in shared statics for a later tick, except that a suspended
 * game runs a frame for each event at once. A tick updates the pointer state, lets the midlet
 * paint into the cached graphics and then flushes. A size change replaces that graphics and the
 * layout before it rebuilds what depends on them.
 */
#include "game/frame/FixedTexts.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameScreen.h"
#include "game/frame/ScreenLayout.h"

#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/KeyInput.h"
#include "graphics/Display.h"
#include "graphics/Graphics.h"

namespace gild {

Ref<GameScreen> GameScreen::construct() {
    Ref<GameScreen> screen(new GameScreen());
    if (!screen) return screen;
    screen->graphics_ = screen->getGraphics();
    computeLayout(screen->getWidth(), screen->getHeight());
    return screen;
}

GameScreen::~GameScreen() {
    stateTimer_.clear();
    stateTask_.clear();
    graphics_.clear();
}

bool GameScreen::isInstance(ClassId id) {
    return id == classid::Object || id == classid::GameScreen || id == classid::TickTarget;
}

// The void pointer loses its type, so each branch converts to the requested base first: with
// several bases their addresses can differ. The caller must cast back to exactly the type it asked
// for.
void* GameScreen::castTo(ClassId id) {
    if (id == classid::GameScreen) return this;
    if (id == classid::TickTarget) return static_cast<TickTarget*>(this);
    if (id == classid::Object) return static_cast<Object*>(this);
    return nullptr;
}

// The pointer state is brought up to date before painting, so the frame works with the latest
// input. Without a midlet nothing is painted, but the flush still happens.
void GameScreen::tick() {
    if (!graphics_) graphics_ = getGraphics();
    if (gameState != kSuspended) updatePointerState();
    if (Ref<GameMidlet> app = gameInstance()) app->paintFrame(graphics_, getWidth(), getHeight());
    flushGraphics();
}

// Its arming state is never set anywhere, so it never re-arms.
void GameScreen::watchTimer(bool) {}

// The graphics is fetched again only after the base class has taken the new size, and the layout
// is computed before the panels and the play view are rebuilt from it.
std::int32_t GameScreen::sizeChanged(std::int32_t width, std::int32_t height) {
    GameCanvas::sizeChanged(width, height);
    PresentationHooks& p = gameHooks().presentation;
    TextPanelHooks& panel = gameHooks().panel;
    graphics_ = getGraphics();
    computeLayout(width, height);
    if (callHook(panel.screenHasPanel, "TextPanel.screenTextPanel")) {
        // Read before the panels are recreated and put back afterwards, so the rebuilt panel keeps
        // the flag; its start time begins anew.
        std::int8_t flag = callHook(panel.panelFlag, "TextPanel.panelFlag");
        callHook(p.createTextPanels, "Presentation.createTextPanels");
        callHook(panel.updateScreenText, "TextPanel.updateScreenText");
        callHook(panel.setPanelFlag, "TextPanel.setPanelFlag", flag);
        callHook(panel.setPanelStartTime, "TextPanel.setPanelStartTime", gameNow());
    } else {
        callHook(p.createTextPanels, "Presentation.createTextPanels");
    }
    callHook(p.refreshPlayView, "Presentation.refreshPlayView");
    if (callHook(p.hasTextCheckReport, "Presentation.hasTextCheckReport")) {
        callHook(p.dropTextCheckReport, "Presentation.dropTextCheckReport");
        callHook(p.runTextCheck, "Presentation.runTextCheck");
    }
    callHook(gameHooks().engine.refreshScreenElements, "ScreenEngine.refreshScreenElements", 0);
    requestRepaint(1);
    tick();
    return 0;
}

void GameScreen::hideNotify() { pauseGame(); }

void GameScreen::keyPressed(std::int32_t keyCode) { handleKeyPressed(keyCode); }

void GameScreen::keyReleased(std::int32_t keyCode) { handleKeyReleased(keyCode); }

void GameScreen::makeCurrent(Ref<Display> display) {
    if (display) display->setCurrent(Ref<Displayable>(this));
    display.clear();
}

void GameScreen::pointerEvent(std::int32_t event, std::int32_t x, std::int32_t y) {
    // tick skips updatePointerState in this state, so the pointer fields are filled directly here.
    if (gameState == kSuspended) {
        // Suspended, the suspended screen's button sees the pointer in a frame of its own.
        pointerX = x;
        pointerY = y;
        pointerState = event;
        tick();
        // Set again so that this event is what remains, whatever the frame did to the field.
        pointerState = event;
        rawPointerX = x;
        rawPointerY = y;
        return;
    }
    if (event == 1) {
        // The first press fixes the position until the latch is cleared: a press at (10, 20)
        // followed by a drag to (50, 60) before that leaves (10, 20), so a quick tap is not moved.
        if (pointerPressLatch == 0) {
            rawPointerX = x;
            rawPointerY = y;
        }
        pointerPressLatch = 1;
    } else if (event == 3) {
        if (pointerPressLatch == 0) {
            rawPointerX = x;
            rawPointerY = y;
        }
        pointerReleaseLatch = 1;
    } else if (pointerPressLatch == 0) {
        rawPointerX = x;
        rawPointerY = y;
    }
}

void initDisplay(Ref<GameMidlet> app) {
    // Must come after initGameStatics, whose first run empties all three references set here.
    appInstance = app;
    midletObject = Ref<Object>(app.get());
    app.clear();
    gameScreen = GameScreen::construct();
}

}  // namespace gild
