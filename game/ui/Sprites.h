#pragma once
// Sprites: entries of "/outfits" that name images of the image pack, with an anchor, an optional
// animation of frames and a cell size for sheet images; and the image records and palettes that
// the image pack reads.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Object.h"

namespace gild {

class Graphics;
class Image;

inline constexpr std::int32_t kSpriteCount = 136;
inline constexpr std::int32_t kOwnPalette = 0x7FFF;
inline constexpr std::int32_t kImageRecordSize = 5;

// Values of a sprite definition (then F frames of four values, M, and M image numbers).
namespace spritedef {
inline constexpr std::int32_t kPalette = 0, kAnchor = 1, kFrameTime = 2, kOffsetX = 3, kOffsetY = 4, kCellW = 5,
                              kCellH = 6, kFrameCount = 7, kFrames = 8;
}

// Reads "/outfits" and replaces the sprites, image records, loaded images and palettes. A file that
// breaks the format's limits is refused: everything is left empty.
void loadSprites();

// The definition of a sprite, or null.
ShortArray* spriteDef(std::int32_t id);
std::int32_t spriteFrameCount(const ShortArray& def);
std::int32_t spriteImageCount(const ShortArray& def);
// The image number at list position i mod M (i may be negative).
std::int32_t spriteImageId(const ShortArray& def, std::int32_t i);
std::int32_t spriteFrameTime(const ShortArray& def);
// The loaded image of the sprite's first image, or null.
Image* spriteImage(std::int32_t id);

std::int32_t imageCount();
// Image k when loaded, else null; and its replacement.
Image* loadedImage(std::int32_t k);
void setLoadedImage(std::int32_t k, Ref<Image> image);
// The palette id and source id of image record k.
std::int32_t imagePaletteId(std::int32_t k);
std::int32_t sourceIdOf(std::int32_t k);
// The R, G, B bytes of palette c, or null.
ByteArray* paletteColours(std::int32_t c);

void drawSprite(Ref<Graphics> g, std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t t);
void drawSpriteAt(Ref<Graphics> g, std::int32_t id, std::int32_t x, std::int32_t y);
void drawImageRegion(Ref<Graphics> g, Ref<Image> image, std::int32_t sx, std::int32_t sy, std::int32_t w,
                     std::int32_t h, std::int32_t transform, std::int32_t x, std::int32_t y, std::int32_t anchor);
void drawImageTransformed(Ref<Graphics> g, Ref<Image> image, std::int32_t x, std::int32_t y, std::int32_t anchor,
                          std::int32_t transform);
// One w x h cell of a sheet, anchored top left; the part of the cell outside the image is cut.
void drawSheetCell(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   Ref<Image> image, std::int32_t cell, std::int32_t transform);

}  // namespace gild
