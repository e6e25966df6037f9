#pragma once
// The display's pixel formats, known in this one place: 12, 16, 18 and 24 bits of colour, each
// either packed (opaque: only the colour bits count; 16-bit pixels for 12 and 16, 32-bit words
// for 18 and 24) or not packed (a 32-bit word with an alpha field from bit 24).
// All pixel arithmetic is unsigned 32-bit: shifts of the alpha byte never drag a sign along.

#include <cstddef>
#include <cstdint>

namespace gild::pixel {

inline constexpr std::int32_t kFormat12 = 12;
inline constexpr std::int32_t kFormat16 = 16;
inline constexpr std::int32_t kFormat18 = 18;
inline constexpr std::int32_t kFormat24 = 24;

constexpr bool isKnown(std::int32_t format) {
    return format == kFormat12 || format == kFormat16 || format == kFormat18 || format == kFormat24;
}

// 16-bit pixels only for packed 12 and 16; every other known combination stores 32-bit words.
constexpr bool isNarrow(std::int32_t format, bool packed) {
    return packed && (format == kFormat12 || format == kFormat16);
}

// The largest value of the alpha field (0 for an unknown format).
constexpr std::uint32_t fullAlpha(std::int32_t format) {
    switch (format) {
        case kFormat12: return 0xF;
        case kFormat16: return 0x1F;
        case kFormat18: return 0x3F;
        case kFormat24: return 0xFF;
        default: return 0;
    }
}

// The bits a packed pixel keeps when a solid colour is stored (0 for an unknown format).
constexpr std::uint32_t colourMask(std::int32_t format) {
    switch (format) {
        case kFormat12:
        case kFormat16: return 0xFFFF;
        case kFormat18: return 0x3FFFF;
        case kFormat24: return 0xFFFFFF;
        default: return 0;
    }
}

// 0xRRGGBB to the format's colour bits, keeping the top bits of each channel; the top byte is ignored.
constexpr std::uint32_t fromRgb(std::int32_t format, std::uint32_t rgb) {
    switch (format) {
        case kFormat12: return ((rgb >> 20 & 0xF) << 8) | ((rgb >> 12 & 0xF) << 4) | (rgb >> 4 & 0xF);
        case kFormat16: return ((rgb >> 19 & 0x1F) << 11) | ((rgb >> 10 & 0x3F) << 5) | (rgb >> 3 & 0x1F);
        case kFormat18: return ((rgb >> 18 & 0x3F) << 12) | ((rgb >> 10 & 0x3F) << 6) | (rgb >> 2 & 0x3F);
        case kFormat24: return rgb & 0xFFFFFF;
        default: return 0;
    }
}

// The colour with the format's full alpha: what a Graphics stores for setColor.
constexpr std::uint32_t opaque(std::int32_t format, std::uint32_t rgb) {
    if (format == kFormat24) return rgb | 0xFF000000u;  // the top byte given is kept under the alpha
    return fromRgb(format, rgb) | fullAlpha(format) << 24;
}

// ARGB8888 to a word of the format with its alpha field (the top 4, 5, 6 or 8 bits of alpha).
constexpr std::uint32_t fromArgb(std::int32_t format, std::uint32_t argb) {
    switch (format) {
        case kFormat12: return (argb >> 28) << 24 | fromRgb(format, argb);
        case kFormat16: return (argb >> 27) << 24 | fromRgb(format, argb);
        case kFormat18: return (argb >> 26) << 24 | fromRgb(format, argb);
        case kFormat24: return argb;
        default: return 0;
    }
}

// The alpha field of a 32-bit word; bits above the field (set by a blend on 12 and 16) are dropped.
constexpr std::uint32_t alphaOf(std::int32_t format, std::uint32_t word) {
    return word >> 24 & fullAlpha(format);
}

// The store rule for a solid colour: what goes into the pixel. Packed keeps the colour bits only
// (the low 16 bits for 12 and 16); not packed stores the whole value, alpha included.
constexpr std::uint32_t storedValue(std::int32_t format, bool packed, std::uint32_t value) {
    return packed ? value & colourMask(format) : value;
}

// Channel widening for reading pixels back as ARGB8888: v * 255 / (2^bits - 1), truncated.
constexpr std::uint32_t widen(std::uint32_t v, int bits) {
    return v * 255 / ((1u << bits) - 1);
}

constexpr std::uint32_t toArgb(std::int32_t format, bool packed, std::uint32_t stored) {
    std::uint32_t r = 0, g = 0, b = 0, a = 0;
    switch (format) {
        case kFormat12:
            r = widen(stored >> 8 & 0xF, 4), g = widen(stored >> 4 & 0xF, 4), b = widen(stored & 0xF, 4);
            a = widen(stored >> 24 & 0xF, 4);
            break;
        case kFormat16:
            r = widen(stored >> 11 & 0x1F, 5), g = widen(stored >> 5 & 0x3F, 6), b = widen(stored & 0x1F, 5);
            a = widen(stored >> 24 & 0x1F, 5);
            break;
        case kFormat18:
            r = widen(stored >> 12 & 0x3F, 6), g = widen(stored >> 6 & 0x3F, 6), b = widen(stored & 0x3F, 6);
            a = widen(stored >> 24 & 0x3F, 6);
            break;
        case kFormat24:
            return packed ? 0xFF000000u | (stored & 0xFFFFFF) : stored;
        default:
            return 0;
    }
    return (packed ? 0xFFu : a) << 24 | r << 16 | g << 8 | b;
}

// A run of n pixels set to one value: the inner loop of every span and filled rectangle.
void fill(std::uint16_t* pixels, std::size_t n, std::uint16_t value);
void fill(std::uint32_t* pixels, std::size_t n, std::uint32_t value);

// Source-over of a 32-bit source word s (alpha field a) onto a destination pixel d. The weight is
// a / 2^k; red and blue are blended together in one word, green in another, with wrapping
// unsigned arithmetic so that a negative difference comes out right after the final mask.
struct Blend {
    std::uint32_t m1 = 0;  // red and blue
    std::uint32_t m2 = 0;  // green
    int k = 0;
    std::uint32_t full = 0;         // the full alpha
    std::uint32_t colour = 0;       // what a packed destination keeps of a fully opaque source
    std::uint32_t opaqueTop = 0;    // the bits a not-packed destination gets over a blended colour

