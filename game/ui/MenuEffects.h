#pragma once
// The menu pages' animated decoration, run on a stopwatch of their own: sparkles that flash at
// random places, drifting clouds and a band that scrolls inside highlighted boxes. Also the dialog
// box that shows a page's text panel with its paging arrows or "..." markers, the notice box, and
// whether the opening slide of the current screen is over.

#include <cstdint>

#include "game/frame/ScreenLayout.h"

namespace gild {

inline constexpr std::int32_t kSparkleCount = 16;
inline constexpr std::int32_t kSparkleSprite = 63;
inline constexpr std::int32_t kCloudSprite = 65;
inline constexpr std::int32_t kBandSprite = 61;
inline constexpr std::int32_t kDialogBoxSprite = 6;
inline constexpr std::int32_t kNoticeBoxSprite = 7;
inline constexpr std::int32_t kDialogFill = 0x92C7DA;
inline constexpr std::int32_t kNoticeFill = 0xFF7996;

// The menu pages' camera in pixels: the world slides move x, the title slide and the splash move
// y; the backdrop layers follow it with parallax.
extern std::int32_t menuCameraX;
extern std::int32_t menuCameraY;

// Makes and starts menuStopwatch and the sparkles the first time; later calls do nothing.
void createSparkles();
void respawnSparkle(std::int32_t i);
void paintSparkles();
void paintClouds();
// The band inside the current viewport, inset 9 pixels left and right and 6 top and bottom.
void paintScrollingBand();
// Screen condition 29: the 2000 ms title slide of the current screen is over.
bool titleSlideDone();
// The current screen's text panel in a dialog; a pair of two zero words means none.
void paintDialogBox(LayoutPair box, LayoutPair up, LayoutPair down, bool centreShort);
void paintNoticeBox();

}  // namespace gild
