#pragma once
// The player's pick-ups of objects: coins and the level's bonus.

#include <cstdint>

namespace gild {

void collectCoin(std::int32_t slot, bool all);
std::int32_t currentLevelIndex();
void addLevelBonusValue();
void takeLevelBonus(std::int32_t slot);

}  // namespace gild
