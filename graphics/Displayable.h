#pragma once
// The root of everything that can be shown. The window procedure calls these operations on the
// current screen with raw window input; each does nothing here but keep the size.

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Displayable : public virtual Object {
public:
    virtual std::int32_t getHeight() { return height_; }
    virtual std::int32_t getWidth() { return width_; }
    virtual std::int32_t sizeChanged(std::int32_t, std::int32_t) { return 0; }
    virtual void rawKeyDown(std::int32_t) {}
    virtual void rawKeyUp(std::int32_t) {}
    virtual void rawKeyRepeated(std::int32_t) {}  // not called
    virtual void pointerPressed(std::int32_t, std::int32_t) {}
    virtual void pointerEntered(std::int32_t, std::int32_t) {}  // not called
    virtual void pointerReleased(std::int32_t, std::int32_t) {}
    virtual void pointerLeft(std::int32_t, std::int32_t) {}  // not called
    virtual void pointerDragged(std::int32_t, std::int32_t) {}
    // The window has a new size.
    virtual std::int32_t resize(std::int32_t width, std::int32_t height) {
        width_ = width;
        height_ = height;
        return 0;
    }

protected:
    Displayable() = default;

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace gild
