/*
 * Works out screen positions and sizes from two constant tables of formulas, one for single
 * numbers and one for packed rectangles. computeLayout picks the portrait or landscape formulas,
 * evaluates them for the given width and height, and stores the results in globals that painting
 * code reads. Those globals are zero until its first successful call, and a later call overwrites
 * them in place. A small colour table with its own create and release calls lives here too and
 * does not depend on the layout.
 */
#include "game/frame/ScreenLayout.h"

#include "game/frame/FixedTexts.h"

namespace gild {

std::int8_t layoutLandscape = 0;

LayoutPair fullScreenArea, playScreenArea;
std::int32_t keypadSoftKeyHeight, keypadSoftKeyMargin, keypadSoftKeyRightEdge, keypadSoftKeyTop;
// The two bases each follow the screen width, but their difference does not: (w - 248) - (w - 282)
// = 34. A button is thus its label's width plus 34 on any screen.
std::int32_t softKeyHeight, softKeyLabelBase, softKeyMargin, softKeyRightEdge, softKeyStripHeight, softKeyStripTop,
    softKeyTop, softKeyWidthBase;
LayoutPair titleStrip;
// These repeat the left edge, width and height of titleStrip as plain numbers, so the two sets of
// rules must change together.
std::int32_t titleStripExtraHeight, titleStripLeft, titleStripWidth;
LayoutPair listBackingArea[2];
// The backing bottom and top words hold the same values as the heights of listBackingArea[1] and
// listPageArea[3], in both orientations; keep them equal when editing the rules.
std::int32_t listBackingBottom, listBackingTop, listItemBoxUnit;
// The up arrow starts at the top edge of its type's listPanelArea and the down arrow ends at its
// bottom edge. Type 0 in portrait at height 640: the panel spans 56 to 582, and the down arrow
// starts at 536 and is 46 high.
LayoutPair listDownArrow[kListPanelTypes], listUpArrow[kListPanelTypes];
// The tall boxes differ from the normal ones only in height, by one more text height: 60 + 38 = 98
// for types 0 and 1, 50 + 42 = 92 for types 2 and 3.
LayoutPair listItemBox[kListPanelTypes], listItemBoxTall[kListPanelTypes];
// The tall text areas keep the position and width and double the height: 38 to 76, or 42 to 84.
LayoutPair listItemTextArea[kListPanelTypes], listItemTextAreaTall[kListPanelTypes];
LayoutPair listPageArea[kListPanelTypes], listPanelArea[kListPanelTypes];
// dialogBox has the same formulas as listBackingArea[0]. The notice dialog's arrows reuse the
// box's own vertical term plus an offset, so they move with the box: the up arrow sits 10 below
// its top at any height.
LayoutPair dialogBox, dialogDownArrow, dialogUpArrow, noticeDialogBox, noticeDialogDownArrow, noticeDialogUpArrow,
    pagedDialogUpArrow, popupBoxArea;
LayoutPair bestTimeLabelArea, bestTimeValueArea, pageCounterArea, pageLeftArrow, pageRightArrow, pageTextArea,
    worldLeftArrow, worldRightArrow;
std::int32_t pageCounterDrop;
std::int32_t figureBaseA, figureBaseB, worldInfoLeft, worldInfoTop, worldInfoWidth;
LayoutPair worldButtonArea, worldPictureArea, worldProgressArea;
// The heading, info and name words repeat textBox148Area, textBox151Area and textBox147Area in
// turn. The half-height words hold those boxes' full heights (36, 36 and 54), so they must not be
// doubled to get the box.
std::int32_t toolHeadingHalfHeight, toolHeadingLeft, toolHeadingTop, toolHeadingWidth;
std::int32_t toolInfoHalfHeight, toolInfoLeft, toolInfoTop, toolInfoWidth;
std::int32_t toolNameHalfHeight, toolNameLeft, toolNameTop, toolNameWidth;
LayoutPair toolLeftArrowArea, toolRightArrowArea;
LayoutPair noticeBoxArea, noticeTextArea, noticeTitleArea;
std::int32_t noticeImageHeight, noticeImageWidth, noticeImageX, noticeImageY;
LayoutPair textBox100Area, textBox147Area, textBox148Area, textBox151Area, textBox155Area, textBox5Area;
LayoutPair textPanel0Area, textPanel1Area, textPanel2Area, textPanel3Area, textPanel4Area;
// The loading text reuses the bar's vertical term less 56 and is 44 high, which leaves 12 pixels
// between the text and the bar.
LayoutPair loadingBarArea, loadingPageTextArea, loadingSpinnerArea, loadingTextArea;
std::int32_t loadingBarFullWidth, loadingBarHeight;
// The up arrow starts 30 above the rows and is 26 high, so it ends 4 above them; the list bottom,
// where the down arrow starts, is 4 below them. The two top words share one formula, as do the two
// arrow heights.
std::int32_t scrollListArrowHeight, scrollListArrowHeight2, scrollListArrowOffset, scrollListBottom,
    scrollListButtonSpace, scrollListDefaultRowHeight, scrollListHeight, scrollListRowGap, scrollListRowHeight,
    scrollListRowLeft, scrollListRowWidth, scrollListSoftKeySpace, scrollListTop, scrollListTop2;
LayoutPair scrollListDownArrow, scrollListDownArrowImage, scrollListRowsArea, scrollListUpArrow,
    scrollListUpArrowImage;
LayoutPair messageBoxArea, messageTextArea;
// Left, top, width and height words here match messageBoxArea and messageTextArea value for value;
// change both forms together.
std::int32_t messageBoxHeightRef, messageBoxLeft, messageBoxTop, messageBoxWidth, messageMinTextHeight,
    messageTextLeft, messageTextTop, messageTextWidth;
LayoutPair bannerArea;
// The same strip as bannerArea in plain numbers; bannerHalfHeight holds its full height, 54.
std::int32_t bannerHalfHeight, bannerLeft, bannerTop, bannerWidth;
std::int32_t bubbleHeightBase, bubbleRise, bubbleTextWidth, bubbleWidthBase;
LayoutPair countdownArea;
std::int32_t playViewControlsInset, playViewControlsTop, playViewControlsWidth, playViewMarginLeft, worldSlideGap;

// Empty until initColourTable runs, and again after releaseColourTable.
Static<Ref<IntArray>> burstColours;

namespace {

// A value is a constant plus up to two terms (dimension - sub) * mul / div, each truncated on its
// own, so an element keeps its relative place as the screen grows.
enum Dimension : std::int8_t { kNone, kWidth, kHeight };
// A default term has no dimension and counts as 0. The divisor defaults to 1 and must never be 0
// in a rule that names a dimension.
struct Term {
    Dimension dim = kNone;
    std::int32_t sub = 0, mul = 1, div = 1;
};
struct Formula {
    Term first, second;
    std::int32_t add = 0;
};

// A fixed number of pixels, the same on any screen.
constexpr Formula k(std::int32_t value) { return {{}, {}, value}; }
// The full width plus a usually negative constant, which keeps a fixed margin: W(-88) with x at 44
// leaves 44 pixels on both sides.
constexpr Formula W(std::int32_t add) { return {{kWidth}, {}, add}; }
constexpr Formula H(std::int32_t add) { return {{kHeight}, {}, add}; }
// Places an element by its share of the free width, where sub is often the element's own width.
// Wk(408, 36, 72) at width 480 gives (480 - 408) * 36 / 72 = 36, which centres a 408-wide box.
constexpr Formula Wk(std::int32_t sub, std::int32_t mul, std::int32_t div, std::int32_t add = 0) {
    return {{kWidth, sub, mul, div}, {}, add};
}
// The same for the height: Hk(36, 64, 476) at height 512 gives 476 * 64 / 476 = 64.
constexpr Formula Hk(std::int32_t sub, std::int32_t mul, std::int32_t div, std::int32_t add = 0) {
    return {{kHeight, sub, mul, div}, {}, add};
}
// Takes only the first term of each operand, so both must be single-term formulas; the constants
// are added.
constexpr Formula plus(Formula a, Formula b) { return {a.first, b.first, a.add + b.add}; }

// The table holds the address of the global to fill, so adding a number means declaring it and
// giving it a rule here; without one it stays 0.
struct WordRule {
    std::int32_t* word;
    Formula portrait, landscape;
};
// x, y, width, height.
struct PairRule {
    // Like a word rule, but with four formulas for each orientation, written in the order x, y,
    // width, height, while LayoutPair itself stores the size first.
    LayoutPair* pair;
    Formula portrait[4], landscape[4];
};

// Writes one set of formulas twice, for portrait and for landscape. It is variadic because a
// rectangle's four formulas contain commas, which would otherwise split them into separate macro
// arguments.
#define SAME(...) {__VA_ARGS__}, {__VA_ARGS__}

// The scrolled list's bottom: its top (h·108/512) plus its height (h·296/512) plus 4.
constexpr Formula kListBottom = plus(Hk(0, 296, 512), Hk(0, 108, 512, 4));
// The arrow is 38 wide and its image 14, so the image starts (38 - 14) / 2 = 12 further right: 54
// against 42. At width 480 these give 222 and 234.
constexpr Formula kListArrowX = Wk(122, 180, 358, 42);
constexpr Formula kListImageX = Wk(122, 180, 358, 54);

// No rule reads another rule's result, so the order is free. Values that belong together agree
// only because their formulas do: at height 640 the list's top is 135, its height 370 and its
// bottom 370 + 135 + 4 = 509.
const WordRule kWords[] = {
    // Soft keys.
    {&keypadSoftKeyHeight, SAME(k(46))},
    {&keypadSoftKeyMargin, SAME(k(8))},
    {&keypadSoftKeyRightEdge, SAME(W(-16))},
    {&keypadSoftKeyTop, SAME(H(-52))},
    {&softKeyHeight, SAME(k(46))},
    {&softKeyLabelBase, SAME(W(-282))},
    {&softKeyMargin, SAME(k(8))},
    {&softKeyRightEdge, SAME(W(-16))},
    {&softKeyStripHeight, SAME(k(52))},
    {&softKeyStripTop, SAME(H(-52))},
    {&softKeyTop, SAME(H(-52))},
    {&softKeyWidthBase, SAME(W(-248))},
    // Title strip.
    {&titleStripExtraHeight, k(104), k(52)},
    {&titleStripLeft, SAME(k(4))},
    {&titleStripWidth, SAME(W(-8))},
    // List panels.
    {&listBackingBottom, H(-348), H(-308)},
    {&listBackingTop, H(-420), H(-370)},
    {&listItemBoxUnit, SAME(k(50))},
    // Paged text.
    {&pageCounterDrop, k(32), k(42)},
    // World pages.
    {&figureBaseA, SAME(k(138))},
    {&figureBaseB, SAME(k(36))},
    {&worldInfoLeft, SAME(k(34))},
    {&worldInfoTop, SAME(k(114))},
    {&worldInfoWidth, SAME(W(-68))},
    // Tool page.
    {&toolHeadingHalfHeight, SAME(k(36))},
    {&toolHeadingLeft, SAME(Wk(408, 36, 72))},
    {&toolHeadingTop, SAME(Hk(36, 64, 476))},
    {&toolHeadingWidth, SAME(k(408))},
    {&toolInfoHalfHeight, SAME(k(36))},
    {&toolInfoLeft, SAME(Wk(404, 38, 76))},
    {&toolInfoTop, SAME(Hk(36, 418, 476))},
    {&toolInfoWidth, SAME(k(404))},
    {&toolNameHalfHeight, SAME(k(54))},
    {&toolNameLeft, SAME(Wk(404, 38, 76))},
    {&toolNameTop, SAME(Hk(54, 366, 458))},
    {&toolNameWidth, SAME(k(404))},
    // Notice page.
    {&noticeImageHeight, k(100), k(98)},
    {&noticeImageWidth, SAME(k(320))},
    {&noticeImageX, SAME(Wk(320, 82, 160))},
    {&noticeImageY, Hk(100, 146, 412), Hk(98, 148, 414)},
    // Loading pages.
    {&loadingBarFullWidth, SAME(Wk(0, 396, 480))},
    {&loadingBarHeight, SAME(k(26))},
    // Scrolled list.
    {&scrollListArrowHeight, SAME(k(26))},
    {&scrollListArrowHeight2, SAME(k(26))},
    {&scrollListArrowOffset, SAME(Hk(0, 108, 512, -30))},
    {&scrollListBottom, SAME(kListBottom)},
    {&scrollListButtonSpace, SAME(k(52))},
    {&scrollListDefaultRowHeight, SAME(k(46))},
    {&scrollListHeight, SAME(Hk(0, 296, 512))},
    {&scrollListRowGap, SAME(k(4))},
    {&scrollListRowHeight, SAME(k(46))},
    {&scrollListRowLeft, SAME(k(42))},
    {&scrollListRowWidth, SAME(W(-84))},
    {&scrollListSoftKeySpace, SAME(k(52))},
    {&scrollListTop, SAME(Hk(0, 108, 512))},
    {&scrollListTop2, SAME(Hk(0, 108, 512))},
    // Play-screen message box.
    {&messageBoxHeightRef, SAME(k(138))},
    {&messageBoxLeft, SAME(k(46))},
    {&messageBoxTop, SAME(k(36))},
    {&messageBoxWidth, SAME(W(-92))},
    {&messageMinTextHeight, SAME(k(96))},
    {&messageTextLeft, SAME(k(76))},
    {&messageTextTop, SAME(k(50))},
    {&messageTextWidth, SAME(W(-148))},
    // Popup strip and floating value.
    {&bannerHalfHeight, SAME(k(54))},
    {&bannerLeft, SAME(k(0))},
    {&bannerTop, SAME(Hk(54, 64, 458))},
    {&bannerWidth, SAME(W(0))},
    // Speech bubble.
    {&bubbleHeightBase, SAME(k(46))},
    {&bubbleRise, SAME(k(62))},
    {&bubbleTextWidth, SAME(k(232))},
    {&bubbleWidthBase, SAME(k(248))},
    // Play view.
    {&playViewControlsInset, SAME(k(60))},
    {&playViewControlsTop, SAME(H(-114))},
    {&playViewControlsWidth, SAME(W(-16))},
    {&playViewMarginLeft, SAME(k(8))},
    {&worldSlideGap, SAME(k(188))},
};

// Several rectangles repeat numbers that kWords also gives singly, such as the title strip, the
// message box and the banner; edit both tables or the two forms drift apart.
const PairRule kPairs[] = {
    // Screen.
    {&fullScreenArea, SAME(k(0), k(0), W(0), H(0))},
    {&playScreenArea, SAME(k(0), k(0), W(0), H(0))},
    // Title strip.
    {&titleStrip, {k(4), k(2), W(-8), k(104)}, {k(4), k(2), W(-8), k(52)}},
    // List panels.
    {&listBackingArea[0], {k(44), k(128), W(-88), H(-206)}, {k(64), k(90), W(-128), H(-172)}},
    {&listBackingArea[1], {k(44), k(270), W(-88), H(-348)}, {k(64), k(220), W(-128), H(-308)}},
    {&listDownArrow[0], {Wk(222, 130, 258, 86), H(-104), k(50), k(46)},
     {Wk(382, 126, 258, 166), H(-106), k(50), k(46)}},
    {&listDownArrow[1], {Wk(122, 180, 358, 36), H(-104), k(50), k(46)},
     {Wk(382, 126, 258, 166), H(-106), k(50), k(46)}},
    {&listDownArrow[2], {Wk(138, 172, 342, 44), H(-104), k(50), k(46)},
     {Wk(178, 232, 462, 64), H(-102), k(50), k(46)}},
    {&listDownArrow[3], {Wk(138, 172, 342, 44), H(-104), k(50), k(46)},
     {Wk(178, 232, 462, 64), H(-108), k(50), k(46)}},
    {&listItemBox[0], {k(86), k(104), W(-172), k(60)}, {k(166), k(108), W(-332), k(60)}},
    {&listItemBox[1], {k(36), k(160), W(-72), k(60)}, {k(166), k(112), W(-332), k(60)}},
    {&listItemBox[2], {k(44), k(166), W(-88), k(50)}, {k(64), k(122), W(-128), k(50)}},
    {&listItemBox[3], {k(44), k(306), W(-88), k(50)}, {k(64), k(250), W(-128), k(50)}},
    {&listItemBoxTall[0], {k(86), k(104), W(-172), k(98)}, {k(166), k(108), W(-332), k(98)}},
    {&listItemBoxTall[1], {k(36), k(160), W(-72), k(98)}, {k(166), k(112), W(-332), k(98)}},
    {&listItemBoxTall[2], {k(44), k(166), W(-88), k(92)}, {k(64), k(122), W(-128), k(92)}},
    {&listItemBoxTall[3], {k(44), k(306), W(-88), k(92)}, {k(64), k(250), W(-128), k(92)}},
    {&listItemTextArea[0], {k(98), k(116), W(-196), k(38)}, {k(178), k(120), W(-356), k(38)}},
    {&listItemTextArea[1], {k(94), k(172), W(-188), k(38)}, {k(220), k(124), W(-440), k(38)}},
    {&listItemTextArea[2], {k(94), k(170), W(-188), k(42)}, {k(114), k(126), W(-228), k(42)}},
    {&listItemTextArea[3], {k(94), k(310), W(-188), k(42)}, {k(114), k(254), W(-228), k(42)}},
    {&listItemTextAreaTall[0], {k(98), k(116), W(-196), k(76)}, {k(178), k(120), W(-356), k(76)}},
    {&listItemTextAreaTall[1], {k(94), k(172), W(-188), k(76)}, {k(220), k(124), W(-440), k(76)}},
    {&listItemTextAreaTall[2], {k(94), k(170), W(-188), k(84)}, {k(114), k(126), W(-228), k(84)}},
    {&listItemTextAreaTall[3], {k(94), k(310), W(-188), k(84)}, {k(114), k(254), W(-228), k(84)}},
    {&listPageArea[0], {k(86), k(104), W(-172), H(-214)}, {k(166), k(108), W(-332), H(-220)}},
    {&listPageArea[1], {k(36), k(160), W(-72), H(-270)}, {k(166), k(112), W(-332), H(-224)}},
    {&listPageArea[2], {k(44), k(166), W(-88), H(-282)}, {k(64), k(122), W(-128), H(-236)}},
    {&listPageArea[3], {k(44), k(306), W(-88), H(-420)}, {k(64), k(250), W(-128), H(-370)}},
    {&listPanelArea[0], {k(86), k(56), W(-172), H(-114)}, {k(166), k(60), W(-332), H(-120)}},
    {&listPanelArea[1], {k(36), k(112), W(-72), H(-170)}, {k(166), k(64), W(-332), H(-124)}},
    {&listPanelArea[2], {k(18), k(108), W(-36), H(-166)}, {k(38), k(64), W(-76), H(-120)}},
    {&listPanelArea[3], {k(18), k(250), W(-36), H(-308)}, {k(38), k(194), W(-76), H(-256)}},
    {&listUpArrow[0], {Wk(222, 130, 258, 86), k(56), k(50), k(46)}, {Wk(382, 130, 258, 166), k(60), k(50), k(46)}},
    {&listUpArrow[1], {Wk(122, 180, 358, 36), k(112), k(50), k(46)}, {Wk(382, 130, 258, 166), k(64), k(50), k(46)}},
    {&listUpArrow[2], {Wk(138, 172, 342, 44), k(108), k(50), k(46)}, {Wk(178, 232, 462, 64), k(64), k(50), k(46)}},
    {&listUpArrow[3], {Wk(138, 172, 342, 44), k(250), k(50), k(46)}, {Wk(178, 232, 462, 64), k(194), k(50), k(46)}},
    // Dialogs and popups.
    {&dialogBox, {k(44), k(128), W(-88), H(-206)}, {k(64), k(90), W(-128), H(-172)}},
    {&dialogDownArrow, {Wk(114, 184, 366, 44), H(-108), k(26), k(18)}, {Wk(154, 244, 486, 64), H(-112), k(26), k(18)}},
    {&dialogUpArrow, {Wk(114, 184, 366, 44), k(140), k(26), k(18)}, {Wk(154, 244, 486, 64), k(100), k(26), k(18)}},
    {&noticeDialogBox, {k(38), Hk(226, 144, 286), W(-76), k(226)}, {k(58), Hk(226, 130, 254), W(-116), k(226)}},
    {&noticeDialogDownArrow, {Wk(114, 184, 366, 44), Hk(226, 144, 286, 198), k(26), k(18)},
     {Wk(154, 244, 486, 64), Hk(226, 130, 254, 200), k(26), k(16)}},
    {&noticeDialogUpArrow, {Wk(114, 184, 366, 44), Hk(226, 144, 286, 10), k(26), k(18)},
     {Wk(154, 244, 486, 64), Hk(226, 130, 254, 10), k(26), k(18)}},
    {&pagedDialogUpArrow, {Wk(114, 184, 366, 44), k(250), k(26), k(18)}, {Wk(154, 244, 486, 64), k(224), k(26), k(18)}},
    {&popupBoxArea, SAME(Wk(388, 46, 92), k(36), k(388), k(138))},
    // Paged text, best-time box and arrow buttons.
    {&bestTimeLabelArea, SAME(k(34), k(20), W(-68), k(36))},
    {&bestTimeValueArea, SAME(k(34), k(56), W(-68), k(54))},
    {&pageCounterArea, {k(72), k(130), W(-144), k(32)}, {k(90), k(90), W(-180), k(42)}},
    {&pageLeftArrow, {k(20), k(178), k(44), k(46)}, {k(40), k(152), k(44), k(46)}},
    {&pageRightArrow, {W(-66), k(178), k(44), k(46)}, {W(-84), k(152), k(44), k(46)}},
    {&pageTextArea, {k(72), k(164), W(-144), k(76)}, {k(90), k(134), W(-180), k(84)}},
    {&worldLeftArrow, SAME(k(34), H(-200), k(40), k(54))},
    {&worldRightArrow, SAME(W(-74), H(-200), k(40), k(54))},
    // World pages.
    {&worldButtonArea, SAME(Wk(188, 146, 292, -6), H(-278), k(200), k(46))},
    {&worldPictureArea, SAME(Wk(188, 146, 292), H(-244), k(188), k(192))},
    {&worldProgressArea, SAME(k(34), k(114), k(158), k(34))},
    // Tool page.
    {&toolLeftArrowArea, SAME(k(5), Hk(38, 388, 474), k(30), k(38))},
    {&toolRightArrowArea, SAME(W(-34), Hk(38, 388, 474), k(30), k(38))},
    // Notice page.
    {&noticeBoxArea, SAME(k(44), Hk(80, 358, 432), W(-88), k(80))},
    {&noticeTextArea, SAME(k(54), Hk(80, 358, 432, 10), W(-108), k(60))},
    {&noticeTitleArea, SAME(k(50), Hk(42, 260, 470), W(-98), k(42))},
    // Text boxes and text panels.
    {&textBox100Area, {k(44), Hk(24, 286, 488, -56), W(-88), k(44)}, {k(64), Hk(24, 258, 456, -56), W(-128), k(44)}},
    {&textBox147Area, SAME(Wk(404, 38, 76), Hk(54, 366, 458), k(404), k(54))},
    {&textBox148Area, SAME(Wk(408, 36, 72), Hk(36, 64, 476), k(408), k(36))},
    {&textBox151Area, SAME(Wk(404, 38, 76), Hk(36, 418, 476), k(404), k(36))},
    {&textBox155Area, SAME(k(124), k(232), k(232), k(46))},
    {&textBox5Area, SAME(k(240), H(-52), W(-248), k(46))},
    {&textPanel0Area, {k(72), k(164), W(-144), H(-278)}, {k(90), k(124), W(-180), H(-240)}},
    {&textPanel1Area, {k(72), k(274), W(-144), H(-388)}, {k(90), k(248), W(-180), H(-364)}},
    {&textPanel2Area, {k(72), k(142), W(-144), k(84)}, {k(90), k(90), W(-180), k(84)}},
    {&textPanel3Area, {k(64), Hk(226, 144, 286, 36), W(-128), k(154)}, {k(84), Hk(226, 130, 254, 36), W(-168), k(154)}},
    {&textPanel4Area, SAME(Wk(388, 46, 92, 30), k(50), k(332), k(96))},
    // Loading pages.
    {&loadingBarArea, SAME(Wk(0, 42, 480), Hk(26, 220, 486), Wk(0, 396, 480), k(26))},
    {&loadingPageTextArea, SAME(Wk(396, 42, 84), Hk(0, 236, 512), k(396), Hk(0, 146, 512))},
    {&loadingSpinnerArea, SAME(Wk(396, 42, 84, 172), Hk(0, 236, 512, -76), k(54), k(52))},
    {&loadingTextArea, SAME(Wk(0, 42, 480), Hk(26, 220, 486, -56), Wk(0, 396, 480), k(44))},
    // Scrolled list.
    {&scrollListDownArrow, SAME(kListArrowX, kListBottom, k(38), k(26))},
    {&scrollListDownArrowImage, SAME(kListImageX, plus(Hk(0, 296, 512), Hk(0, 108, 512, 12)), k(14), k(8))},
    {&scrollListRowsArea, SAME(k(42), Hk(0, 108, 512), W(-84), Hk(0, 296, 512))},
    {&scrollListUpArrow, SAME(kListArrowX, Hk(0, 108, 512, -30), k(38), k(26))},
    {&scrollListUpArrowImage, SAME(kListImageX, Hk(0, 108, 512, -24), k(14), k(8))},
    // Play-screen message box.
    {&messageBoxArea, SAME(k(46), k(36), W(-92), k(138))},
    {&messageTextArea, SAME(k(76), k(50), W(-148), k(96))},
    // Popup strip.
    {&bannerArea, SAME(k(0), Hk(54, 64, 458), W(0), k(54))},
    // Countdown.
    {&countdownArea, SAME(k(0), k(2), W(0), k(54))},
};

#undef SAME

// The product is formed in 64 bits so that a large dimension cannot overflow it before the
// division. A screen smaller than sub gives a negative result, truncated toward zero: Wk(404, 38,
// 76) at width 401 is -114 / 76 = -1.
std::int32_t term(const Term& t, std::int32_t w, std::int32_t h) {
    if (t.dim == kNone) return 0;
    const std::int64_t d = t.dim == kWidth ? w : h;
    return static_cast<std::int32_t>((d - t.sub) * t.mul / t.div);
}

// The terms are truncated before they are added, which keeps sums in step with their parts. At
// height 510 the list's top is 107 and its height 294, so its bottom is 405; a single term of
// 404/512 would give 406 and leave a gap of 5.
std::int32_t evaluate(const Formula& f, std::int32_t w, std::int32_t h) {
    return term(f.first, w, h) + term(f.second, w, h) + f.add;
}

// Each half is cut to 16 bits first, so a negative x cannot spill into y.
std::int32_t pack(std::int32_t high, std::int32_t low) {
    // Shifting as unsigned keeps a negative half well defined, and masking the low half stops its
    // sign bits from covering the high one. For -2 and 5 the word is 0xFFFE0005, whose high half
    // readers see as 65534.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16 |
                                     (static_cast<std::uint32_t>(low) & 0xFFFFu));
}

// Tells whether the table has been built since the start or the last release.
bool colourTableReady = false;
// The copy loop and the array in initColourTable both use a fixed 4, so a change in the number of
// colours must be made there too.
constexpr std::int32_t kBurstColours[] = {0xB6D4FF, 0xFF9999, 0xD4FF8B, 0xFFA0F5};

}  // namespace

