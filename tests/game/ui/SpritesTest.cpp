// Outfit parsing (valid files and each refused one) and sprite drawing: frame choice over time,
// transforms, sheet cells and the images a sprite names.

#include <gtest/gtest.h>

#include <functional>

#include "DrawingFixture.h"

namespace gild::test {
namespace {

using tools::OutfitSet;
using tools::OutfitSprite;

// Sets just the image list and the palette and leaves the rest at OutfitSprite's defaults, so a
// test states only the fields it is about. The default palette id is accepted although it is no
// index into the set's palettes.
OutfitSprite sprite(std::vector<std::int32_t> images, std::int32_t palette = tools::kOwnPaletteId) {
    OutfitSprite s;
    s.images = std::move(images);
    s.palette = palette;
    return s;
}

// A small valid set that the refusal test damages one field at a time. It has two images and one
// palette, so image number 2 and palette id 1 are the first ones out of range.
OutfitSet twoImages() {
    OutfitSet set;
    set.imageSources = {7, 7};
    set.palettes.push_back({{{1, 2, 3}}, {9, 9}});
    set.sprites = {sprite({0}, 0), sprite({1, 0})};
    return set;
}

using SpritesTest = DrawingFixture;

TEST_F(SpritesTest, ReadsSpritesRecordsAndPalettes) {
    OutfitSet set = twoImages();
    set.sprites[0].anchor = 40, set.sprites[0].offsetX = -3, set.sprites[0].cellWidth = 40000;
    pack.files["/outfits"] = outfitsOf(set);
    loadSprites();

    ASSERT_EQ(imageCount(), 2);
    EXPECT_EQ(sourceIdOf(0), 7);
    // Image 0 is listed by both sprites: the later one's palette (its own, 0x7FFF) wins.
    EXPECT_EQ(imagePaletteId(0), kOwnPalette);
    EXPECT_EQ(imagePaletteId(1), kOwnPalette);
    const ShortArray* first = spriteDef(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->data[spritedef::kAnchor], 40);
    EXPECT_EQ(first->data[spritedef::kOffsetX], -3);
    // 40000 does not fit a signed short and is stored as 40000 - 65536 = -25536; the cast to
    // unsigned brings 40000 back.
    EXPECT_EQ(static_cast<std::uint16_t>(first->data[spritedef::kCellW]), 40000);
    EXPECT_EQ(spriteImageCount(*spriteDef(1)), 2);
    EXPECT_EQ(spriteImageId(*spriteDef(1), 1), 0);
    EXPECT_EQ(spriteImageId(*spriteDef(1), -1), 0);  // list positions wrap both ways
    EXPECT_EQ(spriteDef(2), nullptr);
    ASSERT_NE(paletteColours(0), nullptr);
    EXPECT_EQ(paletteColours(0)->length, 3);
    EXPECT_EQ(paletteExtras->data[0]->length, 2);
}

TEST_F(SpritesTest, ImageWithoutSpriteKeepsPaletteZeroAndLastListingWins) {
    OutfitSet set;
    set.imageSources = {1, 1, 2};
    // Five palettes make the ids 3 and 4 valid; with fewer the file would be refused and the test
    // would see no images at all.
    set.palettes.resize(5, {{{0, 0, 0}}, {}});
    set.sprites = {sprite({0}, 3), sprite({0}, 4)};
    pack.files["/outfits"] = outfitsOf(set);
    loadSprites();
    EXPECT_EQ(imagePaletteId(0), 4);
    EXPECT_EQ(imagePaletteId(1), 0);
}

// Each case changes a valid set in one respect, so a refusal can be traced to that change. The cut
// flag covers damage to the file's bytes, which the set itself cannot express.
struct RefusedCase {
    const char* name;
    std::function<void(OutfitSet&)> damage;
    bool cut = false;  // the file also loses its last byte
};

TEST_F(SpritesTest, RefusesFilesPastTheLimitsAndLeavesEverythingEmpty) {
    const RefusedCase cases[] = {
        {"137 sprites", [](OutfitSet& s) { s.sprites.assign(137, sprite({0})); }},
        {"image number past the count", [](OutfitSet& s) { s.sprites[1].images = {2}; }},
        {"palette id past the palettes", [](OutfitSet& s) { s.sprites[0].palette = 1; }},
        {"negative palette id", [](OutfitSet& s) { s.sprites[0].palette = -1; }},
        {"frames with time 0", [](OutfitSet& s) { s.sprites[0].frames = {{0, 0, 0, 0}}; }},
        {"frame time code 0x80", [](OutfitSet& s) {
             // 0x80 is the times-ten flag with a count of 0, so it also means 0 ms a frame,
             // although the code itself is not zero.
             s.sprites[0].frames = {{0, 0, 0, 0}};
             s.sprites[0].timeCode = 0x80;
         }},
        {"sprite without images", [](OutfitSet& s) { s.sprites[1].images.clear(); }},
        {"transform 8", [](OutfitSet& s) {
             // Transforms run from 0 to 7. The time code 5 is valid, which leaves the transform as
             // the only reason to refuse.
             s.sprites[0].frames = {{0, 8, 0, 0}};
             s.sprites[0].timeCode = 5;
         }},
        {"short file", [](OutfitSet&) {}, true},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        OutfitSet set = twoImages();
        c.damage(set);
        Bytes file = outfitsOf(set, false);
        if (c.cut) file.pop_back();
        pack.files["/outfits"] = file;
        loadSprites();
        EXPECT_EQ(imageCount(), 0);
        // Sprites read before the fault must be gone too: with the bad image number in sprite 1,
        // sprite 0 is valid by itself and still has to be null.
        for (std::int32_t id = 0; id < kSpriteCount; ++id) ASSERT_EQ(spriteDef(id), nullptr);
        EXPECT_EQ(paletteColours(0), nullptr);
        auto g = recorder();
        drawSprite(g, 0, 0, 0, 0);
        EXPECT_TRUE(g->calls.empty());
    }
}

TEST_F(SpritesTest, MissingOutfitsLeaveNoSprites) {
    loadSprites();
    EXPECT_EQ(imageCount(), 0);
    EXPECT_EQ(spriteDef(0), nullptr);
}

TEST_F(SpritesTest, FrameTimeCodes) {
    // The low seven bits are the count and bit 7 multiplies it by ten: 0x85 is 5 * 10 = 50 and
    // 0xFF is 127 * 10 = 1270. Bits above the low byte are ignored, so 0x185 gives 50 again.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0x85, 50}, {0x05, 5}, {0x7F, 127}, {0xFF, 1270}, {0x185, 50}};
    for (auto [code, millis] : cases) {
        ShortArray def(12);
        def.data[spritedef::kFrameTime] = static_cast<std::int16_t>(code);
        EXPECT_EQ(spriteFrameTime(def), millis) << code;
    }
}

// Sprite 0: four frames of 50 ms over one 16 x 8 image, each frame a transform and a shift.
class SpriteDrawingTest : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        OutfitSet set;
        set.sources[0] = cellSheet(16, 8, 16, 8, {0x808080});
        set.sources[1] = cellSheet(64, 32, 16, 16, {0x111111});
        set.sources[2] = cellSheet(64, 32, 64, 32, {0x222222});
        // Images 0, 1 and 2 take their pixels from the sources of the same number, so the sprites
        // below can be read as if they named the sheets directly.
        set.imageSources = {0, 1, 2, 0, 0};
        OutfitSprite animated = sprite({0});
        animated.timeCode = 0x85;
        animated.offsetX = 100, animated.offsetY = 200, animated.anchor = 3;
        // The last three numbers of a frame are its transform, x shift and y shift. The shift is
        // added to the sprite's offset, so the second frame lands at 100 + 1, 200.
        animated.frames = {{0, 0, 0, 0}, {0, 5, 1, 0}, {0, 3, 0, 2}, {0, 6, 3, 3}};
        OutfitSprite sheet = sprite({1});
        sheet.cellWidth = 16, sheet.cellHeight = 16, sheet.anchor = 1 | 32;
        OutfitSprite rotatedFit = sprite({2});
        // The cell is the 64 x 32 image with its sides swapped.
        rotatedFit.cellWidth = 32, rotatedFit.cellHeight = 64;
        OutfitSprite three = sprite({0, 1, 2});
        OutfitSprite slowest = sprite({0});
        // Time code 1 gives one millisecond a frame, so the time passed to drawSprite is directly
        // the frame and transform number.
        slowest.timeCode = 1;
        for (std::int32_t transform = 0; transform < 8; ++transform) slowest.frames.push_back({0, transform, 0, 0});
        set.sprites = {animated, sheet, rotatedFit, three, slowest};
        loadOutfits(set);
    }
};

