#pragma once
// The screen conditions the screen flow answers itself. Each reads game state and changes
// nothing; those written in terms of other conditions ask them through ScreenCallbacks, like the
// campaign queries do.

#include <cstdint>

namespace gild {

// The answer of condition n for the numbers answersScreenCondition accepts; false otherwise.
bool testScreenCondition(std::int32_t n);
// True for the numbers whose test lives here (including the ones that always or never hold and
// the numbers without a test, which answer false).
bool answersScreenCondition(std::int32_t n);

}  // namespace gild
