#pragma once
// PNG files made in the tests: by hand (any filter per row, any chunk layout, CgBI) and with
// libpng, and libpng's decoding of a file as ARGB values for comparison. The PNG benchmark
// makes its files here too. Deflating and random bytes are the inflater tests' own.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/runtime/InflaterSupport.h"

namespace gild::test {

inline void putInt(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline std::uint32_t intAt(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

inline void setIntAt(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Where the first chunk of the given type starts (its length field), or the file's size.
inline std::size_t findChunk(const Bytes& file, const char* type) {
    std::size_t at = 8;
    while (at + 8 <= file.size() && std::memcmp(&file[at + 4], type, 4) != 0) at += 12 + intAt(file, at);
    return at + 8 <= file.size() ? at : file.size();
}

inline void appendChunk(Bytes& out, const char* type, const Bytes& data) {
    putInt(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putInt(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

inline Bytes header(std::int32_t width, std::int32_t height, int colourType) {
    Bytes ihdr;
    putInt(ihdr, static_cast<std::uint32_t>(width));
    putInt(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(colourType), 0, 0, 0});
    return ihdr;
}

inline const Bytes kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

inline int samplesPerPixel(int colourType) { return colourType == 2 ? 3 : colourType == 6 ? 4 : 1; }

inline int paethPredictor(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The encoder's side of the row filters: raw rows in, filter byte and filtered bytes out.
inline Bytes filterRows(const Bytes& raw, int rowBytes, int bpp, const std::vector<int>& filters) {
    Bytes out;
    const int rows = static_cast<int>(raw.size()) / rowBytes;
    for (int y = 0; y < rows; ++y) {
        const int f = filters[y % filters.size()];
        out.push_back(static_cast<std::uint8_t>(f));
        for (int x = 0; x < rowBytes; ++x) {
            int v = raw[y * rowBytes + x];
            int a = x >= bpp ? raw[y * rowBytes + x - bpp] : 0;
            int b = y > 0 ? raw[(y - 1) * rowBytes + x] : 0;
            int c = y > 0 && x >= bpp ? raw[(y - 1) * rowBytes + x - bpp] : 0;
            int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paethPredictor(a, b, c) : 0;
            out.push_back(static_cast<std::uint8_t>(v - pred));
        }
    }
    return out;
}

// Best compression, as a zlib stream or (raw) bare deflate data.
inline Bytes deflateBytes(const Bytes& data, bool raw) { return zlibCompress(data, 9, raw ? -15 : 15); }

// A file put together by hand.
struct HandPng {
    std::int32_t width = 1;
    std::int32_t height = 1;
    int colourType = 2;
    Bytes raw;                      // unfiltered samples, rows back to back
    std::vector<int> filters{0};    // per row, repeating
    Bytes palette;                  // PLTE data, when not empty
    Bytes transparency;             // tRNS data, when not empty
    int idatPieces = 1;
    bool cgbi = false;              // raw deflate, red and blue swapped in the samples given

    Bytes build() const {
        const int bpp = samplesPerPixel(colourType);
        Bytes data = deflateBytes(filterRows(raw, width * bpp, bpp, filters), cgbi);
        Bytes file = kSignature;
        if (cgbi) appendChunk(file, "CgBI", {0x50, 0x00, 0x20, 0x02});
        appendChunk(file, "IHDR", header(width, height, colourType));
        if (!palette.empty()) appendChunk(file, "PLTE", palette);
        if (!transparency.empty()) appendChunk(file, "tRNS", transparency);
        const std::size_t piece = (data.size() + idatPieces - 1) / idatPieces;
        for (std::size_t at = 0; at < data.size(); at += piece)
            appendChunk(file, "IDAT", Bytes(data.begin() + at, data.begin() + std::min(data.size(), at + piece)));
        appendChunk(file, "IEND", {});
        return file;
    }
};

// libpng's own encoding, all rows with the filters allowed by `filterFlags` (PNG_FILTER_*), at
// zlib's compression `level`.
inline Bytes encodeWithLibpng(int width, int height, int colourType, const Bytes& raw, const Bytes& palette,
                              const Bytes& transparency, int filterFlags, int level = Z_DEFAULT_COMPRESSION) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng write");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (std::size_t i = 0; i + 2 < palette.size(); i += 3) colours.push_back({palette[i], palette[i + 1], palette[i + 2]});
    if (!colours.empty()) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filterFlags);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    const int rowBytes = width * samplesPerPixel(colourType);
    for (int y = 0; y < height; ++y) png_write_row(png, raw.data() + static_cast<std::size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libpng's decoding as ARGB8888 values (palette and tRNS expanded, opaque alpha filled in).
inline std::vector<std::uint32_t> decodeWithLibpng(const Bytes& file, int* width = nullptr, int* height = nullptr) {
    struct Source {
        const Bytes* file;
        std::size_t at;
    } source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng read");
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        if (s->at + n > s->file->size()) png_error(p, "short file");
        std::memcpy(out, s->file->data() + s->at, n);
        s->at += n;
    });
    png_read_info(png, info);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(argb.data() + static_cast<std::size_t>(y) * w);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    if (width) *width = w;
    if (height) *height = h;
    return argb;  // BGRA bytes read as little-endian words: 0xAARRGGBB
}

}  // namespace gild::test
