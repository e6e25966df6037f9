#pragma once
// The software rasteriser: draws into pixels it does not own, with a translation, a clip
// rectangle, a current colour and a current font, in one of the display's pixel formats.
// Every operation dispatches on the format once and then runs a loop for its pixel width.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "graphics/PixelFormat.h"
#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Font;
class Image;

// A 64-bit coordinate or size brought back to 32 bits, held at the ends of the range.
inline std::int32_t clampTo32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Where a box of size `extent` starts when its anchor is at `at`: HCENTER (1) and RIGHT (8) move it
// left, VCENTER (2) and BOTTOM (32) move it up; LEFT and TOP leave it where it is.
inline std::int64_t anchoredLeft(std::int64_t at, std::int64_t extent, std::int32_t anchor) {
    return at - ((anchor & 8) ? extent : 0) - ((anchor & 1) ? extent >> 1 : 0);
}
inline std::int64_t anchoredTop(std::int64_t at, std::int64_t extent, std::int32_t anchor) {
    return at - ((anchor & 32) ? extent : 0) - ((anchor & 2) ? extent >> 1 : 0);
}

class Graphics : public virtual Object {
public:
    static constexpr ClassId kClassId = classid::Graphics;

    // pixels: width x height pixels of the format (16-bit for packed 12 and 16, 32-bit otherwise).
    // owner: whoever owns the pixels (the Image, or the holder of the back buffer); it is kept
    // alive as long as this Graphics, so drawing never reaches freed pixels.
    Graphics(void* pixels, std::int32_t width, std::int32_t height, std::int32_t format, bool packed,
             Ref<Object> owner);
    ~Graphics() override;

    bool isInstance(ClassId id) override;
    void* castTo(ClassId id) override;

    // Text (drawChar, drawChars, drawStringLiteral, drawString, drawSubstring, getFont, setFont)
    // lives in GraphicsText.cpp.
    virtual void clipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    virtual void drawArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                         std::int32_t arcAngle);
    virtual void drawChar(char16_t ch, std::int32_t x, std::int32_t y, std::int32_t anchor);
    virtual void drawChars(Ref<CharArray> data, std::int32_t offset, std::int32_t length, std::int32_t x,
                           std::int32_t y, std::int32_t anchor);
    virtual void drawImage(Ref<Image> img, std::int32_t x, std::int32_t y, std::int32_t anchor);
    virtual void drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    virtual void drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    virtual void unusedImageOperation(Ref<Image>) {}  // not called
    virtual void drawRegion(Ref<Image> img, std::int32_t xSrc, std::int32_t ySrc, std::int32_t width,
                            std::int32_t height, std::int32_t transform, std::int32_t xDest, std::int32_t yDest,
                            std::int32_t anchor);
    virtual void drawRGB(Ref<IntArray> rgbData, std::int32_t offset, std::int32_t scanlength, std::int32_t x,
                         std::int32_t y, std::int32_t width, std::int32_t height, bool processAlpha);
    virtual void drawRoundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t arcWidth,
                               std::int32_t arcHeight);
    virtual void drawStringLiteral(const char16_t* text, std::int32_t x, std::int32_t y, std::int32_t anchor);
    virtual void drawString(StringRef text, std::int32_t x, std::int32_t y, std::int32_t anchor);
    virtual void drawSubstring(StringRef text, std::int32_t offset, std::int32_t length, std::int32_t x,
                               std::int32_t y, std::int32_t anchor);
    virtual void fillArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                         std::int32_t arcAngle);
    virtual void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    virtual void fillRoundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t arcWidth,
                               std::int32_t arcHeight);
    virtual void unusedOperation() {}  // not called
    virtual void fillTriangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                              std::int32_t y3);
    virtual std::int32_t getBlueComponent() { return color_ & 0xFF; }
    virtual std::int32_t getClipHeight() { return clipBottom_ - clipY_; }
    virtual std::int32_t getClipWidth() { return clipRight_ - clipX_; }
    virtual std::int32_t getClipX() { return clipX_ - translateX_; }
    virtual std::int32_t getClipY() { return clipY_ - translateY_; }
    virtual std::int32_t getColor() { return color_; }
    virtual Ref<Font> getFont();
    virtual std::int32_t getGreenComponent() { return (color_ >> 8) & 0xFF; }
    virtual std::int32_t getRedComponent() { return (color_ >> 16) & 0xFF; }
    virtual std::int32_t getTranslateX() { return translateX_; }
    virtual std::int32_t getTranslateY() { return translateY_; }
    virtual void setClip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    virtual void setColorRGB(std::int32_t red, std::int32_t green, std::int32_t blue);
    virtual void setColor(std::int32_t rgb);
    virtual void setFont(Ref<Font> font);
    virtual void translate(std::int32_t dx, std::int32_t dy);
    // Nothing calls the operations from here on but the buffer's size.
    virtual void unusedArrayOperation(std::int32_t, std::int32_t, std::int32_t, std::int32_t, Ref<IntArray>) {}
    virtual void unusedOperation1() {}
    virtual void unusedOperation2() {}
    virtual void unusedOperation3() {}
    virtual std::int32_t getBufferWidth() { return width_; }
    virtual std::int32_t getBufferHeight() { return height_; }
    virtual void unusedOperation4() {}
    virtual void unusedOperation5() {}
    virtual void unusedOperation6() {}
    virtual void unusedOperation7() {}

    // The span writers, in buffer coordinates (translation already added); both ends inclusive,
    // in either order.
    void drawHLine(std::int32_t x1, std::int32_t x2, std::int32_t y);
    void drawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2);

    // The current colour as stored in this format, full alpha included.
    std::uint32_t pixelValue() const { return pixelValue_; }
    std::int32_t format() const { return format_; }
    bool isPacked() const { return packed_ != 0; }

