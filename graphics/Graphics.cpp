/*
 * Keeps the drawing state and writes solid horizontal and vertical spans into the pixel buffer.
 * Callers' coordinates get the translation added when a clip is set, and the clip is stored in
 * buffer coordinates. Spans arrive already translated, are cut to the clip, and go out in the
 * colour value that setColor prepared. As the clip stays inside the buffer, a span that survives
 * the cut needs no further bounds check.
 */
#include "graphics/Graphics.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/Font.h"

namespace gild {

// Long runs go to the processor's string store, which writes a whole block at the speed of
// memset; shorter ones to 16-byte stores, the last of which may overlap the one before (the
// pixels it writes again take the same value); runs shorter than a store to a plain loop.
namespace {

constexpr std::size_t kLongRunBytes = 1024;

template <class P>
void fillRun(P* pixels, std::size_t n, P value) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (n * sizeof(P) >= kLongRunBytes) {
        // Single pixels are written up to an 8-byte boundary: an address ending in 2 takes three
        // 16-bit pixels.
        for (; (reinterpret_cast<std::uintptr_t>(pixels) & 7) != 0 && n > 0; --n) *pixels++ = value;
        // The multiplication repeats the pixel across 64 bits: 0xF800 becomes 0xF800F800F800F800.
        std::uint64_t pattern = sizeof(P) == 2 ? value * 0x0001000100010001ull : value * 0x0000000100000001ull;
        std::size_t words = n * sizeof(P) / 8;
        void* at = pixels;
        asm volatile("rep stosq" : "+D"(at), "+c"(words) : "a"(pattern) : "memory");
        // The string store has advanced the address, so the remaining pixels start there. After
        // 515 aligned 16-bit pixels, 128 words are written and 3 pixels are left for the plain
        // loop.
        pixels = static_cast<P*>(at);
        n %= 8 / sizeof(P);
    }
#endif
#if defined(__SSE2__)
    constexpr std::size_t kPerStore = 16 / sizeof(P);
    if (n >= kPerStore) {
        const __m128i v = sizeof(P) == 2 ? _mm_set1_epi16(static_cast<short>(value)) : _mm_set1_epi32(static_cast<int>(value));
        auto store = [&](std::size_t i) { _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), v); };
        std::size_t i = 0;
        for (; i + 2 * kPerStore <= n; i += 2 * kPerStore) {
            store(i);
            store(i + kPerStore);
        }
        if (i + kPerStore <= n) store(i);
        // This covers the tail without a scalar loop. For 21 pixels at 8 a store, the loop writes
        // 0 to 15 and this store writes 13 to 20.
        store(n - kPerStore);
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) pixels[i] = value;
}

}  // namespace

void pixel::fill(std::uint16_t* pixels, std::size_t n, std::uint16_t value) { fillRun(pixels, n, value); }
void pixel::fill(std::uint32_t* pixels, std::size_t n, std::uint32_t value) { fillRun(pixels, n, value); }

namespace {

// One axis of setClip: the start clamped into the buffer, the length cut at its far side; a
// negative length stays negative.
void clampAxis(std::int64_t start, std::int64_t length, std::int32_t size, std::int32_t& low, std::int32_t& high) {
    // The part before the buffer is taken off the length: start -10 and length 30 become 0 and 20.
    if (start < 0) {
        length += start;
        start = 0;
    } else if (start > size) {
        start = size;
        length = 0;
    }
    if (start + length > size) length = size - start;
    low = static_cast<std::int32_t>(start);
    high = clampTo32(start + length);
}

// The inclusive run between a and b, in either order, cut to [low, high); empty when from >= to.
struct Run {
    std::int64_t from, to;
};
// The added 1 turns the inclusive end into an exclusive one: 7 and 3 cut to [0, 5) give [3, 5). In
// 64 bits it cannot overflow for ends that fit 32 bits.
Run cutRun(std::int64_t a, std::int64_t b, std::int64_t low, std::int64_t high) {
    return {std::max(std::min(a, b), low), std::min(std::max(a, b) + 1, high)};
}

}  // namespace

