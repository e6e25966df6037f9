/*
 * Turns runtime strings and byte arrays into standard-library values and back, so tests can build
 * inputs from literals and compare results with plain equality. Nothing here keeps state.
 */
#pragma once
// Small helpers for the runtime tests: Strings to and from plain text, byte arrays from lists.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/String.h"

namespace gild::test {

// Units as text; units outside ASCII show as \uXXXX so failures read clearly.
inline std::string text(const StringRef& s) {
    // Null gets a text of its own, so a mismatch between null and the empty string stays visible.
    if (!s) return "<null>";
    std::string out;
    for (char16_t u : s->view()) {
        if (u >= 0x20 && u < 0x7F) {
            out.push_back(static_cast<char>(u));
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(u >> shift) & 0xF]);
        }
    }
    return out;
}

inline StringRef str(const char16_t* literal) { return String::fromLiteral(literal); }

inline StringRef fromUnits(const std::u16string& units) {
    return String::fromUnits(units.data(), static_cast<std::int32_t>(units.size()));
}

inline Ref<ByteArray> bytes(std::initializer_list<int> values) {
    Ref<ByteArray> array(new ByteArray(static_cast<std::int32_t>(values.size())));
    std::int32_t i = 0;
    // Values from 128 to 255 wrap to negative elements: 200 is stored as -56.
    for (int v : values) array->data[i++] = static_cast<std::int8_t>(v);
    return array;
}

inline Ref<ByteArray> bytes(const std::vector<std::uint8_t>& values) {
    Ref<ByteArray> array(new ByteArray(static_cast<std::int32_t>(values.size())));
    for (std::size_t i = 0; i < values.size(); ++i) array->data[i] = static_cast<std::int8_t>(values[i]);
    return array;
}

// A negative n means the whole array; any other n must not exceed the length, as it is not
// checked.
inline std::vector<std::uint8_t> contents(const Ref<ByteArray>& array, std::int32_t n = -1) {
    if (n < 0) n = array->length;
    std::vector<std::uint8_t> out;
    for (std::int32_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(array->data[i]));
    return out;
}

}  // namespace gild::test
