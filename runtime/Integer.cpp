/*
 * Converts 32-bit integers to decimal text and parses text back in a given radix, both on unsigned
 * values so that overflow wraps instead of being undefined.
 */
#include "runtime/Integer.h"

namespace gild::Integer {

namespace {
constexpr char16_t kDigits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
}

StringRef toString(std::int32_t value) {
    char16_t work[34];
    int at = 33;
    work[at] = 0;
    // Work on the magnitude as unsigned so that -2147483648 needs no special path.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // Digits come out lowest first, so the buffer fills backwards from its terminator; testing
    // after the body makes 0 yield "0".
    do {
        work[--at] = kDigits[magnitude % 10];
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) work[--at] = u'-';
    return String::fromLiteral(work + at);
}

std::int32_t parseInt(StringRef s, std::int32_t radix) {
    std::int32_t i = 0;
    bool negative = s->length() > 0 && s->charAt(0) == u'-';
    if (negative) i = 1;
    std::uint32_t value = 0;
    for (; i < s->length(); ++i) {
        char16_t c = s->charAt(i);
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE)) c = static_cast<char16_t>(c + 0x20);
        // Stays 0 for a character that is neither digit nor letter, which still shifts the value
        // by one place.
        std::uint32_t digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'z')
            digit = 10 + (c - u'a');
        value = value * static_cast<std::uint32_t>(radix) + digit;
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

// Sign-extends the low 16 bits: "FFFF" parses to 65535 and returns -1.
std::int32_t parseShortHex(StringRef s) { return static_cast<std::int16_t>(parseInt(std::move(s), 16) & 0xFFFF); }

}  // namespace gild::Integer