Graphics::Graphics(void* pixels, std::int32_t width, std::int32_t height, std::int32_t format, bool packed,
                   Ref<Object> owner)
    : pixels_(pixels),
      width_(width),
      height_(height),
      clipRight_(width),
      clipBottom_(height),
      format_(format),
      packed_(packed ? 1 : 0),
      font_(Font::getDefaultFont()),
      owner_(std::move(owner)) {}

Graphics::~Graphics() = default;

bool Graphics::isInstance(ClassId id) {
    return id == kClassId || Object::isInstance(id);
}

void* Graphics::castTo(ClassId id) {
    if (id == kClassId) return this;
    return Object::castTo(id);
}

// The colour is converted once here, not at each draw. In an unknown format the stored pixel value
// stays as it was, while getColor still returns the new colour.
void Graphics::setColor(std::int32_t rgb) {
    color_ = rgb;
    if (pixel::isKnown(format_)) pixelValue_ = pixel::opaque(format_, static_cast<std::uint32_t>(rgb));
}

void Graphics::setColorRGB(std::int32_t red, std::int32_t green, std::int32_t blue) {
    setColor(((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF));
}

// Moves add up: 10 and then -4 leave 6. The clip keeps its place in the buffer, so getClipX and
// getClipY report different values afterwards.
void Graphics::translate(std::int32_t dx, std::int32_t dy) {
    translateX_ = clampTo32(std::int64_t{translateX_} + dx);
    translateY_ = clampTo32(std::int64_t{translateY_} + dy);
}

void Graphics::setClip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    clampAxis(std::int64_t{x} + translateX_, w, width_, clipX_, clipRight_);
    clampAxis(std::int64_t{y} + translateY_, h, height_, clipY_, clipBottom_);
}

// Intersects with the current clip, where setClip replaces it. With translation 10 and a clip of 0
// to 100, x -20 and width 50 give -10 to 40, cut to 0 to 40.
void Graphics::clipRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    std::int64_t left = std::int64_t{x} + translateX_;
    std::int64_t top = std::int64_t{y} + translateY_;
    std::int64_t right = std::min<std::int64_t>(left + w, clipRight_);
    std::int64_t bottom = std::min<std::int64_t>(top + h, clipBottom_);
    left = std::max<std::int64_t>(left, clipX_);
    top = std::max<std::int64_t>(top, clipY_);
    // The translation is subtracted because setClip adds it again. Rectangles that do not meet
    // give a length of zero or less, which leaves a clip that no span can pass.
    setClip(clampTo32(left - translateX_), clampTo32(top - translateY_), clampTo32(right - left), clampTo32(bottom - top));
}

void Graphics::drawHLine(std::int32_t x1, std::int32_t x2, std::int32_t y) {
    spanH(x1, x2, y);
}

void Graphics::spanH(std::int64_t x1, std::int64_t x2, std::int64_t y) {
    if (y < clipY_ || y >= clipBottom_) return;
    const Run run = cutRun(x1, x2, clipX_, clipRight_);
    const std::int64_t from = run.from, to = run.to;
    if (from >= to) return;
    // The index counts pixels, not bytes: row 3, column 10 in a buffer 240 wide is 730. The casts
    // lose nothing, since neither clip start is ever negative.
    std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(from);
    withSolidPixels(false, [&](auto* pixels, auto value) {
        pixel::fill(pixels + start, static_cast<std::size_t>(to - from), value);
    });
}

void Graphics::drawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2) {
    spanV(x, y1, y2);
}

void Graphics::spanV(std::int64_t x, std::int64_t y1, std::int64_t y2) {
    if (x < clipX_ || x >= clipRight_) return;
    const Run run = cutRun(y1, y2, clipY_, clipBottom_);
    const std::int64_t from = run.from, to = run.to;
    if (from >= to) return;
    std::size_t stride = static_cast<std::size_t>(width_);
    withSolidPixels(false, [&](auto* pixels, auto value) {
        // The pointer is typed for the pixel width, so adding the buffer width moves it down
        // exactly one row.
        auto* p = pixels + static_cast<std::size_t>(from) * stride + static_cast<std::size_t>(x);
        for (std::int64_t row = from; row < to; ++row, p += stride) *p = value;
    });
}

}  // namespace gild
