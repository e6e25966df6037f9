#pragma once
// The frame's drawing state: the Graphics of the frame being painted, a stack of nested
// viewports (each a shift of the origin plus a clip to its size), the pointer in the current
// viewport's coordinates, thin wrappers of single Graphics calls and a translucent fill.

#include <cstdint>

#include "game/frame/ScreenLayout.h"
#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Graphics;
class Image;
class MIDlet;

inline constexpr std::int32_t kViewportLevelSize = 6;  // x, y, ox, oy, w, h
inline constexpr std::int32_t kMaxViewports = 11;
inline constexpr std::int32_t kTestBannerMillis = 2500;

extern std::int32_t viewportTop;
extern std::int32_t viewportWidth;
extern std::int32_t viewportHeight;
extern std::int32_t viewportOriginX;
extern std::int32_t viewportOriginY;
// The pointer (pointerX, pointerY, FrameStatics.h) is set once a frame by the pointer-state
// update to the pointer minus the viewport origin; pushes and pops keep it in the current
// viewport's coordinates, where the buttons' hit test reads it.
extern std::int32_t testBannerTime;

void beginPaint(Ref<Graphics> graphics);
void endPaint();

// A push past the eleventh level is ignored, and so is the pop that matches it, so the stack
// stays balanced; a pop at the base level does nothing.
void pushViewport(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t ox, std::int32_t oy);
void pushViewportAt(std::int32_t size, std::int32_t position);
void popViewport();
LayoutPair currentViewport();
bool isInViewport(std::int32_t x, std::int32_t y);
void clearViewport(std::int32_t colour);
// Draws text with a font slot at the anchor point of the current viewport; the drawn width, 0 for
// an empty text reference.
std::int32_t drawTextAnchored(std::int32_t font, const StringRef& text, std::int32_t anchor);

void toggleTestBanner();

void saveClip(Ref<Graphics> g);
void restoreClip(Ref<Graphics> g);
void setClip(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
void clipRect(Ref<Graphics> g, std::int32_t w, std::int32_t h);
void setColor(Ref<Graphics> g, std::int32_t colour);
void fillRect(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
void fillEllipse(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
void drawHLine(Ref<Graphics> g, std::int32_t x1, std::int32_t y, std::int32_t x2);
void drawVLine(Ref<Graphics> g, std::int32_t x, std::int32_t y1, std::int32_t y2);
// Blends argb over the part of (0, 0, w, h) inside the clip, one shared row for every line.
void fillTranslucent(Ref<Graphics> g, std::int32_t w, std::int32_t h, std::int32_t argb);

Ref<Image> loadImage(const StringRef& path);

}  // namespace gild
