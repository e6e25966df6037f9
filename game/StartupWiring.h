#pragma once
// The start of the game: the toolkit's painting and texts, the content loader, the start-up
// steps, the splash sequence and the load tasks, put into the frame's hooks.

namespace gild {

// The presentation toolkit's bodies of the frame's drawing, text and panel hooks.
void wireToolkit();
// The loader, start-up steps, splash, load tasks and game preparation, with what they call above.
void wireStartup();

}  // namespace gild
