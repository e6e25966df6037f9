#pragma once
// Screen action 32: what play needs before the first menu that leads to it: the play view, the
// number-code switch, the campaign arrays, the menu sparkles, an empty object table and the
// spacing values scaled to the height of font 0.

#include <cstdint>

namespace gild {

// The spacing values at a font height of 64; prepareGame scales them to font 0's height.
inline constexpr std::int32_t kFontOffsetCount = 6;
inline constexpr std::int32_t kFontOffsetBase[kFontOffsetCount] = {128, 51, 26, 15, 8, 0};

// Safe to run more than once: the campaign arrays are made only when missing, and the offsets are
// scaled from the constant table each time, so a second run changes nothing.
std::int32_t prepareGame();

}  // namespace gild
