/*
 * Walks the image pack once from start to end, turning PNG blocks into loaded images with optional
 * recolouring. countImagesToLoad marks what is needed and rewinds the walk; imageLoadStep is then
 * called until it returns 1, each call building at most one image through loadNextImage. The block
 * in ResourceBuffer and its saved palette carry over between steps while consecutive records share
 * a source, so the buffer must not be overwritten during a pass. The stream only moves forward, so
 * unneeded blocks are skipped by their length.
 */
#include "game/ui/ImagePack.h"

#include <algorithm>
#include <cstring>

#include "game/frame/ContentMasks.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ResourceReads.h"
#include "game/ui/Sprites.h"
#include "graphics/Image.h"
#include "runtime/Class.h"

namespace gild {

// True while the stream stands at the length field of the current source's block, false once that
// block has been read or skipped as too long.
bool sourceUnread = true;
bool sourceInBuffer = false;
std::int32_t sourceLength = 0;

namespace {
constexpr std::int32_t kPackHeader = 5;
constexpr std::int32_t kPngSignature = 8;
// Where the saved PLTE data came from, so that it goes back to the same place.
std::int32_t savedPaletteOffset = 0;

std::int32_t bigEndian32(const std::int8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[0])) << 24 |
                                     static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[1])) << 16 |
                                     static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[2])) << 8 |
                                     static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])));
}

bool isType(const std::int8_t* p, const char* type) { return std::memcmp(p, type, 4) == 0; }

// Walks the chunks of the PNG in the buffer and calls visit(offset, length) for each whole chunk
// before IEND; the walk never passes the block's end.
template <class Visit>
void walkChunks(Visit&& visit) {
    const std::int8_t* png = ResourceBuffer->data;
    // Each chunk is length, type, data and CRC, 12 bytes beside the data: the 13-byte IHDR at 8 is
    // followed by a chunk at 33. The 64-bit offset keeps a huge stored length from wrapping past
    // the bounds test.
    std::int64_t o = kPngSignature;
    while (o + 12 <= sourceLength) {
        std::int64_t n = static_cast<std::uint32_t>(bigEndian32(png + o));
        if (o + 12 + n > sourceLength) return;
        if (isType(png + o + 4, "IEND")) return;
        if (!visit(static_cast<std::int32_t>(o), static_cast<std::int32_t>(n))) return;
        o += 12 + n;
    }
}

// Keeps the PLTE data and CRC of the block just read.
void savePalette() {
    // Cleared first so that a block without PLTE has nothing to restore, rather than the previous
    // block's palette.
    pngPatchBuffer.ref().clear();
    walkChunks([](std::int32_t o, std::int32_t n) {
        if (!isType(ResourceBuffer->data + o + 4, "PLTE")) return true;
        Ref<ByteArray> saved(new ByteArray(n + 4));
        if (saved->data == nullptr) return false;
        std::memcpy(saved->data, ResourceBuffer->data + o + 8, static_cast<std::size_t>(n) + 4);
        pngPatchBuffer = saved;
        savedPaletteOffset = o + 8;
        return false;
    });
}

// Undoes the patch of the previous record with the same source. A palette shorter than PLTE covers
// only part of it: 24 bytes over 48 replace 8 of 16 colours, and the rest must be the block's own
// again.
void restorePalette() {
    if (!pngPatchBuffer) return;
    std::memcpy(ResourceBuffer->data + savedPaletteOffset, pngPatchBuffer->data,
                static_cast<std::size_t>(pngPatchBuffer->length));
}

// Writes the palette over the PLTE data (as much of it as the palette has) and renews its CRC.
void patchPalette(const ByteArray& palette) {
    walkChunks([&](std::int32_t o, std::int32_t n) {
        std::int8_t* png = ResourceBuffer->data;
        if (!isType(png + o + 4, "PLTE")) return true;
        // An empty palette (a block of no bytes has no data) changes no colour.
        const std::int32_t colours = std::min(n, palette.length);
        if (colours > 0) std::memcpy(png + o + 8, palette.data, static_cast<std::size_t>(colours));
        // The CRC covers the type and the data, hence the start at o + 4 and n + 4 bytes; decoders
        // may reject a chunk with a stale one.
        std::uint32_t crc = crc32(png, o + 4, n + 4);
        for (int i = 0; i < 4; ++i) png[o + 8 + n + i] = static_cast<std::int8_t>(crc >> (24 - 8 * i));
        return true;
    });
}

