#pragma once
// The process-wide Display: it knows which screen is current.

#include <cstdint>

#include "graphics/Displayable.h"
#include "runtime/Object.h"

namespace gild {

class MIDlet;

class Display : public Object {
public:
    // The one Display, made on first use; the argument is only released.
    static Ref<Display> getDisplay(Ref<MIDlet> application);
    // Drops the singleton (when the application object goes); a later getDisplay makes a new one.
    static void releaseSingleton();

    ~Display() override;

    // Empty until a screen was set.
    virtual Ref<Displayable> getCurrent() { return current_; }
    // An empty argument leaves the current screen as it is; neither screen is told of the change.
    virtual void setCurrent(Ref<Displayable> next);
    virtual std::int32_t flashBacklight(std::int32_t) { return 0; }  // not called

private:
    Display() = default;

    Ref<Displayable> current_;
};

}  // namespace gild
