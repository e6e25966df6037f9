#include "graphics/PixelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gild::pixel {

namespace {

// Blend::mix works on red and blue together and on green apart; per channel it comes to
// y + floor((x - y) * a / 2^k), which needs no more than 16 signed bits here, so eight pixels
// go through at once, each channel in a lane of its own.
bool narrowBlend(const Blend& blend) { return blend.colour == 0xFFFF && (blend.k == 4 || blend.k == 5); }

void overRowPlain(const std::uint32_t* src, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = blend.over(src[i], dst[i], true);
}

void overRunPlain(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = blend.over(word, dst[i], true);
}

#if defined(__SSE2__)

// Where the three channels lie in a pixel: blue in the low k bits, green above it, red above green.
struct Lanes {
    __m128i blueMask, greenMask, redMask, full;
    __m128i k, greenShift, redShift;  // shift counts

    explicit Lanes(const Blend& blend) {
        const int redAt = blend.k + __builtin_ctz(blend.m1 >> blend.k);  // red starts above green
        blueMask = _mm_set1_epi16(static_cast<short>((1 << blend.k) - 1));
        greenMask = _mm_set1_epi16(static_cast<short>(blend.m2 >> blend.k));
        redMask = _mm_set1_epi16(static_cast<short>(blend.m1 >> redAt));
        full = _mm_set1_epi16(static_cast<short>(blend.full));
        k = _mm_cvtsi32_si128(blend.k);
        greenShift = _mm_cvtsi32_si128(blend.k);
        redShift = _mm_cvtsi32_si128(redAt);
    }

    __m128i blue(__m128i p) const { return _mm_and_si128(p, blueMask); }
    __m128i green(__m128i p) const { return _mm_and_si128(_mm_srl_epi16(p, greenShift), greenMask); }
    __m128i red(__m128i p) const { return _mm_and_si128(_mm_srl_epi16(p, redShift), redMask); }
    __m128i join(__m128i b, __m128i g, __m128i r) const {
        return _mm_or_si128(b, _mm_or_si128(_mm_sll_epi16(g, greenShift), _mm_sll_epi16(r, redShift)));
    }
    // y + floor((x - y) * a / 2^k) in each lane.
    __m128i mix(__m128i x, __m128i y, __m128i a) const {
        return _mm_add_epi16(y, _mm_sra_epi16(_mm_mullo_epi16(_mm_sub_epi16(x, y), a), k));
    }
};

__m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

#endif

}  // namespace

void overRows(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
              std::size_t n, std::size_t rows, const Blend& blend) {
#if defined(__SSE2__)
    if (narrowBlend(blend)) {
        const Lanes lanes(blend);
        for (std::size_t j = 0; j < rows; ++j, src += srcStride, dst += dstStride) {
            std::size_t i = 0;
            for (; i + 8 <= n; i += 8) {
                const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
                const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
                const __m128i a =
                    _mm_and_si128(_mm_packs_epi32(_mm_srli_epi32(s0, 24), _mm_srli_epi32(s1, 24)), lanes.full);
                const __m128i clear = _mm_cmpeq_epi16(a, _mm_setzero_si128());
                if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
                // The low 16 bits of each word, sign-extended so that the signed pack keeps them.
                const __m128i c = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(s0, 16), 16),
                                                  _mm_srai_epi32(_mm_slli_epi32(s1, 16), 16));
                const __m128i opaque = _mm_cmpeq_epi16(a, lanes.full);
                auto* out = reinterpret_cast<__m128i*>(dst + i);
                if (_mm_movemask_epi8(opaque) == 0xFFFF) {
                    _mm_storeu_si128(out, c);
                    continue;
                }
                const __m128i d = _mm_loadu_si128(out);
                __m128i m = lanes.join(lanes.mix(lanes.blue(c), lanes.blue(d), a),
                                       lanes.mix(lanes.green(c), lanes.green(d), a), lanes.mix(lanes.red(c), lanes.red(d), a));
                m = select(opaque, c, m);
                _mm_storeu_si128(out, select(clear, d, m));
            }
            overRowPlain(src + i, dst + i, n - i, blend);
        }
        return;
    }
#endif
    for (std::size_t j = 0; j < rows; ++j, src += srcStride, dst += dstStride) overRowPlain(src, dst, n, blend);
}

void overRow(const std::uint32_t* src, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    overRows(src, 0, dst, 0, n, 1, blend);
}

void overRun(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    const std::uint32_t a = word >> 24 & blend.full;
    if (a == 0) return;
    if (a == blend.full) {
        fill(dst, n, static_cast<std::uint16_t>(word & blend.colour));
        return;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    if (narrowBlend(blend)) {
        // With one source, y + floor((x - y) * a / 2^k) is (x * a + y * (2^k - a)) >> k: the
        // source's share is a constant per channel.
        const Lanes lanes(blend);
        const __m128i c = _mm_set1_epi16(static_cast<short>(word));
        const __m128i weight = _mm_set1_epi16(static_cast<short>((1u << blend.k) - a));
        const __m128i alpha = _mm_set1_epi16(static_cast<short>(a));
        const __m128i blue = _mm_mullo_epi16(lanes.blue(c), alpha);
        const __m128i green = _mm_mullo_epi16(lanes.green(c), alpha);
        const __m128i red = _mm_mullo_epi16(lanes.red(c), alpha);
        auto channel = [&](__m128i y, __m128i share) {
            return _mm_srl_epi16(_mm_add_epi16(_mm_mullo_epi16(y, weight), share), lanes.k);
        };
        for (; i + 8 <= n; i += 8) {
            auto* out = reinterpret_cast<__m128i*>(dst + i);
            const __m128i d = _mm_loadu_si128(out);
            _mm_storeu_si128(out, lanes.join(channel(lanes.blue(d), blue), channel(lanes.green(d), green),
                                             channel(lanes.red(d), red)));
        }
    }
#endif
    overRunPlain(word, dst + i, n - i, blend);
}

}  // namespace gild::pixel
