// The image pack: which blocks are read or skipped, palette swap with the stored PLTE put back,
// and damaged blocks that leave their images empty without shifting later ones.

#include <gtest/gtest.h>

#include <cstring>

#include "DrawingFixture.h"
#include "tools/ArtGenerator.h"

namespace gild::test {
namespace {

using tools::OutfitSet;
using tools::OutfitSprite;

std::uint32_t pixelOf(std::int32_t k, int x, int y) {
    Image* image = loadedImage(k);
    if (image == nullptr) return 0xDEAD;
    Ref<IntArray> argb(new IntArray(1));
    image->getRGB(argb, 0, 1, x, y, 1, 1);
    return static_cast<std::uint32_t>(argb->data[0]) & 0xFFFFFF;
}

OutfitSprite spriteOf(std::int32_t image, std::int32_t palette = tools::kOwnPaletteId) {
    OutfitSprite s;
    s.images = {image};
    s.palette = palette;
    return s;
}

// Images 0 and 1 from a red source A, image 2 from a green source B; one sprite per image.
OutfitSet twoSources() {
    OutfitSet set;
    set.sources[1] = cellSheet(4, 4, 4, 4, {0xFF0000});
    set.sources[2] = cellSheet(4, 4, 4, 4, {0x00FF00});
    set.imageSources = {1, 1, 2};
    set.sprites = {spriteOf(0), spriteOf(1), spriteOf(2)};
    return set;
}

using ImagePackTest = DrawingFixture;

TEST_F(ImagePackTest, LoadsOnlyNeededImagesFromTheRightBlocks) {
    struct Case {
        std::vector<std::int32_t> needed;
        std::vector<std::uint32_t> colours;  // of images 0, 1, 2 (0xDEAD: not loaded)
    };
    const Case cases[] = {
        {{1}, {0xDEAD, 0xFF0000, 0xDEAD}},  // A read for image 1, not skipped
        {{2}, {0xDEAD, 0xDEAD, 0x00FF00}},  // A skipped, B read
        {{1, 2}, {0xDEAD, 0xFF0000, 0x00FF00}},
        {{0, 1, 2}, {0xFF0000, 0xFF0000, 0x00FF00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needed.size());
        loadOutfits(twoSources());
        needSprites(c.needed);
        loadProgress->data[1] = 0;
        EXPECT_EQ(loadImages(), 0);  // loadOutfits loaded all; the count only covers what is missing
        loadSprites();               // start over with nothing loaded
        needSprites(c.needed);
        EXPECT_EQ(loadImages(), static_cast<std::int32_t>(c.needed.size()));
        EXPECT_EQ(loadProgress->data[1], static_cast<std::int32_t>(c.needed.size()));
        for (std::int32_t k = 0; k < 3; ++k) EXPECT_EQ(pixelOf(k, 1, 1), c.colours[k]) << k;
        EXPECT_FALSE(loadStream) << "the last step closes the pack";
    }
}

TEST_F(ImagePackTest, ImagesNoLongerNeededAreDropped) {
    loadOutfits(twoSources());
    needSprites({2});
    EXPECT_EQ(loadImages(), 0);
    EXPECT_EQ(loadedImage(0), nullptr);
    EXPECT_EQ(loadedImage(1), nullptr);
    EXPECT_NE(loadedImage(2), nullptr);
}

// One gem source serves four images: palettes 0 and 1, its own palette, then palette 0 again.
class PaletteSwapTest : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        set.sources[5] = tools::drawGem(24);
        set.imageSources = {5, 5, 5, 5};
        set.palettes.push_back({{{0, 0, 0}, {90, 0, 0}, {200, 0, 0}, {255, 128, 128}}, {}});
        set.palettes.push_back({{{0, 0, 0}, {0, 0, 90}, {0, 0, 200}, {128, 128, 255}}, {}});
        set.sprites = {spriteOf(0, 0), spriteOf(1, 1), spriteOf(2), spriteOf(3, 0)};
        loadOutfits(set);
    }
    OutfitSet set;
};

TEST_F(PaletteSwapTest, EachImageGetsItsSpritesPaletteAndTheOwnPaletteComesBack) {
    // The gem's body (index 2) at its centre, its light facet (index 3) up and left.
    EXPECT_EQ(pixelOf(0, 11, 11), 0xC80000u);
    EXPECT_EQ(pixelOf(1, 11, 11), 0x0000C8u);
    EXPECT_EQ(pixelOf(2, 11, 11), 0x969696u);  // as drawn
    EXPECT_EQ(pixelOf(3, 11, 11), 0xC80000u);
    EXPECT_EQ(pixelOf(0, 8, 8), 0xFF8080u);
    EXPECT_EQ(pixelOf(2, 8, 8), 0xF0F0F0u);
}

TEST_F(PaletteSwapTest, TheBufferHoldsTheStoredPaletteBeforeEachPatch) {
    // After the last image the buffer holds palette 0's colours; the saved copy is the file's own
    // PLTE and CRC, kept for where it was found (right after IHDR).
    const Bytes& png = set.sources[5];
    ASSERT_TRUE(pngPatchBuffer);
    ASSERT_EQ(pngPatchBuffer->length, 4 * 3 + 4);
    EXPECT_EQ(0, std::memcmp(pngPatchBuffer->data, png.data() + 41, 16));
    EXPECT_EQ(static_cast<std::uint8_t>(ResourceBuffer->data[41 + 5]), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(ResourceBuffer->data[41 + 3]), 90);
}

TEST_F(PaletteSwapTest, ASecondPassReadsTheSourceAgain) {
    needSprites({0});
    loadImages();  // drops images 1 to 3
    std::fill_n(ResourceBuffer->data, 100, 0);
    needSprites({0, 1});
    EXPECT_EQ(loadImages(), 1);
    EXPECT_EQ(pixelOf(1, 11, 11), 0x0000C8u);
}

TEST_F(ImagePackTest, APaletteShorterThanThePlteCopiesWhatItHas) {
    OutfitSet full;
    full.sources[5] = tools::drawGem(24);
    full.imageSources = {5};
    full.palettes.push_back({{{0, 0, 0}, {10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, {}});
    full.sprites = {spriteOf(0, 0)};
    OutfitSet shorter = full;
    auto& colours = shorter.palettes[0].colours;
    colours.erase(colours.begin() + 2, colours.end());  // a resize warns falsely at -O3
    pack.files["/outfits"] = outfitsOf(shorter);
    pack.files["/images"] = imagePackOf(full);
    loadSprites();
    needSprites({0});
    EXPECT_EQ(loadImages(), 1);
    EXPECT_EQ(pixelOf(0, 11, 11), 0x969696u);  // entry 2 kept the PNG's own colour
    EXPECT_EQ(pixelOf(0, 22, 12), 0x0A141Eu);  // the outline (entry 1) took the palette's

    // A palette of no colours (its block has no bytes at all) leaves the PNG's own.
    colours.clear();
    pack.files["/outfits"] = outfitsOf(shorter);
    loadSprites();
    needSprites({0});
    EXPECT_EQ(loadImages(), 1);
    EXPECT_EQ(pixelOf(0, 11, 11), 0x969696u);
    EXPECT_NE(pixelOf(0, 22, 12), 0x0A141Eu);
}

TEST_F(ImagePackTest, ABlockThatFailsToDecodeLeavesItsImagesEmptyAndLaterOnesRight) {
    OutfitSet set = twoSources();
    Bytes& broken = set.sources[1];
    std::fill(broken.begin() + 8, broken.end(), 0);  // no chunks: the block does not decode
    loadOutfits(set);
    EXPECT_EQ(loadedImage(0), nullptr);
    EXPECT_EQ(loadedImage(1), nullptr);
    EXPECT_EQ(pixelOf(2, 0, 0), 0x00FF00u);
}

TEST_F(ImagePackTest, ABlockLongerThanTheBufferIsSkipped) {
    OutfitSet set = twoSources();
    pack.files["/outfits"] = outfitsOf(set);
    Bytes images(5, 0);
    tools::putShort(images, 20000);
    images.resize(images.size() + 20000, 0x42);
    Bytes good = imagePackOf(set);
    // Block B of the writer's pack follows: skip its header and block A.
    std::size_t a = static_cast<std::size_t>(good[5] << 8 | good[6]);
    images.insert(images.end(), good.begin() + 7 + static_cast<std::ptrdiff_t>(a), good.end());
    pack.files["/images"] = images;
    loadSprites();
    needSprites({0, 1, 2});
    EXPECT_EQ(loadImages(), 3);
    EXPECT_EQ(loadedImage(0), nullptr);
    EXPECT_EQ(loadedImage(1), nullptr);
    EXPECT_EQ(pixelOf(2, 0, 0), 0x00FF00u);
    EXPECT_EQ(loadProgress->data[1], 3);
}

TEST_F(ImagePackTest, ShortOrMissingPacksLeaveImagesEmpty) {
    OutfitSet set = twoSources();
    for (std::size_t keep : {std::size_t{0}, std::size_t{3}, std::size_t{6}, std::size_t{40}}) {
        pack.files["/outfits"] = outfitsOf(set);
        Bytes images = imagePackOf(set);
        images.resize(keep);
        pack.files["/images"] = images;
        loadSprites();
        needSprites({0, 1, 2});
        loadImages();
        EXPECT_EQ(loadedImage(0), nullptr) << keep;
    }
    pack.files.erase("/images");
    loadSprites();
    needSprites({0});
    loadImages();
    EXPECT_EQ(loadedImage(0), nullptr);
}

// A pack written by hand around blocks the writer would refuse: one block per run of sources.
Bytes handPack(const std::vector<Bytes>& blocks) {
    Bytes images(5, 0);
    for (const Bytes& block : blocks) {
        tools::putShort(images, static_cast<std::int32_t>(block.size()));
        images.insert(images.end(), block.begin(), block.end());
    }
    return images;
}

TEST_F(ImagePackTest, TheStoredPaletteGoesBackWhereItWasFound) {
    // A chunk between IHDR and PLTE moves the palette data from byte 41 to byte 54.
    Bytes gem = tools::drawGem(24);
    const Bytes text = {0, 0, 0, 1, 't', 'E', 'X', 't', 'x', 0, 0, 0, 0};
    gem.insert(gem.begin() + 33, text.begin(), text.end());
    OutfitSet set;
    set.imageSources = {5, 5, 5};
    set.palettes.push_back({{{0, 0, 0}, {90, 0, 0}, {200, 0, 0}, {255, 128, 128}}, {}});
    set.sprites = {spriteOf(0, 0), spriteOf(1), spriteOf(2, 0)};
    pack.files["/outfits"] = outfitsOf(set);
    pack.files["/images"] = handPack({gem});
    loadSprites();
    needSprites({0, 1, 2});
    EXPECT_EQ(loadImages(), 3);
    EXPECT_EQ(pixelOf(0, 11, 11), 0xC80000u);
    EXPECT_EQ(pixelOf(1, 11, 11), 0x969696u);
    EXPECT_EQ(pixelOf(2, 11, 11), 0xC80000u);
    EXPECT_EQ(0, std::memcmp(ResourceBuffer->data + 33, text.data(), text.size())) << "the chunk before stays";
}

TEST_F(ImagePackTest, PatchingStopsAtTheBlocksEnd) {
    // Recoloured blocks without IEND, and with a chunk whose length runs past the block.
    Bytes noEnd = tools::drawGem(24);
    noEnd.resize(noEnd.size() - 12);
    Bytes overlong = tools::drawGem(24);
    overlong[33] = 0x7F;  // PLTE's length byte: past everything
    OutfitSet set;
    set.imageSources = {1, 2};
    set.palettes.push_back({{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {}});
    set.sprites = {spriteOf(0, 0), spriteOf(1, 0)};
    pack.files["/outfits"] = outfitsOf(set);
    pack.files["/images"] = handPack({noEnd, overlong});
    loadSprites();
    needSprites({0, 1});
    EXPECT_EQ(loadImages(), 2);
    EXPECT_FALSE(loadStream);
    // Without IEND the data still decodes, patched; the overlong chunk is left alone.
    EXPECT_EQ(pixelOf(0, 11, 11), 0x020202u);
}

TEST(Crc32Test, MatchesTheCrcOfEveryIendChunk) {
    const std::int8_t iend[] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(crc32(iend, 0, 4), 0xAE426082u);
}

}  // namespace
}  // namespace gild::test
