#pragma once
// The seven fixed text panels of the page screens, each with its rectangle of the layout and its
// fonts; the panel of the current screen, and the text it shows when a page screen is entered.

#include <cstdint>

#include "game/ui/TextPanel.h"

namespace gild {

inline constexpr std::int32_t kPageScreenType = 1;
// Page texts are numbered from here: the screen record's byte 2 n shows text 303 + n.
inline constexpr std::int32_t kFirstPageText = 303;

// Makes the seven panels for the current layout, replacing those there (start-up step 3 and every
// change of the screen size).
void createTextPanels();
// The panel the current screen's record names, or an empty reference when the screen is not a
// page or names a panel that does not exist.
Ref<TextPanel> screenTextPanel();
// Makes the current screen's panel the screen's widget and gives it the screen's text.
void updateScreenText();

}  // namespace gild
