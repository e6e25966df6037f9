// The frame: the frame task on the frame timer, the work of one frame in its fixed order, and the
// suspended screen.

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameScreen.h"
#include "game/frame/GameStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"
#include "graphics/Graphics.h"

namespace gild {

namespace {
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kSuspendedTitle = 0;
constexpr std::int32_t kContinueWord = 5;
}  // namespace

void GameMidlet::createFrameTimer() { frameTimer = new Timer(); }

void GameMidlet::startFrameTask() {
    frameTask = new ViewTickTask();
    if (frameTimer) frameTimer->schedule(frameTask, tickLength, tickLength);
}

void GameMidlet::stopFrameTask() {
    if (!frameTask) return;
    frameTask->cancel();
    frameTask.clear();
}

void GameMidlet::tickAndPaint(Ref<Graphics> g, std::int32_t width, std::int32_t height) {
    GameHooks& h = gameHooks();
    if (gameState != kSuspended) {
        std::int32_t frame = frameCounter++;
        onFrame(frame);
        callHook(h.sound.runSoundQueue, "Sound.runSoundQueue");
        callHook(h.engine.updateGameClock, "ScreenEngine.updateGameClock", 0);
        callHook(h.engine.tickScreen, "ScreenEngine.tickScreen");
    }
    if (g) g->setClip(0, 0, width, height);
    callHook(h.engine.paintScreen, "ScreenEngine.paintScreen", g);
    g.clear();
    // The painters read keys too (the lock game's pin, the world arrows, paged texts): a key tapped
    // between two frames stays held until this frame is painted, or only the tick would see it.
    if (gameState != kSuspended) keyFrameEnd();
    if (pendingEvent != kNoEvent) callHook(h.engine.handleScreenEvent, "ScreenEngine.handleScreenEvent", pendingEvent);
}

void GameMidlet::paintFrame(Ref<Graphics> g, std::int32_t width, std::int32_t height) {
    PresentationHooks& p = gameHooks().presentation;
    auto paintSuspended = [&] {
        callHook(p.beginPaint, "Presentation.beginPaint", g);
        drawSuspendedScreen(g);
        callHook(p.endPaint, "Presentation.endPaint");
    };
    if (gameState == kSuspended) {
        paintSuspended();
    } else {
        tickAndPaint(g, width, height);
        // A frame never ends on the running game's picture while the game counts as suspended.
        if (gameState == kSuspended) paintSuspended();
    }
    callHook(p.paintFontViewer, "Presentation.paintFontViewer", g, width, height);
    callHook(p.paintTextCheck, "Presentation.paintTextCheck", g, width, height);
    drawTouchKeypad(g);
}

void GameMidlet::drawSuspendedScreen(Ref<Graphics> g) {
    PresentationHooks& p = gameHooks().presentation;
    Ref<Graphics> previous = frameGraphics.ref();
    frameGraphics = g;
    callHook(p.pushViewport, "Presentation.pushViewport", 0, 0, layoutWidth,
             layoutHeight, 0, 0);
    callHook(p.clearViewport, "Presentation.clearViewport", kWhite);
    callHook(p.drawTextPanel, "Presentation.drawTextPanel", g, 0, callHook(p.viewportWidth, "Presentation.viewportWidth"),
             callHook(p.viewportHeight, "Presentation.viewportHeight"),
             callHook(p.builtInText, "Presentation.builtInText", kSuspendedTitle), 5, 5, 3);
    bool activated = drawSoftKeys(true, callHook(p.builtInText, "Presentation.builtInText", kContinueWord), nullptr, true, true);
    callHook(p.popViewport, "Presentation.popViewport");
    g.clear();
    if (activated) {
        resumeGame();
        pointerState = 0;  // the tap goes no further
    }
    frameGraphics = std::move(previous);
}

void* ViewTickTask::castTo(ClassId id) {
    if (id == kClassId) return this;
    if (id == classid::Object) return static_cast<Object*>(this);
    return nullptr;
}

void ViewTickTask::run() {
    if (gameScreen) gameScreen->tick();
}

void* StateTickTask::castTo(ClassId id) {
    if (id == kClassId) return this;
    if (id == classid::Object) return static_cast<Object*>(this);
    return nullptr;
}

void StateTickTask::run() {
    if (gameState == kSuspended && gameScreen) gameScreen->watchTimer(true);
}

}  // namespace gild
