#include "graphics/PngDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/DisplaySurface.h"
#include "graphics/Image.h"
#include "graphics/PixelFormat.h"
#include "runtime/DataStreams.h"
#include "runtime/InflaterInputStream.h"

// Format notes:
// - Neither the signature, the chunk CRCs nor the zlib checksum are checked; bit depth and
//   interlacing are not looked at: every image is read as 8-bit samples, not interlaced.
// - A chunk length of 0 or less ends the chunks (IEND has length 0), so does the end of the data.
// - Images with a 'CgBI' chunk carry raw deflate data and have red and blue swapped.
// - Colour types other than 2, 3 and 6 decode to pixels of 0.

namespace gild {

namespace png {

namespace {

constexpr std::int32_t chunkType(char a, char b, char c, char d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 |
                                     static_cast<std::uint32_t>(c) << 8 | static_cast<std::uint32_t>(d));
}

constexpr std::int32_t kIHDR = chunkType('I', 'H', 'D', 'R');
constexpr std::int32_t kIDAT = chunkType('I', 'D', 'A', 'T');
constexpr std::int32_t kPLTE = chunkType('P', 'L', 'T', 'E');
constexpr std::int32_t kTRNS = chunkType('t', 'R', 'N', 'S');
constexpr std::int32_t kCgBI = chunkType('C', 'g', 'B', 'I');

int paeth(int a, int b, int c) {
    int pa = std::abs(b - c);
    int pb = std::abs(a - c);
    int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Bytes collected from chunks, grown by doubling so that many small IDAT chunks stay linear.
class ChunkBuffer {
public:
    std::int32_t size() const { return size_; }
    const Ref<ByteArray>& array() const { return array_; }

    // Appends up to `length` bytes of the stream, fewer when the data ends first. A claimed
    // length is never allocated up front: the buffer grows only as bytes actually arrive.
    // `forRest`: every later chunk of this kind also comes out of what the stream still holds.
    template <class In>
    void append(In& in, std::int32_t length, bool forRest = false) {
        constexpr std::int32_t kFirstStep = 1 << 16;
        // What the stream says it still holds bounds the chunk (and with forRest all that follow):
        // room for it all at once.
        const std::int32_t waiting = in.available();
        if (waiting > 0) reserve(static_cast<std::int64_t>(size_) + (forRest ? waiting : std::min(length, waiting)));
        while (length > 0) {
            std::int32_t step = std::min(length, std::max(size_, kFirstStep));
            if (!reserve(static_cast<std::int64_t>(size_) + step)) return;
            std::int32_t got = 0;
            while (got < step) {
                std::int32_t n = in.read(array_, size_ + got, step - got);
                if (n <= 0) break;
                got += n;
            }
            size_ += got;
            length -= got;
            if (got < step) return;
        }
    }

private:
    bool reserve(std::int64_t wanted) {
        std::int64_t capacity = array_ ? array_->length : 0;
        if (wanted <= capacity) return true;
        if (wanted > std::numeric_limits<std::int32_t>::max()) return false;
        std::int64_t grown = std::max<std::int64_t>(wanted, capacity * 2);
        grown = std::min<std::int64_t>(grown, std::numeric_limits<std::int32_t>::max());
        Ref<ByteArray> bigger = new ByteArray(static_cast<std::int32_t>(grown));
        if (!bigger || bigger->data == nullptr) return false;
        if (size_ > 0) std::memcpy(bigger->data, array_->data, static_cast<std::size_t>(size_));
        array_ = std::move(bigger);
        return true;
    }

    Ref<ByteArray> array_;
    std::int32_t size_ = 0;
};

struct Chunks {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t colourType = 0;
    bool swapRedBlue = false;
    ChunkBuffer imageData;
    // Files in memory leave their image data where it lies: the first IDAT chunk's data starts
    // here (-1: none yet), and this many bytes of IDAT data follow in all.
    std::int32_t firstImageData = -1;
    std::int32_t firstImageLength = 0;
    std::int64_t imageDataSize = 0;
    ChunkBuffer palette;
    ChunkBuffer transparency;
    bool hasPalette = false;
};

// A file's bytes in memory, read the way the data stream over a byte-array stream reads them: past
// the end every byte is 0xFF and skips stop there.
class FileBytes {
public:
    FileBytes(const std::uint8_t* data, std::int32_t position, std::int32_t end)
        : data_(data), position_(position), end_(end) {}

    std::int32_t position() const { return position_; }
    std::int32_t available() const { return end_ - position_; }
    std::int32_t read(const Ref<ByteArray>& b, std::int32_t off, std::int32_t len) {
        const std::int32_t k = std::min(len, available());
        if (k <= 0) return -1;
        std::memcpy(b->data + off, data_ + position_, static_cast<std::size_t>(k));
        position_ += k;
        return k;
    }
    std::int32_t readUnsignedByte() { return position_ < end_ ? data_[position_++] : 0xFF; }
    std::int32_t readByte() { return static_cast<std::int8_t>(readUnsignedByte()); }
    std::int32_t readInt() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint32_t>(readUnsignedByte());
        return static_cast<std::int32_t>(value);
    }
    std::int64_t skip(std::int64_t n) {
        const auto k = static_cast<std::int32_t>(std::min<std::int64_t>(n, available()));
        if (k > 0) position_ += k;
        return k;
    }

private:
    const std::uint8_t* data_;
    std::int32_t position_;
    std::int32_t end_;
};

template <class In>
void skipChunkBytes(In& in, std::int32_t n) {
    if (n > 0) in.skip(n);
}

// IDAT data from a stream is collected; in memory it is only measured.
void takeImageData(DataInputStream& in, Chunks& chunks, std::int32_t length) { chunks.imageData.append(in, length, true); }

void takeImageData(FileBytes& in, Chunks& chunks, std::int32_t length) {
    const std::int32_t k = static_cast<std::int32_t>(in.skip(length));
    if (chunks.firstImageData < 0) {
        chunks.firstImageData = in.position() - k;
        chunks.firstImageLength = k;
    }
    chunks.imageDataSize += k;
}

template <class In>
void readChunks(In& in, Chunks& chunks) {
    std::int32_t length = in.readInt();
    while (length > 0) {
        std::int32_t type = in.readInt();
        if (type == kIHDR) {
            // A header too short for its fields is passed over whole.
            if (length >= 10) {
                chunks.width = in.readInt();
                chunks.height = in.readInt();
                in.readByte();  // bit depth
                chunks.colourType = in.readUnsignedByte();
                skipChunkBytes(in, length - 10);
            } else {
                skipChunkBytes(in, length);
            }
        } else if (type == kIDAT) {
            takeImageData(in, chunks, length);
        } else if (type == kPLTE) {
            // A repeated palette replaces the earlier one and reads its own length.
            chunks.palette = ChunkBuffer();
            chunks.palette.append(in, length);
            chunks.hasPalette = true;
        } else if (type == kTRNS) {
            chunks.transparency = ChunkBuffer();
            chunks.transparency.append(in, length);
        } else if (type == kCgBI) {
            chunks.swapRedBlue = true;
            skipChunkBytes(in, length);
        } else {
            skipChunkBytes(in, length);
        }
        in.skip(4);  // CRC
        length = in.readInt();
    }
}

// The IDAT data of a file in memory, chunk after chunk as readChunks found them, without copying
// it out first.
class ImageDataStream : public InputStream {
public:
    ImageDataStream(Ref<ByteArray> file, std::int32_t end, std::int32_t first, std::int32_t firstLength)
        : file_(std::move(file)),
          bytes_(reinterpret_cast<const std::uint8_t*>(file_->data), first + firstLength, end),
          data_(first),
          left_(firstLength) {}

