#pragma once
// A Canvas with an off-screen back buffer in the display's format, one Graphics over it, and the
// presentation of the buffer through the display surface.

#include <cstdint>

#include "graphics/Canvas.h"
#include "runtime/Array.h"

namespace gild {

class Graphics;

class GameCanvas : public Canvas {
public:
    GameCanvas();
    ~GameCanvas() override;

    std::int32_t resize(std::int32_t width, std::int32_t height) override;

    // Draws nothing: the game paints through getGraphics.
    virtual void paint(Ref<Graphics> g);
    // Presents the whole back buffer; the rectangle is not used.
    virtual std::int32_t flushGraphics(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual std::int32_t flushGraphics();
    // The one Graphics over the back buffer; its state lasts until the next resize.
    virtual Ref<Graphics> getGraphics();

    // The back buffer's bytes (none on a display of another depth than 16, 24 or 32).
    const void* backBuffer() const { return buffer_ ? buffer_->data : nullptr; }
    std::int32_t backBufferBytes() const { return buffer_ ? buffer_->length : 0; }

private:
    void makeBackBuffer();

    // The buffer is a counted array so that a Graphics over it keeps it alive.
    Ref<ByteArray> buffer_;
    Ref<Graphics> graphics_;
};

}  // namespace gild
