#pragma once
// The menus' own small widgets, drawn straight into the frame through the viewport stack, and
// the pointer hit test every button painter calls while it paints.

#include <cstdint>
#include <functional>

#include "game/frame/GameHooks.h"
#include "game/frame/ScreenLayout.h"
#include "runtime/String.h"

namespace gild {

// Rows of the language list.
inline constexpr std::int32_t kListRowHeight = 46;
inline constexpr std::int32_t kListRowGap = 4;

// Bits: 0 highlighted, 1 activated. The pointer is tested against the current viewport enlarged
// by slop; key binds a press to one widget, target is the rectangle that activates.
std::int32_t hitTestButton(LayoutPair key, LayoutPair target, bool highlight, bool pressActivates, bool repeat,
                           bool releaseActivates, std::int32_t slop);

// Sees every button tested for the pointer, as the screen rectangle the pointer must fall in (the
// tests press what a screen offers through it); empty: nobody watches.
using ButtonWatcher = std::function<void(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)>;
void watchButtons(ButtonWatcher watcher);

// Pushes the absolute rectangle of a layout pair as a viewport (origin moved with it); pops it.
void pushLayoutViewport(LayoutPair pair);
void popLayoutViewport();

// White over the whole screen on a full repaint or while suspended.
void clearView();
// The font slot of a button face: 3 or 4 (5 or 6 in the alternate look), the lower when plain.
std::int32_t buttonFont(bool plain, bool alternateLook);
// A rounded, glossy button face over the whole current viewport.
void drawFramedBox(bool highlighted, bool tallGloss);
// One soft key; true when it was activated (it then posts its element unless suspended).
bool drawSoftKeyButton(bool alternateLook, LayoutPair rect, std::int32_t element, StringRef label);
// The soft keys with the given labels or the current screen's; true when one was activated.
bool drawSoftKeys(bool useGiven, StringRef left, StringRef right, bool alternateLook, bool tall);
bool drawSoftKeyBar();

// The start-up progress bar at step 0..7: the highlighted face over step + 1 eighths.
void drawLoadingBar(StringRef label, std::int32_t step);
// A triangle filling the rectangle, tip up or down.
void drawArrowGlyph(LayoutPair rect, bool darkLook, bool pointsUp);
// An auto-repeating scroll button moved down by yShift; true when it was activated.
bool drawArrowButton(LayoutPair button, LayoutPair glyph, std::int32_t yShift, bool pointsUp);
// One list row at (x, y) of the given size.
void drawListRow(LayoutPair row, std::int32_t index, StringRef text, std::int32_t selectedIndex);
// The list of offered languages with its scroll buttons.
void drawLanguageList();
// The painter of the language screen (35).
void paintLanguageScreen();

}  // namespace gild
