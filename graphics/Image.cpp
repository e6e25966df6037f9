/*
 * Holds a block of pixels with its format and storage width, creates blank mutable images, and
 * reads pixels back as ARGB. An image can exist without pixels, when its size, format or
 * allocation fails; getRGB and Graphics::drawRegion then do nothing. The block belongs to the
 * image, and a Graphics made from it writes straight into that memory.
 */
#include "graphics/Image.h"

#include <cstdlib>
#include <limits>

#include "graphics/DisplaySurface.h"
#include "graphics/Graphics.h"
#include "graphics/PixelFormat.h"

namespace gild {

// Takes over pixels, which must come from the malloc family or be null, since the destructor hands
// it to std::free.
Image::Image(void* pixels, std::int32_t width, std::int32_t height, std::int32_t format, std::int32_t storageBits,
             bool isMutable, bool packed)
    : pixels_(pixels),
      width_(width),
      height_(height),
      format_(format),
      storageBits_(storageBits),
      mutable_(isMutable ? 1 : 0),
      packed_(packed ? 1 : 0) {}

Image::~Image() {
    std::free(pixels_);
}

Ref<Image> Image::createMutableImage(std::int32_t width, std::int32_t height) {
    return createMutableImageInFormat(width, height, DisplaySurface::getInstance()->depth);
}

// Returns an image in every case; an unknown format, a size of zero or less, one too large or a
// failed allocation leaves its pixels null.
Ref<Image> Image::createMutableImageInFormat(std::int32_t width, std::int32_t height, std::int32_t format) {
    // Opaque black in every format; 12 and 18 carry their full alpha above the colour.
    std::uint32_t fill = 0;
    std::int32_t bits = 0;
    switch (format) {
        case pixel::kFormat12: fill = 0xF000, bits = 16; break;
        case pixel::kFormat16: fill = 0, bits = 16; break;
        case pixel::kFormat18: fill = 0x3F000000, bits = 32; break;
        case pixel::kFormat24: fill = 0xFF000000, bits = 32; break;
        default: break;
    }
    void* pixels = nullptr;
    if (bits != 0 && width > 0 && height > 0) {
        std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
        // Keeps the byte count of 32-bit pixels within 32 bits: 32768 by 32768 is one pixel too
        // many.
        if (count <= std::numeric_limits<std::uint32_t>::max() / 4) {
            pixels = std::calloc(static_cast<std::size_t>(count), static_cast<std::size_t>(bits / 8));
        }
        // calloc has already zeroed the block, so a zero fill needs no second pass.
        if (pixels != nullptr && fill != 0) {
            const auto n = static_cast<std::size_t>(count);
            if (bits == 16) {
                pixel::fill(static_cast<std::uint16_t*>(pixels), n, static_cast<std::uint16_t>(fill));
            } else {
                pixel::fill(static_cast<std::uint32_t*>(pixels), n, fill);
            }
        }
    }
    return Ref<Image>(new Image(pixels, width, height, format, bits, true, true));
}

Ref<Graphics> Image::getGraphics() {
    // A Graphics writes pixels of the width its format says; pixels stored narrower get none.
    bool fits = storageBits_ == 0 || storageBits_ == (pixel::isNarrow(format_, packed_ != 0) ? 16 : 32);
    // Passes a reference to this image along with the raw pointer, because the destructor frees
    // the pixels.
    return Ref<Graphics>(
        new Graphics(fits ? pixels_ : nullptr, width_, height_, format_, packed_ != 0, Ref<Object>(this)));
}

// Pixels outside the image and positions outside the array are skipped one by one, leaving those
// array entries as they were. With x -1 and offset 0, entry 0 is untouched and image column 0
// lands in entry 1.
void Image::getRGB(Ref<IntArray> argb, std::int32_t offset, std::int32_t scanlength, std::int32_t x, std::int32_t y,
                   std::int32_t width, std::int32_t height) {
    if (!argb || argb->data == nullptr || pixels_ == nullptr || storageBits_ == 0) return;
    for (std::int64_t r = 0; r < height; ++r) {
        std::int64_t py = std::int64_t{y} + r;
        if (py < 0 || py >= height_) continue;
        for (std::int64_t i = 0; i < width; ++i) {
            std::int64_t px = std::int64_t{x} + i;
            // Computed in 64 bits, so a large or negative scanlength gives a position the test
            // below can reject.
            std::int64_t at = std::int64_t{offset} + r * scanlength + i;
            if (px < 0 || px >= width_ || at < 0 || at >= argb->length) continue;
            std::size_t index = static_cast<std::size_t>(py * width_ + px);
            std::uint32_t stored = storageBits_ == 16 ? static_cast<std::uint16_t*>(pixels_)[index]
                                                      : static_cast<std::uint32_t*>(pixels_)[index];
            argb->data[at] = static_cast<std::int32_t>(pixel::toArgb(format_, packed_ != 0, stored));
        }
    }
}

}  // namespace gild
