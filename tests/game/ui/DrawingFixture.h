#pragma once
// Fixtures for the drawing tests: fresh statics, an in-memory pack with outfits, an image pack and
// a font file made by the demo pack's writers, a Graphics over a 24-bit image, and one that records
// the calls sprites and text make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/FontFile.h"
#include "game/ui/ImagePack.h"
#include "game/ui/Sprites.h"
#include "game/ui/Viewport.h"
#include "graphics/DisplaySurface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "tests/game/frame/TestResources.h"
#include "tools/FontWriter.h"
#include "tools/OutfitWriter.h"
#include "tools/PngWriter.h"

namespace gild::test {

inline int elementRefreshes = 0;

// A w x h RGBA sheet of cells of size cw x ch, cell n filled with colours[n], the rest clear.
inline Bytes cellSheet(int w, int h, int cw, int ch, const std::vector<std::uint32_t>& colours) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 0);
    int cols = w / cw;
    for (std::size_t n = 0; n < colours.size(); ++n) {
        int x0 = static_cast<int>(n) % cols * cw, y0 = static_cast<int>(n) / cols * ch;
        for (int y = y0; y < y0 + ch && y < h; ++y)
            for (int x = x0; x < x0 + cw && x < w; ++x) {
                std::uint8_t* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
                p[0] = static_cast<std::uint8_t>(colours[n] >> 16), p[1] = static_cast<std::uint8_t>(colours[n] >> 8);
                p[2] = static_cast<std::uint8_t>(colours[n]), p[3] = 255;
            }
    }
    return tools::encodeRgbaPng(w, h, rgba);
}

inline Bytes outfitsOf(const tools::OutfitSet& set, bool checked = true) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(tools::writeOutfits(set, out, error, checked)) << error;
    return out;
}

inline Bytes imagePackOf(const tools::OutfitSet& set) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(tools::writeImagePack(set, out, error)) << error;
    return out;
}

inline Bytes fontFileOf(const tools::FontSet& set, bool checked = true) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(tools::writeFontFile(set, out, error, checked)) << error;
    return out;
}

// A bitmap font in slot 0 drawn from sprite 0 (three 8 x 10 glyphs a, b, c in red, green, blue),
// default width 8, space 4, overlap 1, no width map; slot 1 a system font in white.
inline tools::FontSet abcFont(std::int32_t overlap = 1) {
    tools::FontSet fonts;
    fonts.languages = {"en"};
    tools::FontMapPair pair;
    pair.glyphs = {{u'a', 0}, {u'b', 1}, {u'c', 2}};
    fonts.maps.push_back(pair);
    tools::BitmapFontSpec bitmapFont;
    bitmapFont.defaultWidth = 8, bitmapFont.spaceWidth = 4, bitmapFont.overlap = overlap;
    bitmapFont.glyphSprite = 0, bitmapFont.map = 0;
    fonts.slots.push_back({tools::bitmapFontDescriptor(bitmapFont), {}});
    fonts.slots.push_back({tools::systemFontDescriptor(0xFFFFFF, 0, 0, 0), {}});
    return fonts;
}

// Sprite 0: the glyph sheet of abcFont (one 32 x 10 image of four 8 x 10 cells).
inline tools::OutfitSet glyphOutfits() {
    tools::OutfitSet set;
    set.sources[0] = cellSheet(32, 10, 8, 10, {0xFF0000, 0x00FF00, 0x0000FF});
    set.imageSources = {0};
    tools::OutfitSprite glyphs;
    glyphs.cellWidth = 8, glyphs.cellHeight = 10, glyphs.images = {0};
    set.sprites = {glyphs};
    return set;
}

class DrawingFixture : public GameStaticsFixture {
protected:
    void SetUp() override {
        GameStaticsFixture::SetUp();
        elementRefreshes = 0;
        gameHooks().engine.refreshScreenElements = [](std::int32_t) {
            ++elementRefreshes;
            return 0;
        };
        gameClock = GameClock::construct(nullptr);
        gameClock->elapsed = 1;
        DisplaySurface::getInstance()->depth = 24;  // images decode into 32-bit pixels
    }
    void TearDown() override {
        DisplaySurface::destroyInstance();
        resetGameHooks();
        GameStaticsFixture::TearDown();
    }

