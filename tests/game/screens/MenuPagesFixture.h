#pragma once
// The menu pages' tests: the screen flow's fixture with every sprite of the game present (sprite n
// is a sheet of ten 16 x 16 cells in its own image, so a drawn cell tells the sprite and the
// frame), the painters registered, stand-ins for what the pages draw of gameplay, and a graphics
// that records where each sprite cell, fill and text lands on the screen.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/frame/FixedTexts.h"
#include "game/screens/MenuPageKit.h"
#include "game/screens/PageLinks.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/ScreenPainters.h"
#include "game/screens/WorldPages.h"
#include "game/ui/KitLinks.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/Viewport.h"
#include "tests/game/screens/ScreenFlowFixture.h"

namespace gild::test {

inline constexpr int kCell = 16;
inline constexpr int kCells = 10;

// One drawing call, in screen pixels.
struct Drawn {
    std::string what;  // "sprite", "fill", "text", "image"
    std::int32_t id = -1, frame = 0;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    std::int32_t colour = 0;
    std::u16string text;
};

// Draws like any graphics and writes down each call with the translation applied.
class DrawRecorder : public Graphics {
public:
    explicit DrawRecorder(Ref<Image> target)
        : Graphics(target->pixels(), target->width(), target->height(), 24, false, Ref<Object>(target)) {}

    void drawImage(Ref<Image> img, std::int32_t x, std::int32_t y, std::int32_t anchor) override {
        calls.push_back({"image", idOf(img.get()), 0, x + getTranslateX(), y + getTranslateY(), img->getWidth(),
                         img->getHeight(), anchor, {}});
        Graphics::drawImage(img, x, y, anchor);
    }
    void drawRegion(Ref<Image> img, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t t,
                    std::int32_t x, std::int32_t y, std::int32_t anchor) override {
        calls.push_back({"sprite", idOf(img.get()), (sy / kCell) * kCells + sx / kCell, x + getTranslateX(),
                         y + getTranslateY(), w, h, 0, {}});
        Graphics::drawRegion(img, sx, sy, w, h, t, x, y, anchor);
    }
    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        calls.push_back({"fill", -1, 0, x + getTranslateX(), y + getTranslateY(), w, h, getColor() & 0xFFFFFF, {}});
        Graphics::fillRect(x, y, w, h);
    }
    void drawSubstring(StringRef text, std::int32_t offset, std::int32_t length, std::int32_t x, std::int32_t y,
                       std::int32_t anchor) override {
        calls.push_back({"text", -1, 0, x + getTranslateX(), y + getTranslateY(), length, 0, anchor,
                         std::u16string(text->view().substr(static_cast<std::size_t>(offset),
                                                            static_cast<std::size_t>(length)))});
        Graphics::drawSubstring(text, offset, length, x, y, anchor);
    }

    std::int32_t idOf(Image* image) const {
        auto found = ids.find(image);
        return found == ids.end() ? -1 : found->second;
    }

    std::map<Image*, std::int32_t> ids;
    std::vector<Drawn> calls;
};

class MenuPagesTest : public ScreenFlowTest {
protected:
    void SetUp() override {
        ScreenFlowTest::SetUp();
        // The flow's fixture reads its pack from a folder; the sprites come from memory again.
        artPack = std::make_unique<FakePack>();
        artPack->files = pack.files;
        loadAllSprites();
        installLinks();
        registerScreenPainters();
        kitLinks().paintBackdrop.install(paintBackdrop);
        registerCondition(29, titleSlideDone);
        createSparkles();
        screenSize(480, 800);
        gameClock->elapsed = 100000;
        screenTimeout = INT_MAX;
    }
    void TearDown() override {
        pageLinks().clearAll();
        kitLinks().clearAll();
        menuCameraX = menuCameraY = slideOrigin = 0;
        menuScrollOffset = menuScrollTarget = 0;
        backdropShiftX = backdropShiftY = 0;
        slideFromWorld = slideStartTime = 0;
        splashLeft = 0;
        fullRepaintInProgress = 0;
        artPack.reset();
        ScreenFlowTest::TearDown();
    }

    void screenSize(std::int32_t w, std::int32_t h) {
        computeLayout(w, h);
        layoutWidth = w;
        layoutHeight = h;
        playAreaBottom = h;
        placeMenuColumns(w);
    }

