#pragma once
// The menus' own small widgets, drawn straight into the frame through the viewport stack, and
// the pointer hit test every button painter calls while it paints.

#include <cstdint>

#include "runtime/String.h"

namespace gild {

// A layout rectangle: size w<<16|h and position x<<16|y.
struct LayoutPair {
    std::int32_t size = 0;
    std::int32_t position = 0;
    bool operator==(const LayoutPair&) const = default;
};

// Bits: 0 highlighted, 1 activated. The pointer is tested against the current viewport enlarged
// by slop; key binds a press to one widget, target is the rectangle that activates.
std::int32_t hitTestButton(LayoutPair key, LayoutPair target, bool highlight, bool pressActivates, bool repeat,
                           bool releaseActivates, std::int32_t slop);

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

}  // namespace gild
