/*
 * Turns the outfit file into flat sprite definitions and draws sprites from them. loadSprites
 * parses into a temporary set and only then replaces the shared tables, so drawing does not meet a
 * half-read file. The images themselves arrive later through setLoadedImage; until then a sprite
 * that needs them draws nothing. drawSprite looks up the definition, picks a frame by time if
 * there are frames, and then draws either one cell of a sheet or a whole image. The parser's
 * checks are what let the drawing code divide and index without testing again.
 */
#include "game/ui/Sprites.h"

#include <algorithm>
#include <vector>

#include "game/frame/PresentationStatics.h"
#include "game/ui/ByteReader.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace gild {

namespace {
using SpriteTable = RefArray<ShortArray>;

// The outfit file is read whole; nothing the game ships comes near this.
constexpr std::size_t kOutfitLimit = 1 << 20;

// The shared reference is untyped; the cast holds because loadSprites stores a SpriteTable there.
SpriteTable* spriteTable() { return static_cast<SpriteTable*>(sprites.get()); }

// Remainder that stays in 0 to n - 1 for a negative a: -1 with n = 4 gives 3. n must be positive.
std::int32_t floorMod(std::int32_t a, std::int32_t n) {
    std::int32_t r = a % n;
    return r < 0 ? r + n : r;
}

struct Outfits {
    Ref<SpriteTable> sprites;
    Ref<RefArray<ByteArray>> records;
    Ref<RefArray<ByteArray>> palettes;
    Ref<RefArray<ByteArray>> extras;
};

// Parses the file; false when it breaks a limit the drawing relies on.
bool parseOutfits(ByteReader& in, Outfits& out) {
    in.skip(3);
    std::int32_t n = in.u16();
    // A record takes 3 bytes in the file, so a count that the remaining bytes cannot hold is
    // refused before memory is taken for it.
    if (!in.ok() || static_cast<std::size_t>(n) * 3 > in.remaining()) return false;
    out.records = new RefArray<ByteArray>(n);
    for (std::int32_t k = 0; k < n; ++k) {
        // Bytes 0 and 1 hold the palette id, high byte first, and are filled in below by the
        // sprites that use the image. Byte 2 and the source id in bytes 3 and 4 come from the file
        // here.
        Ref<ByteArray> record(new ByteArray(kImageRecordSize));
        record->data[2] = static_cast<std::int8_t>(in.u8());
        std::int32_t source = in.u16();
        record->data[3] = static_cast<std::int8_t>(source >> 8);
        record->data[4] = static_cast<std::int8_t>(source);
        out.records->data[k] = record;
    }
    std::int32_t s = in.u16();
    in.skip(1);
    // Fewer sprites than kSpriteCount are accepted; the ids left over have no definition and draw
    // nothing.
    if (!in.ok() || s > kSpriteCount) return false;
    out.sprites = new SpriteTable(kSpriteCount);
    for (std::int32_t i = 0; i < s; ++i) {
        std::int16_t head[7];
        for (std::int16_t& v : head) v = static_cast<std::int16_t>(in.s16());
        std::int32_t frames = in.u16();
        if (!in.ok() || static_cast<std::size_t>(frames) * 8 > in.remaining()) return false;
        std::vector<std::int16_t> frameValues(static_cast<std::size_t>(frames) * 4);
        for (std::int16_t& v : frameValues) v = static_cast<std::int16_t>(in.s16());
        std::int32_t m = in.u16();
        // An empty image list is refused because spriteImageId takes a remainder by its length.
        if (!in.ok() || m == 0) return false;
        // The 9 covers seven head values and the two counts. Two frames and three images make 9 +
        // 8 + 3 = 20 values, with the image count at index 16 and its list from 17.
        Ref<ShortArray> def(new ShortArray(9 + 4 * frames + m));
        std::copy(head, head + 7, def->data);
        def->data[spritedef::kFrameCount] = static_cast<std::int16_t>(frames);
        std::copy(frameValues.begin(), frameValues.end(), def->data + spritedef::kFrames);
        def->data[8 + 4 * frames] = static_cast<std::int16_t>(m);
        for (std::int32_t j = 0; j < m; ++j) {
            std::int32_t k = in.u16();
            // Checked against the record count, which is also the length of the image array, so
            // each number in a definition can index both.
            if (!in.ok() || k >= n) return false;
            def->data[9 + 4 * frames + j] = static_cast<std::int16_t>(k);
            ByteArray& record = *out.records->data[k];
            // The palette belongs to the image record, not to the sprite: when two sprites name
            // the same image, the later one in the file decides.
            record[0] = static_cast<std::int8_t>(head[0] >> 8);
            record[1] = static_cast<std::int8_t>(head[0]);
        }
        for (std::int32_t f = 0; f < frames; ++f) {
            std::int32_t transform = frameValues[static_cast<std::size_t>(f) * 4 + 1];
            if (transform < 0 || transform > 7) return false;
        }
        // drawSprite divides by the frame time, so an animated sprite with a time of 0 is refused.
        // Sprites without frames never reach that division.
        if (frames > 0 && spriteFrameTime(*def) < 1) return false;
        out.sprites->data[i] = def;
    }
    std::int32_t p = in.u16();
    // Each palette needs at least 4 bytes, for its two counts.
    if (!in.ok() || static_cast<std::size_t>(p) * 4 > in.remaining()) return false;
    out.palettes = new RefArray<ByteArray>(p);
    out.extras = new RefArray<ByteArray>(p);
    for (std::int32_t c = 0; c < p; ++c) {
        std::int32_t colours = in.u16();
        const std::uint8_t* rgb = in.take(static_cast<std::size_t>(colours) * 3);
        if (rgb == nullptr) return false;
        Ref<ByteArray> palette(new ByteArray(colours * 3));
        std::copy(rgb, rgb + colours * 3, palette->data);
        out.palettes->data[c] = palette;
        std::int32_t m = in.u16();
        const std::uint8_t* extra = in.take(static_cast<std::size_t>(m));
        if (extra == nullptr) return false;
        if (m > 0) {
            Ref<ByteArray> kept(new ByteArray(m));
            std::copy(extra, extra + m, kept->data);
            out.extras->data[c] = kept;
        }
    }
    // Every palette id a sprite gives its images must name a palette.
    for (std::int32_t i = 0; i < s; ++i) {
        std::int32_t c = out.sprites->data[i]->data[spritedef::kPalette];
        // The id is read as signed, so a file value above 0x7FFF turns negative and is refused.
        if (c != kOwnPalette && (c < 0 || c >= p)) return false;
    }
    return true;
}
}  // namespace