    std::int32_t available() override { return left_; }
    void close() override { left_ = 0, ended_ = true; }
    using InputStream::read;
    std::int32_t read(Ref<ByteArray> b, std::int32_t off, std::int32_t len) override {
        std::int32_t copied = 0;
        while (copied < len && nextChunk()) {
            const std::int32_t k = std::min(len - copied, left_);
            std::memcpy(b->data + off + copied, file_->data + data_, static_cast<std::size_t>(k));
            data_ += k;
            left_ -= k;
            copied += k;
        }
        return copied > 0 || len <= 0 ? copied : -1;
    }
    std::int32_t read() override {
        if (!nextChunk()) return -1;
        --left_;
        return static_cast<std::uint8_t>(file_->data[data_++]);
    }
    std::int64_t skip(std::int64_t) override { return 0; }
    bool handsOverRanges() override { return true; }

private:
    // False at the end of the image data; otherwise the current chunk has bytes left.
    bool nextChunk() {
        while (left_ == 0 && !ended_) {
            bytes_.skip(4);  // CRC
            const std::int32_t length = bytes_.readInt();
            if (length <= 0) {
                ended_ = true;
                break;
            }
            const std::int32_t type = bytes_.readInt();
            const std::int32_t start = bytes_.position();
            const auto k = static_cast<std::int32_t>(bytes_.skip(length));
            if (type == kIDAT) {
                data_ = start;
                left_ = k;
            }
        }
        return left_ > 0;
    }

