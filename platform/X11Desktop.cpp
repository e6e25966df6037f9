#include "platform/X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

namespace ce {

namespace {

int displayLost(Display*) {
    static const char said[] = "Gildmoor Run: the display is gone; the game ends.\n";
    ssize_t ignored = write(STDERR_FILENO, said, sizeof said - 1);
    (void)ignored;
    _exit(1);
}

}  // namespace

void endOnLostDisplay() {
    XSetIOErrorHandler(displayLost);
    // A write to the dead connection would otherwise end the program by SIGPIPE before Xlib
    // has seen the loss; ignored, the write fails and the handler above runs.
    signal(SIGPIPE, SIG_IGN);
}

bool placeOnScreen(SDL_Window* window, int* x, int* y, int* width, int* height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return false;
    ::Window child;
    if (!XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, x, y, &child)) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

}  // namespace ce
