/*
 * Installs a screen and opens the DisplaySurface singleton for the lifetime of one object, then
 * undoes both. That state is global, so two of these must not be alive at once.
 */
#pragma once
// A headless screen of a chosen size and depth with a freshly opened display surface.

#include <gtest/gtest.h>

#include "graphics/DisplaySurface.h"
#include "platform/Backend.h"
#include "platform/DirectDraw.h"
#include "platform/HeadlessBackend.h"

namespace gild::test {

class ScreenFixture {
public:
    explicit ScreenFixture(int width = 480, int height = 800, int depth = 16,
                           const ce::ddraw::SurfaceLayout& layout = {})
        : screen_(width, height, depth) {
        // The order matters: the backend must be there before the surface opens, leftovers are
        // cleared next, and the layout is set before open() creates the surface.
        ce::installBackend(&screen_);
        DisplaySurface::destroyInstance();
        ce::ddraw::resetSurface();
        ce::ddraw::setSurfaceLayout(layout);
        openResult_ = DisplaySurface::getInstance()->open(nullptr);
    }
    ~ScreenFixture() {
        // Runs while screen_ still exists, since members are destroyed after this body.
        DisplaySurface::destroyInstance();
        ce::ddraw::resetSurface();
        ce::installBackend(nullptr);
    }
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    ce::HeadlessBackend& screen() { return screen_; }
    DisplaySurface& surface() { return *DisplaySurface::getInstance(); }
    ce::HRESULT openResult() const { return openResult_; }

private:
    ce::HeadlessBackend screen_;
    ce::HRESULT openResult_ = 0;
};

}  // namespace gild::test