void computeLayout(std::int32_t width, std::int32_t height) {
    // Returns before anything is written, so the previous layout and its recorded screen size stay
    // in force together.
    if (width < 1 || height < 1) return;
    layoutWidth = width;
    layoutHeight = height;
    // A square screen counts as portrait.
    const bool landscape = width > height;
    layoutLandscape = landscape ? 1 : 0;
    // Each result goes straight through the rule's pointer, so code that reads the globals during
    // this call could see old and new values mixed.
    for (const WordRule& rule : kWords)
        *rule.word = evaluate(landscape ? rule.landscape : rule.portrait, width, height);
    for (const PairRule& rule : kPairs) {
        const Formula* f = landscape ? rule.landscape : rule.portrait;
        // Holds x, y, width and height in the order of the rule's formulas.
        std::int32_t v[4];
        for (int i = 0; i < 4; ++i) v[i] = evaluate(f[i], width, height);
        // Width and height go into the size word and x and y into the position word. The title
        // strip at 480 x 640 gets size 0x01D80068 (472 by 104) and position 0x00040002.
        rule.pair->size = pack(v[2], v[3]);
        rule.pair->position = pack(v[0], v[1]);
    }
}

// Repeated calls are harmless: after the first, they return at once and keep the same array until
// releaseColourTable.
void initColourTable() {
    if (colourTableReady) return;
    colourTableReady = true;
    Ref<IntArray> colours(new IntArray(4));
    // The colours are copied only when the array and its storage both exist.
    if (colours && colours->data != nullptr)
        for (std::int32_t i = 0; i < 4; ++i) (*colours)[i] = kBurstColours[i];
    burstColours = colours;
}

// Clearing the flag along with the reference lets a later initColourTable build the table again;
// with the flag still set it would return early and leave the reference empty.
void releaseColourTable() {
    burstColours.ref().clear();
    colourTableReady = false;
}

}  // namespace gild
