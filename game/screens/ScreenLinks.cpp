/*
 * Keeps the single hook table, created on first use with nothing installed.
 */
#include "game/screens/ScreenLinks.h"

namespace gild {

ScreenLinks& screenLinks() {
    static ScreenLinks links;
    return links;
}

}  // namespace gild