    Ref<ByteArray> file_;
    FileBytes bytes_;  // at the end of the current chunk's data
    std::int32_t data_;
    std::int32_t left_;
    bool ended_ = false;
};

std::uint32_t swapRedBlue(std::uint32_t v) { return (v & 0xFF00FF00u) | (v >> 16 & 0xFF) | (v & 0xFF) << 16; }

// ARGB values of one reconstructed row; returns the AND of their alphas.
std::uint32_t rgbRow(const std::uint8_t* src, std::uint32_t* out, std::int32_t width) {
    for (std::int32_t i = 0; i < width; ++i, src += 3)
        out[i] = 0xFF000000u | std::uint32_t{src[0]} << 16 | std::uint32_t{src[1]} << 8 | src[2];
    return 0xFF;
}

std::uint32_t rgbaRow(const std::uint8_t* src, std::uint32_t* out, std::int32_t width) {
    std::uint32_t alphas = 0xFF;
    for (std::int32_t i = 0; i < width; ++i, src += 4) {
        alphas &= src[3];
        out[i] = std::uint32_t{src[3]} << 24 | std::uint32_t{src[0]} << 16 | std::uint32_t{src[1]} << 8 | src[2];
    }
    return alphas;
}

// A palette's colours as the image stores them on display format d: 16-bit pixels while the
// image is opaque, words with the alpha field once it is not. Built once per image, so that a
// pixel is one lookup. A word's entry carries the colour's 8-bit alpha above it (bits 32 to 39),
// so that the row's alphas are ANDed from the same load.
struct PaletteTables {
    std::uint64_t words[256];
    std::uint16_t narrow[256];
    bool translucent = false;  // some entry has an alpha below 255
};

template <std::int32_t D>
void convertPalette(const std::uint32_t* argb, PaletteTables& tables) {
    for (int i = 0; i < 256; ++i) {
        tables.narrow[i] = static_cast<std::uint16_t>(pixel::fromRgb(D, argb[i]));
        tables.words[i] = pixel::fromArgb(D, argb[i]);
    }
}

void buildPaletteTables(const std::uint32_t* argb, std::int32_t depth, PaletteTables& tables) {
    switch (depth) {
        case pixel::kFormat12: convertPalette<pixel::kFormat12>(argb, tables); break;
        case pixel::kFormat16: convertPalette<pixel::kFormat16>(argb, tables); break;
        case pixel::kFormat18: convertPalette<pixel::kFormat18>(argb, tables); break;
        default:
            std::fill(std::begin(tables.narrow), std::end(tables.narrow), std::uint16_t{0});
            std::copy(argb, argb + 256, tables.words);
            break;
    }
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t alpha = argb[i] >> 24;
        tables.words[i] |= std::uint64_t{alpha} << 32;
        tables.translucent = tables.translucent || alpha != 0xFF;
    }
}

// One row of indexes through a table, four at a time; with Track, returns the AND of the
// entries. Left scalar: packing the looked-up values into vector stores costs more than it saves.
template <bool Track, class Out, class Entry>
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize", "no-tree-loop-vectorize")))
#endif
Entry lookupRow(const std::uint8_t* indexes, Out* out, std::int64_t width, const Entry* table) {
    Entry all = ~Entry{0};
    std::int64_t i = 0;
    for (; i + 4 <= width; i += 4) {
        const Entry a = table[indexes[i]], b = table[indexes[i + 1]], c = table[indexes[i + 2]], d = table[indexes[i + 3]];
        out[i] = static_cast<Out>(a);
        out[i + 1] = static_cast<Out>(b);
        out[i + 2] = static_cast<Out>(c);
        out[i + 3] = static_cast<Out>(d);
        if constexpr (Track) all &= a & b & c & d;
    }
    for (; i < width; ++i) {
        const Entry a = table[indexes[i]];
        out[i] = static_cast<Out>(a);
        if constexpr (Track) all &= a;
    }
    return all;
}

// Every index has an entry: those past the palette are opaque black.
void buildColourTable(const Chunks& chunks, std::uint32_t* table) {
    std::fill(table, table + 256, 0xFF000000u);
    const std::int32_t entries = std::min(chunks.palette.size() / 3, 256);
    const auto* rgb = reinterpret_cast<const std::uint8_t*>(chunks.palette.array() ? chunks.palette.array()->data : nullptr);
    const auto* alpha =
        reinterpret_cast<const std::uint8_t*>(chunks.transparency.array() ? chunks.transparency.array()->data : nullptr);
    for (std::int32_t i = 0; i < entries; ++i) {
        std::uint32_t a = i < chunks.transparency.size() ? alpha[i] : 0xFF;
        table[i] = a << 24 | std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    }
}

// Rows of ARGB values stored as they come in the display format d: the final pixels, with no
// full-size buffer on the way. On a 12- or 16-bit display the rows go to 16-bit pixels while every
// pixel so far is opaque; the first row with transparency widens those in place to 32-bit words
// with a full alpha field, which is what they would have been stored as from the start.
class PixelRows {
public:
    PixelRows(std::int64_t width, std::int64_t height, std::int32_t depth)
        : width_(width), count_(width * height), depth_(depth), narrowDepth_(pixel::isNarrow(depth, true)) {}
    ~PixelRows() {
        std::free(pixels_);
        std::free(row_);
    }
    PixelRows(const PixelRows&) = delete;
    PixelRows& operator=(const PixelRows&) = delete;