    static constexpr Blend of(std::int32_t format) {
        switch (format) {
            case kFormat12: return {0xF0F, 0xF0, 4, 0xF, 0xFFFF, 0xFF000000u};
            case kFormat16: return {0xF81F, 0x7E0, 5, 0x1F, 0xFFFF, 0xFF000000u};
            case kFormat18: return {0x3F03F, 0xFC0, 6, 0x3F, 0x3FFFF, 0x3F000000u};
            case kFormat24: return {0xFF00FF, 0xFF00, 8, 0xFF, 0xFFFFFF, 0xFF000000u};
            default: return {};
        }
    }

    constexpr std::uint32_t mix(std::uint32_t s, std::uint32_t d, std::uint32_t a) const {
        std::uint32_t r = ((d & m1) + ((((s & m1) - (d & m1)) * a) >> k)) & m1;
        std::uint32_t g = ((d & m2) + ((((s & m2) - (d & m2)) * a) >> k)) & m2;
        return r | g;
    }

    // One destination pixel: P is the destination's pixel type, packed its flag.
    template <class P>
    constexpr P over(std::uint32_t s, P d, bool packed) const {
        std::uint32_t a = s >> 24 & full;
        if (a == 0) return d;
        if (a == full) return static_cast<P>(packed ? s & colour : s);
        std::uint32_t c = mix(s, d, a);
        return static_cast<P>(packed ? c : c | opaqueTop);
    }
};

}  // namespace gild::pixel
