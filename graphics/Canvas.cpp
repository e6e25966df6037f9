/*
 * Turns raw virtual-key events into keyPressed and keyReleased calls for subclasses to override,
 * dropping keys that translateKey maps to 0.
 */
#include "graphics/Canvas.h"

namespace gild {

std::int32_t Canvas::translateKey(std::int32_t virtualKey) {
    switch (virtualKey) {
        case 0x0D: return keycode::kFire;  // Enter
        case 0x25: return keycode::kLeft;
        case 0x26: return keycode::kUp;
        case 0x27: return keycode::kRight;
        case 0x28: return keycode::kDown;
        case 0x2C:
        case 0x2E: return virtualKey;
        default: break;
    }
    // Letters; numeric-keypad 1 to 9 and its operator keys; F1 to F11 (F1 and F2 are the soft keys).
    if ((virtualKey >= 0x41 && virtualKey <= 0x5A) || (virtualKey >= 0x61 && virtualKey <= 0x7A)) return virtualKey;
    return 0;
}

std::int32_t Canvas::sizeChanged(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
    return 0;
}

void Canvas::rawKeyDown(std::int32_t virtualKey) {
    std::int32_t code = translateKey(virtualKey);
    if (code != 0) keyPressed(code);
}

void Canvas::rawKeyUp(std::int32_t virtualKey) {
    std::int32_t code = translateKey(virtualKey);
    if (code != 0) keyReleased(code);
}

// Expects a code from translateKey; the five key codes have the same values as MIDP's game
// actions, so no mapping is needed.
std::int32_t Canvas::getGameAction(std::int32_t keyCode) {
    switch (keyCode) {
        case keycode::kUp:
        case keycode::kLeft:
        case keycode::kRight:
        case keycode::kDown:
        case keycode::kFire: return keyCode;
        default: return 0;
    }
}

}  // namespace gild
