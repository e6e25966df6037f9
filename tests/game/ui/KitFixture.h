/*
 * Sets up a complete paint: generated sprites and fonts are loaded, the viewport and label hooks
 * are connected, and a recording graphics is made the target. Kit functions called by a test draw
 * into the recorder, which turns each call into a Draw entry that the test then selects by kind
 * and sprite. The recorder names sprites through a map from image pointers, so the map can be
 * filled only once the outfits are loaded. The paint stays open for the whole test body and is
 * closed first in TearDown.
 */
#pragma once
// A fixture for the interface kit and the menu effects: the 480 x 800 layout, sprites 0..81 as
// sheets of eight 16 x 16 cells (each its own image, so a draw tells its sprite and cell), nine
// system font slots, and a Graphics that records every draw at its absolute position.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/ScreenLayout.h"
#include "game/ui/KitLinks.h"
#include "game/ui/Viewport.h"
#include "tools/FontWriter.h"

namespace gild::test {

inline constexpr int kKitSprites = 82;
inline constexpr int kCell = 16;

// Draws at their absolute place: a sprite cell, a fill, a text or a translucent block.
struct Draw {
    std::string what;  // "cell", "fill", "text", "rgb", "image"
    // -1 stands for no sprite or no cell. Text entries have no cell and keep their anchor in that
    // field instead.
    int sprite = -1, cell = -1;
    int x = 0, y = 0, w = 0, h = 0;
    std::u16string text;
    int colour = 0;
};

// Regions, images and RGB blocks are recorded and then passed on to the base class. Fills, arcs
// and texts are only recorded.
class KitRecorder : public RecordingGraphics {
public:
    using RecordingGraphics::RecordingGraphics;
    void drawRegion(Ref<Image> img, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t t,
                    std::int32_t x, std::int32_t y, std::int32_t anchor) override {
        // The sheets are a single row of cells, so sx alone gives the cell: 48 / 16 = 3. The
        // translation is added here because later viewport changes would make the raw coordinates
        // meaningless. The entry must be built before img is moved into the base call.
        Draw d{"cell", spriteOf(img.get()), sx / kCell, x + getTranslateX(), y + getTranslateY(), w, h, {}, 0};
        draws.push_back(d);
        RecordingGraphics::drawRegion(std::move(img), sx, sy, w, h, t, x, y, anchor);
    }
    void drawImage(Ref<Image> img, std::int32_t x, std::int32_t y, std::int32_t anchor) override {
        draws.push_back({"image", spriteOf(img.get()), -1, x + getTranslateX(), y + getTranslateY(), 0, 0, {}, 0});
        RecordingGraphics::drawImage(std::move(img), x, y, anchor);
    }
    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        // The colour is the one set at this moment; a later colour change doesn't alter the entry.
        draws.push_back({"fill", -1, -1, x + getTranslateX(), y + getTranslateY(), w, h, {}, getColor()});
    }
    void fillArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t, std::int32_t) override {
        draws.push_back({"arc", -1, -1, x + getTranslateX(), y + getTranslateY(), w, h, {}, getColor()});
    }
    void drawString(StringRef text, std::int32_t x, std::int32_t y, std::int32_t anchor) override {
        draws.push_back({"text", -1, anchor, x + getTranslateX(), y + getTranslateY(), 0, 0,
                         std::u16string(text->view()), getColor()});
    }
    void drawSubstring(StringRef text, std::int32_t offset, std::int32_t length, std::int32_t x, std::int32_t y,
                       std::int32_t anchor) override {
        // Keeps only the part that is drawn, so a text drawn in pieces gives one entry for each
        // piece.
        draws.push_back({"text", -1, anchor, x + getTranslateX(), y + getTranslateY(), 0, 0,
                         std::u16string(text->view().substr(static_cast<std::size_t>(offset),
                                                            static_cast<std::size_t>(length))),
                         getColor()});
    }
    void drawRGB(Ref<IntArray> rgb, std::int32_t offset, std::int32_t scan, std::int32_t x, std::int32_t y,
                 std::int32_t w, std::int32_t h, bool alpha) override {
        // The first value of the array stands for the colour of the whole block. It has to be read
        // before rgb is moved away.
        draws.push_back({"rgb", -1, -1, x + getTranslateX(), y + getTranslateY(), w, h, {}, rgb->data[0]});
        RecordingGraphics::drawRGB(std::move(rgb), offset, scan, x, y, w, h, alpha);
    }

    // The default of -2 matches any sprite, since -1 already marks draws without a known one.
    // Entries come back in drawing order, so front and back are the first and last drawn. They are
    // copies and outlive a draws.clear().
    std::vector<Draw> of(const std::string& what, int sprite = -2) const {
        std::vector<Draw> out;
        for (const Draw& d : draws)
            if (d.what == what && (sprite == -2 || d.sprite == sprite)) out.push_back(d);
        return out;
    }
    std::map<Image*, int> images;  // image -> sprite
    std::vector<Draw> draws;

