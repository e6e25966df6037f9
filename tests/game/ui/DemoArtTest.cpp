// The demo pack's art, built from content/ by the pack's own writers and read back through the
// game's readers: every sprite id is defined, every image loads, every sprite and cell the game
// draws shows something, the per-world palettes recolour, and the splash pictures decode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DrawingFixture.h"
#include "game/ui/TextDrawing.h"
#include "tools/ArtGenerator.h"
#include "tools/ContentKinds.h"

namespace gild::test {
namespace {

const std::filesystem::path kContent = GILD_CONTENT_DIR;

// Every entry of pack.txt, built as the pack builder builds it, by its game path.
std::map<std::string, Bytes> demoEntries() {
    std::map<std::string, Bytes> entries;
    std::ifstream list(kContent / "pack.txt");
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string kind, name, source;
        if (!(fields >> kind >> name >> source) || kind[0] == '#') continue;
        const tools::ContentKind* found = tools::findContentKind(kind);
        EXPECT_NE(found, nullptr) << kind;
        if (found == nullptr) continue;
        Bytes data;
        std::string error;
        EXPECT_TRUE(found->build(kContent / source, data, error)) << name << ": " << error;
        entries[name[0] == '/' ? name : "/" + name] = data;
    }
    return entries;
}

class DemoArtTest : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        static const std::map<std::string, Bytes> entries = demoEntries();
        for (const auto& [name, data] : entries) pack.files[name] = data;
        loadSprites();
        std::vector<std::int32_t> all;
        for (std::int32_t id = 0; id < kSpriteCount; ++id) all.push_back(id);
        needSprites(all);
        loadImages();
    }

    // How many pixels of a 200 x 200 canvas, grey to start with, the sprite changes at (100, 100).
    static int paintedPixels(std::int32_t id, std::int32_t t) {
        Canvas canvas(200, 200);
        canvas.g->setColor(0x808080);
        canvas.g->fillRect(0, 0, 200, 200);
        drawSprite(canvas.g, id, 100, 100, t);
        int painted = 0;
        for (int y = 0; y < 200; y += 1)
            for (int x = 0; x < 200; x += 1) painted += canvas.rgb(x, y) != 0x808080u;
        return painted;
    }
};

TEST_F(DemoArtTest, EverySpriteIsDefinedAndEveryImageLoads) {
    for (std::int32_t id = 0; id < kSpriteCount; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(spriteDef(id), nullptr);
        EXPECT_NE(spriteImage(id), nullptr);
    }
    for (std::int32_t k = 0; k < imageCount(); ++k) EXPECT_NE(loadedImage(k), nullptr) << "image " << k;
}

// The cells the game asks for, by sprite: the first cell count is the sheet's size, so a frame
// number the painters compute always lands on a drawn cell.
TEST_F(DemoArtTest, TheCellsThePaintersAskForAreDrawn) {
    const struct {
        std::int32_t id, cells;
    } sheets[] = {
        {0, 4},   {1, 4},    {2, 4},    {3, 4},    {5, 8},    {6, 8},    {7, 8},    {8, 8},   {9, 3},   {10, 3},
        {11, 3},  {12, 3},   {21, 27},  {22, 16},  {23, 5},   {24, 5},   {25, 7},   {26, 7},  {27, 27}, {28, 8},
        {29, 16}, {33, 3},   {37, 20},  {38, 20},  {39, 20},  {44, 2},   {50, 2},   {51, 4},  {55, 4},  {56, 3},
        {58, 2},  {59, 5},   {62, 6},   {63, 13},  {65, 4},   {72, 2},   {75, 10},  {79, 10}, {80, 10}, {81, 7},
        {82, 64}, {83, 64},  {84, 36},  {88, 36},  {89, 40},  {93, 40},  {94, 32},  {95, 72}, {96, 18}, {98, 16},
        {99, 16}, {100, 13}, {101, 16}, {105, 16}, {106, 16}, {110, 16}, {111, 16}, {112, 8}, {129, 4}, {130, 16},
    };
    for (const auto& sheet : sheets) {
        const ShortArray& def = *spriteDef(sheet.id);
        // The caller's number picks the cell: without frames, or with one 1 ms frame per cell that
        // only moves it (the doors' frames put pieces drawn beside the door back on its cells).
        const std::int32_t frames = spriteFrameCount(def);
        if (frames != 0) {
            EXPECT_EQ(spriteFrameTime(def), 1) << sheet.id << " is drawn by cell, not by clock";
            EXPECT_EQ(frames, sheet.cells) << sheet.id;
            for (std::int32_t f = 0; f < frames; ++f) {
                EXPECT_EQ(def.data[spritedef::kFrames + 4 * f], f) << sheet.id << " frame " << f;
                EXPECT_EQ(def.data[spritedef::kFrames + 4 * f + 1], 0) << sheet.id << " frame " << f;
            }
        }
        Image* image = spriteImage(sheet.id);
        ASSERT_NE(image, nullptr) << sheet.id;
        const std::int32_t w = def.data[spritedef::kCellW], h = def.data[spritedef::kCellH];
        const std::int32_t cols = std::max(image->getWidth(), w) / w;
        EXPECT_GE(cols * (image->getHeight() / h), sheet.cells) << sheet.id;
        // Cell 0 of the furniture and of the floor items is "nothing here"; all others show something.
        for (std::int32_t cell = 0; cell < sheet.cells; ++cell) {
            if (cell == 0 && (sheet.id == 27)) continue;
            EXPECT_GT(paintedPixels(sheet.id, cell), 0) << "sprite " << sheet.id << " cell " << cell;
        }
    }
}

