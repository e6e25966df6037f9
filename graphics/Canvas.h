#pragma once
// A Displayable that turns the device's virtual-key codes into MIDP key codes.

#include <cstdint>

#include "graphics/Displayable.h"

namespace gild {

// Key codes of the keys that are their own game action.
namespace keycode {
inline constexpr std::int32_t kUp = 1;
inline constexpr std::int32_t kLeft = 2;
inline constexpr std::int32_t kRight = 5;
inline constexpr std::int32_t kDown = 6;
inline constexpr std::int32_t kFire = 8;
inline constexpr std::int32_t kSoftLeft = 112;   // F1
inline constexpr std::int32_t kSoftRight = 113;  // F2
}  // namespace keycode

class Canvas : public Displayable {
public:
    // The KeyCode of a virtual key, or 0 for a key the game does not see.
    static std::int32_t translateKey(std::int32_t virtualKey);

    std::int32_t sizeChanged(std::int32_t width, std::int32_t height) override;
    void rawKeyDown(std::int32_t virtualKey) override;
    void rawKeyUp(std::int32_t virtualKey) override;

    virtual std::int32_t getGameAction(std::int32_t keyCode);
    virtual std::int32_t getKeyCode(std::int32_t) { return 0; }             // not called
    virtual std::int32_t hasPointerEvents() { return 0; }                   // not called
    virtual std::int32_t hasPointerMotionEvents() { return 0; }             // not called
    virtual std::int32_t hasRepeatEvents() { return 0; }                    // not called
    virtual std::int32_t isDoubleBuffered() { return 1; }                   // not called
    virtual void repaint() {}                                               // not called
    virtual void hideNotify() {}
    virtual void showNotify() {}
    virtual void keyPressed(std::int32_t) {}
    virtual void keyReleased(std::int32_t) {}
    virtual void keyRepeated(std::int32_t) {}  // not called

protected:
    Canvas() = default;
};

}  // namespace gild
