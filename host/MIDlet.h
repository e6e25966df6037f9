#pragma once
// The base of an application: the three life-cycle operations the host calls, and the
// application properties, read when the application object is made.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class MIDlet : public virtual Object {
public:
    virtual void destroyApp(bool unconditional) = 0;
    virtual void pauseApp() = 0;
    virtual void startApp() = 0;

    // The value of the first property whose key equals key exactly, or empty.
    StringRef getAppProperty(StringRef key);
    // Hands an http:// or https:// URL to the desktop's browser (anything else is dropped);
    // always true.
    bool platformRequest(StringRef url);

    std::int32_t propertyCount() const { return count_; }

    // Set by the game's own quit so that shut-down does not call destroyApp again.
    std::int8_t destroyed = 0;

protected:
    MIDlet();
    ~MIDlet() override;

private:
    void loadAppProperties();

    Ref<WordRefArray> keys_;
    Ref<WordRefArray> values_;
    std::int32_t count_ = 0;
};

// Opens the URL in the desktop's browser when it is an http(s) URL without spaces or control
// characters; false otherwise.
bool openUrl(StringRef url);

}  // namespace gild