// Each level's bonus is drawn as the thing its name (text 247 + level) says: thirteen pictures, no
// two alike (they were one crown with a stone of three colours).
TEST_F(DemoArtTest, EachLevelsBonusHasItsOwnPicture) {
    std::vector<std::vector<std::uint32_t>> pictures;
    for (std::int32_t level = 0; level < 13; ++level) {
        Canvas canvas(48, 48);
        canvas.g->setColor(0x808080);
        canvas.g->fillRect(0, 0, 48, 48);
        drawSprite(canvas.g, 29, 24, 24, level + 2);
        std::vector<std::uint32_t> picture;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) picture.push_back(canvas.rgb(x, y));
        for (std::size_t other = 0; other < pictures.size(); ++other)
            EXPECT_NE(pictures[other], picture) << "levels " << other << " and " << level;
        pictures.push_back(picture);
    }
}

// The look border slides 112 pixels in from each edge: the top and bottom pieces, laid every 48
// pixels across, and the side pieces, laid every 48 pixels down, must each fill 112 pixels deep.
TEST_F(DemoArtTest, TheLookBorderPiecesFillTheirBandsOnEverySide) {
    const struct {
        std::int32_t frame, w, h;
    } pieces[] = {{0, 48, 112}, {1, 112, 48}, {2, 48, 112}, {3, 112, 48}};
    for (const auto& piece : pieces) {
        Canvas canvas(200, 200);
        canvas.g->setColor(0x808080);
        canvas.g->fillRect(0, 0, 200, 200);
        drawSprite(canvas.g, 129, 0, 0, piece.frame);
        int bare = 0;
        for (int y = 0; y < piece.h; ++y)
            for (int x = 0; x < piece.w; ++x) bare += canvas.rgb(x, y) == 0x808080u;
        EXPECT_EQ(bare, 0) << "frame " << piece.frame;
    }
}

// Sprites drawn with a clock or a free-running number as time animate through frames, so any time
// draws a cell of the sheet.
TEST_F(DemoArtTest, ClockDrivenSpritesCycleThroughFrames) {
    for (std::int32_t id : {34, 36, 41, 43, 47, 48, 49, 53, 54}) {
        const ShortArray& def = *spriteDef(id);
        EXPECT_GT(spriteFrameCount(def), 1) << id;
        for (std::int32_t t : {0, 7, 1234, 99999}) EXPECT_GT(paintedPixels(id, t), 0) << id << " at " << t;
    }
}

TEST_F(DemoArtTest, SingleSpritesShowSomething) {
    for (std::int32_t id : {4,  30, 31, 32, 35, 40, 42, 52, 57, 60,  61,  64,  66,  67, 68,
                            69, 70, 71, 73, 74, 76, 77, 78, 97, 113, 116, 120, 121, 128})
        EXPECT_GT(paintedPixels(id, 0), 0) << id;
}

TEST_F(DemoArtTest, EachWorldRecoloursItsGuardsWatchersAndValuables) {
    for (std::int32_t first : {84, 89, 101, 106}) {
        SCOPED_TRACE(first);
        std::vector<std::uint32_t> seen;
        for (std::int32_t world = 0; world < 4; ++world) {
            Canvas canvas(200, 200);
            drawSprite(canvas.g, first + world, 100, 100, 0);
            std::uint32_t sum = 0;
            for (int y = 0; y < 200; y += 2)
                for (int x = 0; x < 200; x += 2) sum = sum * 31 + canvas.rgb(x, y);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), sum), 0) << "world " << world << " looks like another";
            seen.push_back(sum);
        }
    }
}

