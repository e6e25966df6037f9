#pragma once
// The start-up loading steps: the language, the fonts, the sprite outfits, the text panels, the
// sound table, the text index and then the content of tag 1, one step a frame on the loading
// screen; the painters of the loading, blank and sound-prompt screens; the load of tag 2.

#include <cstdint>

namespace gild {

inline constexpr std::int32_t kLastLoadingStep = 7;
inline constexpr std::int32_t kStartupContentTag = 1;
inline constexpr std::int32_t kMenuContentTag = 2;
// The screen event of a finished start-up load.
inline constexpr std::int32_t kStartupLoadedEvent = 63;

extern std::int32_t loadingStep;  // the next step, 0..7

void resetStartupSteps();

// First start: fills BuiltInTexts and makes font slots 5 and 6 the system font in the prompt's
// blue and in white.
void prepareBuiltInTexts();
// Action 17: one step; does nothing once the start-up load is done.
std::int32_t runLoadingStep();
// Timer-slot handler 1: every step in one call.
void runAllLoadingSteps();
// Painters: screen 24, screens 107, 122 and 123, screen 47.
void paintLoadingStepsScreen();
void paintBlankScreen();
void paintSoundPromptScreen();
// Action 82: one call of the load of tag 2; 1 when it is complete.
std::int32_t loadContentTag2();

}  // namespace gild
