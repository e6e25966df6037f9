// The outfit, image-pack and font writers: their byte layouts, every check they make, and their
// description files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "tools/ArtGenerator.h"
#include "tools/ArtSheets.h"
#include "tools/FontWriter.h"
#include "tools/OutfitWriter.h"
#include "tools/Pictures.h"
#include "tools/PngWriter.h"

namespace gild::tools {
namespace {

OutfitSprite spriteOf(std::vector<std::int32_t> images, std::int32_t palette = kOwnPaletteId) {
    OutfitSprite s;
    s.images = std::move(images);
    s.palette = palette;
    return s;
}

// The base that tests change one thing at a time. Images 0 and 1 come from the paletted gem, image
// 2 from the RGBA arrow. Sprite 0 recolours the gem with palette 0, whose four colours match the
// gem's four PLTE entries; sprite 1 names no palette, as the arrow has no PLTE to replace.
OutfitSet smallSet() {
    OutfitSet set;
    set.sources[3] = drawGem(8);
    set.sources[4] = drawArrow(8);
    set.imageSources = {3, 3, 4};
    set.palettes.push_back({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, {0xEE}});
    set.sprites = {spriteOf({0}, 0), spriteOf({1, 2})};
    return set;
}

// Two-byte numbers are stored high byte first, so offsetX -2 becomes 0xFF 0xFE. A sprite is seven
// of them (palette, anchor, time code, x and y offset, cell width and height), then a counted list
// of frames and a counted list of images. Sprite 0 has no frames, hence the 0, 0 before its image
// count.
TEST(OutfitWriterTest, WritesTheLayoutTheReaderExpects) {
    OutfitSet set = smallSet();
    set.sprites[1].anchor = 3, set.sprites[1].timeCode = 0x85, set.sprites[1].offsetX = -2;
    set.sprites[1].cellWidth = 16, set.sprites[1].cellHeight = 8;
    set.sprites[1].frames = {{1, 5, -1, 2}};
    Bytes out;
    std::string error;
    ASSERT_TRUE(writeOutfits(set, out, error)) << error;
    const Bytes expected = {
        0, 0, 0,                               // not read
        0, 3, 0, 0, 3, 0, 0, 3, 0, 0, 4,       // three image records: unused byte, source id
        0, 2, 0,                               // two sprites, one byte not read
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,  // sprite 0: palette 0, one image
        0x7F, 0xFF, 0, 3, 0, 0x85, 0xFF, 0xFE, 0, 0, 0, 16, 0, 8,    // sprite 1
        0, 1, 0, 1, 0, 5, 0xFF, 0xFF, 0, 2,                          // one frame
        0, 2, 0, 1, 0, 2,                                            // two images
        0, 1, 0, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1, 0xEE,  // one palette and its extra byte
    };
    EXPECT_EQ(out, expected);
}

struct Refusal {
    const char* name;
    std::function<void(OutfitSet&)> damage;
};

TEST(OutfitWriterTest, RefusesWhatTheReaderCannotUse) {
    // The small set has three images and one palette, so image 3 and palette 1 are the first
    // indexes out of range. 40000 does not fit a signed 16-bit number, which ends at 32767.
    const Refusal cases[] = {
        {"137 sprites", [](OutfitSet& s) { s.sprites.assign(137, spriteOf({0})); }},
        {"image past the count", [](OutfitSet& s) { s.sprites[1].images = {3}; }},
        {"missing palette", [](OutfitSet& s) { s.sprites[0].palette = 1; }},
        {"frames without time", [](OutfitSet& s) { s.sprites[1].frames = {{0, 0, 0, 0}}; }},
        {"frame time 0 x 10", [](OutfitSet& s) {
             // The code 0x80 is not zero, yet it counts as no time; the layout test passes with
             // 0x85, so a bit below the top one has to be set.
             s.sprites[1].frames = {{0, 0, 0, 0}};
             s.sprites[1].timeCode = 0x80;
         }},
        {"no images", [](OutfitSet& s) { s.sprites[1].images.clear(); }},
        {"transform 8", [](OutfitSet& s) {
             // A usable time code is set here so that the transform is the one thing left to
             // refuse.
             s.sprites[1].frames = {{0, 8, 0, 0}};
             s.sprites[1].timeCode = 1;
         }},
        {"offset past 16 bits", [](OutfitSet& s) { s.sprites[0].offsetY = 40000; }},
    };
    for (const Refusal& c : cases) {
        OutfitSet set = smallSet();
        c.damage(set);
        Bytes out;
        std::string error;
        EXPECT_FALSE(writeOutfits(set, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // The last argument turns the checks off. The same damaged set is then written, which
        // shows that the refusal came from a check and not from the encoding.
        EXPECT_TRUE(writeOutfits(set, out, error, false)) << c.name << ": unchecked writes anything";
    }
}

// Neighbouring images with the same source share a block, but a source that comes back after
// another is written again: 3, 3, 4, 3 gives gem, arrow, gem. Merging by source number would leave
// two blocks and fail here.
TEST(ImagePackWriterTest, OneBlockPerRunOfASource) {
    OutfitSet set = smallSet();
    set.imageSources = {3, 3, 4, 3};
    set.sprites.push_back(spriteOf({3}, 0));
    Bytes out;
    std::string error;
    ASSERT_TRUE(writeImagePack(set, out, error)) << error;
    const Bytes& gem = set.sources[3];
    const Bytes& arrow = set.sources[4];
    // Five zero bytes open the pack; each block after them is its size followed by the PNG bytes
    // unchanged.
    Bytes expected(5, 0);
    for (const Bytes* block : {&gem, &arrow, &gem}) {
        putShort(expected, static_cast<std::int32_t>(block->size()));
        expected.insert(expected.end(), block->begin(), block->end());
    }
    EXPECT_EQ(out, expected);
}

TEST(ImagePackWriterTest, RefusesBlocksTheLoaderCannotRecolourOrHold) {
    // A tEXt chunk between IHDR and PLTE.
    Bytes late = drawGem(8);
    // The chunk is a length of 1, the type, one data byte and a CRC left at zero. Offset 33 puts
    // it just behind IHDR: 8 bytes of signature plus 25 of chunk (length 4, type 4, data 13, CRC
    // 4).
    Bytes text = {0, 0, 0, 1, 't', 'E', 'X', 't', 'x', 0, 0, 0, 0};
    late.insert(late.begin() + 33, text.begin(), text.end());
    Bytes big(kImageBlockLimit + 1, 0);
    // Sprite 1 draws the arrow, which has no PLTE for palette 0 to replace; three colours cannot
    // cover the gem's four entries; source 9 is not in the set; and cutting 12 bytes removes the
    // whole IEND chunk, which is length, type and CRC with no data.
    const Refusal cases[] = {
        {"recoloured RGBA source", [](OutfitSet& s) { s.sprites[1].palette = 0; }},
        {"PLTE not right after IHDR", [&](OutfitSet& s) { s.sources[3] = late; }},
        {"palette shorter than the PLTE", [](OutfitSet& s) { s.palettes[0].colours.resize(3); }},
        {"block above 18504 bytes", [&](OutfitSet& s) { s.sources[4] = big; }},
        {"no such source", [](OutfitSet& s) { s.imageSources[2] = 9; }},
        {"no IEND", [](OutfitSet& s) { s.sources[3].resize(s.sources[3].size() - 12); }},
    };
    for (const Refusal& c : cases) {
        OutfitSet set = smallSet();
        c.damage(set);
        Bytes out;
        std::string error;
        EXPECT_FALSE(writeImagePack(set, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(PngWriterTest, InspectsTheLayoutOfWhatItWrites) {
    PngLayout gem = inspectPng(drawGem(8));
    EXPECT_TRUE(gem.valid && gem.endsWithIend && gem.paletteAfterHeader);
    EXPECT_EQ(gem.colourType, 3);
    EXPECT_EQ(gem.paletteColours, 4);
    PngLayout arrow = inspectPng(drawArrow(8));
    EXPECT_EQ(arrow.colourType, 6);
    EXPECT_EQ(arrow.paletteColours, 0);
    EXPECT_FALSE(inspectPng(Bytes{1, 2, 3}).valid);
    const std::uint8_t iend[] = {'I', 'E', 'N', 'D'};
    // A PNG chunk's CRC covers its type and data. IEND has no data, so the CRC of its four letters
    // is a fixed value that can be checked against.
    EXPECT_EQ(pngCrc(iend, 4), 0xAE426082u);
}

FontSet smallFonts() {
    FontSet set;
    set.languages = {"en", "de"};
    FontMapPair pair;
    pair.glyphs = {{u'A', 0}, {u'C', 2}};
    pair.overlays = {{u'A', 5}};
    pair.overrides["de"] = {{u'B', 1, -1}};
    set.maps.push_back(pair);
    BitmapFontSpec bitmapFont;
    bitmapFont.useWidths = 1, bitmapFont.defaultWidth = 7, bitmapFont.glyphSprite = 0x0102;
    set.slots.push_back({bitmapFontDescriptor(bitmapFont), {{u'A', 9}}});
    set.slots.push_back({systemFontDescriptor(0x102030, 0, 1, 2), {}});
    return set;
}

// A map is a page count and then its pages, each a number of entries, the first entry and the
// values. Pages hold 64 characters: A is 65, so page 1, entry 1. A page with no entries is a
// single 0. Entries are stored as one run, so the gap at B has to be filled, with 0xFE.
TEST(FontWriterTest, WritesTheLayoutTheReaderExpects) {
    Bytes out;
    std::string error;
    ASSERT_TRUE(writeFontFile(smallFonts(), out, error)) << error;
    // A four-byte length precedes each descriptor, high byte first: 15 for bitmap, 7 for system.
    // Inside the bitmap one the sprite number 0x0102 runs the other way, low byte first, as 2, 1.
    // Override lists follow the order of the set's languages, so en writes its zero count before
    // the entry of de.
    const Bytes expected = {
        0, 0, 0, 1,                        // one glyph-map pair
        0, 0,                              // not read
        0, 2, 0, 3, 1, 0, 0xFE, 2,         // map A: page 0 absent; page 1 from entry 1: A, B (missing), C
        0, 2, 0, 1, 1, 5,                  // map B: page 1 from entry 1: A
        0,                                 // en: no overrides
        1, 0, 'B', 1, 0xFF,                // de: B
        2,                                 // two slots
        0, 0, 0, 15, 1, 7, 4, 0, 0, 0, 0, 2, 1, 0, 0, 0, 1, 0, 0,  // bitmap descriptor
        0, 2, 0, 1, 1, 9,                  // its width map: page 1, entry 1
        0, 0, 0, 7, 0, 0, 0x10, 0x20, 0x30, 1, 2,  // system descriptor
    };
    EXPECT_EQ(out, expected);
}

// Byte 13 of a bitmap descriptor is the glyph map, and the small set has map 0 alone, so 1 points
// past the end. The short descriptors lack one byte of the 15 and 7 they need.
TEST(FontWriterTest, RefusesWhatTheReaderCannotUse) {
    const struct {
        const char* name;
        std::function<void(FontSet&)> damage;
    } cases[] = {
        {"ten slots", [](FontSet& s) { s.slots.resize(10, s.slots[1]); }},
        {"map index past the maps", [](FontSet& s) { s.slots[0].descriptor[13] = 1; }},
        {"override for a language not offered", [](FontSet& s) { s.maps[0].overrides["fr"] = {{u'A', 1, 1}}; }},
        {"glyph value 128", [](FontSet& s) { s.maps[0].glyphs[u'D'] = 128; }},
        {"short bitmap descriptor", [](FontSet& s) { s.slots[0].descriptor.resize(14); }},
        {"short system descriptor", [](FontSet& s) { s.slots[1].descriptor.resize(6); }},
        {"file above 18504 bytes", [](FontSet& s) {
             // Mapping every second character takes 313 pages, nearly all of them running over 63
             // entries, because the gaps between are stored too. That makes some 20000 bytes from
             // 10000 characters.
             for (char16_t c = 0; c < 20000; c += 2) s.maps[0].glyphs[c] = 1;
         }},
    };
    for (const auto& c : cases) {
        FontSet set = smallFonts();
        c.damage(set);
        Bytes out;
        std::string error;
        EXPECT_FALSE(writeFontFile(set, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Gives each test a folder with a glyph face and a properties file, which the descriptions name by
// relative path. The process id in its name keeps test programs running at the same time apart.
class DescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("gild-art-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The two chars lines add up: A, B and C are glyphs 0 to 2, and the accented letter, spelt
        // as its two UTF-8 bytes, is glyph 3. Tests below count on this order, and on the font
        // being installed at this path.
        write("glyphs.txt", "face /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\nsize 12\ncell 12 16\n"
                            "baseline 12\nchars A B C\nchars \xC3\x84\n");
        write("gild.cfg", "MIDlet-Name: Demo\nMulti-Language-Options: en,de,fr\n");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(writeFile(folder / name, Bytes(text.begin(), text.end())));
    }
    std::filesystem::path folder;
};

TEST_F(DescriptionTest, OutfitDescriptionDrawsSourcesAndReadsSprites) {
    OutfitSet set;
    std::string error;
    // A frame is list index, transform, dx and dy joined by colons, so 0:5:1:-1 is entry 0 of the
    // sprite's image list with transform 5, moved by 1 and -1; commas separate frames.
    ASSERT_TRUE(parseOutfitSource("# demo\nsource 0 glyphs glyphs.txt\nsource 1 gem 16\nimage 0\nimage 1\n"
                                  "palette #000000 #ff0000 #00ff00 #0000ff\n"
                                  "sprite 0 images=0 cell=12,16\n"
                                  "sprite 1 images=1,0 palette=0 anchor=3 time=0x85 offset=-1,2 "
                                  "frames=0:5:1:-1,1:0:0:0\n",
                                  folder, set, error))
        << error;
    ASSERT_EQ(set.sprites.size(), 2u);
    EXPECT_EQ(set.imageSources, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(set.palettes[0].colours[1].r, 255);
    const OutfitSprite& s = set.sprites[1];
    EXPECT_EQ(std::make_tuple(s.palette, s.anchor, s.timeCode, s.offsetX, s.offsetY), std::make_tuple(0, 3, 0x85, -1, 2));
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(std::make_tuple(s.frames[0].listIndex, s.frames[0].transform, s.frames[0].dx, s.frames[0].dy),
              std::make_tuple(0, 5, 1, -1));
    // The glyph sheet: four glyphs in one row of 16 cells of 12 x 16.
    ASSERT_EQ(set.sources.count(0), 1u);
    PngLayout sheet = inspectPng(set.sources[0]);
    EXPECT_EQ(sheet.colourType, 3);
    // IHDR data begins at offset 16, after the 8-byte signature and the chunk's length and type.
    // The width is four bytes, high byte first, and 192 fits in the last.
    EXPECT_EQ(set.sources[0][16 + 3], 16 * 12 & 0xFF);  // IHDR width, low byte
    // Each line is tried on an empty set, so sprite 1 is out of turn with no sprite 0 before it.
    // 70000 does not fit 16 bits, and #12345 is one digit short.
    for (const char* bad : {"sprite 1 images=0\n", "palette #12345\n", "image 70000\n", "source 0 gem 2\n",
                            "source 0 teapot 8\n", "sprite 0 images=0 colour=1\n", "frobnicate\n"}) {
        OutfitSet other;
        EXPECT_FALSE(parseOutfitSource(bad, folder, other, error)) << bad;
    }
}

// Empty cells cost memory, and make an otherwise opaque sheet keep an alpha channel: the widest
// rows up to 512 pixels that the cells fill exactly, or the plain widest rows when none fit.
TEST(SheetLayoutTest, RowsAreAsWideAsTheCellsFillExactly) {
    // For 64 cells of 40 pixels, 12 fit in 512; 12, 11, 10 and 9 leave a remainder and 8 does not,
    // so the sheet is 8 x 40 = 320 wide and 8 x 64 = 512 high. For 37, one column would be 2368
    // high, so it keeps 12 a row: four rows, 256 high, with 11 cells empty.
    const struct {
        const char* desc;
        std::int32_t width, height;
    } cases[] = {
        {"player 40x64 36", 480, 192},  // 12 a row already fill
        {"player 40x64 64", 320, 512},  // 8 a row, not 12 with 8 empty
        {"floor 48x48 27", 432, 144},   // 9 a row
        {"floor 48x48 13", 48, 624},    // a prime count: one column
        {"player 40x64 37", 480, 256},  // one column would be too tall: 12 a row
        {"star 16x16 1", 16, 16},
    };
    for (const auto& c : cases) {
        SheetSpec desc;
        std::string error;
        ASSERT_TRUE(parseSheetSpec(std::string(c.desc) + " #101010 #808080 #c0c0c0 #ff0000", desc, error)) << error;
        Bytes png;
        ASSERT_TRUE(drawSheet(desc, png, error)) << c.desc << ": " << error;
        auto u32 = [&](std::size_t at) { return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
        EXPECT_EQ(u32(16), c.width) << c.desc;
        EXPECT_EQ(u32(20), c.height) << c.desc;
    }
}

// A sheet source: cells laid out in rows no wider than 512 pixels, colours as palette entries
// 1.., a clock-driven sprite given its frames by "cycle", and every kind draws something.
TEST_F(DescriptionTest, SheetSourcesDrawCellGridsInThePalettesTheyName) {
    OutfitSet set;
    std::string error;
    ASSERT_TRUE(parseOutfitSource("source 0 sheet coin 16x16 40 #101010 #e0b020 #fff0a0\nimage 0\n"
                                  "sprite 0 images=0 anchor=3 cell=16,16 time=1 cycle=3\n",
                                  folder, set, error))
        << error;
    PngLayout layout = inspectPng(set.sources[0]);
    EXPECT_EQ(layout.colourType, 3);
    EXPECT_EQ(layout.paletteColours, 8);
    const Bytes& png = set.sources[0];
    auto u32 = [&](std::size_t at) { return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
    EXPECT_EQ(u32(16), 320);  // 20 cells a row: 32 would leave empty cells
    EXPECT_EQ(u32(20), 32);   // two rows
    // PLTE data starts at 41: 8 bytes of signature, 25 of IHDR, 8 of length and type. Adding 3
    // skips entry 0, which is not one of the named colours.
    EXPECT_EQ(png[41 + 3], 0x10);  // PLTE entry 1 is the first colour given
    ASSERT_EQ(set.sprites[0].frames.size(), 3u);
    EXPECT_EQ(set.sprites[0].frames[2].listIndex, 2);

    for (const std::string& kind : sheetKinds()) {
        SheetSpec desc;
        ASSERT_TRUE(parseSheetSpec(kind + " 24x24 4 #000000 #808080 #c0c0c0 #ff0000", desc, error)) << error;
        Bytes sheet;
        ASSERT_TRUE(drawSheet(desc, sheet, error)) << kind << ": " << error;
        EXPECT_TRUE(inspectPng(sheet).valid) << kind;
    }
    // Mistakes in the text are caught by the parser; sizes, counts and kinds that cannot be drawn
    // are left to drawSheet. The flag says which of the two has to refuse the line and fill in the
    // message.
    const struct {
        const char* desc;
        bool parses;
    } bad[] = {
        {"coin 16 4 #000000", false},          // no cell height
        {"coin 16x16 #000000", false},         // no cell count
        {"coin 16x16 4 red", false},           // colour not #rrggbb
        {"coin 16x16 4 v=x #000000", false},   // variant not a number
        {"coin 16x16 4 #1 #2 #3 #4 #5 #6 #7 #8", false},
        {"teapot 16x16 4 #000000", true},      // unknown kinds fail when drawn
        {"coin 16x16 0 #000000", true},        // no cells
        {"coin 16x16 4", true},                // no colours
        {"coin 1100x16 1 #000000", true},      // wider than a sheet may be
        {"coin 16x16 5000 #000000", true},     // taller than a sheet may be
    };
    for (const auto& c : bad) {
        SheetSpec desc;
        std::string message;
        bool parsed = parseSheetSpec(c.desc, desc, message);
        EXPECT_EQ(parsed, c.parses) << c.desc;
        Bytes sheet;
        if (parsed) {
            EXPECT_FALSE(drawSheet(desc, sheet, message)) << c.desc;
        }
        EXPECT_FALSE(message.empty()) << c.desc;
    }
}

TEST(PictureTest, DrawsTheSizeAskedForAndRefusesWhatItCannotDraw) {
    Bytes png;
    std::string error;
    // The title needs this font on the machine; the last refusal below shows that the whole
    // picture fails when its face cannot be loaded.
    ASSERT_TRUE(drawPicture("size 120 80\nsky #000000 #202040\nmotif moon\n"
                            "face /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\ntitle Gildmoor\n",
                            png, error))
        << error;
    PngLayout layout = inspectPng(png);
    EXPECT_EQ(layout.colourType, 6);
    EXPECT_EQ((png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]), 120);
    EXPECT_EQ((png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23]), 80);
    for (const char* bad : {"sky #000000 #ffffff\n", "size 0 10\n", "size 2000 10\n", "size 10 10\nsky red blue\n",
                            "size 10 10\nteapot\n", "size 40 40\nface /no/such/font.ttf\ntitle Hello\n"}) {
        std::string message;
        EXPECT_FALSE(drawPicture(bad, png, message)) << bad;
        EXPECT_FALSE(message.empty()) << bad;
    }
}

TEST_F(DescriptionTest, FontDescriptionTakesTheOfferedLanguagesFromTheProperties) {
    FontSet set;
    std::string error;
    // The Multi-Language-Options line of gild.cfg supplies the languages, in its order. The
    // override starts with language, map, character and glyph: here de, map 0 and glyph 7.
    ASSERT_TRUE(parseFontSource("languages gild.cfg\nmap 0 glyphs glyphs.txt\noverride de 0 \xC3\x84 7 -1\n"
                                "slot 0 bitmap map=0 sprite=3 space=4 overlap=1 widths=glyphs.txt\n"
                                "slot 1 system colour=#112233 spacing=1\n",
                                folder, set, error))
        << error;
    EXPECT_EQ(set.languages, (std::vector<std::string>{"en", "de", "fr"}));
    EXPECT_EQ(set.maps[0].glyphs.at(u'C'), 2);
    EXPECT_EQ(set.maps[0].glyphs.at(u'\u00C4'), 3);
    EXPECT_EQ(set.maps[0].overrides.at("de")[0].glyph, 7);
    EXPECT_EQ(set.slots[0].descriptor[12], 1);
    EXPECT_GT(set.slots[0].widths.at(u'A'), 4);
    // The colour sits in bytes 2 to 4 as red, green, blue, and the spacing comes after it.
    EXPECT_EQ(set.slots[1].descriptor, (Bytes{0, 0, 0x11, 0x22, 0x33, 1, 0}));
    Bytes out;
    ASSERT_TRUE(writeFontFile(set, out, error)) << error;
    // Two of these break an order: a map with no languages line before it, and slot 1 with no slot
    // 0.
    for (const char* bad : {"map 0 empty\n", "languages gild.cfg\nslot 1 system\n", "languages gild.cfg\nslot 0 sparkly\n",
                            "languages missing.cfg\n"}) {
        FontSet other;
        EXPECT_FALSE(parseFontSource(bad, folder, other, error)) << bad;
    }
}

TEST(GlyphFaceTest, RefusesTooManyOrRepeatedCharacters) {
    GlyphFace face;
    std::string error;
    EXPECT_TRUE(parseGlyphFace("chars A B\n", face, error));
    EXPECT_EQ(face.chars, u"AB");
    GlyphFace repeated;
    EXPECT_FALSE(parseGlyphFace("chars A B A\n", repeated, error));
    // 129 different characters, one more than glyph numbers 0 to 127 can name; the font writer
    // refuses glyph 128 as well. None repeats, so only the count is wrong.
    GlyphFace tooMany;
    std::u16string units;
    for (char16_t c = 0x100; c < 0x100 + 129; ++c) units += c;
    std::string utf8;
    // Characters from 0x80 to 0x7FF take two UTF-8 bytes: 0x100 becomes 0xC4 0x80.
    for (char16_t c : units) utf8 += static_cast<char>(0xC0 | (c >> 6)), utf8 += static_cast<char>(0x80 | (c & 0x3F));
    EXPECT_FALSE(parseGlyphFace("chars " + utf8 + "\n", tooMany, error));
    GlyphFace none;
    EXPECT_FALSE(parseGlyphFace("size 12\n", none, error));
}

}  // namespace
}  // namespace gild::tools