    // Every pixel 0, as an opaque image.
    bool blank() {
        pixels_ = std::calloc(static_cast<std::size_t>(count_), narrowDepth_ ? 2 : 4);
        narrow_ = narrowDepth_;
        return pixels_ != nullptr;
    }

    // Where row y's ARGB values are written before put(y); null when memory ran out.
    std::uint32_t* rowFor(std::int64_t y) {
        if (!narrowDepth_ && pixels_ == nullptr) pixels_ = std::malloc(static_cast<std::size_t>(count_) * 4);
        if (narrowDepth_ && row_ == nullptr) row_ = static_cast<std::uint32_t*>(std::malloc(static_cast<std::size_t>(width_) * 4));
        if (narrowDepth_ ? row_ == nullptr : pixels_ == nullptr) return nullptr;
        return narrowDepth_ ? row_ : wide() + y * width_;
    }

    // Stores row y, whose alphas ANDed together are `alphas`; false when memory ran out.
    bool put(std::int64_t y, std::uint32_t alphas) {
        std::uint32_t* out = narrowDepth_ ? row_ : wide() + y * width_;
        if (!storeFor(y, alphas)) return false;
        if (narrow_) {
            std::uint16_t* to = static_cast<std::uint16_t*>(pixels_) + y * width_;
            if (depth_ == pixel::kFormat12) {
                toNarrow<pixel::kFormat12>(out, to);
            } else {
                toNarrow<pixel::kFormat16>(out, to);
            }
            return true;
        }
        std::uint32_t* to = wide() + y * width_;
        switch (depth_) {
            case pixel::kFormat12: toWide<pixel::kFormat12>(out, to); break;
            case pixel::kFormat16: toWide<pixel::kFormat16>(out, to); break;
            case pixel::kFormat18: toWide<pixel::kFormat18>(out, to); break;
            default:
                if (to != out) std::memcpy(to, out, static_cast<std::size_t>(width_) * 4);
                break;
        }
        return true;
    }

    // Stores row y of palette indexes through tables already in the display's format. A palette
    // with translucent entries makes words from the start: such images mostly use them.
    bool putIndexed(std::int64_t y, const std::uint8_t* indexes, const PaletteTables& tables) {
        if (pixels_ == nullptr && narrowDepth_ && tables.translucent) preferWide_ = true;
        if (!storeFor(y, 0xFF)) return false;
        // Once a pixel is known to be transparent, the alphas no longer matter.
        if (narrow_) {
            lookupRow<false>(indexes, static_cast<std::uint16_t*>(pixels_) + y * width_, width_, tables.narrow);
        } else if (!opaque()) {
            lookupRow<false>(indexes, wide() + y * width_, width_, tables.words);
        } else {
            alphas_ &= static_cast<std::uint32_t>(lookupRow<true>(indexes, wide() + y * width_, width_, tables.words) >> 32);
        }
        return true;
    }

