/*
 * Plays the part of DirectDraw with a single primary surface in ordinary memory. DirectDrawCreate
 * gives a DirectDraw, whose CreateSurface makes the PrimarySurface; pixels are written between
 * Lock and Unlock, and ReleaseDC hands the finished frame to the backend. A lost surface refuses
 * Lock and GetDC until it is restored. The ddraw functions steer and observe all this through
 * state(), which holds the layout, the scripted results, the counters and the live surface.
 */
#include "platform/DirectDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/Backend.h"

namespace ce {

namespace {

inline constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = static_cast<HRESULT>(0x887600E0u);

class PrimarySurface;

// The two scripts are used up from the front, one result a call, while createFailure stays until
// it is set again. live owns nothing: the surface sets it when made and clears it when deleted.
struct DirectDrawState {
    ddraw::SurfaceLayout layout;
    std::deque<HRESULT> lockScript;
    std::deque<HRESULT> restoreScript;
    HRESULT createFailure = DD_OK;
    ddraw::Counters counters;
    PrimarySurface* live = nullptr;
};

DirectDrawState& state() {
    static DirectDrawState s;
    return s;
}

// The device's display as the game sees it: 16 or 24 bits a pixel.
int deviceDepth() { return backend().displayDepth() == 16 ? 16 : 24; }

class PrimarySurface final : public IDirectDrawSurface {
public:
    explicit PrimarySurface(const ddraw::SurfaceLayout& layout) : layout_(layout) {
        shape();
        state().live = this;
    }

    HRESULT Lock(RECT*, DDSURFACEDESC* desc, DWORD, void*) override {
        DirectDrawState& s = state();
        ++s.counters.locks;
        // A scripted DD_OK is only used up; the checks below still decide. With the script
        // {DDERR_SURFACELOST, DD_OK} and no restore in between, the second Lock fails too, because
        // lost_ stays set.
        if (!s.lockScript.empty()) {
            HRESULT scripted = s.lockScript.front();
            s.lockScript.pop_front();
            if (scripted == DDERR_SURFACELOST) lost_ = true;
            if (scripted != DD_OK) return scripted;
        }
        // The screen turned: as on the device, the display's surface is lost until restored.
        if (!matchesScreen()) lost_ = true;
        if (lost_) return DDERR_SURFACELOST;
        if (desc == nullptr) return DDERR_INVALIDPARAMS;
        if (locked_) return DDERR_WASSTILLDRAWING;
        desc->dwWidth = static_cast<DWORD>(width_);
        desc->dwHeight = static_cast<DWORD>(height_);
        desc->lPitch = pitch_;
        desc->lXPitch = xPitch_;
        // The first pixel of the top row, which is not the start of the block when a step is
        // negative. Pixel (x, y) lies at lpSurface + y * lPitch + x * lXPitch.
        desc->lpSurface = origin_;
        desc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        // A depth of 24 is reported as 24 although each pixel takes four bytes; callers must step
        // by lXPitch.
        desc->ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(depth_);
        if (depth_ == 16) {
            desc->ddpfPixelFormat.dwRBitMask = 0xF800;
            desc->ddpfPixelFormat.dwGBitMask = 0x07E0;
            desc->ddpfPixelFormat.dwBBitMask = 0x001F;
        } else {
            desc->ddpfPixelFormat.dwRBitMask = 0xFF0000;
            desc->ddpfPixelFormat.dwGBitMask = 0x00FF00;
            desc->ddpfPixelFormat.dwBBitMask = 0x0000FF;
        }
        locked_ = true;
        return DD_OK;
    }

    HRESULT Unlock(RECT*) override {
        if (!locked_) return DDERR_NOTLOCKED;
        locked_ = false;
        return DD_OK;
    }

    // A scripted failure leaves the surface lost and its size as it was. On success the pixels
    // survive unless the screen's size has changed: shape() then clears them and may move the
    // block, so pointers from an earlier Lock no longer hold.
    HRESULT Restore() override {
        DirectDrawState& s = state();
        ++s.counters.restores;
        HRESULT result = DD_OK;
        if (!s.restoreScript.empty()) {
            result = s.restoreScript.front();
            s.restoreScript.pop_front();
        }
        if (result == DD_OK) {
            if (!matchesScreen()) shape();
            lost_ = false;
        }
        return result;
    }

