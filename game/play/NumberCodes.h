#pragma once
// Typed number codes: with the application's code switch on, a few numbers change the campaign or
// the running level.

#include <cstdint>

namespace gild {

inline constexpr std::int32_t kPlayScreen = 26;
inline constexpr std::int32_t kLevelListScreen = 39;

void readCodeSwitch();
void applyNumberCode(std::int32_t code);

}  // namespace gild
