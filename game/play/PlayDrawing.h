#pragma once
// The drawing calls of play that the presentation toolkit answers: sprites and the cell painter.
// Until the toolkit is in the game each stops the program naming what it lacks.

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Graphics;

void playDrawSprite(Ref<Graphics> g, std::int32_t sprite, std::int32_t x, std::int32_t y, std::int32_t t);
void playDrawCell(Ref<Graphics> g, std::int32_t word, std::int32_t column, std::int32_t row, std::int32_t x, std::int32_t y);

}  // namespace gild
