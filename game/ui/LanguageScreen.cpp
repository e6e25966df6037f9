/*
 * Turns the up and down keys into moves of the shared languageIndex; applying the choice passes
 * that same index to setLanguage, so nothing else is handed between the two actions.
 */
#include "game/ui/LanguageScreen.h"

#include "game/frame/FrameStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/Languages.h"
#include "runtime/Missing.h"

namespace gild {

namespace {
constexpr std::int32_t kUp = 1;
constexpr std::int32_t kDown = 4;
}  // namespace

void applyLanguage() { setLanguage(languageIndex); }

void languageScreenKeys() {
    const std::int32_t held = pressedDirections(0);
    // Up and down held together cancel to 0, and the keys then stay unconsumed.
    const std::int32_t step = ((held & kDown) != 0 ? 1 : 0) - ((held & kUp) != 0 ? 1 : 0);
    if (step == 0) return;
    selectLanguage(languageIndex + step);
    // The key is used up, so a held key moves the selection once.
    clearKeyState();
    requestRepaint(1);
    auto& onChange = languageHooks().onChange;
    if (!onChange) missing("AppHooks.onChange");
    onChange(1, 0);
}

std::int32_t isLanguageChoicePending() { return languageChoicePending; }

}  // namespace gild