private:
    // Spans with 64-bit ends, for shapes whose edges may lie far outside the buffer.
    void spanH(std::int64_t x1, std::int64_t x2, std::int64_t y);
    void spanV(std::int64_t x, std::int64_t y1, std::int64_t y2);
    void plotRoundCorners(std::int64_t cx, std::int64_t cy, std::int64_t r, std::int64_t dw, std::int64_t dh);
    void fillCircleSpans(std::int64_t cx, std::int64_t cy, std::int64_t r, std::int64_t dw, std::int64_t dh);
    // Calls draw(P* pixels, P value) with the buffer typed for its pixel width and the colour as
    // the store rule stores it. Nothing runs when the rule stores nothing: a packed unknown format,
    // or any unknown format when knownOnly (the corner and arc plotters).
    template <class Draw>
    void withSolidPixels(bool knownOnly, Draw&& draw);
    // Calls draw(P* pixels) with the buffer typed for its pixel width.
    template <class Draw>
    void withTypedPixels(Draw&& draw);

    std::int32_t color_ = 0;
    std::uint32_t pixelValue_ = 0;
    void* pixels_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t translateX_ = 0;
    std::int32_t translateY_ = 0;
    std::int32_t clipX_ = 0;
    std::int32_t clipY_ = 0;
    std::int32_t clipRight_ = 0;
    std::int32_t clipBottom_ = 0;
    std::int32_t format_ = 0;
    std::uint8_t packed_ = 0;
    Ref<Font> font_;
    Ref<Object> owner_;
};

template <class Draw>
void Graphics::withSolidPixels(bool knownOnly, Draw&& draw) {
    bool known = pixel::isKnown(format_);
    if (pixels_ == nullptr || (!known && (knownOnly || packed_))) return;
    std::uint32_t value = pixel::storedValue(format_, packed_, pixelValue_);
    withTypedPixels([&](auto* pixels) { draw(pixels, static_cast<std::remove_pointer_t<decltype(pixels)>>(value)); });
}

template <class Draw>
void Graphics::withTypedPixels(Draw&& draw) {
    if (pixel::isNarrow(format_, packed_)) {
        draw(static_cast<std::uint16_t*>(pixels_));
    } else {
        draw(static_cast<std::uint32_t*>(pixels_));
    }
}

}  // namespace gild
