#pragma once
// The row blends' vector loops, written once for any lane width: PixelRows.cpp builds them on
// 128-bit lanes (every x86-64 has them), PixelRowsWide.cpp on 256-bit lanes in a file built for
// processors with AVX2, used only where the processor has it. Everything here has internal
// linkage, so neither file's build can stand in for the other's.
//
// A lane set V gives: Reg; kPixels (16-bit pixels a register holds); load32 (kPixels / 2 words),
// load16, store16, set16, set32, zero, andv, orv, andNot, cmpeq16, all (every lane set), pack
// (two registers of 32-bit values that fit 16 signed bits, in order), srli32, slli32, srai32,
// srl16, sll16, sra16 (by a count register), add16, sub16, mullo16.

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "graphics/PixelFormat.h"

namespace gild::pixel {

// Entry points of each width (the rows as PixelRows.h describes them, only for formats 12 and 16).
void overRowsNarrow(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
                    std::size_t n, std::size_t rows, const Blend& blend);
void overRunNarrow(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend);
void overRowsWide(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
                  std::size_t n, std::size_t rows, const Blend& blend);
void overRunWide(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend);
// True when the processor runs the 256-bit lanes.
bool hasWideLanes();

namespace {

// Blend::mix works on red and blue together and on green apart; per channel it comes to
// y + floor((x - y) * a / 2^k), which needs no more than 16 signed bits for these formats, so
// each channel goes through in a 16-bit lane of its own. Blue lies in the low k bits, green above
// it, red above green.
template <class V>
struct Channels {
    using R = typename V::Reg;
    R blueMask, greenMask, redMask, full;
    __m128i k, greenShift, redShift;  // shift counts

    explicit Channels(const Blend& blend) {
        const int redAt = blend.k + __builtin_ctz(blend.m1 >> blend.k);  // red starts above green
        blueMask = V::set16((1 << blend.k) - 1);
        greenMask = V::set16(static_cast<int>(blend.m2 >> blend.k));
        redMask = V::set16(static_cast<int>(blend.m1 >> redAt));
        full = V::set16(static_cast<int>(blend.full));
        k = _mm_cvtsi32_si128(blend.k);
        greenShift = _mm_cvtsi32_si128(blend.k);
        redShift = _mm_cvtsi32_si128(redAt);
    }

    R blue(R p) const { return V::andv(p, blueMask); }
    R green(R p) const { return V::andv(V::srl16(p, greenShift), greenMask); }
    R red(R p) const { return V::andv(V::srl16(p, redShift), redMask); }
    R join(R b, R g, R r) const { return V::orv(b, V::orv(V::sll16(g, greenShift), V::sll16(r, redShift))); }
    // y + floor((x - y) * a / 2^k) in each lane.
    R mix(R x, R y, R a) const { return V::add16(y, V::sra16(V::mullo16(V::sub16(x, y), a), k)); }
    static R select(R mask, R yes, R no) { return V::orv(V::andv(mask, yes), V::andNot(mask, no)); }
};

// One register of pixels: whole clear or opaque blocks (most of a sprite) take the short ways.
template <class V>
void overBlock(const std::uint32_t* src, std::uint16_t* dst, const Channels<V>& ch) {
    using R = typename V::Reg;
    const R s0 = V::load32(src);
    const R s1 = V::load32(src + V::kPixels / 2);
    const R a = V::andv(V::pack(V::srli32(s0, 24), V::srli32(s1, 24)), ch.full);
    const R clear = V::cmpeq16(a, V::zero());
    if (V::all(clear)) return;
    // The low 16 bits of each word, sign-extended so that the signed pack keeps them.
    const R c = V::pack(V::srai32(V::slli32(s0, 16), 16), V::srai32(V::slli32(s1, 16), 16));
    const R opaque = V::cmpeq16(a, ch.full);
    if (V::all(opaque)) {
        V::store16(dst, c);
        return;
    }
    const R d = V::load16(dst);
    const R m = ch.join(ch.mix(ch.blue(c), ch.blue(d), a), ch.mix(ch.green(c), ch.green(d), a),
                        ch.mix(ch.red(c), ch.red(d), a));
    V::store16(dst, Channels<V>::select(clear, d, Channels<V>::select(opaque, c, m)));
}

// A row's last pixels, fewer than a register holds, through a block padded with clear words.
template <class V, class Block>
void lastPixels(const std::uint32_t* src, std::uint16_t* dst, std::size_t n, Block block) {
    std::uint32_t words[V::kPixels] = {};
    std::uint16_t pixels[V::kPixels] = {};
    for (std::size_t i = 0; i < n; ++i) {
        if (src != nullptr) words[i] = src[i];
        pixels[i] = dst[i];
    }
    block(words, pixels);
    for (std::size_t i = 0; i < n; ++i) dst[i] = pixels[i];
}

template <class V>
void overRowsIn(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
                std::size_t n, std::size_t rows, const Blend& blend) {
    const Channels<V> ch(blend);
    auto block = [&](const std::uint32_t* s, std::uint16_t* d) { overBlock<V>(s, d, ch); };
    for (std::size_t j = 0; j < rows; ++j, src += srcStride, dst += dstStride) {
        std::size_t i = 0;
        for (; i + V::kPixels <= n; i += V::kPixels) block(src + i, dst + i);
        if (i < n) lastPixels<V>(src + i, dst + i, n - i, block);
    }
}

// One source word (alpha strictly between 0 and full) over n pixels: with one source,
// y + floor((x - y) * a / 2^k) is (x * a + y * (2^k - a)) >> k, the source's share a constant
// per channel.
template <class V>
void overRunIn(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    using R = typename V::Reg;
    const Channels<V> ch(blend);
    const std::uint32_t a = word >> 24 & blend.full;
    const R c = V::set16(static_cast<int>(word & 0xFFFF));
    const R weight = V::set16(static_cast<int>((1u << blend.k) - a));
    const R alpha = V::set16(static_cast<int>(a));
    const R blue = V::mullo16(ch.blue(c), alpha);
    const R green = V::mullo16(ch.green(c), alpha);
    const R red = V::mullo16(ch.red(c), alpha);
    auto block = [&](const std::uint32_t*, std::uint16_t* d) {
        const R y = V::load16(d);
        auto channel = [&](R part, R share) { return V::srl16(V::add16(V::mullo16(part, weight), share), ch.k); };
        V::store16(d, ch.join(channel(ch.blue(y), blue), channel(ch.green(y), green), channel(ch.red(y), red)));
    };
    std::size_t i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels) block(nullptr, dst + i);
    if (i < n) lastPixels<V>(nullptr, dst + i, n - i, block);
}

}  // namespace

}  // namespace gild::pixel
