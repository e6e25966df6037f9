/*
 * Steps a 48-bit state, kept as two 32-bit halves, and hands out its top bits. Bounded and
 * unbounded draws both go through next, so each one advances the same state and a given seed
 * repeats its sequence.
 */
#include "runtime/Random.h"

#include "platform/TickCount.h"

namespace gild {

namespace {
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kIncrement = 0xB;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;
}  // namespace

Random::Random() { setSeed(static_cast<std::int64_t>(ce::GetTickCount())); }

void Random::setSeed(std::int64_t seed) {
    std::uint64_t state = (static_cast<std::uint64_t>(seed) ^ kMultiplier) & kMask;
    seedLow_ = static_cast<std::uint32_t>(state);
    seedHigh_ = static_cast<std::uint32_t>(state >> 32);
}

std::int32_t Random::next(std::int32_t bits) {
    if (bits < 1) bits = 1;
    if (bits > 32) bits = 32;
    std::uint64_t state = static_cast<std::uint64_t>(seedHigh_) << 32 | seedLow_;
    state = (state * kMultiplier + kIncrement) & kMask;
    seedLow_ = static_cast<std::uint32_t>(state);
    seedHigh_ = static_cast<std::uint32_t>(state >> 32);
    // The top bits are used because the low bits of such a generator repeat after short periods.
    auto top = static_cast<std::uint32_t>(state >> (48 - bits));  // at most 32 bits remain
    return static_cast<std::int32_t>(top);
}

std::int32_t Random::nextIntBounded(std::int32_t n) {
    auto un = static_cast<std::uint32_t>(n);
    // True for zero and powers of two, where scaling keeps the top bits of r: n = 8 and r = 2^30
    // give 4.
    if ((un & (0u - un)) == un) {
        std::int32_t r = next(31);
        return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * r) >> 31);
    }
    for (;;) {
        std::int32_t r = next(31);
        std::int32_t v = r % n;
        // Reject the top values that would bias the result (the sum wraps negative for them).
        auto sum = static_cast<std::uint32_t>(r) - static_cast<std::uint32_t>(v) + (un - 1u);
        // With n = 3, r = 2147483646 gives v = 0 and a sum of 2^31, negative as signed, so it
        // draws again.
        if (static_cast<std::int32_t>(sum) >= 0) return v;
    }
}

}  // namespace gild
