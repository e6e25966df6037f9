/*
 * Copies finished frames to the screen through a DirectDraw primary surface. open must succeed
 * first: it creates the surface and learns the pixel depth from a trial lock. Each present then
 * locks, copies the rows, unlocks and paints the marker pixel through GDI. Failures come back as
 * the HRESULT of the failing call, and release gives up both DirectDraw objects.
 */
#include "graphics/DisplaySurface.h"

#include <cstring>

namespace gild {

namespace {
DisplaySurface* instance = nullptr;

// The marker every presented frame carries in its top-left pixel.
constexpr ce::COLORREF kCornerColour = 0x010101;

}  // namespace

DisplaySurface* DisplaySurface::getInstance() {
    if (instance == nullptr) instance = new DisplaySurface();
    return instance;
}

// The destructor runs release, which also resets instance, so a later getInstance makes a new
// object.
void DisplaySurface::destroyInstance() { delete instance; }

DisplaySurface::~DisplaySurface() { release(); }

// Lost surfaces are restored on the way; other failures are retried a bounded number of times,
// after which the caller skips the frame.
ce::HRESULT DisplaySurface::lockPrimary(ce::DDSURFACEDESC& desc) {
    ce::HRESULT result = ce::DD_OK;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // Set up anew for each attempt, because Lock requires dwSize and fills in the other
        // fields.
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        result = primary_->Lock(nullptr, &desc, ce::DDLOCK_WAITNOTBUSY, nullptr);
        if (result == ce::DD_OK) return result;
        if (result == ce::DDERR_SURFACELOST) {
            // A successful restore still uses up one attempt, while a failed one ends the loop at
            // once.
            ce::HRESULT restored = primary_->Restore();
            if (restored != ce::DD_OK) return restored;
        }
    }
    return result;
}

ce::HRESULT DisplaySurface::open(ce::HWND window) {
    ce::HRESULT result = ce::DirectDrawCreate(nullptr, &directDraw_, nullptr);
    if (result != ce::DD_OK) return result;
    result = directDraw_->SetCooperativeLevel(window, ce::DDSCL_NORMAL);
    if (result != ce::DD_OK) return result;
    ce::DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = ce::DDSD_CAPS;
    desc.ddsCaps.dwCaps = ce::DDSCAPS_PRIMARYSURFACE;
    result = directDraw_->CreateSurface(&desc, &primary_, nullptr);
    if (result != ce::DD_OK) return result;
    result = directDraw_->RestoreAllSurfaces();
    if (result != ce::DD_OK) return result;
    // Locked only to have the surface's pixel format filled into desc; no pixel is written.
    result = lockPrimary(desc);
    if (result != ce::DD_OK) return result;
    depth = static_cast<std::int32_t>(desc.ddpfPixelFormat.dwRGBBitCount);
    primary_->Unlock(nullptr);
    return ce::DD_OK;
}

ce::HRESULT DisplaySurface::present(std::int32_t width, std::int32_t height, const void* backBuffer) {
    if (primary_ == nullptr) return ce::DD_OK;
    ce::DDSURFACEDESC desc;
    ce::HRESULT result = lockPrimary(desc);
    if (result != ce::DD_OK) return result;

    // The widths must match exactly, but the height may differ: a back buffer of 320 rows on a
    // 240-row surface has its first 240 copied. On a width mismatch the copy is skipped and the
    // marker is still painted.
    if (backBuffer != nullptr && width > 0 && height > 0 && desc.dwWidth == static_cast<ce::DWORD>(width)) {
        const std::int32_t rows = static_cast<std::int32_t>(desc.dwHeight) < height ? static_cast<std::int32_t>(desc.dwHeight) : height;
        auto* surface = static_cast<std::uint8_t*>(desc.lpSurface);
        const auto* back = static_cast<const std::uint8_t*>(backBuffer);
        const int bytes = pixelBytes();
        if (bytes != 0)
            ce::copyPixelRows(surface, desc.lPitch, desc.lXPitch, back, static_cast<long>(width) * bytes, bytes, width,
                              rows, bytes);
    }

    // Must come before GetDC, since DirectDraw gives no device context for a locked surface.
    result = primary_->Unlock(nullptr);
    if (result != ce::DD_OK) return result;
    ce::HDC dc = nullptr;
    result = primary_->GetDC(&dc);
    if (result != ce::DD_OK) return result;
    ce::HBRUSH brush = ce::CreateSolidBrush(kCornerColour);
    // Right and bottom are exclusive, so this covers the single pixel (0, 0).
    ce::RECT corner{0, 0, 1, 1};
    ce::FillRect(dc, &corner, brush);
    ce::DeleteObject(brush);
    return primary_->ReleaseDC(dc);
}

// The surface goes before the DirectDraw object that created it. Clearing both pointers makes a
// repeated call do nothing more, and present then returns early.
void DisplaySurface::release() {
    if (primary_ != nullptr) {
        primary_->Release();
        primary_ = nullptr;
    }
    if (directDraw_ != nullptr) {
        directDraw_->FlipToGDISurface();
        directDraw_->Release();
        directDraw_ = nullptr;
    }
    if (instance == this) instance = nullptr;
}

}  // namespace gild
