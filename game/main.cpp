// The desktop program: the game on the device's entry point, in an SDL2 window.

#include <cstdio>
#include <string>

#include "game/GameWiring.h"
#include "host/WinMain.h"
#include "platform/Gdi.h"
#include "platform/SdlBackend.h"

int main() {
    // The system font: DejaVu Sans unless GILD_FONT names another file; GILD_FONT_PIXELS sets its size.
    if (ce::gdi::startupFromEnvironment() != ce::S_OK) return 1;  // it has said which file is missing

    std::string error;
    auto desktop = ce::SdlBackend::create(&error);
    if (!desktop) {
        std::fprintf(stderr, "Gildmoor Run needs a display: %s\n", error.c_str());
        return 1;
    }
    ce::installBackend(desktop.get());
    gild::wireGame();
    int exitCode = gild::WinMain(nullptr, nullptr, nullptr, 1);
    ce::installBackend(nullptr);
    return exitCode;
}