    // Words of an image that turned out opaque go to 16-bit pixels after all: their low half is
    // the packed pixel.
    void finish() {
        if (!preferWide_ || narrow_ || !opaque() || pixels_ == nullptr) return;
        const std::uint32_t* from = wide();
        auto* to = static_cast<std::uint16_t*>(pixels_);
        for (std::int64_t i = 0; i < count_; ++i) to[i] = static_cast<std::uint16_t>(from[i]);
        if (void* smaller = std::realloc(pixels_, static_cast<std::size_t>(count_) * 2)) pixels_ = smaller;
        narrow_ = true;
    }

    bool opaque() const { return alphas_ == 0xFF; }
    std::int32_t storageBits() const {
        if (narrow_) return 16;
        return opaque() && depth_ != pixel::kFormat18 && depth_ != pixel::kFormat24 ? 0 : 32;
    }
    void* release() { return std::exchange(pixels_, nullptr); }

private:
    std::uint32_t* wide() { return static_cast<std::uint32_t*>(pixels_); }

    // Takes in row y's alphas and makes room for the row: the pixels are made on the first row
    // (16-bit ones while the image is opaque), widened on the first transparent one.
    bool storeFor(std::int64_t y, std::uint32_t alphas) {
        alphas_ &= alphas;
        if (pixels_ == nullptr) {
            if (narrowDepth_ && !preferWide_) narrow_ = alphas_ == 0xFF;
            pixels_ = std::malloc(static_cast<std::size_t>(count_) * (narrow_ ? 2 : 4));
            if (pixels_ == nullptr) return false;
        }
        return !(narrow_ && alphas_ != 0xFF) || widen(y);
    }

    // A row's conversion with the format fixed, so that the loop has no branch left in it.
    template <std::int32_t D>
    void toNarrow(const std::uint32_t* from, std::uint16_t* to) const {
        for (std::int64_t i = 0; i < width_; ++i) to[i] = static_cast<std::uint16_t>(pixel::fromRgb(D, from[i]));
    }
    template <std::int32_t D>
    void toWide(const std::uint32_t* from, std::uint32_t* to) const {
        for (std::int64_t i = 0; i < width_; ++i) to[i] = pixel::fromArgb(D, from[i]);
    }

    // The rows before y turn from 16-bit pixels into words, from the last pixel back so that no
    // pixel is overwritten before it is read.
    bool widen(std::int64_t y) {
        void* bigger = std::realloc(pixels_, static_cast<std::size_t>(count_) * 4);
        if (bigger == nullptr) return false;
        pixels_ = bigger;
        const auto* from = static_cast<const std::uint16_t*>(pixels_);
        const std::uint32_t full = pixel::fullAlpha(depth_) << 24;
        for (std::int64_t i = y * width_; i-- > 0;) wide()[i] = full | from[i];
        narrow_ = false;
        return true;
    }

