/*
 * The constructor settles once whether a name means a pack entry or a file in the application
 * directory, and openInputStream follows that choice. installResourceLocator hands Class an opener
 * that makes a new locator for each request.
 */
#include "host/ResourceLocator.h"

#include "host/AppDirectory.h"
#include "host/FileInputStream.h"
#include "host/ResourcePack.h"
#include "platform/Files.h"
#include "runtime/Class.h"

namespace gild {

ResourceLocator::ResourceLocator(StringRef name, std::int32_t packFlag) : packFlag_(packFlag != 0 ? 1 : 0) {
    path_ = packFlag_ ? std::move(name) : appFilePath(std::move(name));
}

ResourceLocator::~ResourceLocator() = default;

// Dropping the slash changes path_ itself: once the entry "/a.png" has been opened, path() gives
// "a.png".
Ref<InputStream> ResourceLocator::openInputStream() {
    if (packFlag_) {
        // Entries are stored without the leading "/"; only one is dropped.
        if (path_ && path_->length() > 0 && path_->charAt(0) == u'/') path_ = path_->substringFrom(1);
        return openPackEntry(path_);
    }
    // A missing file ends here as an empty reference, before any FileInputStream is made.
    if (!path_ || path_->chars() == nullptr || ce::GetFileAttributesW(path_->chars()) == ce::INVALID_FILE_ATTRIBUTES)
        return nullptr;
    return FileInputStream::construct(path_);
}

Ref<FileOutputStream> ResourceLocator::openOutputStream() { return FileOutputStream::open(path_); }

void installResourceLocator() {
    Class::setResourceOpener([](StringRef name, std::int32_t packFlag) -> Ref<InputStream> {
        Ref<ResourceLocator> locator = ResourceLocator::construct(std::move(name), packFlag);
        if (!locator) return nullptr;
        return locator->openInputStream();
    });
}

}  // namespace gild
