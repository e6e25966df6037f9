// The row blends on 256-bit lanes. This file alone is built for processors with AVX2
// (graphics/CMakeLists.txt); PixelRows.cpp calls it only where the processor has them.

#if defined(__SSE2__)

#include "graphics/PixelRowsSimd.h"

#if defined(GILD_WIDE_LANES)
#include <immintrin.h>
#endif

namespace gild::pixel {

#if defined(GILD_WIDE_LANES)

namespace {

// 256-bit lanes: sixteen pixels a register. The 32-to-16-bit pack works within each 128-bit half,
// so its quarters are put back in order.
struct Avx2 {
    using Reg = __m256i;
    static constexpr std::size_t kPixels = 16;
    static Reg load32(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static Reg load16(const std::uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store16(std::uint16_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Reg set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static Reg zero() { return _mm256_setzero_si256(); }
    static Reg andv(Reg a, Reg b) { return _mm256_and_si256(a, b); }
    static Reg orv(Reg a, Reg b) { return _mm256_or_si256(a, b); }
    static Reg andNot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
    static Reg cmpeq16(Reg a, Reg b) { return _mm256_cmpeq_epi16(a, b); }
    static bool all(Reg v) { return _mm256_movemask_epi8(v) == -1; }
    static Reg pack(Reg a, Reg b) { return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8); }
    static Reg srli32(Reg v, int n) { return _mm256_srli_epi32(v, n); }
    static Reg slli32(Reg v, int n) { return _mm256_slli_epi32(v, n); }
    static Reg srai32(Reg v, int n) { return _mm256_srai_epi32(v, n); }
    static Reg srl16(Reg v, __m128i n) { return _mm256_srl_epi16(v, n); }
    static Reg sll16(Reg v, __m128i n) { return _mm256_sll_epi16(v, n); }
    static Reg sra16(Reg v, __m128i n) { return _mm256_sra_epi16(v, n); }
    static Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
    static Reg mullo16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
};

}  // namespace

void overRowsWide(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
                  std::size_t n, std::size_t rows, const Blend& blend) {
    overRowsIn<Avx2>(src, srcStride, dst, dstStride, n, rows, blend);
}

void overRunWide(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    overRunIn<Avx2>(word, dst, n, blend);
}

#else

// Without the wide build the narrow lanes serve (hasWideLanes() is false then).
void overRowsWide(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint16_t* dst, std::ptrdiff_t dstStride,
                  std::size_t n, std::size_t rows, const Blend& blend) {
    overRowsNarrow(src, srcStride, dst, dstStride, n, rows, blend);
}

void overRunWide(std::uint32_t word, std::uint16_t* dst, std::size_t n, const Blend& blend) {
    overRunNarrow(word, dst, n, blend);
}

#endif

}  // namespace gild::pixel

#endif
