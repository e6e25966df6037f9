/*
 * Sends each resource request, in whichever form it arrives, to one process-wide opener function.
 * setResourceOpener has to run before the first request.
 */
#include "runtime/Class.h"

#include "runtime/Missing.h"

namespace gild {

namespace {
Class::ResourceOpener& opener() {
    // Built on first use, so an opener can be installed even during another file's static
    // initialisation.
    static Class::ResourceOpener installed;
    return installed;
}
}  // namespace

void Class::setResourceOpener(ResourceOpener installed) { opener() = std::move(installed); }

Ref<InputStream> Class::getResourceAsStreamFlag(StringRef name, std::int32_t packFlag) {
    if (!opener()) missing("ResourceLocator.openInputStream");
    return opener()(std::move(name), packFlag);
}

Ref<InputStream> Class::getResourceAsStream(StringRef name) { return getResourceAsStreamFlag(std::move(name), 1); }

Ref<InputStream> Class::getResourceAsStreamLiteral(const char16_t* name) {
    return getResourceAsStream(String::fromLiteral(name));
}

Ref<Class> getClass() { return new Class(); }

}  // namespace gild