    std::int64_t width_;
    std::int64_t count_;
    std::int32_t depth_;
    bool narrowDepth_;       // 16-bit pixels if the image turns out opaque
    bool narrow_ = false;    // the pixels are 16-bit now
    bool preferWide_ = false;  // words from the start: the image is likely to have transparency
    void* pixels_ = nullptr;
    std::uint32_t* row_ = nullptr;  // one row of ARGB values on the way to 16-bit pixels
    std::uint32_t alphas_ = 0xFF;
};

// Decodes the image the chunks describe, its image data coming from imageData (imageDataSize bytes).
Ref<Image> decodeImage(const Chunks& chunks, Ref<InputStream> imageData, std::int64_t imageDataSize) {
    if (imageDataSize <= 0) return nullptr;

    // Sizes from the file are checked in 64 bits before anything is allocated for them.
    const std::int64_t width = chunks.width;
    const std::int64_t height = chunks.height;
    if (width <= 0 || height <= 0 || width * height > kMaxPixels) return nullptr;
    int bytesPerPixel = 0;
    switch (chunks.colourType) {
        case 2: bytesPerPixel = 3; break;
        case 3: bytesPerPixel = 1; break;
        case 6: bytesPerPixel = 4; break;
        default: break;
    }
    const std::int64_t rowBytes = width * bytesPerPixel;
    // For colour types that are not decoded each row is its filter byte alone.
    const std::int64_t stride = rowBytes + 1;
    const std::int64_t filteredSize = height * stride;
    if (filteredSize > std::numeric_limits<std::int32_t>::max()) return nullptr;

    const std::int32_t depth = DisplaySurface::getInstance()->depth;
    PixelRows pixels(width, height, depth);
    const bool decoded = bytesPerPixel != 0 && (chunks.colourType != 3 || chunks.hasPalette);
    if (!decoded) {
        if (!pixels.blank()) return nullptr;
    } else {
        PaletteTables palette;
        if (chunks.colourType == 3) {
            std::uint32_t table[256];
            buildColourTable(chunks, table);
            if (chunks.swapRedBlue)
                for (std::uint32_t& v : table) v = swapRedBlue(v);
            buildPaletteTables(table, depth, palette);
        }
        // The filtered rows are inflated a batch at a time, behind a copy of the row above the batch.
        // A batch of about a sixteenth of the image, 256 KiB at most, keeps the extra memory small
        // next to the pixels while most of the inflating goes straight into it.
        constexpr std::int64_t kBatchBytes = 1 << 18;
        const std::int64_t batchRows = std::clamp<std::int64_t>(std::min(kBatchBytes, filteredSize / 16) / stride, 1, height);
        Ref<ByteArray> batch = new ByteArray(static_cast<std::int32_t>((batchRows + 1) * stride));
        // Rows with an unknown filter give pixels from zero bytes.
        auto* zeros = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(rowBytes), 1));
        struct Free {
            void operator()(std::uint8_t* p) const { std::free(p); }
        };
        std::unique_ptr<std::uint8_t, Free> zerosOwner(zeros);
        if (!batch || batch->data == nullptr || zeros == nullptr) return nullptr;
        Ref<InflaterInputStream> inflater = InflaterInputStream::construct(std::move(imageData), chunks.swapRedBlue);
        // Past the end of its data the inflater sees 1-bits; what no real data can yield is not
        // asked for, and stays 0.
        const std::int64_t wanted = std::min(filteredSize, (imageDataSize + 1) * kMaxInflateRatio);

        auto* base = reinterpret_cast<std::uint8_t*>(batch->data);
        const int w = static_cast<int>(width);
        for (std::int64_t y0 = 0; y0 < height; y0 += batchRows) {
            const std::int64_t rows = std::min(batchRows, height - y0);
            const std::int64_t ask = std::clamp<std::int64_t>(wanted - y0 * stride, 0, rows * stride);
            std::int32_t got = ask > 0 && inflater ? inflater->read(batch, static_cast<std::int32_t>(stride), static_cast<std::int32_t>(ask)) : 0;
            got = std::max(got, 0);
            std::memset(base + stride + got, 0, static_cast<std::size_t>(rows * stride - got));  // bytes not delivered stay 0
            for (std::int64_t i = 0; i < rows; ++i) {
                const std::int64_t y = y0 + i;
                std::uint8_t* row = base + (i + 1) * stride + 1;
                const std::uint8_t* above = y == 0 ? nullptr : row - stride;
                const std::uint8_t* values =
                    unfilterPngRow(row[-1], row, above, static_cast<int>(rowBytes), bytesPerPixel) ? row : zeros;
                if (chunks.colourType == 3) {
                    if (!pixels.putIndexed(y, values, palette)) return nullptr;
                    continue;
                }
                std::uint32_t* out = pixels.rowFor(y);
                if (out == nullptr) return nullptr;
                const std::uint32_t alphas = chunks.colourType == 2 ? rgbRow(values, out, w) : rgbaRow(values, out, w);
                if (chunks.swapRedBlue)
                    for (int x = 0; x < w; ++x) out[x] = swapRedBlue(out[x]);
                if (!pixels.put(y, alphas)) return nullptr;
            }
            std::memcpy(base, base + rows * stride, static_cast<std::size_t>(stride));  // the row above the next batch
        }
    }

    pixels.finish();
    const bool opaque = pixels.opaque();
    const std::int32_t storageBits = pixels.storageBits();
    return new Image(pixels.release(), static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), depth,
                     storageBits, false, opaque);
}

}  // namespace

