#pragma once
// The play screen's painter: the tile view and the objects, the look-around border, the lock
// game, the floating value and, while play runs, the heads-up display. The per-type painters the
// draw pass calls live in ActorRoutines.h.

#include <cstdint>
#include <functional>

#include "game/frame/ScreenLayout.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Graphics;

// What the painter keeps between frames.
struct HudState {
    bool hudShown = false;  // set when a level begins; reset with the level state
    std::int32_t hudSlide = 0;
    std::int32_t lookBorder = 0;  // 0..8, the look-around border's slide
    bool letterbox = false;       // the training level's bars; cleared by the level reset
    std::int32_t lastPlayerX = 0;  // where the player was last painted, view pixels
    std::int32_t lastPlayerY = 0;
    // The message the pause fade last saw and the game-clock time it opened; the time play was
    // paused (the fade of the pause pages runs from it).
    std::int32_t fadeMessage = -1;
    std::int32_t messageOpenedAt = 0;
    std::int32_t pauseTime = 0;
    // The direction bits of the player's drawn pose, set when a level begins.
    std::int32_t playerPoseDirection = 0;
};

extern HudState hud;

// The level reset's part of the painter's state.
void resetHud();

// Drawing the play screen and setting the view up reach pieces of the menu kit; the program installs them at start
// (game/GameWiring.cpp). Until then a call stops the program naming it.
struct PlayScreenLinks {
    // The popup's dropping letters of a text id centred on x; advances play.dropTextFrame and
    // sets it to -1 when the text has run its course.
    std::function<void(Ref<Graphics> g, std::int32_t textId, std::int32_t x, std::int32_t y)> paintTextBlock;
    // A white box with a tiled border at an area of the current viewport's screen.
    std::function<void(LayoutPair area)> paintTiledBorder;
    // The menu pages' columns and world slide for a screen width.
    std::function<void(std::int32_t width)> placeMenuColumns;
    // The goal text of a row of the goal table.
    std::function<StringRef(std::int32_t row)> goalText;
};

PlayScreenLinks& playScreenLinks();
PlayScreenLinks missingPlayScreenLinks();

void paintPlayScreen();
// A text button of the soft keys' height, centred in the viewport on the soft keys' row; true
// when pressed.
bool paintCentredTextButton(const StringRef& label);
void paintOffscreenMarker(std::int32_t px, std::int32_t py, std::int32_t sprite, std::int32_t kind);
void paintUseToolButton();
void paintLevelTitle();
void paintLookBorder();
void paintMessages();
void paintMessageBox();
// The box of the open message on the screen, as paintMessageBox draws it.
LayoutPair messageBoxRect();
void paintPopup();
void paintFloatingValue();
void paintLetterbox();
void paintPauseFade();
void paintGuardIcons();
void paintCountdown();
// Ticks of 60 ms as "mm:ss.hh"; 5000 is the unset time "--:--.--".
StringRef formatTime(std::int32_t ticks);

// Where an off-screen marker of a map pixel goes on the marker band, and its frame.
struct MarkerPlace {
    bool shown = false;
    std::int32_t x = 0, y = 0, frame = 0;
};
MarkerPlace offscreenMarkerPlace(std::int32_t px, std::int32_t py, std::int32_t sprite);

// The size frame of an off-screen marker e cells beyond the view; -1 draws nothing.
std::int32_t markerSizeFrame(std::int32_t sprite, std::int32_t cellsBeyond);
// The alpha of the pause fade t ms after the message opened.
std::int32_t pauseFadeAlpha(std::int32_t t);

}  // namespace gild