TEST_F(DemoArtTest, TheBitmapFontCoversTheLettersOfEveryLanguage) {
    loadFonts(5, 0);
    const StringRef letters =
        String::fromLiteral(u"AZaz09.,:;!?'\"-+()/&%*# ÄÖÜäöüß ÀÁÈÉÊÍÓÚÑàáâçèéêëíîïñóôùúû¿¡º ìòÌÒÇ«»");
    for (std::int32_t slot : {0, 1}) EXPECT_FALSE(hasMissingGlyph(letters, 0, letters->length(), slot)) << slot;
}

// Every character that a text of the five languages shows (markup and placeholders left out).
TEST_F(DemoArtTest, TheBitmapFontHasEveryCharacterTheTextsUse) {
    loadFonts(5, 0);
    for (const char* language : {"en", "de", "es", "fr", "it"}) {
        std::ifstream file(kContent / "text" / (std::string(language) + ".txt"));
        std::string line, shown;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::size_t text = line.find(' ');
            if (text == std::string::npos) continue;
            for (std::size_t i = text + 1; i < line.size(); ++i) {
                if (line[i] == '{')
                    i = std::min(line.find('}', i), line.size());
                else if (line[i] != '|')
                    shown += line[i];
            }
        }
        const std::u16string units = tools::utf8ToUnits(shown);
        for (char16_t c : units) {
            const char16_t one[2] = {c, 0};
            const StringRef glyph = String::fromLiteral(one);
            EXPECT_FALSE(hasMissingGlyph(glyph, 0, 1, 0)) << language << ": U+" << std::hex << static_cast<int>(c);
        }
    }
}

TEST_F(DemoArtTest, TheSplashPicturesDecode) {
    for (const char* name :
         {"/splash-zeltha.png", "/splash-tolv.png", "/splash-game.png", "/splash-zeltha-outro.png"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(pack.files.count(name), 1u);
        const std::string path = name;
        const std::u16string units(path.begin(), path.end());
        Ref<Image> image = Image::createImageFromResource(String::fromLiteral(units.c_str()));
        ASSERT_NE(image.get(), nullptr);
        EXPECT_GE(image->getWidth(), 200);
        EXPECT_GE(image->getHeight(), 150);
        // The title is set to fit: no golden ink at the picture's left and right edges.
        const std::int32_t w = image->getWidth(), rows = image->getHeight() / 2;
        Ref<IntArray> column(new IntArray(rows));
        for (std::int32_t x : {0, 1, 2, w - 3, w - 2, w - 1}) {
            image->getRGB(column, 0, 1, x, 0, 1, rows);
            for (std::int32_t y = 0; y < rows; ++y) {
                const std::uint32_t c = static_cast<std::uint32_t>(column->data[y]);
                EXPECT_FALSE(((c >> 16) & 0xFF) > 220 && (c & 0xFF) < 150) << "ink at " << x << "," << y;
            }
        }
    }
}

// With $GILD_DEMO_ART_SHEET set, every sprite at a few times on one picture, for a person to look at.
TEST_F(DemoArtTest, ContactSheetOnRequest) {
    const char* path = std::getenv("GILD_DEMO_ART_SHEET");
    if (path == nullptr) GTEST_SKIP() << "set GILD_DEMO_ART_SHEET to a file name to get the picture";
    const int w = 1000, h = 5200;
    Canvas canvas(w, h);
    canvas.g->setColor(0x406040);
    canvas.g->fillRect(0, 0, w, h);
    int x = 0, y = 0, rowHeight = 0;
    for (std::int32_t id = 0; id < kSpriteCount; ++id) {
        Image* image = spriteImage(id);
        if (image == nullptr) continue;
        const ShortArray& def = *spriteDef(id);
        const int cw = std::max<int>(def.data[spritedef::kCellW], 1),
                  ch = std::max<int>(def.data[spritedef::kCellH], 1);
        const int iw = std::min(image->getWidth(), 600), ih = std::min(image->getHeight(), 400);
        if (x + iw > w) x = 0, y += rowHeight + 4, rowHeight = 0;
        canvas.g->drawRegion(Ref<Image>(image), 0, 0, iw, ih, 0, x, y, 20);
        (void)cw, (void)ch;
        x += iw + 4, rowHeight = std::max(rowHeight, ih);
    }
    std::vector<std::uint8_t> rgba;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            std::uint32_t c = canvas.rgb(xx, yy);
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c), 255});
        }
    EXPECT_TRUE(tools::writeFile(path, tools::encodeRgbaPng(w, h, rgba)));
}

}  // namespace
}  // namespace gild::test
