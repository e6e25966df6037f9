#pragma once
// The object through which the program opens resources (from the pack) and files as input streams.

#include <cstdint>
#include <functional>

#include "runtime/Object.h"
#include "runtime/Streams.h"
#include "runtime/String.h"

namespace gild {

class Class : public Object {
public:
    // packFlag 1: an entry of the resource pack; 0: a file in the application folder.
    using ResourceOpener = std::function<Ref<InputStream>(StringRef name, std::int32_t packFlag)>;

    virtual StringRef getName() { return nullptr; }
    virtual Ref<InputStream> getResourceAsStreamLiteral(const char16_t* name);
    virtual Ref<InputStream> getResourceAsStreamFlag(StringRef name, std::int32_t packFlag);
    virtual Ref<InputStream> getResourceAsStream(StringRef name);

    // The host installs the resource locator here; until it does, opening a resource stops the program.
    static void setResourceOpener(ResourceOpener opener);
};

// A new Class on every call; callers only use it to open streams.
Ref<Class> getClass();

}  // namespace gild
