#pragma once
// Valuables and scoring: contact with a cell becomes a pick-up, the haul is tallied by kind and
// class (or against the challenge target), chests throw coins, and the player slows as it carries
// more.

#include <cstdint>

namespace gild {

inline constexpr std::int32_t kCoinKind = 241;
inline constexpr std::int32_t kCoinClass = 208;
inline constexpr std::int32_t kLargeItemClass = 213;
inline constexpr std::int32_t kBonusClass = 215;

// The kind (216..240, also a text id) of a letter; -1 for none.
std::int32_t valueKind(std::int32_t letter);
// The value class (208..215) of a letter; -1 for none.
std::int32_t valueClass(std::int32_t letter);
// The burst sprite's size class 0..2 of a letter.
std::int32_t sizeClass(std::int32_t letter);

bool isObjectTaken(std::int32_t n);
void touchAround(std::int32_t x, std::int32_t y);
std::int32_t touchCell(std::int32_t x, std::int32_t y, bool tallyLargeItems);
void collectLetter(std::int32_t n, std::int32_t letter);
void addValue(std::int32_t n, std::int32_t kind, std::int32_t cls, std::int32_t count);
void showValue(std::int32_t textId, std::int32_t value);
void showChallengeCount();
void spawnCoins(std::int32_t column, std::int32_t row);
void pickUpValuable(std::int32_t cellIndex, std::int32_t word, std::int32_t n);

}  // namespace gild
