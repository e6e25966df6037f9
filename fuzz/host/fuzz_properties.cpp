// Any bytes as gild.cfg: the properties reader ends with at most 100 entries.
#include <cstdint>

#include "fuzz/host/FuzzFolder.h"
#include "host/MIDlet.h"

namespace {

// Empty lifecycle methods make a concrete MIDlet, which is enough to query properties.
class FuzzMidlet : public gild::MIDlet {
public:
    void destroyApp(bool) override {}
    void pauseApp() override {}
    void startApp() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    // The file must be in place before the app is constructed, as its entries are counted right
    // afterwards.
    fuzzing::putFile("gild.cfg", data, size);
    Ref<MIDlet> app(new FuzzMidlet());
    if (app->propertyCount() < 0 || app->propertyCount() > 100) __builtin_trap();
    for (const char16_t* key : {u"MIDlet-Name", u"MIDlet-Version", u"Enable-Cheats", u"Multi-Language-Options", u""}) {
        // Absent keys may give null, and the empty key is asked for too.
        StringRef value = app->getAppProperty(String::fromLiteral(key));
        if (value) (void)value->trim();
    }
    return 0;
}
