#pragma once
// Puts the game together: the bodies of every part of the game go into the frame's hooks
// (game/frame/GameHooks.h), and the game's classes are handed to the host. Linked only into the
// program and the tests that run the whole game.

namespace gild {

// Fills the hooks with every body built so far and installs the game's classes in the host.
void wireGame();

}  // namespace gild
