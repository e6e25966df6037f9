#pragma once
// Turns a name into a stream: with the pack flag an entry of the resource pack, without it the
// file of that name in the application directory.

#include <cstdint>

#include "host/FileOutputStream.h"
#include "runtime/Object.h"
#include "runtime/Streams.h"
#include "runtime/String.h"

namespace gild {

class ResourceLocator : public Object {
public:
    // With the pack flag path is the entry name; without it appDirectory + "\" + name.
    ResourceLocator(StringRef name, std::int32_t packFlag);
    static Ref<ResourceLocator> construct(StringRef name, std::int32_t packFlag) {
        return new ResourceLocator(std::move(name), packFlag);
    }
    ~ResourceLocator() override;

    // A data stream over the pack entry, the plain file's FileInputStream, or empty.
    virtual Ref<InputStream> openInputStream();
    // The file at path, created anew.
    virtual Ref<FileOutputStream> openOutputStream();

    StringRef path() const { return path_; }

private:
    StringRef path_;
    std::int8_t packFlag_ = 0;
};

// Lets Class.getResourceAsStream and its forms reach the locator; start-up calls it once.
void installResourceLocator();

}  // namespace gild
