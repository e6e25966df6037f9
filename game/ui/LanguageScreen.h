#pragma once
// The language screen's entries of the screen engine's dispatch: two actions and one condition.

#include <cstdint>

namespace gild {

// Action 73: the language the player moved to becomes the game's language.
void applyLanguage();
// Action 74: up and down move the selection (wrapping); the keys are consumed, the screen is
// repainted and the change hook runs.
void languageScreenKeys();
// Condition 45: whether start-up left the choice of language to the player.
std::int32_t isLanguageChoicePending();

}  // namespace gild
