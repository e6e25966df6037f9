#pragma once
// Small integer routines shared by painters and gameplay: angles run 512 steps to a turn, sines
// are 16.16 fixed point from a quarter-wave table.

#include <cstdint>

#include "runtime/Array.h"

namespace gild {

// Entry k is sin(k·π/256) in 16.16, k = 0..128.
void buildSineTable(IntArray& table);

std::int32_t isqrt(std::int32_t n);
std::int32_t mulSin(std::int32_t angle, std::int32_t v);
std::int32_t randomMod(std::int32_t n);
std::int32_t formatDigits(Ref<CharArray> digits, std::int32_t value);
std::int32_t oppositeDirection(std::int32_t direction);
std::int32_t atan2Angle(std::int32_t a, std::int32_t b);
bool sideOfLine(std::int32_t dx, std::int32_t dy, std::int32_t x0, std::int32_t y0, std::int32_t px, std::int32_t py);

}  // namespace gild