    // Puts the outfits and their image pack in the pack, reads the sprites and loads every image.
    void loadOutfits(const tools::OutfitSet& set) {
        pack.files["/outfits"] = outfitsOf(set);
        pack.files["/images"] = imagePackOf(set);
        loadSprites();
        std::vector<std::int32_t> ids;
        for (std::size_t i = 0; i < set.sprites.size(); ++i) ids.push_back(static_cast<std::int32_t>(i));
        needSprites(ids);
        loadImages();
    }
    void needSprites(const std::vector<std::int32_t>& ids) {
        Ref<IntArray> extra(new IntArray(static_cast<std::int32_t>(ids.size())));
        for (std::size_t i = 0; i < ids.size(); ++i) extra->data[i] = ids[i];
        extraSpriteIds = extra;
    }
    std::int32_t loadImages() {
        std::int32_t count = countImagesToLoad();
        for (int guard = 0; guard < 1000 && imageLoadStep() == 0; ++guard) {
        }
        return count;
    }
    void loadFontFile(const tools::FontSet& set, std::int32_t languages = 1, std::int32_t language = 0) {
        pack.files["/fnt"] = fontFileOf(set);
        loadFonts(languages, language);
    }
    // The abc bitmap font in slot 0 and a white system font in slot 1, its glyphs loaded.
    void loadAbcFont(std::int32_t overlap = 1) {
        loadOutfits(glyphOutfits());
        loadFontFile(abcFont(overlap));
    }

    // Slots kBody and kHeading: a monospaced bitmap font (every character 33..126 ten pixels wide,
    // glyph n = character n + 32 in 8 x 10 cells, space 5), 10 high for the body and 14 for
    // headings.
    void loadMonoFonts() {
        tools::OutfitSet set;
        set.sources[0] = cellSheet(128, 60, 8, 10, std::vector<std::uint32_t>(96, 0xFFFFFF));
        set.imageSources = {0};
        tools::OutfitSprite glyphs;
        glyphs.cellWidth = 8, glyphs.cellHeight = 10, glyphs.images = {0};
        set.sprites = {glyphs};
        loadOutfits(set);
        tools::FontSet fonts;
        fonts.languages = {"en"};
        fonts.maps.resize(1);
        for (char16_t c = 33; c < 127; ++c) fonts.maps[0].glyphs[c] = c - 32;
        tools::BitmapFontSpec body;
        body.defaultWidth = 10, body.spaceWidth = 5;
        tools::BitmapFontSpec heading = body;
        heading.top = 2, heading.bottom = 2;
        fonts.slots = {{tools::bitmapFontDescriptor(body), {}}, {tools::bitmapFontDescriptor(heading), {}}};
        loadFontFile(fonts);
    }
    static constexpr std::int32_t kBody = 0, kHeading = 1;

    FakePack pack;
};

// A canvas of w x h pixels in the 24-bit format, black.
struct Canvas {
    Canvas(int w, int h) : image(Image::createMutableImageInFormat(w, h, 24)), g(image->getGraphics()) {}
    std::uint32_t rgb(int x, int y) {
        Ref<IntArray> argb(new IntArray(1));
        image->getRGB(argb, 0, 1, x, y, 1, 1);
        return static_cast<std::uint32_t>(argb->data[0]) & 0xFFFFFF;
    }
    Ref<Image> image;
    Ref<Graphics> g;
};

// Records the image and text calls; draws nothing.
class RecordingGraphics : public Graphics {
public:
    struct Call {
        std::string what;
        std::int32_t sx = 0, sy = 0, w = 0, h = 0, transform = 0, x = 0, y = 0, anchor = 0;
        Image* image = nullptr;
        std::u16string text;
    };

    explicit RecordingGraphics(Ref<Image> target)
        : Graphics(target->pixels(), target->width(), target->height(), 24, false, Ref<Object>(target)) {}

    void drawImage(Ref<Image> img, std::int32_t x, std::int32_t y, std::int32_t anchor) override {
        calls.push_back({"image", 0, 0, img->getWidth(), img->getHeight(), 0, x, y, anchor, img.get(), {}});
    }
    void drawRegion(Ref<Image> img, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t t,
                    std::int32_t x, std::int32_t y, std::int32_t anchor) override {
        calls.push_back({"region", sx, sy, w, h, t, x, y, anchor, img.get(), {}});
    }
    void drawSubstring(StringRef text, std::int32_t offset, std::int32_t length, std::int32_t x, std::int32_t y,
                       std::int32_t anchor) override {
        calls.push_back({"text", offset, 0, length, 0, 0, x, y, anchor, nullptr,
                         std::u16string(text->view().substr(static_cast<std::size_t>(offset),
                                                            static_cast<std::size_t>(length)))});
    }
    void drawString(StringRef text, std::int32_t x, std::int32_t y, std::int32_t anchor) override {
        calls.push_back({"text", 0, 0, text->length(), 0, 0, x, y, anchor, nullptr, std::u16string(text->view())});
    }
    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        calls.push_back({"fill", 0, 0, w, h, 0, x, y, 0, nullptr, {}});
    }
    void drawRGB(Ref<IntArray> rgb, std::int32_t offset, std::int32_t scan, std::int32_t x, std::int32_t y,
                 std::int32_t w, std::int32_t h, bool alpha) override {
        calls.push_back({"rgb", offset, scan, w, h, alpha ? 1 : 0, x, y, rgb->data[0], nullptr, {}});
    }

    std::vector<Call> calls;
};

inline Ref<RecordingGraphics> recorder() {
    return Ref<RecordingGraphics>(new RecordingGraphics(Image::createMutableImageInFormat(64, 64, 24)));
}

}  // namespace gild::test
