#pragma once
// Content masks: which images, sounds, texts, tables and load tasks a state of the game needs.
// Table 17 of the game database holds the five mask bytes of every content tag.

#include <cstdint>

#include "game/frame/GameStatics.h"

namespace gild {

inline constexpr std::int32_t kMaskBytes = 5;
inline constexpr std::int32_t kContentMaskTable = 17;

// A new five-byte copy of the tag's mask; a tag the database does not hold gives no bits.
Ref<ContentMask> tagMask(ContentTag tag);
// True when the mask shares a bit with the tag's mask; never for an empty mask.
bool maskHasTag(ContentTag tag, Ref<ContentMask> mask);
// ORs the tag's mask into the mask's first five bytes and returns the same mask.
Ref<ContentMask> addTagToMask(Ref<ContentMask> mask, ContentTag tag);
// The mask of the content now in memory.
Ref<ContentMask> getCurrentContentMask();

}  // namespace gild
