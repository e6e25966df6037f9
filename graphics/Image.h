#pragma once
// A rectangle of pixels in the display's format: decoded once from PNG data (and then only
// changed by drawing into it) or made blank and mutable. Opaque images are stored packed
// (16-bit pixels on 12- and 16-bit displays), images with transparency as 32-bit words with an
// alpha field, so drawing copies pixels without converting them.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/Streams.h"
#include "runtime/String.h"

namespace gild {

class Graphics;
class DataInputStream;

class Image : public Object {
public:
    // Takes over pixels (from malloc; null for none): width x height pixels of storageBits each.
    Image(void* pixels, std::int32_t width, std::int32_t height, std::int32_t format, std::int32_t storageBits,
          bool isMutable, bool packed);
    ~Image() override;

    // Decoding (ImageDecode.cpp): an empty reference for data without image data or a missing resource.
    static Ref<Image> createImageFromBytes(Ref<ByteArray> data, std::int32_t offset, std::int32_t length);
    static Ref<Image> createImageFromStream(Ref<InputStream> stream);
    static Ref<Image> createImageFromResource(StringRef name);
    static Ref<Image> decodePng(Ref<DataInputStream> data);
    // The same for a file in memory, bytes start (after the signature) to end of file: the image
    // data is inflated where it lies.
    static Ref<Image> decodePng(Ref<ByteArray> file, std::int32_t start, std::int32_t end);

    // A blank mutable image in the display's format: opaque black.
    static Ref<Image> createMutableImage(std::int32_t width, std::int32_t height);
    // The same in a given format (the display's depth when the image is made).
    static Ref<Image> createMutableImageInFormat(std::int32_t width, std::int32_t height, std::int32_t format);

    virtual Ref<Graphics> getGraphics();
    virtual std::int32_t getHeight() { return height_; }
    // ARGB8888 values of a rectangle, row r at argb[offset + r * scanlength]; nothing is read
    // outside the image or written outside the array.
    virtual void getRGB(Ref<IntArray> argb, std::int32_t offset, std::int32_t scanlength, std::int32_t x,
                        std::int32_t y, std::int32_t width, std::int32_t height);
    virtual std::int32_t getWidth() { return width_; }
    virtual bool isMutable() { return mutable_ != 0; }

    void* pixels() const { return pixels_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t format() const { return format_; }
    // 16 or 32 bits a pixel; 0 when the image has no pixels in a known format.
    std::int32_t storageBits() const { return storageBits_; }
    // Every pixel opaque, stored without an alpha field.
    bool isPacked() const { return packed_ != 0; }

private:
    void* pixels_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t format_ = 0;
    std::int32_t storageBits_ = 0;
    std::uint8_t mutable_ = 0;
    std::uint8_t packed_ = 0;
};

}  // namespace gild
