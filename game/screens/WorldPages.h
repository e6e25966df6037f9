#pragma once
// The world pages: one world at a time over a layered backdrop that follows the menu camera, with
// the world's marker, its picture with sixteen object marks and a footer with its kind, name and
// remaining value; the 1000 ms eased slides of the menu camera from one world page to the next;
// and the menus' small actions and conditions about worlds and tools.

#include <cstdint>

#include "runtime/String.h"

namespace gild {

inline constexpr std::int32_t kSlideMillis = 1000;
inline constexpr std::int32_t kWorldResultMillis = 1500;
inline constexpr std::int32_t kWorldResultScreen = 59;
inline constexpr std::int32_t kFinalRankScreen = 68;

// Set by action 51: the world name is drawn in font 2 instead of font 0.
extern std::int8_t worldNameCompact;

// 0..4096 as x runs over 0..1000 ms: quadratic to a fifth of the time, linear to half of it,
// then easing out. It reaches 4098 at exactly 1000 ms; past 1000 it is 4096.
std::int32_t easeCurve(std::int32_t x);
// menuCameraX for a slide that has run t ms in the direction of worldPageSlide.
std::int32_t slidePosition(std::int32_t t);
// The end of a slide: the origin moves one slide on, the camera onto it, no slide runs.
void commitSlide();

void paintWorldBackground(bool slideLayer, bool slideFrame, bool fromSide);
void paintWorldForeground(bool otherWorld, bool sliding);
void paintWorldFooter();

// Painters.
void slideWorldPage();
void paintWorldChooser();
void paintWorldSlideFrame(bool worldsSide, bool withFigure);
void paintWorldPopupSlide();

// Actions 4, 5, 12, 51, 64, 65; conditions 9, 10, 39, 40; the world page's text.
void previousWorldPage();
void nextWorldPage();
void announceUnlock();
void chooseWorldNameFont();
// The menu camera and the world slides at rest, as the class initialisation leaves them.
void initWorldSlides();
void setWorldSlideForward();
void setWorldSlideBack();
bool hasSeveralTools();
bool hasUnannouncedUnlock();
bool isTrainingWorldWithoutBonus();
bool isRevealDone();
StringRef worldPageText();
// Puts the actions, conditions and text above into the game's tables.
void registerWorldPageCallbacks();

}  // namespace gild
