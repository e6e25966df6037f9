/*
 * Hands every caller the same hook table, built on first use.
 */
#include "game/screens/PageLinks.h"

namespace gild {

PageLinks& pageLinks() {
    static PageLinks links;
    return links;
}

}  // namespace gild
