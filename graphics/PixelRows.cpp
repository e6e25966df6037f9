/*
 * Blends 32-bit source words over rows of 16-bit packed pixels, picking the loop once per call,
 * not once per pixel. Single rows go through the same dispatch as blocks of rows: format test,
 * then lane width, then the plain loop if the vector ones do not apply. Runs of one word settle
 * clear and opaque words before that choice, because the vector run loop needs an alpha strictly
 * in between.
 */
#include "graphics/PixelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "graphics/PixelRowsSimd.h"
#endif

namespace gild::pixel {

namespace {

// The vector loops serve the 16-bit formats; the others go a pixel at a time.
bool narrowBlend(const Blend& blend) { return blend.colour == 0xFFFF && (blend.k == 4 || blend.k == 5); }

void overRowsPlain(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
                   std::size_t n, std::size_t rows, const Blend& blend) {
    for (std::size_t j = 0; j < rows; ++j, src += srcStride, dst += dstStride)
        for (std::size_t i = 0; i < n; ++i) dst[i] = blend.over(src[i], dst[i], true);
}

#if defined(__SSE2__)

// 128-bit lanes: eight pixels a register.
struct Sse2 {
    using Reg = __m128i;
    static constexpr std::size_t kPixels = 8;
    static Reg load32(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static Reg load16(const std::uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store16(std::uint16_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    // The cast keeps the bit pattern, so 0xF800 goes into each lane unchanged although it is
    // negative as a short.
    static Reg set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static Reg zero() { return _mm_setzero_si128(); }
    static Reg andv(Reg a, Reg b) { return _mm_and_si128(a, b); }
    static Reg orv(Reg a, Reg b) { return _mm_or_si128(a, b); }
    // The complement falls on the first operand, (~a) & b, so a mask must be passed first.
    static Reg andNot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }
    static Reg cmpeq16(Reg a, Reg b) { return _mm_cmpeq_epi16(a, b); }
    static bool all(Reg v) { return _mm_movemask_epi8(v) == 0xFFFF; }
    // Saturates as signed: a plain 0xF800 would become 0x7FFF, while its sign-extended form,
    // -2048, packs back to 0xF800.
    static Reg pack(Reg a, Reg b) { return _mm_packs_epi32(a, b); }
    static Reg srli32(Reg v, int n) { return _mm_srli_epi32(v, n); }
    static Reg slli32(Reg v, int n) { return _mm_slli_epi32(v, n); }
    static Reg srai32(Reg v, int n) { return _mm_srai_epi32(v, n); }
    static Reg srl16(Reg v, __m128i n) { return _mm_srl_epi16(v, n); }
    static Reg sll16(Reg v, __m128i n) { return _mm_sll_epi16(v, n); }
    // Rounds down for negative values as well: with x = 0, y = 1, a = 3, k = 4, -3 >> 4 is -1 and
    // the mixed channel is 0.
    static Reg sra16(Reg v, __m128i n) { return _mm_sra_epi16(v, n); }
    static Reg add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
    static Reg mullo16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
};

#endif

}  // namespace

#if defined(__SSE2__)

void overRowsNarrow(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
                    std::size_t n, std::size_t rows, const Blend& blend) {
    overRowsIn<Sse2>(src, srcStride, dst, dstStride, n, rows, blend);
}

void overRunNarrow(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    overRunIn<Sse2>(word, dst, n, blend);
}

bool hasWideLanes() {
#if defined(GILD_WIDE_LANES)
    // The processor is asked on the first call only; later calls read the stored answer.
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

#endif

void overRows(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
              std::size_t n, std::size_t rows, const Blend& blend) {
#if defined(__SSE2__)
    // An all-zero Blend, as for an unknown format, fails this test; the plain loop then sees alpha
    // 0 and leaves the pixels alone.
    if (narrowBlend(blend)) {
        if (hasWideLanes()) {
            overRowsWide(src, srcStride, dst, dstStride, n, rows, blend);
        } else {
            overRowsNarrow(src, srcStride, dst, dstStride, n, rows, blend);
        }
        return;
    }
#endif
    overRowsPlain(src, srcStride, dst, dstStride, n, rows, blend);
}

void overRow(const std::uint32_t* src, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    overRows(src, 0, dst, 0, n, 1, blend);
}

void overRun(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    const std::uint32_t a = word >> 24 & blend.full;
    if (a == 0) return;
    // Full alpha can't go through the weights: at k = 5, a source of 31 over 0 would give 31 * 31
    // >> 5 = 30, not 31.
    if (a == blend.full) {
        fill(dst, n, static_cast<std::uint16_t>(word & blend.colour));
        return;
    }
#if defined(__SSE2__)
    if (narrowBlend(blend)) {
        if (hasWideLanes()) {
            overRunWide(word, dst, n, blend);
        } else {
            overRunNarrow(word, dst, n, blend);
        }
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) dst[i] = blend.over(word, dst[i], true);
}

}  // namespace gild::pixel
