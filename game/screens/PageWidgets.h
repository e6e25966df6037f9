#pragma once
// Small drawing pieces shared by the menu pages, the result pages and the play screen: the time
// text, the best-time line, the world chooser's arrows and the world step, the white bubble with
// a tiled border, a line whose letters drop in one by one, bursts of sprite 30, the progress strip
// and the pieces of the notice page.

#include <cstdint>

#include "game/frame/ScreenLayout.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Graphics;

inline constexpr std::int32_t kBurstSprite = 30;
inline constexpr std::int32_t kStripSprite = 72;
inline constexpr std::int32_t kStripWidth = 154;
inline constexpr std::int32_t kStripTile = 31;
inline constexpr std::int32_t kBorderSprite = 79;
inline constexpr std::int32_t kBorderTile = 14;
inline constexpr std::int32_t kDropFont = 0;
inline constexpr std::int32_t kDropSteps = 6;

// Pixels by which neighbouring letters of font 0 overlap (its descriptor's byte 14 when it is a
// bitmap font); set by the set-up action, read by the dropping letters and the digit rolls.
extern std::int32_t glyphOverlap;
// The world shown before the running world-page slide (worldPageSlide, ScreenActions.h) and the
// game-clock time the slide began.
extern std::int32_t slideFromWorld;
extern std::int32_t slideStartTime;

// Ticks of 60 ms as minutes (two digits, three from 100), seconds and hundredths: "01:14.04".
StringRef formatTimeText(std::int32_t ticks);
void paintBestTimeLine();
void paintWorldArrows();
// +1 goes to the previous world, -1 to the next; starts the slide.
void stepWorld(std::int32_t direction);
void paintTiledBorder(LayoutPair area, std::int32_t tailVariant, bool showTail);
// The dropping-letters line of a text id, centred on x. animFrame and animLength drive it.
void paintTextBlock(Ref<Graphics> g, std::int32_t textId, std::int32_t x, std::int32_t y);
// Centred on x, or ending at x.
void paintDroppingString(Ref<Graphics> g, const StringRef& text, std::int32_t x, std::int32_t y, bool centred);
// 15 sprites on an ellipse of radius t * k >> 10; nothing past t = 1024.
void paintBurstRing(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t t, std::int32_t k);
// Sprites on a spiral, the front or the back half; nothing past t = 1024.
void paintBurstSpiral(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t xAmplitude,
                      std::int32_t yAmplitude, std::int32_t t, bool front);
// Only outside a challenge run; a total of 0 or less draws nothing.
void paintProgressStrip(std::int32_t done, std::int32_t total);
void paintNoticeImage();
void paintNoticeTitle();
void paintNoticeMessage();

}  // namespace gild