std::uint8_t unfilterPngByte(int filterType, std::uint8_t* rowData, int x, int row, int bytesPerPixel,
                             int rowStride) {
    if (filterType < 0 || filterType > 4) return 0;
    int a = x >= bytesPerPixel ? rowData[x - bytesPerPixel] : 0;
    int b = row > 0 ? rowData[x - rowStride] : 0;
    int c = row > 0 && x >= bytesPerPixel ? rowData[x - rowStride - bytesPerPixel] : 0;
    int predictor = 0;
    switch (filterType) {
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) >> 1; break;
        case 4: predictor = paeth(a, b, c); break;
        default: break;
    }
    rowData[x] = static_cast<std::uint8_t>(rowData[x] + predictor);
    return rowData[x];
}

namespace {

#if defined(__SSE2__)
// Pixels of 3 or 4 bytes one at a time, all their bytes at once in 16-bit lanes. Loads and stores
// take exactly the pixel's bytes, so nothing outside the rows is touched.
// Three-byte pixels are put together in a register: a 3-byte copy through memory would stall.
template <int N>
__m128i loadPixel(const std::uint8_t* p) {
    std::uint32_t v;
    if constexpr (N == 4) {
        std::memcpy(&v, p, 4);
    } else {
        v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    }
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

template <int N>
void storePixel(std::uint8_t* p, __m128i v) {
    const auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    if constexpr (N == 4) {
        std::memcpy(p, &bytes, 4);
    } else {
        p[0] = static_cast<std::uint8_t>(bytes);
        p[1] = static_cast<std::uint8_t>(bytes >> 8);
        p[2] = static_cast<std::uint8_t>(bytes >> 16);
    }
}

inline __m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// a, b or c as the scalar paeth picks them: a on a tie with both, b on a tie with c. Only the
// distances from a are worked out after a is known (e = b - c is ready before): the pixels of a
// row wait on each other, so the chain through a is what sets the pace.
inline __m128i paethPick(__m128i a, __m128i b, __m128i c, __m128i e, __m128i pa) {
    const __m128i d = _mm_sub_epi16(a, c);
    const __m128i pb = absolute(d);
    const __m128i pc = absolute(_mm_add_epi16(d, e));
    const __m128i useC = _mm_cmpgt_epi16(pb, pc);
    const __m128i notA = _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc));
    const __m128i bOrC = _mm_or_si128(_mm_and_si128(useC, c), _mm_andnot_si128(useC, b));
    return _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a));
}

template <int N>
void paethWide(std::uint8_t* p, const std::uint8_t* above, int rowBytes) {
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    for (int x = 0; x < rowBytes; x += N) {
        const __m128i b = loadPixel<N>(above + x);
        const __m128i e = _mm_sub_epi16(b, c);
        const __m128i filtered = loadPixel<N>(p + x);
        a = _mm_and_si128(_mm_add_epi16(filtered, paethPick(a, b, c, e, absolute(e))), low);
        storePixel<N>(p + x, a);
        c = b;
    }
}

template <int N>
void averageWide(std::uint8_t* p, const std::uint8_t* above, int rowBytes) {
    __m128i a = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    for (int x = 0; x < rowBytes; x += N) {
        const __m128i mean = _mm_srli_epi16(_mm_add_epi16(a, loadPixel<N>(above + x)), 1);
        a = _mm_and_si128(_mm_add_epi16(loadPixel<N>(p + x), mean), low);
        storePixel<N>(p + x, a);
    }
}
#endif

// The row filters with a fixed pixel size, so that the bytes to the left and above-left stay in
// registers: a[k] and c[k] are the reconstructed byte and the byte above, one pixel back.
template <int N>
void averageRow(std::uint8_t* p, const std::uint8_t* above, int rowBytes) {
#if defined(__SSE2__)
    if constexpr (N > 1) return averageWide<N>(p, above, rowBytes);
#endif
    int a[N] = {};
    for (int x = 0; x < rowBytes; x += N) {
#pragma GCC unroll 4
        for (int k = 0; k < N; ++k) {
            const int v = (p[x + k] + ((a[k] + above[x + k]) >> 1)) & 0xFF;
            p[x + k] = static_cast<std::uint8_t>(v);
            a[k] = v;
        }
    }
}

