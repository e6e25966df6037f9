/*
 * Neither call draws: each ignores its arguments and passes missing() the name of the routine to
 * report.
 */
#include "game/play/PlayDrawing.h"

#include "runtime/Missing.h"

namespace gild {

void playDrawSprite(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t, std::int32_t) { missing("Sprites.drawSprite"); }

void playDrawCell(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    missing("PlayView.drawCell");
}

}  // namespace gild
