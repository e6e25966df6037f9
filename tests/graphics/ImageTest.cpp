/*
 * Checks the pixel storage behind images: its size and first contents for each colour format,
 * drawing into it through a Graphics, and reading it back with getRGB. The display's depth sits in
 * a shared singleton that decides the format createMutableImage picks; the other tests name a
 * format themselves. Raw pixels are compared through a cast to the width the image stores.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/DisplaySurface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace gild {
namespace {

TEST(Image, MutableImagesAreOpaqueBlackInTheDisplayFormat) {
    struct Case {
        std::int32_t depth;
        std::int32_t storageBits;
        std::uint32_t fill;
    };
    // The fill is zero colour under a full alpha field where the word has room for one: four bits
    // at depth 12, six at 18, eight at 24. Depth 16 has no spare bits, so black is 0. Depths 32
    // and 0 still give a sized image, but without pixels.
    const Case cases[] = {{12, 16, 0xF000}, {16, 16, 0}, {18, 32, 0x3F000000}, {24, 32, 0xFF000000}, {32, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        DisplaySurface::getInstance()->depth = c.depth;
        Ref<Image> image = Image::createMutableImage(10, 10);
        // Destroyed before the checks, so this case's depth neither answers for the image nor
        // carries into the next case.
        DisplaySurface::destroyInstance();
        EXPECT_EQ(image->getWidth(), 10);
        EXPECT_EQ(image->getHeight(), 10);
        EXPECT_EQ(image->format(), c.depth);
        EXPECT_EQ(image->storageBits(), c.storageBits);
        EXPECT_TRUE(image->isMutable());
        EXPECT_TRUE(image->isPacked());
        if (c.storageBits == 0) {
            EXPECT_EQ(image->pixels(), nullptr);
            continue;
        }
        for (int i = 0; i < 100; ++i) {
            std::uint32_t v = c.storageBits == 16 ? static_cast<std::uint16_t*>(image->pixels())[i]
                                                  : static_cast<std::uint32_t*>(image->pixels())[i];
            ASSERT_EQ(v, c.fill) << i;
        }
    }
}

TEST(Image, EmptyOrHugeSizesGetNoPixels) {
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{INT32_MAX, INT32_MAX}}) {
        Ref<Image> image = Image::createMutableImageInFormat(w, h, 16);
        EXPECT_EQ(image->pixels(), nullptr);
        Ref<Graphics> g = image->getGraphics();
        g->fillRect(0, 0, 10, 10);  // nothing to draw into, nothing written
    }
}

// A Graphics never writes wider pixels than the image stores.
TEST(Image, GraphicsOverMismatchedStorageDrawsNothing) {
    // Four 16-bit pixels take 8 bytes, while filling them as format 24 would write 16; the last
    // pixel must stay 0.
    auto* pixels = static_cast<std::uint16_t*>(std::calloc(4, 2));
    Ref<Image> image(new Image(pixels, 2, 2, 24, 16, false, true));
    Ref<Graphics> g = image->getGraphics();
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 2, 2);
    EXPECT_EQ(pixels[3], 0);
}

// A Graphics keeps its image alive: drawing after the last other reference went is safe.
TEST(Image, GraphicsHoldsItsImage) {
    Ref<Image> image = Image::createMutableImageInFormat(4, 4, 24);
    Image* raw = image.get();
    Ref<Graphics> g = image->getGraphics();
    Ref<Graphics> second = image->getGraphics();
    EXPECT_NE(g.get(), second.get());  // a new Graphics on every call
    EXPECT_EQ(raw->referenceCount(), 3);
    image.clear();
    second.clear();
    g->setColor(0x00FF00);
    g->fillRect(1, 1, 2, 2);
    // Index 5 is 1 * 4 + 1, the first filled pixel; its top byte turns 0 because the colour is
    // stored without alpha. Index 0 lies outside the fill.
    EXPECT_EQ(static_cast<std::uint32_t*>(raw->pixels())[5], 0x00FF00u);
    EXPECT_EQ(static_cast<std::uint32_t*>(raw->pixels())[0], 0xFF000000u);
    EXPECT_EQ(raw->referenceCount(), 1);
}

TEST(Image, DrawingIntoAnImageChangesIt) {
    Ref<Image> image = Image::createMutableImageInFormat(3, 2, 16);
    Ref<Graphics> g = image->getGraphics();
    EXPECT_TRUE(g->isPacked());
    EXPECT_EQ(g->format(), 16);
    EXPECT_EQ(g->getBufferWidth(), 3);
    EXPECT_EQ(g->getBufferHeight(), 2);
    g->setColor(0xFFFFFF);
    g->drawLine(0, 1, 2, 1);
    auto* pixels = static_cast<std::uint16_t*>(image->pixels());
    EXPECT_EQ(pixels[2], 0u);
    EXPECT_EQ(pixels[3], 0xFFFFu);
    EXPECT_EQ(pixels[5], 0xFFFFu);
}

TEST(Image, GetRgbWidensEachChannel) {
    struct Case {
        std::int32_t format;
        bool packed;
        std::uint32_t stored;
        std::uint32_t argb;
    };
    // Channels widen as v * 255 / max, rounded down: 0x0410 has green 32 of 63, giving 0x81, and
    // blue 16 of 31, giving 0x83. Packed pixels read as opaque, so 0xAB is ignored; unpacked ones
    // hold alpha from bit 24 up, where 8 of 15 gives 0x88.
    const Case cases[] = {
        {12, true, 0xF80, 0xFFFF8800},        {16, true, 0xF800, 0xFFFF0000},     {16, true, 0x0410, 0xFF008183},
        {18, true, 0x3F000, 0xFFFF0000},      {24, true, 0xAB123456, 0xFF123456}, {12, false, 0x08000F00, 0x88FF0000},
        {16, false, 0x10001F, 0x000000FF},    {18, false, 0x3F00003F, 0xFF0000FF}, {24, false, 0x80123456, 0x80123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.stored));
        bool narrow = c.packed && c.format <= 16;
        void* pixels = std::calloc(1, narrow ? 2 : 4);
        if (narrow) {
            *static_cast<std::uint16_t*>(pixels) = static_cast<std::uint16_t>(c.stored);
        } else {
            *static_cast<std::uint32_t*>(pixels) = c.stored;
        }
        Ref<Image> image(new Image(pixels, 1, 1, c.format, narrow ? 16 : 32, false, c.packed));
        Ref<IntArray> out(new IntArray(3));
        image->getRGB(out, 1, 1, 0, 0, 1, 1);
        EXPECT_EQ(static_cast<std::uint32_t>(out->data[1]), c.argb);
        EXPECT_EQ(out->data[0], 0);
        EXPECT_EQ(out->referenceCount(), 1);
    }
}

TEST(Image, GetRgbStaysInsideTheImageAndTheArray) {
    Ref<Image> image = Image::createMutableImageInFormat(2, 2, 24);
    Ref<IntArray> out(new IntArray(4));
    for (int i = 0; i < 4; ++i) out->data[i] = 7;
    // Pixel (x, y) goes to index -1 + (y + 1) * 2 + (x + 1). So (1, 0) lands at 3, (0, 1) at 4 is
    // past the array, and index 0 belongs to (0, -1), outside the image.
    image->getRGB(out, -1, 2, -1, -1, 3, 3);
    EXPECT_EQ(out->data[0], 7);   // index -1 + ... of an outside pixel untouched
    EXPECT_EQ(out->data[3], static_cast<std::int32_t>(0xFF000000));
    image->getRGB(nullptr, 0, 1, 0, 0, 1, 1);
}

}  // namespace
}  // namespace gild