private:
    int spriteOf(Image* image) const {
        // An image that isn't in the map gives -1, and find keeps the lookup from adding it.
        auto found = images.find(image);
        return found == images.end() ? -1 : found->second;
    }
};

class KitFixture : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        // Must come before the hooks set below, which it would otherwise wipe out.
        resetGameHooks();
        // The element refreshes keep counting, as in the drawing tests.
        gameHooks().engine.refreshScreenElements = [](std::int32_t) {
            ++elementRefreshes;
            return 0;
        };
        kitLinks().clearAll();
        computeLayout(480, 800);
        tools::OutfitSet set;
        for (int s = 0; s < kKitSprites; ++s) {
            // Each sheet gets its own colour, 0x808080 plus its number, so no two sheets have the
            // same pixels.
            set.sources[s] = cellSheet(8 * kCell, kCell, kCell, kCell, std::vector<std::uint32_t>(8, 0x808080u + s));
            set.imageSources.push_back(s);
            tools::OutfitSprite sprite;
            sprite.cellWidth = kCell, sprite.cellHeight = kCell, sprite.images = {s};
            set.sprites.push_back(sprite);
        }
        // Reaches the override of a derived fixture, because SetUp runs after the object is fully
        // built. After loadOutfits a change to the set would come too late.
        customise(set);
        loadOutfits(set);
        tools::FontSet fonts;
        fonts.languages = {"en"};
        for (int slot = 0; slot < 9; ++slot) fonts.slots.push_back({tools::systemFontDescriptor(0xFFFFFF, 0, 0, 0), {}});
        loadFontFile(fonts);

        PresentationHooks& p = gameHooks().presentation;
        // The hooks read the viewport globals at each call, so they follow every push and pop.
        p.viewportWidth = [] { return viewportWidth; };
        p.viewportHeight = [] { return viewportHeight; };
        p.viewportOriginX = [] { return viewportOriginX; };
        p.viewportOriginY = [] { return viewportOriginY; };
        p.pushViewport = pushViewport;
        p.popViewport = popViewport;
        // Labels are looked up when the bar is painted, so a test may set left or right at any
        // time before that. A label left null draws no text.
        gameHooks().engine.leftSoftKeyLabel = [this] { return left; };
        gameHooks().engine.rightSoftKeyLabel = [this] { return right; };

        rec = Ref<KitRecorder>(new KitRecorder(Image::createMutableImageInFormat(480, 800, 24)));
        // spriteImage returns the loaded images, so this has to follow loadOutfits. The map holds
        // plain pointers and doesn't keep the images alive.
        for (int s = 0; s < kKitSprites; ++s) rec->images[spriteImage(s)] = s;
        beginPaint(rec);
    }
    void TearDown() override {
        // The paint is closed before the hooks it may use are taken away. The label hooks point to
        // this fixture and must be gone before it is destroyed.
        endPaint();
        kitLinks().clearAll();
        resetGameHooks();
        DrawingFixture::TearDown();
    }
    // Lets a test change the sprites before they are written.
    virtual void customise(tools::OutfitSet&) {}

    StringRef left, right;
    Ref<KitRecorder> rec;
};

}  // namespace gild::test
