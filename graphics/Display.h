#pragma once
// The process-wide Display: it knows which screen is current.

#include <cstdint>

#include "graphics/Displayable.h"
#include "runtime/Object.h"

namespace gild {

class Display : public Object {
public:
    // The one Display, made on first use; the argument (the application) is only released.
    static Ref<Display> getDisplay(Ref<Object> application);
    // Drops the singleton; the host calls it once the application is gone. A later getDisplay
    // makes a new one.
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
