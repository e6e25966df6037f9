#pragma once
// The start of the game put into the frame's hooks: the content loader with the step loaders of
// the toolkit, the sound and gameplay, the start-up steps, the splash sequence, the load tasks, the
// text panels of the pages, game preparation and the language screen's actions.

namespace gild {

void wireStartup();

}  // namespace gild
