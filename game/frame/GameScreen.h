#pragma once
// The game's only screen: it hands keys, pointer, size and visibility to the game, and its tick
// runs a whole frame and shows it.

#include <cstdint>

#include "graphics/GameCanvas.h"
#include "runtime/Object.h"
#include "runtime/Timer.h"

namespace gild {

class Display;
class Graphics;

namespace classid {
inline constexpr ClassId GameScreen = GameBase + 0x0f;
inline constexpr ClassId TickTarget = GameBase + 0x45;
}  // namespace classid

class TickTarget : public virtual Object {
public:
    static constexpr ClassId kClassId = classid::TickTarget;
    bool isInstance(ClassId id) override { return id == kClassId; }
    void* castTo(ClassId id) override { return id == kClassId ? this : nullptr; }
    virtual void tick() = 0;
    virtual void watchTimer(bool runTick) = 0;
};

class GameScreen : public GameCanvas, public TickTarget {
public:
    static constexpr ClassId kClassId = classid::GameScreen;

    // Sizes the screen and its back buffer, caches its graphics and computes the layout.
    static Ref<GameScreen> construct();
    ~GameScreen() override;

    bool isInstance(ClassId id) override;
    void* castTo(ClassId id) override;

    std::int32_t sizeChanged(std::int32_t width, std::int32_t height) override;
    void pointerPressed(std::int32_t x, std::int32_t y) override { pointerEvent(1, x, y); }
    void pointerReleased(std::int32_t x, std::int32_t y) override { pointerEvent(3, x, y); }
    void pointerDragged(std::int32_t x, std::int32_t y) override { pointerEvent(2, x, y); }
    void hideNotify() override;
    void showNotify() override { tick(); }
    void keyPressed(std::int32_t keyCode) override;
    void keyReleased(std::int32_t keyCode) override;
    virtual void makeCurrent(Ref<Display> display);

    void tick() override;
    void watchTimer(bool runTick) override;

    Ref<Graphics> cachedGraphics() const { return graphics_; }

private:
    GameScreen() = default;
    void pointerEvent(std::int32_t event, std::int32_t x, std::int32_t y);

    Ref<Graphics> graphics_;
    Ref<TimerTask> stateTask_;
    Ref<Timer> stateTimer_;
};

}  // namespace gild
