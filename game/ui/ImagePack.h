#pragma once
// The image pack "/images": one PNG block per run of image records with the same source. Images
// are built one at a time on loading screens; a source shared by several records is read once a
// pass and recoloured for each with its sprite's palette, written over the PLTE chunk.

#include <cstdint>

#include "runtime/Array.h"

namespace gild {

class Image;

extern bool sourceUnread;
extern bool sourceInBuffer;
extern std::int32_t sourceLength;

// Marks the images the current content mask needs, drops the others and returns how many needed
// images are not loaded yet; the next steps start at image 0.
std::int32_t countImagesToLoad();
bool isSpriteNeeded(std::int32_t id);
// Builds at most one image; 1 when every image has been considered (the stream is then closed).
std::int32_t imageLoadStep();
bool loadNextImage();

// The CRC-32 that PNG chunks carry.
std::uint32_t crc32(const std::int8_t* bytes, std::int32_t offset, std::int32_t length);

}  // namespace gild
