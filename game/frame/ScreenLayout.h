#pragma once
// Every position and size the menus, pages, dialogs and the play screen use, computed from the
// screen size by computeLayout (at start and after every size change) so painting does no layout
// arithmetic. The game frame's own pages and the game screen read them too, so they live here.
//
// A LayoutPair is a size word (width << 16 | height) and a position word (x << 16 | y), in
// absolute screen pixels; readers take each half as an unsigned 16-bit value.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Statics.h"

namespace gild {

struct LayoutPair {
    std::int32_t size = 0;
    std::int32_t position = 0;
    bool operator==(const LayoutPair&) const = default;
    // The halves, as readers take them (unsigned 16 bits).
    std::int32_t x() const { return (position >> 16) & 0xFFFF; }
    std::int32_t y() const { return position & 0xFFFF; }
    std::int32_t width() const { return (size >> 16) & 0xFFFF; }
    std::int32_t height() const { return size & 0xFFFF; }
    static LayoutPair at(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        return {static_cast<std::int32_t>((static_cast<std::uint32_t>(w) << 16) | (h & 0xFFFF)),
                static_cast<std::int32_t>((static_cast<std::uint32_t>(x) << 16) | (y & 0xFFFF))};
    }
};

inline constexpr std::int32_t kListPanelTypes = 4;

// 1 after a landscape layout (wider than high), 0 after a portrait or square one.
extern std::int8_t layoutLandscape;

// The screen size itself is layoutWidth and layoutHeight (FixedTexts.h).
// Screen.
extern LayoutPair fullScreenArea, playScreenArea;
// Soft keys: a button is its label's width plus softKeyWidthBase - softKeyLabelBase wide.
extern std::int32_t keypadSoftKeyHeight, keypadSoftKeyMargin, keypadSoftKeyRightEdge, keypadSoftKeyTop;
extern std::int32_t softKeyHeight, softKeyLabelBase, softKeyMargin, softKeyRightEdge, softKeyStripHeight,
    softKeyStripTop, softKeyTop, softKeyWidthBase;
// Title strip.
extern LayoutPair titleStrip;
extern std::int32_t titleStripExtraHeight, titleStripLeft, titleStripWidth;
// List panels, indexed by panel type (listBackingArea: 0 for type 2, 1 for type 3).
extern LayoutPair listBackingArea[2];
extern std::int32_t listBackingBottom, listBackingTop, listItemBoxUnit;
extern LayoutPair listDownArrow[kListPanelTypes], listUpArrow[kListPanelTypes];
extern LayoutPair listItemBox[kListPanelTypes], listItemBoxTall[kListPanelTypes];
extern LayoutPair listItemTextArea[kListPanelTypes], listItemTextAreaTall[kListPanelTypes];
extern LayoutPair listPageArea[kListPanelTypes], listPanelArea[kListPanelTypes];
// Dialogs and popups.
extern LayoutPair dialogBox, dialogDownArrow, dialogUpArrow, noticeDialogBox, noticeDialogDownArrow,
    noticeDialogUpArrow, pagedDialogUpArrow, popupBoxArea;
// Paged text, best-time box and arrow buttons.
extern LayoutPair bestTimeLabelArea, bestTimeValueArea, pageCounterArea, pageLeftArrow, pageRightArrow,
    pageTextArea, worldLeftArrow, worldRightArrow;
extern std::int32_t pageCounterDrop;
// World pages.
extern std::int32_t figureBaseA, figureBaseB, worldInfoLeft, worldInfoTop, worldInfoWidth;
extern LayoutPair worldButtonArea, worldPictureArea, worldProgressArea;
// Tool page.
extern std::int32_t toolHeadingHalfHeight, toolHeadingLeft, toolHeadingTop, toolHeadingWidth;
extern std::int32_t toolInfoHalfHeight, toolInfoLeft, toolInfoTop, toolInfoWidth;
extern std::int32_t toolNameHalfHeight, toolNameLeft, toolNameTop, toolNameWidth;
extern LayoutPair toolLeftArrowArea, toolRightArrowArea;
// Notice page.
extern LayoutPair noticeBoxArea, noticeTextArea, noticeTitleArea;
extern std::int32_t noticeImageHeight, noticeImageWidth, noticeImageX, noticeImageY;
// Text boxes and text panels.
extern LayoutPair textBox100Area, textBox147Area, textBox148Area, textBox151Area, textBox155Area, textBox5Area;
extern LayoutPair textPanel0Area, textPanel1Area, textPanel2Area, textPanel3Area, textPanel4Area;
// Loading pages.
extern LayoutPair loadingBarArea, loadingPageTextArea, loadingSpinnerArea, loadingTextArea;
extern std::int32_t loadingBarFullWidth, loadingBarHeight;
// Scrolled list (the language list and the other lists drawn row by row).
extern std::int32_t scrollListArrowHeight, scrollListArrowHeight2, scrollListArrowOffset, scrollListBottom,
    scrollListButtonSpace, scrollListDefaultRowHeight, scrollListHeight, scrollListRowGap, scrollListRowHeight,
    scrollListRowLeft, scrollListRowWidth, scrollListSoftKeySpace, scrollListTop, scrollListTop2;
extern LayoutPair scrollListDownArrow, scrollListDownArrowImage, scrollListRowsArea, scrollListUpArrow,
    scrollListUpArrowImage;
// Play-screen message box.
extern LayoutPair messageBoxArea, messageTextArea;
extern std::int32_t messageBoxHeightRef, messageBoxLeft, messageBoxTop, messageBoxWidth, messageMinTextHeight,
    messageTextLeft, messageTextTop, messageTextWidth;
// Play-screen popup strip and floating value.
extern LayoutPair bannerArea;
extern std::int32_t bannerHalfHeight, bannerLeft, bannerTop, bannerWidth;
// Speech bubble.
extern std::int32_t bubbleHeightBase, bubbleRise, bubbleTextWidth, bubbleWidthBase;
// Countdown.
extern LayoutPair countdownArea;
// Play view.
extern std::int32_t playViewControlsInset, playViewControlsTop, playViewControlsWidth, playViewMarginLeft,
    worldSlideGap;

// Lays every word out for a screen of width x height; landscape when wider than high. Divisions
// truncate toward zero, each term on its own. A size below 1 either way is ignored.
void computeLayout(std::int32_t width, std::int32_t height);

// The four firework burst colours (0xRRGGBB), made once at class initialisation.
extern Static<Ref<IntArray>> burstColours;
void initColourTable();
void releaseColourTable();

}  // namespace gild