    // A turned screen is noticed by Lock, not here: the context covers the surface at the size it
    // has now.
    HRESULT GetDC(HDC* dc) override {
        if (dc == nullptr) return DDERR_INVALIDPARAMS;
        if (lost_) return DDERR_SURFACELOST;
        *dc = gdi::createTargetDC({origin_, width_, height_, pitch_, xPitch_, depth_ == 16 ? 16 : 32});
        return DD_OK;
    }

    // The GDI pass is the last touch of a frame: the surface is shown as it now stands.
    HRESULT ReleaseDC(HDC dc) override {
        if (dc == nullptr) return DDERR_INVALIDPARAMS;
        DeleteDC(dc);
        show();
        return DD_OK;
    }

    // There is no reference count: the first Release deletes the surface, and the destructor
    // clears live so that CreateSurface can succeed again.
    DWORD Release() override {
        delete this;
        return 0;
    }

    void markLost() { lost_ = true; }
    // Counts no restore, uses no scripted result and does not reshape. If the screen's size has
    // changed, the next Lock marks the surface lost again.
    void restoreQuietly() { lost_ = false; }

    ddraw::SurfaceMemory memory() {
        return {block_.data(), block_.size(), origin_, width_, height_, pitch_, xPitch_, depth_};
    }

private:
    ~PrimarySurface() override {
        if (state().live == this) state().live = nullptr;
    }

    // The size a surface of the screen has now; a layout's fixed size stays.
    int screenWidthNow() const { return layout_.width > 0 ? layout_.width : std::max(backend().screenWidth(), 1); }
    // Never below 1, since shape() multiplies by height_ - 1 and width_ - 1 as unsigned sizes.
    int screenHeightNow() const { return layout_.height > 0 ? layout_.height : std::max(backend().screenHeight(), 1); }
    bool matchesScreen() const { return width_ == screenWidthNow() && height_ == screenHeightNow(); }

    void shape() {
        width_ = screenWidthNow();
        height_ = screenHeightNow();
        depth_ = layout_.depth > 0 ? layout_.depth : deviceDepth();
        bytes_ = depth_ == 16 ? 2 : 4;
        xPitch_ = layout_.xPitch != 0 ? layout_.xPitch : bytes_;
        pitch_ = layout_.pitch != 0 ? layout_.pitch : width_ * bytes_;
        // The bytes from the lowest to the highest that a pixel can touch, whatever the signs of
        // the steps. For 480 x 800 at 16 bits with plain steps: 960 * 799 + 2 * 479 + 2 = 768000.
        const std::size_t span = static_cast<std::size_t>(std::abs(pitch_)) * (height_ - 1) +
                                 static_cast<std::size_t>(std::abs(xPitch_)) * (width_ - 1) + bytes_;
        block_.assign(span, 0);
        std::size_t offset = 0;
        // A negative step walks back through memory, so the first pixel must start at the far end:
        // 800 rows at a pitch of -960 put it 767040 bytes in, and the last row begins at 0.
        if (pitch_ < 0) offset += static_cast<std::size_t>(-pitch_) * (height_ - 1);
        if (xPitch_ < 0) offset += static_cast<std::size_t>(-xPitch_) * (width_ - 1);
        origin_ = block_.data() + offset;
    }

    void show() {
        // Counted before the depth is looked at, so a frame of a depth that cannot be shown still
        // counts.
        ++state().counters.frames;
        if (depth_ != 16 && depth_ != 24 && depth_ != 32) return;
        const int shownDepth = depth_ == 16 ? 16 : 24;
        // Padding after each row is no hindrance, as the pitch is passed along; only gaps between
        // pixels or rows running upwards need the copy below.
        if (xPitch_ == bytes_ && pitch_ > 0) {
            backend().presentFrame(origin_, width_, height_, pitch_, shownDepth);
            return;
        }
        // Unusual steps: gather the pixels into plain rows first.
        const long row = static_cast<long>(width_) * bytes_;
        shown_.resize(static_cast<std::size_t>(row) * height_);
        copyPixelRows(shown_.data(), row, bytes_, origin_, pitch_, xPitch_, width_, height_, bytes_);
        backend().presentFrame(shown_.data(), width_, height_, static_cast<int>(row), shownDepth);
    }

