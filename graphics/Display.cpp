/*
 * Holds a single Display, made on demand, whose counted reference keeps the current screen alive
 * until another replaces it.
 */
#include "graphics/Display.h"

#include "runtime/Statics.h"

namespace gild {

namespace {
// A function-local static is built on the first call, whatever the initialisation order of other
// files.
Static<Ref<Display>>& singleton() {
    static Static<Ref<Display>> display;
    return display;
}
}  // namespace

Ref<Display> Display::getDisplay(Ref<Object>) {
    Static<Ref<Display>>& display = singleton();
    if (!display) display = new Display();
    return display.ref();
}

void Display::releaseSingleton() { singleton().ref().clear(); }

Display::~Display() { current_.clear(); }

void Display::setCurrent(Ref<Displayable> next) {
    if (next) current_ = std::move(next);
}

}  // namespace gild
