/*
 * Builds, tests and combines content masks by looking up a tag's five bytes in the database. A tag
 * without such bytes adds nothing and matches nothing.
 */
#include "game/frame/ContentMasks.h"

#include "game/frame/GameDatabase.h"

namespace gild {

namespace {
// The five mask bytes of a tag, or null when table 17 does not hold them.
const std::int8_t* maskBytesOf(ContentTag tag) {
    if (tag < 0 || kContentMaskTable >= tableCount() || !tableData) return nullptr;
    const Ref<ByteArray>& data = (*tableData.get())[kContentMaskTable];
    if (!data) return nullptr;
    // Tag 3 covers bytes 15 to 19. The 64-bit product keeps a very large tag from overflowing past
    // the length check.
    std::int64_t start = static_cast<std::int64_t>(tag) * kMaskBytes;
    if (start + kMaskBytes > data->length) return nullptr;
    return data->data + start;
}
}  // namespace

Ref<ContentMask> tagMask(ContentTag tag) {
    Ref<ContentMask> mask(new ContentMask(kMaskBytes));
    if (const std::int8_t* bytes = maskBytesOf(tag))
        for (std::int32_t i = 0; i < kMaskBytes; ++i) (*mask)[i] = bytes[i];
    return mask;
}

bool maskHasTag(ContentTag tag, Ref<ContentMask> mask) {
    const std::int8_t* wanted = maskBytesOf(tag);
    if (!mask || !wanted) return false;
    for (std::int32_t i = 0; i < kMaskBytes && i < mask->length; ++i)
        if ((wanted[i] & (*mask)[i]) != 0) return true;
    return false;
}

Ref<ContentMask> addTagToMask(Ref<ContentMask> mask, ContentTag tag) {
    const std::int8_t* added = maskBytesOf(tag);
    if (!mask || !added) return mask;
    for (std::int32_t i = 0; i < kMaskBytes && i < mask->length; ++i)
        (*mask)[i] = static_cast<std::int8_t>((*mask)[i] | added[i]);
    return mask;
}

// Hands out the shared mask itself, not a copy: passing it to addTagToMask would change the
// current mask for everyone holding it.
Ref<ContentMask> getCurrentContentMask() { return currentContentMask.ref(); }

}  // namespace gild
