/*
 * Builds PNG files in memory and walks the chunks of existing ones. The encoders share one path:
 * signature, header, then pixel rows packed by imageData, with chunk framing each part and adding
 * its checksum. Opaque RGB frames are widened to RGBA and take the RGBA encoder. inspectPng goes
 * the other way and reports the layout without unpacking pixels or comparing checksums.
 */
#include "tools/PngWriter.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace gild::tools {

namespace {
// Built once, on first use. Each entry is the CRC state of one byte after eight shifts: 128 shifts
// down to 1 in seven steps, and the eighth gives t[128] = 0xEDB88320.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
    putInt(out, static_cast<std::int32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so the start is taken after the
    // length is written.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putInt(out, static_cast<std::int32_t>(pngCrc(out.data() + start, out.size() - start)));
}

Bytes header(std::int32_t width, std::int32_t height, std::uint8_t colourType) {
    Bytes ihdr;
    putInt(ihdr, width);
    putInt(ihdr, height);
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
    return ihdr;
}

// Rows each led by filter byte 0, deflated into one zlib stream.
Bytes imageData(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel) {
    Bytes raw;
    std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
    for (std::int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels + y * row, pixels + (y + 1) * row);
    }
    // size goes in as the room available and comes back as the bytes used, so the buffer is cut to
    // it afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
    packed.resize(size);
    return packed;
}

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::uint32_t bigEndian(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
}  // namespace

std::uint32_t pngCrc(const std::uint8_t* data, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = crcTable()[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG wants PLTE before tRNS and both before IDAT, so the order of these calls matters. Each index
// must be below the palette's size. alpha may be shorter than the palette; the remaining colours
// then count as opaque.
Bytes encodeIndexedPng(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& indices,
                       const std::vector<Rgb>& palette, const std::vector<std::uint8_t>& alpha) {
    Bytes out(std::begin(kSignature), std::end(kSignature));
    chunk(out, "IHDR", header(width, height, 3));
    Bytes plte;
    for (const Rgb& c : palette) plte.insert(plte.end(), {c.r, c.g, c.b});
    chunk(out, "PLTE", plte);
    if (!alpha.empty()) chunk(out, "tRNS", Bytes(alpha.begin(), alpha.end()));
    chunk(out, "IDAT", imageData(indices.data(), width, height, 1));
    chunk(out, "IEND", {});
    return out;
}

Bytes encodeRgbaPng(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& rgba) {
    Bytes out(std::begin(kSignature), std::end(kSignature));
    chunk(out, "IHDR", header(width, height, 6));
    chunk(out, "IDAT", imageData(rgba.data(), width, height, 4));
    chunk(out, "IEND", {});
    return out;
}

Bytes encodeRgbPng(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& rgb) {
    std::vector<std::uint8_t> rgba(rgb.size() * 4);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        rgba[4 * i] = rgb[i] >> 16 & 0xFF;
        rgba[4 * i + 1] = rgb[i] >> 8 & 0xFF;
        rgba[4 * i + 2] = rgb[i] & 0xFF;
        rgba[4 * i + 3] = 0xFF;
    }
    return encodeRgbaPng(width, height, rgba);
}

PngLayout inspectPng(const Bytes& png) {
    PngLayout layout;
    // 33 bytes are the signature (8) and a whole IHDR chunk (4 + 4 + 13 + 4).
    if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0) return layout;
    std::size_t o = 8;
    bool first = true, second = false;
    while (o + 12 <= png.size()) {
        std::uint32_t n = bigEndian(png.data() + o);
        // The loop condition keeps this subtraction from going below zero, and comparing this way
        // avoids a sum that could overflow with a huge n.
        if (n > png.size() - o - 12) return layout;
        const char* type = reinterpret_cast<const char*>(png.data() + o + 4);
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || n < 13) return layout;
            layout.colourType = png[o + 8 + 9];
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            layout.paletteColours = static_cast<std::int32_t>(n / 3);
            layout.paletteAfterHeader = second;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            layout.endsWithIend = true;
            layout.valid = true;
            return layout;
        }
        // second is true just for the chunk right after IHDR, which is how a PLTE there is told
        // from a later one.
        second = first;
        first = false;
        o += 12 + n;
    }
    // The chunks ran out without an IEND: the layout counts as valid, but endsWithIend stays
    // false.
    layout.valid = true;
    return layout;
}

}  // namespace gild::tools
