#pragma once
// The camera and the play view's flags. The camera is part of the level's state (the look-around
// tool aims at it, guards make door noise only near it), so it moves the same with or without a
// screen. The view's back buffer and cell drawing are the play view's own and exist only once a
// view has been set up; until then the window is empty and nothing is drawn into it.

#include <cstdint>

#include "game/play/PlayState.h"
#include "runtime/Object.h"

namespace gild {

class Graphics;


// 16.16 cells to pixels (48 a cell); negative values convert as the negated absolute value.
std::int32_t fixedToPixels(std::int32_t v);
// Pixels to 16.16 cells.
std::int32_t pixelsToFixed(std::int32_t p);

// Moves the camera c/256 of the way towards the target, clamped to the map; c = 256 jumps.
void updateCamera(std::int32_t tx, std::int32_t ty, std::int32_t c);

// Cells changed: the next view update draws everything again.
void requestFullRedraw();

// A cell word changed; marks the view slots to draw again (nothing while no view exists).
void markCellDirty(std::int32_t column, std::int32_t row, bool up, bool down);

// Draws one cell at (x, y) of the graphics (the cell painter; also used for front cells).
void drawCell(Ref<Graphics> g, std::int32_t word, std::int32_t column, std::int32_t row, std::int32_t x, std::int32_t y);

// Draws cells into the back buffer (nothing while no view exists).
void drawTileWindow(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow, std::int32_t lastColumn);

}  // namespace gild
