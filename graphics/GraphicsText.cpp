// Text of Graphics: GDI draws the run into a 32-bit DIB filled with a key colour, and every
// pixel that is not the key colour is copied into the buffer in the current colour's format.

#include <algorithm>
#include <cstdint>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "platform/Gdi.h"

namespace gild {

namespace {

// Magenta: as a DIB pixel (0x00RRGGBB) and as a GDI colour reference (0x00BBGGRR) alike.
constexpr std::uint32_t kKeyColour = 0x00FF00FF;

// The DIB of one run: a memory context with the section and the system font selected.
class TextBitmap {
public:
    // Each failed step returns early with bits_ still null, which ready() reports. The handles
    // obtained so far stay in their fields for the destructor.
    TextBitmap(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
        dc_ = ce::CreateCompatibleDC(nullptr);
        if (dc_ == nullptr) return;
        ce::BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(ce::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;  // bottom-up
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        // Uncompressed 32-bit rows need no padding, so row() can step by width_ pixels.
        info.bmiHeader.biCompression = ce::BI_RGB;
        void* bits = nullptr;
        bitmap_ = ce::CreateDIBSection(dc_, &info, ce::DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap_ == nullptr) return;
        bits_ = static_cast<std::uint32_t*>(bits);
        // SelectObject returns the object it replaces; both are kept so that the destructor can
        // put them back.
        oldBitmap_ = ce::SelectObject(dc_, bitmap_);
        oldFont_ = ce::SelectObject(dc_, Font::sharedHandle());
    }

    // The order matters: GDI does not delete a bitmap that is still selected into a context, so
    // the old objects go back first. The font is shared and is therefore only deselected, not
    // deleted.
    ~TextBitmap() {
        if (dc_ == nullptr) return;
        if (oldFont_) ce::SelectObject(dc_, oldFont_);
        if (oldBitmap_) ce::SelectObject(dc_, oldBitmap_);
        if (bitmap_) ce::DeleteObject(bitmap_);
        ce::DeleteDC(dc_);
    }

    // The object owns its GDI handles; a copy would delete them a second time.
    TextBitmap(const TextBitmap&) = delete;
    TextBitmap& operator=(const TextBitmap&) = delete;

    bool ready() const { return bits_ != nullptr; }

    // Call only when ready(). The whole bitmap is reset to the key colour first, and the opaque
    // background uses the same colour, so the cell around the glyphs is still recognised as empty
    // afterwards. The colour arrives as 0xRRGGBB and is taken apart because GDI keeps red in the
    // low byte.
    void draw(const char16_t* text, std::int32_t length, std::int32_t textWidth, std::int32_t rgb) {
        pixel::fill(bits_, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kKeyColour);
        ce::SetTextColor(dc_, ce::RGB(static_cast<ce::BYTE>(rgb >> 16), static_cast<ce::BYTE>(rgb >> 8),
                                      static_cast<ce::BYTE>(rgb)));
        ce::SetBkColor(dc_, kKeyColour);
        ce::SetBkMode(dc_, ce::OPAQUE);
        ce::RECT cell{0, 0, textWidth, height_};
        ce::DrawTextW(dc_, text, length, &cell, ce::DT_BOTTOM);
    }

    // Row r counted from the top: the rows lie bottom-up in memory.
    const std::uint32_t* row(std::int32_t r) const { return bits_ + std::int64_t{height_ - 1 - r} * width_; }

private:
    std::int32_t width_;
    std::int32_t height_;
    ce::HDC dc_ = nullptr;
    ce::HBITMAP bitmap_ = nullptr;
    ce::HGDIOBJ oldBitmap_ = nullptr;
    ce::HGDIOBJ oldFont_ = nullptr;
    // Memory of the section, owned by bitmap_ and gone once that is deleted.
    std::uint32_t* bits_ = nullptr;
};

// Copies the glyph pixels of the bitmap, whose top left corner lies at (x, y) in the buffer.
// Clipping narrows the column and row ranges beforehand: with x -3 and clipX 0, copying starts at
// bitmap column 3, which is buffer column 0.
template <class P>
void copyTextPixels(const TextBitmap& dib, std::int32_t dibWidth, std::int32_t rows, std::int64_t x, std::int64_t y,
                    std::int32_t clipX, std::int32_t clipY, std::int32_t clipRight, std::int32_t clipBottom, P* pixels,
                    std::int32_t stride, std::int32_t format, bool packed) {
    const std::int64_t c0 = std::max<std::int64_t>(0, clipX - x);
    const std::int64_t c1 = std::min<std::int64_t>(dibWidth, clipRight - x);
    const std::int64_t r0 = std::max<std::int64_t>(0, clipY - y);
    const std::int64_t r1 = std::min<std::int64_t>(rows, clipBottom - y);
    // The last conversion is kept because text repeats its colour. Key pixels are skipped before
    // the comparison, so starting with the key colour forces a conversion at the first glyph
    // pixel.
    std::uint32_t lastRgb = kKeyColour;
    P lastValue = 0;
    for (std::int64_t r = r0; r < r1; ++r) {
        const std::uint32_t* src = dib.row(static_cast<std::int32_t>(r));
        P* dst = pixels + (y + r) * stride + x;
        for (std::int64_t c = c0; c < c1; ++c) {
            const std::uint32_t rgb = src[c];
            if (rgb == kKeyColour) continue;
            if (rgb != lastRgb) {
                lastRgb = rgb;
                lastValue = static_cast<P>(pixel::storedValue(format, packed, pixel::opaque(format, rgb)));
            }
            dst[c] = lastValue;
        }
    }
}

}  // namespace

void Graphics::drawChar(char16_t, std::int32_t, std::int32_t, std::int32_t) {}

void Graphics::drawChars(Ref<CharArray>, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

void Graphics::drawStringLiteral(const char16_t* text, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    drawString(String::fromLiteral(text), x, y, anchor);
}

void Graphics::drawString(StringRef text, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    if (!text) return;
    // Read before the call, because text is moved from there and the order in which arguments are
    // evaluated is not fixed.
    const std::int32_t length = text->length();
    drawSubstring(std::move(text), 0, length, x, y, anchor);
}

Ref<Font> Graphics::getFont() { return nullptr; }

// Every font draws with the system font, so an empty one draws as any other would.
void Graphics::setFont(Ref<Font> font) { font_ = std::move(font); }

// Measures the run, draws it into a temporary bitmap of its full size and copies the visible part.
// Nothing is drawn for a null text, an unknown format, a run without width or a failed bitmap.
void Graphics::drawSubstring(StringRef text, std::int32_t offset, std::int32_t length, std::int32_t x, std::int32_t y,
                             std::int32_t anchor) {
    if (!text || pixels_ == nullptr || !pixel::isKnown(format_)) return;
    // Has to come before run is formed, as offset and length arrive unchecked from the caller.
    clampRange(text->length(), offset, length);
    const char16_t* run = text->chars() + offset;
    const std::int32_t w = Font::measure(run, length);
    if (w <= 0) return;
    const std::int32_t hgt = Font::textMetrics().tmHeight;
    if (hgt <= 0) return;

    // The bitmap may be wider than the text: 7 becomes 10, while 8 stays 8. The extra columns keep
    // the key colour and are skipped when copying.
    const std::int32_t dibWidth = w + w % 4;
    TextBitmap dib(dibWidth, hgt);
    if (!dib.ready()) return;

    // Anchored by the measured width w, not dibWidth, so the extra columns do not shift the text.
    const std::int64_t left = anchoredLeft(std::int64_t{x} + translateX_, w, anchor);
    const std::int64_t top = anchoredTop(std::int64_t{y} + translateY_, hgt, anchor);

    dib.draw(run, length, w, color_);
    withTypedPixels([&](auto* pixels) {
        copyTextPixels(dib, dibWidth, hgt, left, top, clipX_, clipY_, clipRight_, clipBottom_, pixels, width_, format_,
                       packed_);
    });
}

}  // namespace gild
