// Images and RGB blocks: the operations that copy pixels rather than a colour. Opaque sources are
// copied, sources with alpha combined by source-over. The destination rectangle is clipped once,
// then each row walks the source with constant steps whatever the transform.

#include <algorithm>
#include <cstring>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/PixelRows.h"

namespace gild {

namespace {

using pixel::Blend;

// How a source pixel meets the destination pixel.
enum class Combine { Copy, Opaque, Over };

template <class Src, class Dst, Combine mode>
void blitRows(const Src* src, std::ptrdiff_t stepI, std::ptrdiff_t stepJ, Dst* dst, std::size_t dstStride,
              std::int64_t columns, std::int64_t rows, const Blend& blend, bool packed, std::uint32_t opaqueBits) {
    if constexpr (mode == Combine::Over && std::is_same_v<std::remove_const_t<Src>, std::uint32_t> &&
                  std::is_same_v<Dst, std::uint16_t>) {
        if (stepI == 1) {
            pixel::overRows(src, stepJ, dst, static_cast<std::ptrdiff_t>(dstStride), static_cast<std::size_t>(columns),
                            static_cast<std::size_t>(rows), blend);
            return;
        }
    }
    for (std::int64_t j = 0; j < rows; ++j, src += stepJ, dst += dstStride) {
        if constexpr (mode == Combine::Copy && std::is_same_v<std::remove_const_t<Src>, Dst>) {
            if (stepI == 1) {
                std::memcpy(dst, src, static_cast<std::size_t>(columns) * sizeof(Dst));
                continue;
            }
        }
        const Src* s = src;
        for (std::int64_t i = 0; i < columns; ++i, s += stepI) {
            std::uint32_t v = *s;
            if constexpr (mode == Combine::Copy) {
                dst[i] = static_cast<Dst>(v);
            } else if constexpr (mode == Combine::Opaque) {
                dst[i] = static_cast<Dst>((v & blend.colour) | opaqueBits);
            } else {
                dst[i] = blend.over(v, dst[i], packed);
            }
        }
    }
}

// drawRGB onto 16-bit pixels: each row's values become words of the format a block at a time and
// are blended a row at a time. A scan length of 0 draws one row again and again; when that row is
// one colour (a translucent fill) it is a single word over every row.
template <class WordOf>
void drawRgbRows(const std::uint32_t* data, std::int64_t length, std::int64_t position, std::int64_t scanlength,
                 std::uint16_t* row, std::size_t stride, std::int64_t w, std::int64_t h, const Blend& blend,
                 WordOf wordOf) {
    constexpr std::int64_t kBlock = 256;
    if (scanlength == 0) {
        // Only the values the array holds are drawn.
        const std::int64_t from = std::max<std::int64_t>(0, -position);
        const std::int64_t to = std::min<std::int64_t>(w, length - position);
        if (from >= to) return;
        const std::uint32_t* first = data + (position + from);
        const std::uint32_t* last = data + (position + to);
        if (std::all_of(first, last, [&](std::uint32_t v) { return v == *first; })) {
            const std::uint32_t word = wordOf(*first);
            for (std::int64_t j = 0; j < h; ++j, row += stride)
                pixel::overRun(word, row + from, static_cast<std::size_t>(to - from), blend);
            return;
        }
    }
    std::uint32_t words[kBlock];
    for (std::int64_t j = 0; j < h; ++j, row += stride, position += scanlength) {
        const std::int64_t from = std::max<std::int64_t>(0, -position);
        const std::int64_t to = std::min<std::int64_t>(w, length - position);
        for (std::int64_t at = from; at < to; at += kBlock) {
            const std::int64_t n = std::min(kBlock, to - at);
            for (std::int64_t i = 0; i < n; ++i) words[i] = wordOf(data[position + at + i]);
            pixel::overRow(words, row + at, static_cast<std::size_t>(n), blend);
        }
    }
}

// Narrows the range [lo, hi) of a destination index so that base + coef * index (coef +1 or -1)
// stays inside [from, to).
void keepInside(std::int64_t base, std::int64_t coef, std::int64_t from, std::int64_t to, std::int64_t& lo,
                std::int64_t& hi) {
    std::int64_t first = coef > 0 ? from - base : base - to + 1;
    std::int64_t last = coef > 0 ? to - base : base - from + 1;
    lo = std::max(lo, first);
    hi = std::min(hi, last);
}

}  // namespace

void Graphics::drawImage(Ref<Image> img, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    if (!img) return;
    std::int32_t w = img->getWidth();
    std::int32_t h = img->getHeight();
    drawRegion(std::move(img), 0, 0, w, h, 0, x, y, anchor);
}

void Graphics::drawRegion(Ref<Image> img, std::int32_t xSrc, std::int32_t ySrc, std::int32_t width,
                          std::int32_t height, std::int32_t transform, std::int32_t xDest, std::int32_t yDest,
                          std::int32_t anchor) {
    if (!img || transform < 0 || transform > 7) return;
    if (img->pixels() == nullptr || img->storageBits() == 0 || pixels_ == nullptr || !pixel::isKnown(format_)) return;
    bool turned = (transform & 4) != 0;
    std::int64_t w = turned ? height : width;
    std::int64_t h = turned ? width : height;
    std::int64_t left = anchoredLeft(std::int64_t{xDest} + translateX_, w, anchor);
    std::int64_t top = anchoredTop(std::int64_t{yDest} + translateY_, h, anchor);

    // Source position of destination pixel (i, j): u = uBase + uI*i + uJ*j, v likewise.
    struct Walk {
        std::int64_t uBase, uI, uJ, vBase, vI, vJ;
    };
    const Walk walks[8] = {
        {0, 1, 0, 0, 0, 1},          {0, 1, 0, h - 1, 0, -1},         {w - 1, -1, 0, 0, 0, 1},
        {w - 1, -1, 0, h - 1, 0, -1}, {0, 0, 1, 0, 1, 0},              {0, 0, 1, w - 1, -1, 0},
        {h - 1, 0, -1, 0, 1, 0},      {h - 1, 0, -1, w - 1, -1, 0},
    };
    const Walk& walk = walks[transform];

    // The destination pixels left: inside the clip, and showing a source pixel inside the image.
    std::int64_t iLo = std::max<std::int64_t>(0, clipX_ - left), iHi = std::min<std::int64_t>(w, clipRight_ - left);
    std::int64_t jLo = std::max<std::int64_t>(0, clipY_ - top), jHi = std::min<std::int64_t>(h, clipBottom_ - top);
    std::int64_t uFrom = std::max<std::int64_t>(0, -std::int64_t{xSrc});
    std::int64_t uTo = std::min<std::int64_t>(width, std::int64_t{img->width()} - xSrc);
    std::int64_t vFrom = std::max<std::int64_t>(0, -std::int64_t{ySrc});
    std::int64_t vTo = std::min<std::int64_t>(height, std::int64_t{img->height()} - ySrc);
    if (walk.uI != 0) keepInside(walk.uBase, walk.uI, uFrom, uTo, iLo, iHi);
    if (walk.uJ != 0) keepInside(walk.uBase, walk.uJ, uFrom, uTo, jLo, jHi);
    if (walk.vI != 0) keepInside(walk.vBase, walk.vI, vFrom, vTo, iLo, iHi);
    if (walk.vJ != 0) keepInside(walk.vBase, walk.vJ, vFrom, vTo, jLo, jHi);
    if (iLo >= iHi || jLo >= jHi) return;

    std::ptrdiff_t srcStride = img->width();
    std::int64_t u = walk.uBase + walk.uI * iLo + walk.uJ * jLo;
    std::int64_t v = walk.vBase + walk.vI * iLo + walk.vJ * jLo;
    std::ptrdiff_t srcStart = static_cast<std::ptrdiff_t>((ySrc + v) * srcStride + xSrc + u);
    std::ptrdiff_t stepI = static_cast<std::ptrdiff_t>(walk.uI + walk.vI * srcStride);
    std::ptrdiff_t stepJ = static_cast<std::ptrdiff_t>(walk.uJ + walk.vJ * srcStride);
    std::size_t dstStride = static_cast<std::size_t>(width_);
    std::size_t dstStart = static_cast<std::size_t>(top + jLo) * dstStride + static_cast<std::size_t>(left + iLo);
    std::int64_t columns = iHi - iLo;
    std::int64_t rows = jHi - jLo;

    // A packed image is copied onto a packed target. A target with alpha reads 32-bit source
    // words by their alpha field (a packed image drawn into has 0 there); 16-bit pixels have no
    // alpha field and arrive as their colour with full alpha.
    Blend blend = Blend::of(format_);
    std::uint32_t opaqueBits = blend.full << 24;
    bool packed = packed_ != 0;
    auto run = [&](auto* src, auto* dst) {
        using S = std::remove_pointer_t<decltype(src)>;
        using D = std::remove_pointer_t<decltype(dst)>;
        src += srcStart;
        dst += dstStart;
        if (sizeof(S) == 4 && (!img->isPacked() || !packed)) {
            blitRows<S, D, Combine::Over>(src, stepI, stepJ, dst, dstStride, columns, rows, blend, packed, opaqueBits);
        } else if (packed) {
            blitRows<S, D, Combine::Copy>(src, stepI, stepJ, dst, dstStride, columns, rows, blend, packed, opaqueBits);
        } else {
            blitRows<S, D, Combine::Opaque>(src, stepI, stepJ, dst, dstStride, columns, rows, blend, packed, opaqueBits);
        }
    };
    auto withTarget = [&](auto* src) { withTypedPixels([&](auto* dst) { run(src, dst); }); };
    if (img->storageBits() == 16) {
        withTarget(static_cast<const std::uint16_t*>(img->pixels()));
    } else {
        withTarget(static_cast<const std::uint32_t*>(img->pixels()));
    }
}

void Graphics::drawRGB(Ref<IntArray> rgbData, std::int32_t offset, std::int32_t scanlength, std::int32_t x,
                       std::int32_t y, std::int32_t width, std::int32_t height, bool processAlpha) {
    if (!rgbData || rgbData->data == nullptr || pixels_ == nullptr || !pixel::isKnown(format_)) return;
    std::int64_t left = std::int64_t{x} + translateX_;
    std::int64_t top = std::int64_t{y} + translateY_;
    std::int64_t position = offset;
    std::int64_t w = width;
    std::int64_t h = height;
    if (left < clipX_) {
        position += clipX_ - left;
        w -= clipX_ - left;
        left = clipX_;
    }
    if (top < clipY_) {
        position += (clipY_ - top) * scanlength;
        h -= clipY_ - top;
        top = clipY_;
    }
    w = std::min<std::int64_t>(w, clipRight_ - left);
    h = std::min<std::int64_t>(h, clipBottom_ - top);
    if (w <= 0 || h <= 0) return;

    const std::int32_t format = format_;
    const Blend blend = Blend::of(format);
    const bool packed = packed_ != 0;
    const std::uint32_t* data = reinterpret_cast<const std::uint32_t*>(rgbData->data);
    const std::int64_t length = rgbData->length;
    std::size_t stride = static_cast<std::size_t>(width_);
    auto wordOf = [&](std::uint32_t v) {
        return processAlpha ? pixel::fromArgb(format, v) : pixel::fromRgb(format, v) | blend.full << 24;
    };
    auto draw = [&](auto* pixels) {
        using P = std::remove_pointer_t<decltype(pixels)>;
        auto* row = pixels + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left);
        if constexpr (std::is_same_v<P, std::uint16_t>) {
            drawRgbRows(data, length, position, scanlength, row, stride, w, h, blend, wordOf);
        } else {
            for (std::int64_t j = 0; j < h; ++j, row += stride, position += scanlength) {
                // Only the values the array holds are drawn.
                std::int64_t from = std::max<std::int64_t>(0, -position);
                std::int64_t to = std::min<std::int64_t>(w, length - position);
                for (std::int64_t i = from; i < to; ++i) row[i] = blend.over(wordOf(data[position + i]), row[i], packed);
            }
        }
    };
    withTypedPixels(draw);
}

}  // namespace gild