void loadSprites() {
    std::vector<std::uint8_t> bytes;
    Outfits parsed;
    bool good = false;
    if (readWholeResource(spriteResourceName.ref(), kOutfitLimit, bytes)) {
        ByteReader in(bytes.data(), bytes.size());
        good = parseOutfits(in, parsed);
    }
    // A file that cannot be read or parsed leaves a full-length table of empty entries and no
    // images, so lookups find nothing instead of stale data.
    if (!good) parsed = Outfits{new SpriteTable(kSpriteCount), new RefArray<ByteArray>(0),
                                new RefArray<ByteArray>(0), new RefArray<ByteArray>(0)};
    // Records, need flags and images are indexed by the same image number and must keep this
    // common length. The new image array is empty, so images have to be loaded again after this
    // call.
    std::int32_t n = parsed.records->length;
    sprites = Ref<Object>(parsed.sprites);
    imageRecords = parsed.records;
    imageNeeded = ByteArray::constructBytes(n);
    images = Ref<RefArray<Object>>(new RefArray<Object>(n));
    spritePalettes = parsed.palettes;
    paletteExtras = parsed.extras;
}

ShortArray* spriteDef(std::int32_t id) {
    SpriteTable* table = spriteTable();
    if (table == nullptr || id < 0 || id >= table->length) return nullptr;
    return table->data[id].get();
}

std::int32_t spriteFrameCount(const ShortArray& def) {
    // Counts are stored in signed 16-bit values; the cast restores those above 32767.
    return static_cast<std::uint16_t>(def.data[spritedef::kFrameCount]);
}

std::int32_t spriteImageCount(const ShortArray& def) {
    return static_cast<std::uint16_t>(def.data[8 + 4 * spriteFrameCount(def)]);
}

std::int32_t spriteImageId(const ShortArray& def, std::int32_t i) {
    std::int32_t m = spriteImageCount(def);
    return static_cast<std::uint16_t>(def.data[9 + 4 * spriteFrameCount(def) + floorMod(i, m)]);
}

std::int32_t spriteFrameTime(const ShortArray& def) {
    std::int32_t c = def.data[spritedef::kFrameTime];
    // Bit 7 switches to units of ten: 0x32 and 0x85 both give 50, and the longest time is 1270.
    return (c & 0x80) ? (c & 0x7F) * 10 : c & 0x7F;
}

Image* spriteImage(std::int32_t id) {
    ShortArray* def = spriteDef(id);
    return def ? loadedImage(spriteImageId(*def, 0)) : nullptr;
}

std::int32_t imageCount() { return imageRecords ? imageRecords->length : 0; }

Image* loadedImage(std::int32_t k) {
    if (!images || k < 0 || k >= images->length) return nullptr;
    return static_cast<Image*>(images->data[k].get());
}

void setLoadedImage(std::int32_t k, Ref<Image> image) {
    if (!images || k < 0 || k >= images->length) return;
    images->data[k] = Ref<Object>(image);
}

std::int32_t imagePaletteId(std::int32_t k) {
    // There is no range check here or in sourceIdOf: k must be below imageCount().
    const ByteArray& record = *imageRecords->data[k];
    return static_cast<std::uint8_t>(record[0]) << 8 | static_cast<std::uint8_t>(record[1]);
}

