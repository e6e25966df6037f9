#pragma once
// The device's DirectDraw, as far as the game uses it: one primary surface that is locked, filled
// and unlocked once a frame, then touched through GDI. The surface is ordinary memory laid out as
// the device reports it (size, depth, row and pixel steps); releasing its device context ends the
// frame and shows the surface through the backend. Tests shape the surface and script its
// failures through `ce::ddraw`.

#include <cstdint>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Types.h"

namespace ce {

inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
inline constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
inline constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887600E6u);
inline constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);

inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x40;
inline constexpr DWORD DDLOCK_WAITNOTBUSY = 0x8;
inline constexpr DWORD DDSCL_NORMAL = 0;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;   // bytes from one row to the next
    LONG lXPitch;  // bytes from one pixel to the next
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    void* lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
    DWORD dwSurfaceSize;
};

struct DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
};

class IDirectDrawSurface {
public:
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void* event) = 0;
    virtual HRESULT Unlock(RECT* rect) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual DWORD Release() = 0;

protected:
    virtual ~IDirectDrawSurface() = default;
};

class IDirectDraw {
public:
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* helCaps) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) = 0;
    virtual HRESULT RestoreAllSurfaces() = 0;
    virtual HRESULT FlipToGDISurface() = 0;
    virtual DWORD Release() = 0;

protected:
    virtual ~IDirectDraw() = default;
};

HRESULT DirectDrawCreate(void* guid, IDirectDraw** directDraw, void* outer);

// Copies `rows` rows of `width` pixels of `pixelBytes` each between two layouts given by their
// row and pixel steps in bytes (either may be negative); plain rows go as one block copy.
void copyPixelRows(std::uint8_t* to, long toPitch, long toXPitch, const std::uint8_t* from, long fromPitch,
                   long fromXPitch, int width, int rows, int pixelBytes);

// Shape and failures of the primary surface, for tests and for the backend's screen.
namespace ddraw {

struct SurfaceLayout {
    int width = 0;   // 0: the backend's screen width
    int height = 0;  // 0: the backend's screen height
    int depth = 0;   // 0: the backend's depth; the device reports 16 or 24
    int pitch = 0;   // bytes from row to row; 0: packed rows, top-down
    int xPitch = 0;  // bytes from pixel to pixel; 0: the pixel size
};

// Takes effect for the next primary surface that is created.
void setSurfaceLayout(const SurfaceLayout& layout);
// Back to the backend's screen, no scripted failures, counters cleared.
void resetSurface();

// Results the next Lock calls give before any real lock (DDERR_SURFACELOST also marks the
// surface lost until Restore), and the results of the next Restore calls.
void scriptLockResults(std::vector<HRESULT> results);
void scriptRestoreResults(std::vector<HRESULT> results);
// Marks the live primary surface lost: Lock fails with DDERR_SURFACELOST until Restore.
void loseSurface();
void failDirectDrawCreate(HRESULT result);

struct Counters {
    int locks = 0;     // Lock calls, failed ones included
    int restores = 0;  // Restore calls
    int frames = 0;    // frames shown through the backend
};
Counters counters();

// The live primary surface's memory: the whole block and pixel (0, 0) in it; empty when none exists.
struct SurfaceMemory {
    std::uint8_t* block = nullptr;
    std::size_t size = 0;
    std::uint8_t* origin = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int xPitch = 0;
    int depth = 0;
};
SurfaceMemory primarySurfaceMemory();

}  // namespace ddraw

}  // namespace ce
