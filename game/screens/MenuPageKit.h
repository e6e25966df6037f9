#pragma once
// What the menu pages are built from: the layered backdrops that follow the menu camera with
// parallax, the figures that stand on them, the list panels with their scroll arrows, and the page
// frames that put a title, a box, a dialog, a paged text or a loading bar together with the soft
// keys. Everything draws into frameGraphics through the viewport stack while a screen is painted.

#include <cstdint>

#include "game/frame/ScreenLayout.h"
#include "runtime/String.h"

namespace gild {

class Graphics;

inline constexpr std::int32_t kBackdropFill = 0x142229;
inline constexpr std::int32_t kListBoxFill = 0x826D9A;
inline constexpr std::int32_t kSelectedBoxFill = 0x92C7DA;
inline constexpr std::int32_t kWhite = 0xFFFFFF;
inline constexpr std::int32_t kListBoxSet = 5;
inline constexpr std::int32_t kSelectedBoxSet = 8;
// A page turn of the topic figures and the items' slide into a list take this long.
inline constexpr std::int32_t kPageTurnMillis = 700;
inline constexpr std::int32_t kListSlideMillis = 700;
inline constexpr std::int32_t kListSlideEndMillis = 750;
// The rest of the menu pages' figures: the menu camera follows the world slides by this far.
inline constexpr std::int32_t kFigureLineBase = 470;

// The camera's horizontal position at the start of the running world slide.
extern std::int32_t slideOrigin;
// x of the left and right backdrop figures (screen width / 2 - 149 and + 114) and the distance of
// one world slide (screen width + the slide gap); the play view's set-up places them.
extern std::int32_t menuLeftColumnX;
extern std::int32_t menuRightColumnX;
extern std::int32_t worldSlideDistance;
// Places the three above for a screen of this width.
void placeMenuColumns(std::int32_t screenWidth);

// The figures' shift eases half-way to its target on every paint that shows them.
void easeFigureShift();

// Backdrops 0..8; any other type draws nothing.
void paintBackdrop(std::int32_t type);
void paintMenuBackdrop(bool withoutMiddleLayer);
void paintPlainMenuBackdrop();
void paintTopicBackdrop();
void paintPlayBackdrop();
// The layers behind a world and in front of it: the easing, the fill, the bottom row with the
// sparkles and the hills; then the clouds, the middle row, the scatter and the front row.
void paintBackLayers();
void paintFrontLayers();
// Moves frameGraphics to the parallax of a layer: 8 follows the camera, smaller depths faster, 0
// not at all; (0, 0) takes the layer's translation away again.
void setLayerDepth(std::int32_t dx, std::int32_t dy);
void paintSpriteRow(std::int32_t sprite, std::int32_t y);
void paintScatterRow();
void paintScatterTile(std::int32_t x0);
// y of the line the figures stand on.
std::int32_t figureLine();
void paintTopicFigures(std::int32_t offset);
void paintCentreFigure(std::int32_t offset);
void paintValuablesPile(Ref<Graphics> g, std::int32_t sprite, std::int32_t x, std::int32_t y);
void paintWorldMarker(Ref<Graphics> g, std::int32_t frame, std::int32_t x, std::int32_t y, std::int32_t state);

// List panel type 0 (main menu), 1 (plain list page) or 2 (framed selection list).
void paintListPanel(std::int32_t type);
void paintListItem(std::int32_t type, std::int32_t index, std::int32_t y);

// Page frames.
void paintPageTitle(const StringRef& title);
void paintNoticeBackground(std::int32_t type);
void paintTitleStrip(const StringRef& title);
void paintNoticePage(std::int32_t type, const StringRef& title);
void paintMenuNoticePage(const StringRef& title);
void paintNoticeStripPage(const StringRef& title);
void paintNoticeKeyPage(std::int32_t type, const StringRef& title);
void paintListPage(const StringRef& title);
void paintPanelListPage(const StringRef& title, std::int32_t backdrop);
void paintDialogPage(const StringRef& title, std::int32_t backdrop);
void paintPagedDialogPage(const StringRef& title, const StringRef& text, std::int32_t page, std::int32_t pageCount);
void paintTitledPage(const StringRef& title, std::int32_t backdrop);
void paintMenuLoadingPage(const StringRef& text);
void paintBackdropLoadingPage(const StringRef& text, std::int32_t backdrop);
void paintTitledLoadingPage(const StringRef& title, const StringRef& text, std::int32_t backdrop);
void paintPagedText(const StringRef& text, std::int32_t page, std::int32_t pageCount);
void paintLoadingBar(const StringRef& text, std::int32_t done, std::int32_t total);
// The soft-key strip of screen 13 alone.
void paintSoftKeyOverlay();

// What is left of a world's value; 0 for a number that names no world.
std::int32_t worldValueLeft(std::int32_t world);

// A screen condition by number, through the game's table.
bool screenCondition(std::int32_t n);

}  // namespace gild
