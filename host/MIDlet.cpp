/*
 * Loads the properties while the application object is being constructed, so that derived
 * constructors can already look them up, and opens URLs through the shell. When the file or the
 * memory for the arrays is missing, count_ stays 0 and lookups find nothing.
 */
#include "host/MIDlet.h"

#include "host/AppDirectory.h"
#include "host/AppProperties.h"
#include "host/ResourceLocator.h"
#include "platform/Shell.h"

namespace gild {

MIDlet::MIDlet() { loadAppProperties(); }

MIDlet::~MIDlet() = default;

void MIDlet::loadAppProperties() {
    // The code name must be set before a MIDlet is made, as codeNameFile stops the program without
    // one.
    Ref<ResourceLocator> locator = ResourceLocator::construct(codeNameFile(u".cfg"), 0);
    Ref<InputStream> in = locator ? locator->openInputStream() : nullptr;
    locator.clear();
    keys_ = new WordRefArray(kMaxAppProperties);
    values_ = new WordRefArray(kMaxAppProperties);
    if (!in || !keys_ || !values_ || keys_->data == nullptr || values_->data == nullptr) return;
    count_ = readAppProperties(in, *keys_, *values_);
}

StringRef MIDlet::getAppProperty(StringRef key) {
    if (!keys_ || !values_) return nullptr;
    return findAppProperty(*keys_, *values_, count_, std::move(key));
}

// The game goes on running whatever became of the request.
bool MIDlet::platformRequest(StringRef url) {
    openUrl(std::move(url));
    return true;
}

bool openUrl(StringRef url) {
    // ShellExecuteEx would also start a program or open a document, so this check must come first.
    if (!url || !ce::isOpenableUrl(url->view())) return false;
    ce::SHELLEXECUTEINFO info{};
    info.cbSize = 60;
    info.lpFile = url->chars();
    info.nShow = ce::SW_SHOW;
    return ce::ShellExecuteEx(&info) != ce::FALSE;
}

}  // namespace gild
