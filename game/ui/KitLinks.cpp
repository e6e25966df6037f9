#include "game/ui/KitLinks.h"

namespace gild {

KitLinks& kitLinks() {
    static KitLinks links;
    return links;
}

}  // namespace gild
