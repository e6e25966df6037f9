#pragma once
// The start of the game: the toolkit's painting and texts, the content loader, the start-up
// steps, the splash sequence and the load tasks, put into the frame's hooks.

namespace gild {

// The presentation toolkit's bodies of the frame's drawing, text and panel hooks.
void wirePresentation();
// The loader, start-up steps, splash, load tasks and game preparation, with what they call above.
void wireStartup();
// The sound subsystem's bodies of the frame's sound hooks and the loader's sound steps.
void wireSound();
// The language service, the language screen's actions and condition, and the language record.
void wireLanguages();

}  // namespace gild
