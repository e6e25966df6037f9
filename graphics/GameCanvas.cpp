/*
 * Holds the pixels the game draws into and hands them to the display surface. The buffer's size
 * comes from the surface's depth and the canvas size, so without a known depth there is no buffer.
 * getGraphics makes its drawing object on demand, and flushGraphics presents the result.
 */
#include "graphics/GameCanvas.h"

#include <algorithm>

#include "graphics/DisplaySurface.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"

namespace gild {

GameCanvas::GameCanvas() {
    width_ = ce::GetSystemMetrics(ce::SM_CXSCREEN);
    height_ = ce::GetSystemMetrics(ce::SM_CYSCREEN);
    makeBackBuffer();
}

GameCanvas::~GameCanvas() {
    buffer_.clear();
    graphics_.clear();
}

void GameCanvas::makeBackBuffer() {
    buffer_.clear();
    // The product is 64-bit so that a huge size fails the check below instead of wrapping; 240 x
    // 320 at depth 16 gives 153600.
    const std::int64_t bytes = std::int64_t{DisplaySurface::getInstance()->pixelBytes()} * getWidth() * getHeight();
    if (bytes <= 0 || bytes > INT32_MAX) return;
    buffer_ = new ByteArray(static_cast<std::int32_t>(bytes));
    if (buffer_ && buffer_->data == nullptr) buffer_.clear();
}

std::int32_t GameCanvas::resize(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
    // The old Graphics points at the old pixels. A caller still holding it keeps that buffer
    // alive, but its drawing is no longer presented.
    graphics_.clear();
    makeBackBuffer();
    getGraphics();
    return sizeChanged(width, height);
}

void GameCanvas::paint(Ref<Graphics>) {}

std::int32_t GameCanvas::flushGraphics(std::int32_t, std::int32_t, std::int32_t width, std::int32_t height) {
    DisplaySurface* surface = DisplaySurface::getInstance();
    // Never more rows of that width than the back buffer holds.
    const std::int64_t rowBytes = std::int64_t{surface->pixelBytes()} * width;
    // With 153600 bytes, width 240 and depth 16, a row takes 480 bytes, so height 400 becomes 320.
    if (rowBytes > 0) height = static_cast<std::int32_t>(std::min<std::int64_t>(height, backBufferBytes() / rowBytes));
    return surface->present(width, height, backBuffer());
}

std::int32_t GameCanvas::flushGraphics() { return flushGraphics(0, 0, getWidth(), getHeight()); }

Ref<Graphics> GameCanvas::getGraphics() {
    if (!graphics_) {
        const std::int32_t depth = DisplaySurface::getInstance()->depth;
        // With no back buffer the Graphics has no pixels and draws nothing.
        void* pixels = buffer_ ? buffer_->data : nullptr;
        graphics_ = new Graphics(pixels, getWidth(), getHeight(), depth, true, buffer_);
    }
    return graphics_;
}

}  // namespace gild
