#pragma once
// The drawn controls that the menus and the play screen share: the soft-key bar, text buttons,
// three-piece bars, nine-piece boxes, the border frame, the page title, the scroll arrows and the
// vertical slide of the menu camera that opens some pages. Everything draws into the current
// viewport with fixed sprites and fonts.

#include <cstdint>

#include "game/frame/ScreenLayout.h"
#include "runtime/String.h"

namespace gild {

// Sprites of the kit.
inline constexpr std::int32_t kButtonSprite = 9;
inline constexpr std::int32_t kButtonHeldSprite = 10;
inline constexpr std::int32_t kFrameSprite = 62;
inline constexpr std::int32_t kFrameCorner = 16;
inline constexpr std::int32_t kFrameBottomRise = 10;
// The box sprite whose inside carries the scrolling band.
inline constexpr std::int32_t kBandBoxSprite = 8;
// Fonts: soft-key labels are measured with one slot and drawn with another.
inline constexpr std::int32_t kSoftKeyMeasureFont = 1;
inline constexpr std::int32_t kSoftKeyLabelFont = 7;
// The title slide: its length and the pause before it reports its end.
inline constexpr std::int32_t kTitleSlideMillis = 2000;
inline constexpr std::int32_t kTitleSlideEventMillis = 2300;
inline constexpr std::int32_t kSlideDoneEvent = 67;

// Set while the pointer is on a button drawn in this frame; the play screen's pointer steering
// ignores the pointer then.
extern bool softKeyPointerOver;

// The current screen's two soft keys; true when one was activated in this frame.
bool paintSoftKeyBar();
// The soft-key bar for page types 7, 8 and 9; false for any other type.
bool paintPageSoftKeys(std::int32_t type);
// One text button; true when activated (its element is then the pending event).
bool paintTextButton(LayoutPair area, std::int32_t element, const StringRef& label);
// A three-piece bar across the viewport, and its repeated middle.
void paintTitleBar(std::int32_t sprite);
void paintBarMiddle(std::int32_t sprite);
// A nine-piece box over the viewport; a colour of 0 or more fills its inside.
void paintBox(std::int32_t sprite, std::int32_t colour);
void paintFrameBorder();
// The page title in the title strip, wrapped in portrait and one line in landscape.
void paintTextPanel(const StringRef& text, std::int32_t slot);
void paintCentredText(const StringRef& text);
// Direction 1 up, 2 right, 4 down, 8 left; anything else draws nothing.
void paintScrollArrow(std::int32_t direction, bool highlighted, bool firstSet);
// Slides the menu camera by the time on the screen, posts event 67 after 2300 ms and draws the
// backdrop of the given type.
void updateTitleBounce(bool reverse, std::int32_t backdropType);
// After a change of the screen size: the play view for the new size, the camera on the player
// once a level has begun.
void refreshPlayView();

}  // namespace gild
