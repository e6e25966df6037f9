/*
 * Holds two process-wide strings, a directory and a code name, and joins them with caller-supplied
 * parts into paths and file names; the code name has to be set before codeNameFile is called.
 */
#include "host/AppDirectory.h"

#include "runtime/Missing.h"
#include "runtime/Statics.h"
#include "runtime/StringBuffer.h"

namespace gild {

namespace {
// Built on the first call, so use during static initialisation doesn't depend on file order.
Static<StringRef>& directory() {
    static Static<StringRef> field;
    return field;
}

Static<StringRef>& codeNameField() {
    static Static<StringRef> field;
    return field;
}
}  // namespace

StringRef appCodeName() { return codeNameField().ref(); }

void setAppCodeName(StringRef name) { codeNameField() = std::move(name); }

StringRef appDirectory() { return directory().ref(); }

void setAppDirectory(StringRef value) { directory() = std::move(value); }

StringRef appFilePath(StringRef name) {
    StringBufferRef path = StringBuffer::construct(64);
    path->append(appDirectory());
    // Added unconditionally: directory "\App" and name "a.txt" give "\App\a.txt".
    path->appendChar(u'\\');
    path->append(std::move(name));
    return path->toString();
}

StringRef codeNameFile(const char16_t* suffix) {
    StringRef base = appCodeName();
    // Tested before the move below empties base.
    if (!base) missing("GameClasses.codeName");
    StringBufferRef name = StringBuffer::construct(16);
    name->append(std::move(base));
    name->appendLiteral(suffix);
    return name->toString();
}

}  // namespace gild
