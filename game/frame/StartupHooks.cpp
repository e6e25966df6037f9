/*
 * Keeps one hook table, built on first use and never freed.
 */
#include "game/frame/StartupHooks.h"

namespace gild {

StartupHooks& startupHooks() {
    static StartupHooks* hooks = new StartupHooks();
    return *hooks;
}

void resetStartupHooks() { startupHooks() = StartupHooks(); }

}  // namespace gild