    // Sprite 0 keeps the glyph sheet of the flow's fixture; every other sprite is a ten-cell sheet.
    void loadAllSprites() {
        tools::OutfitSet set;
        set.sources[0] = cellSheet(128, 60, 8, 10, std::vector<std::uint32_t>(96, 0xFFFFFF));
        set.imageSources.push_back(0);
        tools::OutfitSprite glyphs;
        glyphs.cellWidth = 8, glyphs.cellHeight = 10, glyphs.images = {0};
        set.sprites.push_back(glyphs);
        for (std::int32_t id = 1; id < kSpriteCount; ++id) {
            std::vector<std::uint32_t> colours;
            for (int c = 0; c < kCells; ++c)
                colours.push_back(static_cast<std::uint32_t>((id * 0x2F1B37 + c * 0x101010) & 0xFFFFFF) | 0x202020);
            set.sources[id] = cellSheet(kCell * kCells, kCell, kCell, kCell, colours);
            set.imageSources.push_back(id);
            tools::OutfitSprite sprite;
            sprite.cellWidth = kCell, sprite.cellHeight = kCell, sprite.images = {id};
            set.sprites.push_back(sprite);
        }
        artPack->files["/outfits"] = outfitsOf(set);
        artPack->files["/images"] = imagePackOf(set);
        loadSprites();
        std::vector<std::int32_t> ids;
        for (std::int32_t id = 0; id < kSpriteCount; ++id) ids.push_back(id);
        needSprites(ids);
        loadImages();
        // System fonts, so the recorder sees every text as one call.
        tools::FontSet fonts;
        fonts.languages = {"en"};
        for (int slot = 0; slot < 9; ++slot) fonts.slots.push_back({tools::systemFontDescriptor(0xFFFFFF, 0, 0, 0), {}});
        artPack->files["/fnt"] = fontFileOf(fonts);
        loadFonts(1, 0);
    }

    void installLinks() {
        gameHooks().engine.leftSoftKeyLabel = [] { return leftSoftKeyLabel(); };
        gameHooks().engine.rightSoftKeyLabel = [] { return rightSoftKeyLabel(); };
        // Every list the menu screens show, as the game wires them.
        ListQuery* q = gameHooks().listQueries;
        auto count = [](std::int32_t (*f)()) { return ListQuery{[f](std::int32_t) { return f(); }, nullptr}; };
        q[2] = count(infoPageCount);
        q[4] = count(topicCount);
        q[5].text = topicTitle;
        q[6] = count(modeCount);
        q[7].text = modeText;
        q[8] = count(fixedCountTwo);
        q[9] = count(languageListCount);
        q[10].text = languageListName;
        gameHooks().presentation.viewportWidth = [] { return viewportWidth; };
        gameHooks().presentation.viewportHeight = [] { return viewportHeight; };
        gameHooks().presentation.getUiText = [](std::int32_t e) { return String::concatInt(String::fromLiteral(u"e"), e); };
        PageLinks& p = pageLinks();
        p.paintPlayScreen.install([this] { log("play screen"); });
        p.paintPauseFade.install([this] { log("pause fade"); });
        p.hudShown.install([this] { return hudShown; });
        p.formatTime.install([](std::int32_t ticks) { return String::concatInt(String::fromLiteral(u"time "), ticks); });
        p.paintToolActor.install([this](std::int32_t tool, std::int32_t x, std::int32_t y) {
            log("tool actor " + std::to_string(tool) + " at " + std::to_string(x) + "," + std::to_string(y));
        });
    }

    // Paints the current screen into a fresh recorder of the screen's size, at screen time t.
    std::vector<Drawn> paint(std::int32_t screen, std::int32_t t) {
        currentScreen = screen;
        Ref<Image> target = Image::createMutableImageInFormat(layoutWidth, layoutHeight, 24);
        canvas = target;
        recorder = Ref<DrawRecorder>(new DrawRecorder(target));
        for (std::int32_t id = 0; id < kSpriteCount; ++id)
            if (Image* image = loadedImage(id)) recorder->ids[image] = id;
        screenEntryTime = gameClock->elapsed - t;
        beginPaint(Ref<Graphics>(recorder.get()));
        auto painter = gameHooks().painters[screen - 1];
        if (painter) painter();
        endPaint();
        return recorder->calls;
    }

    // Paints only a backdrop of the given type.
    std::vector<Drawn> paintBackdropOnly(std::int32_t type) {
        Ref<Image> target = Image::createMutableImageInFormat(layoutWidth, layoutHeight, 24);
        canvas = target;
        recorder = Ref<DrawRecorder>(new DrawRecorder(target));
        for (std::int32_t id = 0; id < kSpriteCount; ++id)
            if (Image* image = loadedImage(id)) recorder->ids[image] = id;
        beginPaint(Ref<Graphics>(recorder.get()));
        paintBackdrop(type);
        endPaint();
        return recorder->calls;
    }

    // The cells of one sprite among the calls.
    static std::vector<Drawn> sprites(const std::vector<Drawn>& calls, std::int32_t id) {
        std::vector<Drawn> out;
        for (const Drawn& d : calls)
            if (d.what == "sprite" && d.id == id) out.push_back(d);
        return out;
    }
    static std::string texts(const std::vector<Drawn>& calls) {
        std::string out;
        for (const Drawn& d : calls)
            if (d.what == "text") out += std::string(d.text.begin(), d.text.end());
        return out;
    }

    // The last painted picture's pixel.
    std::uint32_t pixel(int x, int y) {
        Ref<IntArray> argb(new IntArray(1));
        canvas->getRGB(argb, 0, 1, x, y, 1, 1);
        return static_cast<std::uint32_t>(argb->data[0]) & 0xFFFFFF;
    }

    Ref<Image> canvas;
    std::unique_ptr<FakePack> artPack;
    bool hudShown = false;
    Ref<DrawRecorder> recorder;
};

}  // namespace gild::test