    ddraw::SurfaceLayout layout_;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
    int bytes_ = 0;
    int pitch_ = 0;
    int xPitch_ = 0;
    std::vector<std::uint8_t> block_;
    std::uint8_t* origin_ = nullptr;
    std::vector<std::uint8_t> shown_;
    bool locked_ = false;
    bool lost_ = false;
};

// Keeps no state of its own: a surface it made lives on after it is released.
class DirectDraw final : public IDirectDraw {
public:
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DD_OK; }

    HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* helCaps) override {
        if (driverCaps) std::memset(driverCaps, 0, sizeof *driverCaps);
        if (helCaps) std::memset(helCaps, 0, sizeof *helCaps);
        return DD_OK;
    }

    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void*) override {
        if (desc == nullptr || surface == nullptr || !(desc->dwFlags & DDSD_CAPS) ||
            !(desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE))
            return DDERR_INVALIDPARAMS;
        if (state().live != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        *surface = new PrimarySurface(state().layout);
        return DD_OK;
    }

    HRESULT RestoreAllSurfaces() override {
        if (state().live) state().live->restoreQuietly();
        return DD_OK;
    }

    HRESULT FlipToGDISurface() override { return DD_OK; }

    DWORD Release() override {
        delete this;
        return 0;
    }
};

}  // namespace

// Pitches are in bytes and may be negative; both pointers are to the first pixel of the first row,
// not to the lowest address. The two areas must not overlap, because memcpy does the copying.
void copyPixelRows(std::uint8_t* to, long toPitch, long toXPitch, const std::uint8_t* from, long fromPitch,
                   long fromXPitch, int width, int rows, int pixelBytes) {
    const long rowBytes = static_cast<long>(width) * pixelBytes;
    // A row at a time even where the rows are contiguous: the C library copies a block of a few
    // KiB and more with the string move, which an instruction count books a byte at a time.
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* dst = to + r * toPitch;
        const std::uint8_t* src = from + r * fromPitch;
        if (toXPitch == pixelBytes && fromXPitch == pixelBytes) {
            std::memcpy(dst, src, static_cast<std::size_t>(rowBytes));
            continue;
        }
        for (int c = 0; c < width; ++c) std::memcpy(dst + c * toXPitch, src + c * fromXPitch, pixelBytes);
    }
}

HRESULT DirectDrawCreate(void*, IDirectDraw** directDraw, void*) {
    if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (state().createFailure != DD_OK) return state().createFailure;
    *directDraw = new DirectDraw;
    return DD_OK;
}

namespace ddraw {

// A surface copies the layout when it is made, so this shapes the next one and leaves a live one
// alone.
void setSurfaceLayout(const SurfaceLayout& layout) { state().layout = layout; }

// A live surface is not touched: it keeps its layout and its lost mark, and still bars a second
// one until released.
void resetSurface() {
    DirectDrawState& s = state();
    s.layout = {};
    s.lockScript.clear();
    s.restoreScript.clear();
    s.createFailure = DD_OK;
    s.counters = {};
}

// Replaces results not yet used; it does not add to them.
void scriptLockResults(std::vector<HRESULT> results) { state().lockScript.assign(results.begin(), results.end()); }

void scriptRestoreResults(std::vector<HRESULT> results) {
    state().restoreScript.assign(results.begin(), results.end());
}

void loseSurface() {
    if (state().live) state().live->markLost();
}

void failDirectDrawCreate(HRESULT result) { state().createFailure = result; }

Counters counters() { return state().counters; }

// The addresses point into the surface's own block and hold only until it is reshaped or released.
SurfaceMemory primarySurfaceMemory() { return state().live ? state().live->memory() : SurfaceMemory{}; }

}  // namespace ddraw

}  // namespace ce
