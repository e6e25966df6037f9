#pragma once
// The key state: held game actions and keys, with releases in the frame of the press deferred to
// the frame's end; the direction queries, the soft keys, typed number codes, the pointer state
// and the hidden on-screen keypad.

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Graphics;

// Bit n is set while game action n is held (1 up, 2 left, 5 right, 6 down, 8 fire).
extern std::int64_t actionsHeld;

// The debug codes the typed number codes also answer (digits packed as hexadecimal nibbles).
inline constexpr std::int32_t kTestBannerCode = 0x147;
inline constexpr std::int32_t kTextCheckCode = 0x258;
inline constexpr std::int32_t kFontViewerCode = 0x369;
inline constexpr std::int32_t kFontViewerUpCode = 0x1470;
inline constexpr std::int32_t kFontViewerDownCode = 0x1471;

// Non-zero when something consumed the key.
std::int32_t handleKeyPressed(std::int32_t keyCode);
void handleKeyReleased(std::int32_t keyCode);
// Once per running frame: deferred releases take effect, the per-frame sets empty.
void keyFrameEnd();

// 8 for code 0, 0 for the soft keys, else the canvas's game action.
std::int32_t gameActionOf(std::int32_t keyCode);
bool isActionHeld(std::int32_t action);
bool isKeyHeld(std::int32_t keyCode);
bool isKeyPressed(std::int32_t keyCode);

// d: 0 up, 1 down, 2 left, 3 right, anything larger fire.
bool isDirectionHeld(std::int32_t d);
bool isKeyDirection(std::int32_t keyCode, std::int32_t d);
void releaseDirection(std::int32_t d);
// Modes 0 and 2: the held directions as bits (up 1, right 2, down 4, left 8); other modes: 1
// while fire is held.
std::int32_t pressedDirections(std::int32_t mode);
std::int32_t keyDirections(std::int32_t keyCode, std::int32_t mode);
void releaseDirections(std::int32_t mode);
// Empties the held actions and keys; the per-frame sets stay.
void clearKeyState();
// Empties the map of keys pressed in this frame.
void clearPressedKeys();
// Moves index one step down or up, wrapping within count, and consumes the key so that a held key
// moves it once. With no count there is nothing to step through: the index stays.
std::int32_t stepIndex(std::int32_t index, std::int32_t count);

// The typed number code: '*' starts it, digits are nibbles, '#' hands it on.
void enterCode(std::int32_t keyCode);

// Once per running frame: the latches become the frame's pointer state, and the position
// relative to the current viewport is recomputed.
void updatePointerState();
bool pointerJustPressed();

// The hidden keypad: its opening gesture in the top-left corner, and while it is open the keypad
// drawn over everything and its keys handed to handleKeyPressed.
void drawTouchKeypad(Ref<Graphics> g);

}  // namespace gild
