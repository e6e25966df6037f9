#pragma once
// Conversions between 32-bit numbers and Strings.

#include <cstdint>

#include "runtime/String.h"

namespace gild::Integer {

StringRef toString(std::int32_t value);
// No validation: unknown units count as digit 0, digits at or above the radix are taken as they are,
// overflow wraps.
std::int32_t parseInt(StringRef s, std::int32_t radix);
// Four hex digits of a Unicode escape, as one signed 16-bit value.
std::int32_t parseShortHex(StringRef s);

}  // namespace gild::Integer