template <int N>
void paethRow(std::uint8_t* p, const std::uint8_t* above, int rowBytes) {
#if defined(__SSE2__)
    if constexpr (N > 1) return paethWide<N>(p, above, rowBytes);
#endif
    int a[N] = {};
    int c[N] = {};
    for (int x = 0; x < rowBytes; x += N) {
#pragma GCC unroll 4
        for (int k = 0; k < N; ++k) {
            const int b = above[x + k];
            const int v = (p[x + k] + paeth(a[k], b, c[k])) & 0xFF;
            p[x + k] = static_cast<std::uint8_t>(v);
            a[k] = v;
            c[k] = b;
        }
    }
}

template <int N>
void subRow(std::uint8_t* p, int rowBytes) {
    for (int x = N; x < rowBytes; ++x) p[x] = static_cast<std::uint8_t>(p[x] + p[x - N]);
}

// Runs the row routine made for the pixel size; rows are whole pixels of 1, 3 or 4 bytes.
template <template <int> class Routine, class... Args>
void forPixelSize(int bytesPerPixel, Args... args) {
    switch (bytesPerPixel) {
        case 1: Routine<1>::run(args...); break;
        case 3: Routine<3>::run(args...); break;
        default: Routine<4>::run(args...); break;
    }
}

template <int N>
struct Average {
    static void run(std::uint8_t* p, const std::uint8_t* above, int rowBytes) { averageRow<N>(p, above, rowBytes); }
};
template <int N>
struct Paeth {
    static void run(std::uint8_t* p, const std::uint8_t* above, int rowBytes) { paethRow<N>(p, above, rowBytes); }
};
template <int N>
struct Sub {
    static void run(std::uint8_t* p, int rowBytes) { subRow<N>(p, rowBytes); }
};

}  // namespace

bool unfilterPngRow(int filterType, std::uint8_t* rowData, const std::uint8_t* above, int rowBytes,
                    int bytesPerPixel) {
    if (filterType < 0 || filterType > 4) return false;
    // With no row above, Up changes nothing, Average halves the left byte and Paeth picks it.
    switch (filterType) {
        case 0:
            break;
        case 1:
            forPixelSize<Sub>(bytesPerPixel, rowData, rowBytes);
            break;
        case 2:
            if (above != nullptr)
                for (int x = 0; x < rowBytes; ++x) rowData[x] = static_cast<std::uint8_t>(rowData[x] + above[x]);
            break;
        case 3:
            if (above != nullptr) {
                forPixelSize<Average>(bytesPerPixel, rowData, above, rowBytes);
            } else {
                for (int x = bytesPerPixel; x < rowBytes; ++x)
                    rowData[x] = static_cast<std::uint8_t>(rowData[x] + (rowData[x - bytesPerPixel] >> 1));
            }
            break;
        case 4:
            if (above != nullptr) {
                forPixelSize<Paeth>(bytesPerPixel, rowData, above, rowBytes);
            } else {
                forPixelSize<Sub>(bytesPerPixel, rowData, rowBytes);
            }
            break;
    }
    return true;
}

}  // namespace png

Ref<Image> Image::decodePng(Ref<DataInputStream> data) {
    if (!data) return nullptr;
    png::Chunks chunks;
    png::readChunks(*data, chunks);
    data.clear();
    const std::int32_t size = chunks.imageData.size();
    Ref<InputStream> imageData = new ByteArrayInputStream(chunks.imageData.array(), size);
    return png::decodeImage(chunks, std::move(imageData), size);
}

Ref<Image> Image::decodePng(Ref<ByteArray> file, std::int32_t start, std::int32_t end) {
    if (!file) return nullptr;
    png::Chunks chunks;
    png::FileBytes bytes(reinterpret_cast<const std::uint8_t*>(file->data), start, end);
    png::readChunks(bytes, chunks);
    if (chunks.firstImageData < 0) return nullptr;
    Ref<InputStream> imageData = new png::ImageDataStream(file, end, chunks.firstImageData, chunks.firstImageLength);
    return png::decodeImage(chunks, std::move(imageData), chunks.imageDataSize);
}

}  // namespace gild