std::int32_t sourceIdOf(std::int32_t k) {
    const ByteArray& record = *imageRecords->data[k];
    return static_cast<std::uint8_t>(record[3]) << 8 | static_cast<std::uint8_t>(record[4]);
}

ByteArray* paletteColours(std::int32_t c) {
    if (!spritePalettes || c < 0 || c >= spritePalettes->length) return nullptr;
    return spritePalettes->data[c].get();
}

// The meaning of t depends on the sprite. With frames it is a time in the unit of spriteFrameTime;
// without, it is directly the sheet cell or the position in the image list, which is how the
// bitmap fonts choose a glyph.
void drawSprite(Ref<Graphics> g, std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t t) {
    const ShortArray* found = spriteDef(id);
    if (found == nullptr || !g) return;
    const ShortArray& def = *found;
    x += def.data[spritedef::kOffsetX];
    y += def.data[spritedef::kOffsetY];
    std::int32_t frames = spriteFrameCount(def);
    std::int32_t listIndex = t, transform = 0;
    if (frames > 0) {
        // With 4 frames of 50 each, t = 230 gives step 4, which wraps to frame 0.
        std::int32_t f = floorMod(t / spriteFrameTime(def), frames);
        const std::int16_t* frame = def.data + spritedef::kFrames + 4 * f;
        listIndex = static_cast<std::uint16_t>(frame[0]);
        transform = frame[1];
        x += frame[2];
        y += frame[3];
    }
    std::int32_t w = static_cast<std::uint16_t>(def.data[spritedef::kCellW]);
    std::int32_t h = static_cast<std::uint16_t>(def.data[spritedef::kCellH]);
    std::int32_t anchor = def.data[spritedef::kAnchor];
    if (spriteImageCount(def) <= 4 && w > 0 && h > 0) {
        // Whether the sprite is a sheet depends on its first image; without it there is nothing
        // to decide from, and nothing is drawn.
        Image* sheet = loadedImage(spriteImageId(def, 0));
        if (sheet == nullptr) return;
        std::int32_t iw = sheet->getWidth(), ih = sheet->getHeight();
        // An image no larger than one cell, upright or turned by a quarter, is not a sheet. For a
        // 16 x 12 cell, a 12 x 16 image is drawn whole, while a 64 x 24 one is cut into cells.
        bool fits = (iw <= w && ih <= h) || (ih <= w && iw <= h);
        if (!fits) {
            // drawSheetCell places by the top left corner, so the anchor is resolved here from the
            // nominal cell size: 8 is right, 1 centre, 32 bottom and 2 middle.
            x -= (anchor & 8) ? w : (anchor & 1) ? w >> 1 : 0;
            y -= (anchor & 32) ? h : (anchor & 2) ? h >> 1 : 0;
            drawSheetCell(std::move(g), x, y, w, h, Ref<Image>(sheet), listIndex, transform);
            return;
        }
    }
    // The list position wraps around, so an index past the end starts again from the first image.
    Image* image = loadedImage(spriteImageId(def, listIndex));
    if (image == nullptr) return;
    if (transform == 0) {
        g->drawImage(Ref<Image>(image), x, y, anchor);
    } else {
        drawImageTransformed(std::move(g), Ref<Image>(image), x, y, anchor, transform);
    }
}

void drawSpriteAt(Ref<Graphics> g, std::int32_t id, std::int32_t x, std::int32_t y) {
    drawSprite(std::move(g), id, x, y, 0);
}

void drawImageRegion(Ref<Graphics> g, Ref<Image> image, std::int32_t sx, std::int32_t sy, std::int32_t w,
                     std::int32_t h, std::int32_t transform, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    g->drawRegion(std::move(image), sx, sy, w, h, transform, x, y, anchor);
}

void drawImageTransformed(Ref<Graphics> g, Ref<Image> image, std::int32_t x, std::int32_t y, std::int32_t anchor,
                          std::int32_t transform) {
    std::int32_t w = image->getWidth(), h = image->getHeight();
    drawImageRegion(std::move(g), std::move(image), 0, 0, w, h, transform, x, y, anchor);
}

void drawSheetCell(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   Ref<Image> image, std::int32_t cell, std::int32_t transform) {
    if (w <= 0 || h <= 0 || cell < 0) return;
    std::int32_t iw = image->getWidth(), ih = image->getHeight();
    // Taking at least w keeps the column count from being 0 for an image narrower than a cell. A
    // 40 pixel image with 16 pixel cells has 2 columns, so cell 3 is at column 1, row 1.
    std::int32_t cols = std::max(iw, w) / w;
    std::int32_t sx = (cell % cols) * w, sy = (cell / cols) * h;
    std::int32_t cw = std::min(w, iw - sx), ch = std::min(h, ih - sy);
    // A cell wholly outside the image has nothing left after the cut.
    if (cw <= 0 || ch <= 0) return;
    drawImageRegion(std::move(g), std::move(image), sx, sy, cw, ch, transform, x, y, 20);
}

}  // namespace gild