TEST_F(SpriteDrawingTest, ChoosesTheFrameFromTheTimeWithItsTransformAndShift) {
    struct Case {
        std::int32_t t;
        const char* what;
        std::int32_t transform, x, y;
    };
    // The frame is the time divided by 50, wrapped over four frames: 120 gives frame 2, and 200
    // gives 4, which wraps to 0. The division rounds towards zero, so -1 still shows frame 0,
    // while -51 gives -1 and wraps to the last frame.
    const Case cases[] = {
        {0, "image", 0, 100, 200},   {49, "image", 0, 100, 200},   {50, "region", 5, 101, 200},
        {120, "region", 3, 100, 202}, {199, "region", 6, 103, 203}, {200, "image", 0, 100, 200},
        {250, "region", 5, 101, 200}, {-1, "image", 0, 100, 200},     {-51, "region", 6, 103, 203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        auto g = recorder();
        drawSprite(g, 0, 0, 0, c.t);
        ASSERT_EQ(g->calls.size(), 1u);
        const auto& call = g->calls[0];
        EXPECT_EQ(call.what, c.what);
        EXPECT_EQ(call.transform, c.transform);
        EXPECT_EQ(call.x, c.x);
        EXPECT_EQ(call.y, c.y);
        EXPECT_EQ(call.anchor, 3);
        EXPECT_EQ(call.image, loadedImage(0));
        if (call.what == std::string("region")) {
            // The region keeps the image's own 16 x 8 even for transforms 5 and 6, which swap the
            // sides on screen.
            EXPECT_EQ(std::make_pair(call.w, call.h), std::make_pair(16, 8));
        }
    }
}

TEST_F(SpriteDrawingTest, EveryTransformReachesTheRegionCall) {
    // One frame a millisecond, frame n with transform n; 4 to 7 swap width and height.
    for (std::int32_t t = 0; t < 8; ++t) {
        auto g = recorder();
        drawSprite(g, 4, 5, 6, t);
        ASSERT_EQ(g->calls.size(), 1u);
        // An untransformed frame without cells is drawn as a whole image; the region call is used
        // once there is a transform to pass.
        EXPECT_EQ(g->calls[0].what, t == 0 ? "image" : "region");
        EXPECT_EQ(g->calls[0].transform, t);
        EXPECT_EQ(std::make_tuple(g->calls[0].x, g->calls[0].y), std::make_tuple(5, 6));
    }
}

TEST_F(SpriteDrawingTest, SheetCellsAreCutFromTheImageAndAnchoredAsACell) {
    struct Case {
        std::int32_t t;
        std::int32_t sx, sy, w, h;
    };
    // 64 x 32 in 16 x 16 cells: four columns, two rows; cell 8 and later lie outside.
    const Case cases[] = {{0, 0, 0, 16, 16}, {5, 16, 16, 16, 16}, {7, 48, 16, 16, 16}};
    // Sprite 1 has no frames, so the time is the cell number, counted row by row. Cell 5 is column
    // 5 % 4 = 1 and row 5 / 4 = 1, which puts its corner at 16, 16.
    for (const Case& c : cases) {
        auto g = recorder();
        drawSprite(g, 1, 50, 60, c.t);
        ASSERT_EQ(g->calls.size(), 1u) << c.t;
        const auto& call = g->calls[0];
        EXPECT_EQ(call.what, "region");
        EXPECT_EQ(std::vector<int>({call.sx, call.sy, call.w, call.h}), std::vector<int>({c.sx, c.sy, c.w, c.h}));
        EXPECT_EQ(call.x, 50 - 8);   // HCENTER moves the cell by half its width
        EXPECT_EQ(call.y, 60 - 16);  // BOTTOM by its height
        // The shift above has already applied the sprite's anchor 1 | 32, so the call carries 20,
        // that is 4 | 16, left and top. Passing the old anchor on would move the cell twice.
        EXPECT_EQ(call.anchor, 20);
    }
    // Cell numbers do not wrap, unlike frames and image lists: anything outside 0 to 7 draws
    // nothing.
    for (std::int32_t outside : {8, 9, -1}) {
        auto g = recorder();
        drawSprite(g, 1, 0, 0, outside);
        EXPECT_TRUE(g->calls.empty()) << outside;
    }
}

// Cut into 32 x 64 cells the 64 x 32 image would have 32 / 64 = 0 rows and nothing to draw, so
// this fit has to be recognised apart from the cell grid.
TEST_F(SpriteDrawingTest, ACellThatFitsTheImageRotatedDrawsTheWholeImage) {
    auto g = recorder();
    drawSprite(g, 2, 0, 0, 0);
    ASSERT_EQ(g->calls.size(), 1u);
    EXPECT_EQ(g->calls[0].what, "image");
    EXPECT_EQ(g->calls[0].image, loadedImage(2));
}

TEST_F(SpriteDrawingTest, WithoutFramesTheTimePicksTheImage) {
    // The time is the list position, wrapped over three images: 5 gives 2, and -1 gives 2 as well.
    // No frame time divides it, so -1 wraps at once here, while the animated sprite still shows
    // its first frame.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0}, {2, 2}, {5, 2}, {-1, 2}};
    for (auto [t, listPosition] : cases) {
        auto g = recorder();
        drawSprite(g, 3, 0, 0, t);
        ASSERT_EQ(g->calls.size(), 1u);
        EXPECT_EQ(g->calls[0].image, loadedImage(spriteImageId(*spriteDef(3), listPosition))) << t;
    }
}

TEST_F(SpriteDrawingTest, MissingSpritesAndUnloadedImagesDrawNothing) {
    // Only the images of the needed sprites are loaded, here image 1 for sprite 1.
    needSprites({1});
    loadImages();  // image 0 is dropped
    ASSERT_EQ(loadedImage(0), nullptr);
    // Sprites 0 and 3 exist but want image 0 at time 0, which is not loaded. The other ids name
    // none of the five sprites, and 136 and -1 check that a lookup stays within bounds.
    for (std::int32_t id : {0, 3, 5, 135, 136, -1}) {
        auto g = recorder();
        drawSprite(g, id, 0, 0, 0);
        EXPECT_TRUE(g->calls.empty()) << id;
    }
    // The definition of sprite 0 is still there, so null here comes from the unloaded image alone.
    EXPECT_EQ(spriteImage(0), nullptr);
    EXPECT_NE(spriteImage(1), nullptr);
}

TEST_F(SpriteDrawingTest, AnImageOfTheListDrawsWhileTheFirstIsNotLoaded) {
    needSprites({1, 2});
    loadImages();
    ASSERT_EQ(loadedImage(0), nullptr);
    auto g = recorder();
    // Time 1 picks image 1, which is loaded. Giving up because the first image of the list is
    // missing would wrongly draw nothing.
    drawSprite(g, 3, 0, 0, 1);  // sprite 3 lists images 0, 1, 2 and has no cell size
    ASSERT_EQ(g->calls.size(), 1u);
    EXPECT_EQ(g->calls[0].image, loadedImage(1));
}

}  // namespace
}  // namespace gild::test
