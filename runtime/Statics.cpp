#include "runtime/Statics.h"

#include <cstdlib>

namespace gild {

void StaticRegistry::releaseAll() {
    // A release may delete objects whose destructors touch other statics; take entries off one at a time.
    while (!entries_.empty()) {
        Entry last = entries_.back();
        entries_.pop_back();
        last.release(last.field);
    }
}

StaticRegistry& StaticRegistry::process() {
    static StaticRegistry* registry = [] {
        auto* made = new StaticRegistry();  // never destroyed: it must outlive every exit release
        std::atexit([] { StaticRegistry::process().releaseAll(); });
        return made;
    }();
    return *registry;
}

}  // namespace gild
