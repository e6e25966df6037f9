#pragma once
// What the desktop backend asks of the X server itself, past SDL.

struct SDL_Window;

namespace ce {

// When the X server goes away under the program (a logout, the server killed), Xlib's default is
// to end it through exit(), which runs the exit handlers while the game's other threads still run
// and the main thread is deep in a drawing call. The program ends at once instead: every save of
// the game is written whole when it is made, so nothing is lost that a quit would keep.
// Xlib's handler is the process's, whichever connection fails.
void endOnLostDisplay();

// Where the window stands on the screen as the X server has it (SDL's own idea can lag behind a
// move made from outside); false when the window is not an X11 one.
bool placeOnScreen(SDL_Window* window, int* x, int* y, int* width, int* height);

}  // namespace ce
