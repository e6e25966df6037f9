#pragma once
// The one object that talks to DirectDraw: it opens the primary surface, knows the display's
// depth (which decides the back buffer's and the images' pixel format) and copies the back
// buffer of the screen into the locked surface once a frame.

#include <cstdint>

#include "platform/DirectDraw.h"
#include "runtime/Object.h"

namespace gild {

class DisplaySurface : public Object {
public:
    // The process's surface, made (not opened) on first use. Its count is not used: the host
    // deletes it at shut-down with destroyInstance.
    static DisplaySurface* getInstance();
    // Releases the DirectDraw objects and frees the singleton, if there is one.
    static void destroyInstance();

    ~DisplaySurface() override;

    ce::HRESULT open(ce::HWND window);
    // Copies the whole back buffer (width x height pixels, rows back to back) to the screen.
    ce::HRESULT present(std::int32_t width, std::int32_t height, const void* backBuffer);
    void release();

    // Bits a pixel of the display, 0 until opened.
    std::int32_t depth = 0;
    // Bytes a pixel of the back buffer and the surface: 2 at depth 16, 4 at 24 or 32, else 0.
    std::int32_t pixelBytes() const { return depth == 16 ? 2 : (depth == 24 || depth == 32) ? 4 : 0; }

    // Lock attempts that fail for another reason than a lost surface before a frame is given up.
    static constexpr int kLockAttempts = 64;

private:
    DisplaySurface() = default;

    ce::HRESULT lockPrimary(ce::DDSURFACEDESC& desc);

    ce::IDirectDraw* directDraw_ = nullptr;
    ce::IDirectDrawSurface* primary_ = nullptr;
};

}  // namespace gild
