#pragma once
// The pages after a level: the level-end tally (screen 50), the score total that rolls up like an
// odometer (51), the count of played levels (64, 65, 67) and the rank reveal (66). Each picture
// depends only on the screen time or the tally's steps, so it can be redrawn at any moment.

#include <array>
#include <cstdint>

namespace gild {

inline constexpr std::int32_t kRankCount = 5;
inline constexpr std::int32_t kFirstRankText = 283;

// The decimal digits of n, lowest first; places past its length, and every place of a negative
// n, hold -1.
std::array<std::int32_t, 10> toDigits(std::int32_t n);

void paintRankReveal();
// stay 0 posts event 67 after 1200 ms (screen 64); stay 1 keeps the page (65, 67).
void paintScoreCount(bool stay);
void paintScoreTotalPage();
void paintTallyPage();

}  // namespace gild
