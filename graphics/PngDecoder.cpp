#include "graphics/PngDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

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
    void append(DataInputStream& in, std::int32_t length, bool forRest = false) {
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
    ChunkBuffer palette;
    ChunkBuffer transparency;
    bool hasPalette = false;
};

void skipChunkBytes(DataInputStream& in, std::int32_t n) {
    if (n > 0) in.skip(n);
}

void readChunks(DataInputStream& in, Chunks& chunks) {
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
            chunks.imageData.append(in, length, true);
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

std::uint32_t paletteRow(const std::uint8_t* src, std::uint32_t* out, std::int32_t width, const std::uint32_t* table) {
    std::uint32_t alphas = 0xFF;
    for (std::int32_t i = 0; i < width; ++i) {
        std::uint32_t v = table[src[i]];
        alphas &= v >> 24;
        out[i] = v;
    }
    return alphas;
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

// The decoded ARGB values into the display format d; returns the pixels the Image takes over.
void* convertToFormat(std::uint32_t* argb, std::int64_t count, bool opaque, std::int32_t d, std::int32_t& storageBits) {
    if (pixel::isNarrow(d, opaque)) {
        auto* narrow = static_cast<std::uint16_t*>(std::malloc(static_cast<std::size_t>(count) * 2));
        if (narrow == nullptr) {
            std::free(argb);
            storageBits = 0;
            return nullptr;
        }
        for (std::int64_t i = 0; i < count; ++i) narrow[i] = static_cast<std::uint16_t>(pixel::fromRgb(d, argb[i]));
        std::free(argb);
        storageBits = 16;
        return narrow;
    }
    if (d == pixel::kFormat12 || d == pixel::kFormat16 || d == pixel::kFormat18) {
        for (std::int64_t i = 0; i < count; ++i) argb[i] = pixel::fromArgb(d, argb[i]);
    }
    storageBits = opaque && d != pixel::kFormat18 && d != pixel::kFormat24 ? 0 : 32;
    return argb;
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

// The row filters with a fixed pixel size, so that the bytes to the left and above-left stay in
// registers: a[k] and c[k] are the reconstructed byte and the byte above, one pixel back.
template <int N>
void averageRow(std::uint8_t* p, const std::uint8_t* above, int rowBytes) {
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
    if (chunks.imageData.size() <= 0) return nullptr;

    // Sizes from the file are checked in 64 bits before anything is allocated for them.
    const std::int64_t width = chunks.width;
    const std::int64_t height = chunks.height;
    if (width <= 0 || height <= 0 || width * height > png::kMaxPixels) return nullptr;
    int bytesPerPixel = 0;
    switch (chunks.colourType) {
        case 2: bytesPerPixel = 3; break;
        case 3: bytesPerPixel = 1; break;
        case 6: bytesPerPixel = 4; break;
        default: break;
    }
    const std::int64_t rowBytes = width * bytesPerPixel;
    // For colour types that are not decoded each row is its filter byte alone.
    const std::int64_t filteredSize = height * (rowBytes + 1);
    if (filteredSize > std::numeric_limits<std::int32_t>::max()) return nullptr;

    Ref<ByteArray> filtered = new ByteArray(static_cast<std::int32_t>(filteredSize));
    if (!filtered || filtered->data == nullptr) return nullptr;
    {
        Ref<InputStream> source = new ByteArrayInputStream(chunks.imageData.array(), chunks.imageData.size());
        Ref<InflaterInputStream> inflater = InflaterInputStream::construct(std::move(source), chunks.swapRedBlue);
        // Past the end of its data the inflater sees 1-bits; what no real data can yield is not
        // asked for, and stays 0.
        const std::int64_t possible = (static_cast<std::int64_t>(chunks.imageData.size()) + 1) * png::kMaxInflateRatio;
        const auto wanted = static_cast<std::int32_t>(std::min<std::int64_t>(filteredSize, possible));
        if (inflater) inflater->read(filtered, 0, wanted);  // bytes not delivered stay 0
    }
    chunks.imageData = png::ChunkBuffer();

    const std::int64_t count = width * height;
    auto* argb = static_cast<std::uint32_t*>(std::calloc(static_cast<std::size_t>(count), 4));
    if (argb == nullptr) return nullptr;
    std::uint32_t alphas = 0xFF;

    const bool decoded = bytesPerPixel != 0 && (chunks.colourType != 3 || chunks.hasPalette);
    if (decoded) {
        std::uint32_t table[256];
        if (chunks.colourType == 3) png::buildColourTable(chunks, table);
        // Rows with an unknown filter give pixels from zero bytes.
        auto* zeros = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(rowBytes), 1));
        if (zeros == nullptr) {
            std::free(argb);
            return nullptr;
        }
        const int w = static_cast<int>(width);
        const std::int64_t stride = rowBytes + 1;
        auto* base = reinterpret_cast<std::uint8_t*>(filtered->data);
        const std::uint8_t* above = nullptr;
        for (std::int64_t y = 0; y < height; ++y) {
            std::uint8_t* row = base + y * stride + 1;
            const int filter = row[-1];
            const std::uint8_t* values =
                png::unfilterPngRow(filter, row, above, static_cast<int>(rowBytes), bytesPerPixel) ? row : zeros;
            std::uint32_t* out = argb + y * width;
            switch (chunks.colourType) {
                case 2: alphas &= png::rgbRow(values, out, w); break;
                case 3: alphas &= png::paletteRow(values, out, w, table); break;
                default: alphas &= png::rgbaRow(values, out, w); break;
            }
            above = row;
        }
        std::free(zeros);
        if (chunks.swapRedBlue)
            for (std::int64_t i = 0; i < count; ++i) argb[i] = png::swapRedBlue(argb[i]);
    }
    filtered.clear();

    const bool opaque = alphas == 0xFF;
    const std::int32_t depth = DisplaySurface::getInstance()->depth;
    std::int32_t storageBits = 0;
    void* pixels = png::convertToFormat(argb, count, opaque, depth, storageBits);
    if (pixels == nullptr) return nullptr;
    return new Image(pixels, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), depth, storageBits,
                     false, opaque);
}

}  // namespace gild