// Reads the next block into the buffer; a block longer than the buffer is skipped and leaves the
// buffer without a source.
void readBlock(DataInputStream& in) {
    std::int32_t length = in.readUnsignedShort();
    sourceUnread = false;
    loadPosition += 2;
    if (length > ResourceBuffer->length) {
        // Skipping the whole block keeps the stream at the next length field.
        in.skipBytes(length);
        loadPosition += length;
        sourceInBuffer = false;
        pngPatchBuffer.ref().clear();
        return;
    }
    std::int32_t got = readFully(loadStream.ref(), ResourceBuffer.ref(), 0, length);
    loadPosition += length;
    sourceLength = got;
    sourceInBuffer = got == length;
    savePalette();
}

Ref<Image> buildImage(std::int32_t p) {
    if (!sourceInBuffer) return nullptr;
    restorePalette();
    std::int32_t c = imagePaletteId(p);
    if (c != kOwnPalette) {
        ByteArray* palette = paletteColours(c);
        if (palette == nullptr) return nullptr;
        patchPalette(*palette);
    }
    return Image::createImageFromBytes(ResourceBuffer.ref(), 0, sourceLength);
}
}  // namespace

// Table-driven form with the register inverted at start and end; the table is built on first use.
// The nine characters 123456789 give 0xCBF43926.
std::uint32_t crc32(const std::int8_t* bytes, std::int32_t offset, std::int32_t length) {
    if (!crcTable) {
        Ref<IntArray> table(new IntArray(256));
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table->data[n] = static_cast<std::int32_t>(c);
        }
        crcTable = table;
    }
    const std::int32_t* table = crcTable->data;
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::int32_t i = 0; i < length; ++i)
        c = static_cast<std::uint32_t>(table[(c ^ static_cast<std::uint8_t>(bytes[offset + i])) & 0xFF]) ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool isSpriteNeeded(std::int32_t id) {
    if (spriteDef(id) == nullptr) return false;
    if (maskHasTag(dbValue(6, id, 0), currentContentMask.ref())) return true;
    if (IntArray* extra = extraSpriteIds.get())
        for (std::int32_t i = 0; i < extra->length; ++i)
            if (extra->data[i] == id) return true;
    return false;
}

std::int32_t countImagesToLoad() {
    std::int32_t n = imageCount();
    if (n > 0) std::memset(imageNeeded->data, 0, static_cast<std::size_t>(n));
    for (std::int32_t id = 0; id < kSpriteCount; ++id) {
        if (!isSpriteNeeded(id)) continue;
        const ShortArray& def = *spriteDef(id);
        for (std::int32_t j = 0; j < spriteImageCount(def); ++j) imageNeeded->data[spriteImageId(def, j)] = 1;
    }
    std::int32_t count = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        // Dropping waits until all sprites have been marked, since an image may belong to several
        // of them.
        if (imageNeeded->data[k] == 0) {
            setLoadedImage(k, nullptr);
        } else if (loadedImage(k) == nullptr) {
            ++count;
        }
    }
    loadIndex = 0;
    sourceUnread = true;
    return count;
}

bool loadNextImage() {
    if (!loadStream) {
        Ref<InputStream> in = getClass()->getResourceAsStream(resourcePath(imageResourceName.ref()));
        if (!in) {
            loadIndex = imageCount();  // no pack: every image stays empty
            return false;
        }
        loadStream = DataInputStream::construct(std::move(in));
        loadStream->skipBytes(kPackHeader);
        loadPosition = kPackHeader;
        sourceInBuffer = false;
        sourceUnread = true;
    }
    std::int32_t p = loadIndex;
    std::int32_t s = sourceIdOf(p);
    // A new source id means the next block. For sources 4, 4, 7 the second record reuses the first
    // block; at the third, block 4 is skipped only if neither record had it read.
    if (p > 0 && s != sourceIdOf(p - 1)) {
        sourceInBuffer = false;
        if (sourceUnread) {
            std::int32_t length = loadStream->readUnsignedShort();
            loadStream->skipBytes(length);
            loadPosition += 2 + length;
        }
        sourceUnread = true;
    }
    bool built = false;
    if (imageNeeded->data[p] == 1 && loadedImage(p) == nullptr) {
        if (sourceUnread) readBlock(*loadStream.get());
        setLoadedImage(p, buildImage(p));
        if (loadProgress) loadProgress->data[1] += 1;
        // Set even when buildImage gave nothing, so a failed image also counts as progress and
        // ends the step.
        built = true;
    }
    loadIndex = p + 1;
    return built;
}

std::int32_t imageLoadStep() {
    std::int32_t n = imageCount();
    while (loadIndex < n) {
        if (loadNextImage()) break;
    }
    if (loadIndex < n) return 0;
    // Closing here makes the next pass open the pack again at its start, where loadIndex 0
    // belongs.
    if (loadStream) {
        loadStream->close();
        loadStream.ref().clear();
    }
    return 1;
}

}  // namespace gild
