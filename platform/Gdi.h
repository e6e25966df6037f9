#pragma once
// The device's GDI, as far as the game uses it: one system font with its metrics and text extents,
// device contexts over 32-bit DIB sections (and over the primary surface, see DirectDraw.h),
// text drawing and solid rectangles. Glyphs come from FreeType (DejaVu Sans), rendered monochrome
// at one process-wide pixel size; advances are whole pixels, so a run's width is the sum of its
// characters' widths and measuring and drawing always agree.

#include <cstdint>

#include "platform/Types.h"

namespace ce {

using COLORREF = DWORD;  // 0x00BBGGRR

// Fonts, bitmaps and brushes travel as untyped handles, as on the device; the calls below
// recognise their own objects and ignore any other handle.
using HGDIOBJ = void*;
using HFONT = void*;
using HBITMAP = void*;
using HBRUSH = void*;

struct DeviceContext;
using HDC = DeviceContext*;

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[32];
};
static_assert(sizeof(LOGFONTW) == 92);

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: bottom-up rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr UINT DT_TOP = 0;
inline constexpr UINT DT_BOTTOM = 8;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (static_cast<DWORD>(b) << 16); }

// Fonts and metrics. Every font is the system font, whatever the LOGFONTW asks for.
HFONT CreateFontIndirectW(const LOGFONTW* logFont);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Fits as many characters as the width allows when `fit` is given; `extents` gets the width of each prefix.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* extents, SIZE* size);

// Device contexts. GetDC(nullptr) is the screen's: it measures, it does not draw.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);

// Only 32-bit BI_RGB sections are made (0x00RRGGBB a pixel); anything else gives no bitmap.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
// Draws the run on one line from the rectangle's top-left, cut at the rectangle; no prefix or
// line-break processing. Returns the text height.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);

HBRUSH CreateSolidBrush(COLORREF color);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// Settings and start-up of the text stand-in.
namespace gdi {

inline constexpr int kDefaultFontPixelSize = 20;  // about 24 pixels a line with DejaVu Sans
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Both take effect when the system font is first loaded; later calls change nothing.
void setSystemFontPixelSize(int pixels);
void setSystemFontPath(const char* path);

// Loads the system font now. On failure it says so on stderr and returns E_FAIL; text then
// measures 0 and draws nothing.
HRESULT startup();
// startup() with the settings of the environment: GILD_FONT names the font file (unset or empty:
// the default) and GILD_FONT_PIXELS its pixel size (unset, empty or not above 0: the default).
// A file named by GILD_FONT that cannot be loaded is reported with the variable's name.
HRESULT startupFromEnvironment();

// Pixels a device context draws into: `origin` is pixel (0, 0), rows `pitch` bytes apart and
// pixels `xPitch` bytes apart (either may be negative); 16 (RGB565) or 32 (0x00RRGGBB) bits a pixel.
struct PixelTarget {
    std::uint8_t* origin = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int xPitch = 0;
    int bitsPerPixel = 0;
};

// A device context over foreign pixels (the primary surface's GetDC); DeleteDC ends it.
HDC createTargetDC(const PixelTarget& target);

}  // namespace gdi

}  // namespace ce
