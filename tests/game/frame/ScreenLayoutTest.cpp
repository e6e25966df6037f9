/*
 * Checks the screen layout that computeLayout derives from a width and a height into shared
 * variables. Two tables list every layout value with its expected result at 480 x 800 and at 800 x
 * 480: plain integers in one, packed rectangles in the other. A test first calls computeLayout and
 * then compares, as the comparison reads whatever the last call left behind. Further tests cover
 * square screens, other sizes, negative positions and sizes below one. The last one covers the
 * burst colour table, which is made and released apart from the layout.
 */
#include "game/frame/ScreenLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <variant>

#include "game/frame/FixedTexts.h"

namespace gild {
namespace {

using Rect = std::array<int, 4>;  // x, y, width, height

struct WordCase {
    const char* name;
    // Holds the address of the layout variable, not its value. The table is built once, before any
    // layout is computed, and the same row is read again after each computeLayout.
    const std::int32_t* word;
    int portrait, landscape;  // at 480 x 800 and at 800 x 480
};

struct PairCase {
    const char* name;
    // An address as well, for the same reason; entries of arrays such as listItemBox each get a
    // row of their own.
    const LayoutPair* pair;
    Rect portrait, landscape;
};

// The name is used twice: as text for the failure message and as the variable whose address is
// taken.
#define W(name, p, l) WordCase{#name, &name, p, l}
// The preprocessor splits arguments at commas and does not respect braces, so two rectangles
// arrive as eight pieces. __VA_ARGS__ puts them back with their commas, which a fixed pair of
// parameters could not do.
#define P(name, ...) PairCase{#name, &name, __VA_ARGS__}

// The number for 480 x 800 comes first, the one for 800 x 480 second. Some values follow an edge:
// softKeyTop is the height less 52, which gives 748 and 428. Some are centred: toolInfoLeft is
// (480 - 404) / 2 = 38 and (800 - 404) / 2 = 198. Others, such as the 46 of softKeyHeight, are the
// same at both sizes.
const WordCase kWords[] = {
    W(layoutHeight, 800, 480), W(layoutWidth, 480, 800),
    // Soft keys.
    W(keypadSoftKeyHeight, 46, 46), W(keypadSoftKeyMargin, 8, 8), W(keypadSoftKeyRightEdge, 464, 784),
    W(keypadSoftKeyTop, 748, 428), W(softKeyHeight, 46, 46), W(softKeyLabelBase, 198, 518), W(softKeyMargin, 8, 8),
    W(softKeyRightEdge, 464, 784), W(softKeyStripHeight, 52, 52), W(softKeyStripTop, 748, 428),
    W(softKeyTop, 748, 428), W(softKeyWidthBase, 232, 552),
    // Title strip.
    W(titleStripExtraHeight, 104, 52), W(titleStripLeft, 4, 4), W(titleStripWidth, 472, 792),
    // List panels.
    W(listBackingBottom, 452, 172), W(listBackingTop, 380, 110), W(listItemBoxUnit, 50, 50),
    // Paged text.
    W(pageCounterDrop, 32, 42),
    // World pages.
    W(figureBaseA, 138, 138), W(figureBaseB, 36, 36), W(worldInfoLeft, 34, 34), W(worldInfoTop, 114, 114),
    W(worldInfoWidth, 412, 732),
    // Tool page.
    W(toolHeadingHalfHeight, 36, 36), W(toolHeadingLeft, 36, 196), W(toolHeadingTop, 102, 59),
    W(toolHeadingWidth, 408, 408), W(toolInfoHalfHeight, 36, 36), W(toolInfoLeft, 38, 198), W(toolInfoTop, 670, 389),
    W(toolInfoWidth, 404, 404), W(toolNameHalfHeight, 54, 54), W(toolNameLeft, 38, 198), W(toolNameTop, 596, 340),
    W(toolNameWidth, 404, 404),
    // Notice page.
    W(noticeImageHeight, 100, 98), W(noticeImageWidth, 320, 320), W(noticeImageX, 82, 246), W(noticeImageY, 248, 136),
    // Loading pages.
    W(loadingBarFullWidth, 396, 660), W(loadingBarHeight, 26, 26),
    // Scrolled list.
    W(scrollListArrowHeight, 26, 26), W(scrollListArrowHeight2, 26, 26), W(scrollListArrowOffset, 138, 71),
    W(scrollListBottom, 634, 382), W(scrollListButtonSpace, 52, 52), W(scrollListDefaultRowHeight, 46, 46),
    W(scrollListHeight, 462, 277), W(scrollListRowGap, 4, 4), W(scrollListRowHeight, 46, 46),
    W(scrollListRowLeft, 42, 42), W(scrollListRowWidth, 396, 716), W(scrollListSoftKeySpace, 52, 52),
    W(scrollListTop, 168, 101), W(scrollListTop2, 168, 101),
    // Message box.
    W(messageBoxHeightRef, 138, 138), W(messageBoxLeft, 46, 46), W(messageBoxTop, 36, 36),
    W(messageBoxWidth, 388, 708), W(messageMinTextHeight, 96, 96), W(messageTextLeft, 76, 76),
    W(messageTextTop, 50, 50), W(messageTextWidth, 332, 652),
    // Popup strip.
    W(bannerHalfHeight, 54, 54), W(bannerLeft, 0, 0), W(bannerTop, 104, 59), W(bannerWidth, 480, 800),
    // Speech bubble.
    W(bubbleHeightBase, 46, 46), W(bubbleRise, 62, 62), W(bubbleTextWidth, 232, 232), W(bubbleWidthBase, 248, 248),
    // Play view.
    W(playViewControlsInset, 60, 60), W(playViewControlsTop, 686, 366), W(playViewControlsWidth, 464, 784),
    W(playViewMarginLeft, 8, 8), W(worldSlideGap, 188, 188),
};

// Many rectangles repeat single words from the table above: messageBoxArea is 46, 36, 388, 138,
// the four messageBox words at 480 x 800, so a changed formula usually needs new numbers in both
// tables. The Tall variants keep position and width and grow by one text height: listItemBox[0]
// goes from 60 to 98 as its text area goes from 38 to 76, and listItemBox[2] from 50 to 92 as its
// text goes from 42 to 84.
const PairCase kPairs[] = {
    P(fullScreenArea, {0, 0, 480, 800}, {0, 0, 800, 480}),
    P(playScreenArea, {0, 0, 480, 800}, {0, 0, 800, 480}),
    P(titleStrip, {4, 2, 472, 104}, {4, 2, 792, 52}),
    P(listBackingArea[0], {44, 128, 392, 594}, {64, 90, 672, 308}),
    P(listBackingArea[1], {44, 270, 392, 452}, {64, 220, 672, 172}),
    P(listDownArrow[0], {216, 696, 50, 46}, {370, 374, 50, 46}),
    P(listDownArrow[1], {216, 696, 50, 46}, {370, 374, 50, 46}),
    P(listDownArrow[2], {216, 696, 50, 46}, {376, 378, 50, 46}),
    P(listDownArrow[3], {216, 696, 50, 46}, {376, 372, 50, 46}),
    P(listItemBox[0], {86, 104, 308, 60}, {166, 108, 468, 60}),
    P(listItemBox[1], {36, 160, 408, 60}, {166, 112, 468, 60}),
    P(listItemBox[2], {44, 166, 392, 50}, {64, 122, 672, 50}),
    P(listItemBox[3], {44, 306, 392, 50}, {64, 250, 672, 50}),
    P(listItemBoxTall[0], {86, 104, 308, 98}, {166, 108, 468, 98}),
    P(listItemBoxTall[1], {36, 160, 408, 98}, {166, 112, 468, 98}),
    P(listItemBoxTall[2], {44, 166, 392, 92}, {64, 122, 672, 92}),
    P(listItemBoxTall[3], {44, 306, 392, 92}, {64, 250, 672, 92}),
    P(listItemTextArea[0], {98, 116, 284, 38}, {178, 120, 444, 38}),
    P(listItemTextArea[1], {94, 172, 292, 38}, {220, 124, 360, 38}),
    P(listItemTextArea[2], {94, 170, 292, 42}, {114, 126, 572, 42}),
    P(listItemTextArea[3], {94, 310, 292, 42}, {114, 254, 572, 42}),
    P(listItemTextAreaTall[0], {98, 116, 284, 76}, {178, 120, 444, 76}),
    P(listItemTextAreaTall[1], {94, 172, 292, 76}, {220, 124, 360, 76}),
    P(listItemTextAreaTall[2], {94, 170, 292, 84}, {114, 126, 572, 84}),
    P(listItemTextAreaTall[3], {94, 310, 292, 84}, {114, 254, 572, 84}),
    P(listPageArea[0], {86, 104, 308, 586}, {166, 108, 468, 260}),
    P(listPageArea[1], {36, 160, 408, 530}, {166, 112, 468, 256}),
    P(listPageArea[2], {44, 166, 392, 518}, {64, 122, 672, 244}),
    P(listPageArea[3], {44, 306, 392, 380}, {64, 250, 672, 110}),
    P(listPanelArea[0], {86, 56, 308, 686}, {166, 60, 468, 360}),
    P(listPanelArea[1], {36, 112, 408, 630}, {166, 64, 468, 356}),
    P(listPanelArea[2], {18, 108, 444, 634}, {38, 64, 724, 360}),
    P(listPanelArea[3], {18, 250, 444, 492}, {38, 194, 724, 224}),
    P(listUpArrow[0], {216, 56, 50, 46}, {376, 60, 50, 46}),
    P(listUpArrow[1], {216, 112, 50, 46}, {376, 64, 50, 46}),
    P(listUpArrow[2], {216, 108, 50, 46}, {376, 64, 50, 46}),
    P(listUpArrow[3], {216, 250, 50, 46}, {376, 194, 50, 46}),
    P(dialogBox, {44, 128, 392, 594}, {64, 90, 672, 308}),
    P(dialogDownArrow, {228, 692, 26, 18}, {388, 368, 26, 18}),
    P(dialogUpArrow, {228, 140, 26, 18}, {388, 100, 26, 18}),
    P(noticeDialogBox, {38, 289, 404, 226}, {58, 130, 684, 226}),
    P(noticeDialogDownArrow, {228, 487, 26, 18}, {388, 330, 26, 16}),
    P(noticeDialogUpArrow, {228, 299, 26, 18}, {388, 140, 26, 18}),
    P(pagedDialogUpArrow, {228, 250, 26, 18}, {388, 224, 26, 18}),
    P(popupBoxArea, {46, 36, 388, 138}, {206, 36, 388, 138}),
    P(bestTimeLabelArea, {34, 20, 412, 36}, {34, 20, 732, 36}),
    P(bestTimeValueArea, {34, 56, 412, 54}, {34, 56, 732, 54}),
    P(pageCounterArea, {72, 130, 336, 32}, {90, 90, 620, 42}),
    P(pageLeftArrow, {20, 178, 44, 46}, {40, 152, 44, 46}),
    P(pageRightArrow, {414, 178, 44, 46}, {716, 152, 44, 46}),
    P(pageTextArea, {72, 164, 336, 76}, {90, 134, 620, 84}),
    P(worldLeftArrow, {34, 600, 40, 54}, {34, 280, 40, 54}),
    P(worldRightArrow, {406, 600, 40, 54}, {726, 280, 40, 54}),
    P(worldButtonArea, {140, 522, 200, 46}, {300, 202, 200, 46}),
    P(worldPictureArea, {146, 556, 188, 192}, {306, 236, 188, 192}),
    P(worldProgressArea, {34, 114, 158, 34}, {34, 114, 158, 34}),
    P(toolLeftArrowArea, {5, 623, 30, 38}, {5, 361, 30, 38}),
    P(toolRightArrowArea, {446, 623, 30, 38}, {766, 361, 30, 38}),
    P(noticeBoxArea, {44, 596, 392, 80}, {44, 331, 712, 80}),
    P(noticeTextArea, {54, 606, 372, 60}, {54, 341, 692, 60}),
    P(noticeTitleArea, {50, 419, 382, 42}, {50, 242, 702, 42}),
    P(textBox100Area, {44, 398, 392, 44}, {64, 202, 672, 44}),
    P(textBox147Area, {38, 596, 404, 54}, {198, 340, 404, 54}),
    P(textBox148Area, {36, 102, 408, 36}, {196, 59, 408, 36}),
    P(textBox151Area, {38, 670, 404, 36}, {198, 389, 404, 36}),
    P(textBox155Area, {124, 232, 232, 46}, {124, 232, 232, 46}),
    P(textBox5Area, {240, 748, 232, 46}, {240, 428, 552, 46}),
    P(textPanel0Area, {72, 164, 336, 522}, {90, 124, 620, 240}),
    P(textPanel1Area, {72, 274, 336, 412}, {90, 248, 620, 116}),
    P(textPanel2Area, {72, 142, 336, 84}, {90, 90, 620, 84}),
    P(textPanel3Area, {64, 325, 352, 154}, {84, 166, 632, 154}),
    P(textPanel4Area, {76, 50, 332, 96}, {236, 50, 332, 96}),
    P(loadingBarArea, {42, 350, 396, 26}, {70, 205, 660, 26}),
    P(loadingPageTextArea, {42, 368, 396, 228}, {202, 221, 396, 136}),
    P(loadingSpinnerArea, {214, 292, 54, 52}, {374, 145, 54, 52}),
    P(loadingTextArea, {42, 294, 396, 44}, {70, 149, 660, 44}),
    P(scrollListDownArrow, {222, 634, 38, 26}, {382, 382, 38, 26}),
    P(scrollListDownArrowImage, {234, 642, 14, 8}, {394, 390, 14, 8}),
    P(scrollListRowsArea, {42, 168, 396, 462}, {42, 101, 716, 277}),
    P(scrollListUpArrow, {222, 138, 38, 26}, {382, 71, 38, 26}),
    P(scrollListUpArrowImage, {234, 144, 14, 8}, {394, 77, 14, 8}),
    P(messageBoxArea, {46, 36, 388, 138}, {46, 36, 708, 138}),
    P(messageTextArea, {76, 50, 332, 96}, {76, 50, 652, 96}),
    P(bannerArea, {0, 104, 480, 54}, {0, 59, 800, 54}),
    P(countdownArea, {0, 2, 480, 54}, {0, 2, 800, 54}),
};

#undef W
#undef P

// Spreads a packed pair into four plain integers, so that a mismatch is printed as numbers. x
// comes out as an unsigned 16-bit half, which makes no difference at the two reference sizes
// because no position there is negative.
Rect unpack(const LayoutPair& p) { return {p.x(), p.y(), p.width(), p.height()}; }

// Computes nothing itself: the caller must have run computeLayout with the matching size. The flag
// only picks the column. The checks do not stop at the first failure, so one run names every value
// that is off.
void expectReferenceLayout(bool landscape) {
    SCOPED_TRACE(landscape ? "800 x 480" : "480 x 800");
    EXPECT_EQ(layoutLandscape, landscape ? 1 : 0);
    for (const WordCase& c : kWords) EXPECT_EQ(*c.word, landscape ? c.landscape : c.portrait) << c.name;
    for (const PairCase& c : kPairs) EXPECT_EQ(unpack(*c.pair), landscape ? c.landscape : c.portrait) << c.name;
}

TEST(ScreenLayout, EveryWordAtBothReferenceSizes) {
    // Every word of the layout, and no more: the table above is the whole of it.
    EXPECT_EQ(std::size(kWords) + std::size(kPairs), 164u);
    computeLayout(480, 800);
    expectReferenceLayout(false);
    // Runs straight on from the portrait layout without any clearing, as a turned screen does:
    // each value has to be overwritten by the new computation.
    computeLayout(800, 480);
    expectReferenceLayout(true);
    // A turn back leaves nothing of the landscape layout behind.
    computeLayout(480, 800);
    expectReferenceLayout(false);
}

TEST(ScreenLayout, SquareScreenIsPortraitAndSoftKeysKeepTheirPlace) {
    // Landscape needs a width greater than the height. With equal sides the title strip keeps its
    // portrait height of 104 and not the 52 of landscape.
    for (int side : {480, 600, 800}) {
        computeLayout(side, side);
        EXPECT_EQ(layoutLandscape, 0) << side;
        EXPECT_EQ(titleStripExtraHeight, 104) << side;
    }
    // Only the first element names std::pair; it fixes the type of the list, and the braced ones
    // are converted to it.
    for (auto [w, h] : {std::pair{480, 800}, {800, 480}, {600, 1024}}) {
        computeLayout(w, h);
        // The label base trails the width base by the same 34 at any of these sizes: 232 - 198 in
        // portrait and 552 - 518 in landscape.
        EXPECT_EQ(softKeyWidthBase - softKeyLabelBase, 34) << w << "x" << h;
        EXPECT_EQ(softKeyMargin, 8);
        // The right edge lies two margins of 8 inside the screen: at a width of 600 it is 584, and
        // adding one margin gives 592.
        EXPECT_EQ(softKeyRightEdge + softKeyMargin, w - 8);
        EXPECT_EQ(softKeyTop, h - 52);
    }
}

TEST(ScreenLayout, PackedHalvesStayApart) {
    // 300 x 800 puts the tool heading's left at (300 - 408) * 36 / 72 = -54: the position's x half
    // carries it as 16 bits and its y half stays whole.
    computeLayout(300, 800);
    EXPECT_EQ(toolHeadingLeft, -54);
    // The x half has no sign, so -54 reads as 65536 - 54 = 65482. Code that needs the signed
    // position has to use the plain word, toolHeadingLeft.
    EXPECT_EQ(textBox148Area.x(), 0x10000 - 54);
    EXPECT_EQ(textBox148Area.y(), 102);
    EXPECT_EQ(textBox148Area.width(), 408);
    // Truncation toward zero, each term on its own.
    EXPECT_EQ(scrollListBottom, 800 * 296 / 512 + 800 * 108 / 512 + 4);
}

TEST(ScreenLayout, SizesBelowOneAreIgnored) {
    // The variables are shared by all tests in the process, so a known layout is set before the
    // bad sizes are tried.
    computeLayout(480, 800);
    // One side below 1 is enough to reject the whole call; the good side is not taken over either,
    // and the previous layout stays complete.
    for (auto [w, h] : {std::pair{0, 800}, {480, 0}, {-5, -5}, {0, 0}}) {
        computeLayout(w, h);
        EXPECT_EQ(layoutWidth, 480);
        EXPECT_EQ(layoutHeight, 800);
        // The parentheses around the rectangle keep its commas from being read as separators of
        // macro arguments.
        EXPECT_EQ(unpack(fullScreenArea), (Rect{0, 0, 480, 800}));
    }
}

TEST(ScreenLayout, BurstColoursAreMadeOnce) {
    initColourTable();
    // A bare pointer that holds no reference of its own, so the entries are read through it before
    // releaseColourTable runs.
    IntArray* first = burstColours.get();
    ASSERT_NE(first, nullptr);
    initColourTable();
    // The same address after a second call shows that the existing table was kept and not built
    // again.
    EXPECT_EQ(burstColours.get(), first);
    EXPECT_EQ((std::array<int, 4>{(*first)[0], (*first)[1], (*first)[2], (*first)[3]}),
              (std::array<int, 4>{0xB6D4FF, 0xFF9999, 0xD4FF8B, 0xFFA0F5}));
    releaseColourTable();
    // Release empties the shared reference itself, so a later check for a table finds none.
    EXPECT_FALSE(burstColours);
}

}  // namespace
}  // namespace gild
