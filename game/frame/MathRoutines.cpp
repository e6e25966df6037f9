#include "game/frame/MathRoutines.h"

#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"

namespace gild {

void buildSineTable(IntArray& table) {
    // A rotation by π/256 per step, 24 fraction bits; the entries keep 16 of them.
    constexpr std::int64_t K1 = 205882;  // π/256
    constexpr std::int64_t K2 = 1263;    // (π/256)²/2
    std::int64_t c = std::int64_t{1} << 24;
    std::int64_t s = 0;
    table[0] = 0;
    for (std::int32_t k = 1; k <= 128; ++k) {
        std::int64_t nc = c - ((s * K1) >> 24) - ((c * K2) >> 24);
        std::int64_t ns = s + ((c * K1) >> 24) - ((s * K2) >> 24);
        c = nc;
        s = ns;
        table[k] = static_cast<std::int32_t>(s >> 8);
    }
}

std::int32_t isqrt(std::int32_t n) {
    // Bit pairs from the highest power of four a 32-bit value holds, so every value up to
    // 2^31 - 1 gets its exact root; a negative n never passes the test and gives 0.
    std::int64_t root = 0;
    std::int64_t rest = n;
    std::int64_t bit = std::int64_t{1} << 30;
    while (bit != 0) {
        std::int64_t t = root + bit;
        root >>= 1;
        if (t <= rest) {
            rest -= t;
            root += bit;
        }
        bit >>= 2;
    }
    return static_cast<std::int32_t>(root);
}

std::int32_t mulSin(std::int32_t angle, std::int32_t v) {
    const IntArray& table = *sineTable.get();
    std::int32_t a = angle & 511;
    std::int32_t s;
    switch (a >> 7) {
        case 0: s = table[a]; break;
        case 1: s = table[256 - a]; break;
        case 2: s = -table[a - 256]; break;
        default: s = -table[512 - a]; break;
    }
    return static_cast<std::int32_t>((static_cast<std::int64_t>(v) * s) >> 16);
}

std::int32_t randomMod(std::int32_t n) {
    if (n <= 0) return 0;
    // The magnitude in unsigned arithmetic: the most negative draw becomes 2^31, never a
    // negative index.
    const std::uint32_t r = static_cast<std::uint32_t>(gameRandom->nextInt());
    const std::uint32_t magnitude = (r & 0x80000000u) != 0 ? 0u - r : r;
    return static_cast<std::int32_t>(magnitude % static_cast<std::uint32_t>(n));
}

std::int32_t formatDigits(Ref<CharArray> digits, std::int32_t value) {
    if (value < 0) value = 0;
    std::int32_t count = 0;
    for (std::int32_t i = digits->length - 1; i >= 0; --i) {
        (*digits)[i] = static_cast<char16_t>(u'0' + value % 10);
        if (value > 0) ++count;
        value /= 10;
    }
    return count == 0 ? 1 : count;
}

std::int32_t oppositeDirection(std::int32_t direction) {
    switch (direction) {
        case 1: return 4;
        case 4: return 1;
        case 2: return 8;
        case 8: return 2;
        default: return 0;
    }
}

std::int32_t atan2Angle(std::int32_t a, std::int32_t b) {
    if (a == 0 && b == 0) return 0;
    std::int64_t m = a < 0 ? -static_cast<std::int64_t>(a) : a;
    std::int64_t wide = b;
    std::int32_t r;
    std::int32_t base;
    if (b >= 0) {
        r = static_cast<std::int32_t>(((wide - m) * 4096) / (wide + m));
        base = 64;
    } else {
        r = static_cast<std::int32_t>(((m + wide) * 4096) / (m - wide));
        base = 192;
    }
    // π/4 − 0.9817·r + 0.1963·r³ in 512ths of a turn, r in −4096..4096.
    std::int32_t cube = (((r * r) >> 12) * r) >> 12;
    std::int32_t p = (((r * 327664) >> 12) - ((cube * 65519) >> 12)) >> 12;
    std::int32_t angle = base - p;
    if (a < 0) angle = 512 - angle;
    return angle;
}

bool sideOfLine(std::int32_t dx, std::int32_t dy, std::int32_t x0, std::int32_t y0, std::int32_t px, std::int32_t py) {
    // Nudged one unit towards the right-hand side, so points on the line test false.
    std::int64_t x = static_cast<std::int64_t>(px) - x0 + (dy < 0 ? 1 : -1);
    std::int64_t y = static_cast<std::int64_t>(py) - y0 + (dx < 0 ? -1 : 1);
    if (y == 0) {
        if (dy > 0) return x > 0;
        if (dy < 0) return x < 0;
        return false;
    }
    std::int64_t q1 = (x * 4096) / y;
    if (dy == 0) return dx < 0 ? y > 0 : y < 0;
    std::int64_t q2 = (static_cast<std::int64_t>(dx) * 4096) / dy;
    if ((y > 0) == (dy > 0)) return q1 > q2;
    return q1 < q2;
}

}  // namespace gild
