// The font file: glyph maps with their per-language overrides, width maps, slot descriptors and
// the files the reader refuses.

#include <gtest/gtest.h>

#include <functional>

#include "DrawingFixture.h"
#include "game/ui/TextDrawing.h"

namespace gild::test {
namespace {

using tools::FontSet;
using tools::FontSlotSpec;

// The fallback 99 is none of the values these tests expect, so a lookup that answers with it fails
// its comparison instead of passing for a stored default (-2 for glyphs, -1 for overlays).
std::int32_t glyphOf(char16_t c, std::int32_t map = 0) { return glyphMapValue(glyphMap(map), c, 99); }
std::int32_t overlayOf(char16_t c, std::int32_t map = 0) { return glyphMapValue(overlayGlyphMap(map), c, 99); }

// Pages cover 64 characters: a (97) and b (98) both lie on page 1, which leaves page 0 absent for
// the tests that need a gap. The order of the languages is the index given to loadFonts, and their
// number must match its first argument, 3.
FontSet oneMap() {
    FontSet set;
    set.languages = {"en", "de", "fr"};
    set.maps.resize(1);
    set.maps[0].glyphs = {{u'a', 1}, {u'b', 2}};
    return set;
}

using FontFileTest = DrawingFixture;

// A character the current language does not override keeps the shared glyph: with fr, a stays 1
// and has no overlay (-1), while b becomes 30 with overlay 31.
TEST_F(FontFileTest, AppliesOnlyTheCurrentLanguagesOverrides) {
    FontSet set = oneMap();
    set.maps[0].overrides["en"] = {{u'a', 10, 11}, {u'b', 12, 13}};
    set.maps[0].overrides["de"] = {{u'a', 20, 21}, {u'b', 22, 23}, {u'c', 24, 25}};
    set.maps[0].overrides["fr"] = {{u'b', 30, 31}};
    const std::pair<std::int32_t, std::vector<std::int32_t>> cases[] = {
        // language index → glyphs of a, b, c and overlays of a, b
        {0, {10, 12, -2, 11, 13}},
        {1, {20, 22, 24, 21, 23}},
        {2, {1, 30, -2, -1, 31}},
    };
    // The same file is loaded again for each language, so an override must not outlive its load: c
    // is 24 under de and must be back to -2 under fr.
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        pack.files["/fnt"] = fontFileOf(set);
        loadFonts(3, language);
        EXPECT_EQ((std::vector<std::int32_t>{glyphOf(u'a'), glyphOf(u'b'), glyphOf(u'c'), overlayOf(u'a'), overlayOf(u'b')}),
                  expected);
    }
}

TEST_F(FontFileTest, AnOverrideOnAnAbsentPageCreatesItFilledWithTheDefault) {
    FontSet set = oneMap();
    // The exclamation mark is character 33, on page 0, which the base map does not store. Its
    // neighbours on the new page must read as missing, and page 1 must keep its glyphs.
    set.maps[0].overrides["en"] = {{u'!', 5, 6}};
    loadFontFile(set, 3, 0);
    EXPECT_EQ(glyphOf(u'!'), 5);
    EXPECT_EQ(glyphOf(u'"'), -2);
    EXPECT_EQ(glyphOf(0), -2);
    EXPECT_EQ(overlayOf(u'!'), 6);
    EXPECT_EQ(overlayOf(u'#'), -1);
    EXPECT_EQ(glyphOf(u'a'), 1);
}

TEST_F(FontFileTest, StoredPagesHoldTheirRunAndTheDefaultAround) {
    FontSet set = oneMap();
    set.maps[0].glyphs = {{64 + 10, 7}, {64 + 12, 9}};  // one page: s = 10, n = 3
    loadFontFile(set, 3, 0);
    EXPECT_EQ(glyphOf(64 + 9), -2);
    EXPECT_EQ(glyphOf(64 + 10), 7);
    // Character 75 lies inside the stored run of 74..76 but was given no glyph, so the gap reads
    // the same as the cells outside the run.
    EXPECT_EQ(glyphOf(64 + 11), -2);
    EXPECT_EQ(glyphOf(64 + 12), 9);
    EXPECT_FALSE(glyphPageExists(glyphMap(0), 10));  // page 0 absent
    EXPECT_TRUE(glyphPageExists(glyphMap(0), 64 + 63));
    EXPECT_FALSE(glyphPageExists(glyphMap(0), 128));  // past the map's pages
}

TEST_F(FontFileTest, ReadsDescriptorsWidthMapsAndSystemFonts) {
    FontSet set = oneMap();
    tools::BitmapFontSpec noWidths;
    tools::BitmapFontSpec withWidths;
    withWidths.useWidths = 1, withWidths.defaultWidth = 6;
    set.slots = {{tools::bitmapFontDescriptor(noWidths), {}},
                 {tools::systemFontDescriptor(0x102030, 0x61, 2, 3), {}},
                 {tools::bitmapFontDescriptor(withWidths), {{u'a', 3}, {u'z', 40}}}};
    // Defined before the load and outside the file's three slots, to show that a successful load
    // leaves other slots alone.
    defineSystemFont(5, 0x006AA6);
    loadFontFile(set, 3, 0);
    EXPECT_EQ(fontType(0), 1);
    EXPECT_FALSE(widthMap(0));
    ASSERT_TRUE(fontDescriptor(1));
    // The bytes are the type (0 for a system font), 0x61, the colour as red, green and blue, then
    // the last two arguments.
    EXPECT_EQ(test::contents(fontDescriptor(1)), (std::vector<std::uint8_t>{0, 0x61, 0x10, 0x20, 0x30, 2, 3}));
    EXPECT_TRUE(systemFonts->data[1]);
    EXPECT_EQ(glyphMapValue(widthMap(2), u'a', 99), 3);
    EXPECT_EQ(glyphMapValue(widthMap(2), u'b', 99), 6);  // present page, the default width
    EXPECT_EQ(glyphMapValue(widthMap(2), u'z', 99), 40);
    EXPECT_EQ(fontType(5), 0) << "slots the file does not define keep theirs";
}

TEST_F(FontFileTest, DefineSystemFontGivesTheColourAndDefaults) {
    defineSystemFont(6, 0xFFFFFF);
    EXPECT_EQ(test::contents(fontDescriptor(6)), (std::vector<std::uint8_t>{0, 0, 255, 255, 255, 0, 0}));
    EXPECT_TRUE(systemFonts->data[6]);
    // These two calls have nothing to compare; they must simply return for an index past either
    // end of the slots.
    defineSystemFont(9, 0);  // no such slot
    defineSystemFont(-1, 0);
}

// One way to spoil a valid file. The damage step changes the set before it is written; the
// optional patch changes the finished bytes, for faults that a set cannot express.
struct Refused {
    const char* name;
    std::function<void(FontSet&)> damage;
    std::function<void(Bytes&)> patch = nullptr;
};

TEST_F(FontFileTest, RefusesFilesPastTheLimitsAndLeavesNoFonts) {
    const tools::BitmapFontSpec bitmap;
    const Refused cases[] = {
        {"ten slots", [](FontSet& s) { s.slots.assign(10, {tools::systemFontDescriptor(0, 0, 0, 0), {}}); }},
        {"glyph map index past the maps",
         [&](FontSet& s) {
             tools::BitmapFontSpec bitmapFont = bitmap;
             bitmapFont.map = 1;
             s.slots = {{tools::bitmapFontDescriptor(bitmapFont), {}}};
         }},
        {"override outside the pages", [](FontSet& s) { s.maps[0].overrides["de"] = {{u'\x2000', 1, 1}}; }},
        {"bitmap descriptor of 14 bytes",
         [&](FontSet& s) {
             Bytes d = tools::bitmapFontDescriptor(bitmap);
             d.pop_back();
             s.slots = {{d, {}}};
         }},
        {"system descriptor of 6 bytes", [](FontSet& s) { s.slots = {{{0, 0, 1, 2, 3, 4}, {}}}; }},
        {"descriptor of no bytes", [](FontSet& s) { s.slots = {{{}, {}}}; }},
        {"page start + count past 64", [](FontSet&) {},
         [](Bytes& file) {
             // The first glyph map: u16 pages at 6, page 0 absent at 8, page 1 n at 9 and s at 10.
             ASSERT_EQ(file[9], 2);
             // The page holds 2 entries, a and b, so a start of 63 makes the run end at 65, past
             // the 64 cells of a page. The assertion above guards the offsets should the layout
             // change.
             file[10] = 63;
         }},
        {"file cut short", [](FontSet&) {}, [](Bytes& file) { file.resize(file.size() - 1); }},
        {"file longer than the resource buffer", [](FontSet&) {},
         [](Bytes& file) { file.resize(static_cast<std::size_t>(kResourceBufferSize) + 1, 0); }},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh valid set, so a refusal comes from that case's damage
        // alone.
        FontSet set = oneMap();
        set.slots = {{tools::systemFontDescriptor(0xFFFFFF, 0, 0, 0), {}}};
        c.damage(set);
        // Unchecked, because the writer's own checks would otherwise stop some of these sets
        // before the reader sees them.
        Bytes file = fontFileOf(set, false);
        if (c.patch) c.patch(file);
        // Unlike a successful load, a refused one must clear this slot too: the loop below expects
        // -1 for every slot, including 6.
        defineSystemFont(6, 0xFFFFFF);
        pack.files["/fnt"] = file;
        // Language 1 is de, the one whose override lies outside the pages in the case above.
        loadFonts(3, 1);
        EXPECT_FALSE(glyphMap(0));
        for (std::int32_t slot = 0; slot < kFontSlots; ++slot) EXPECT_EQ(fontType(slot), -1) << slot;
        // With no font in the slot, measuring text gives 0 rather than failing.
        EXPECT_EQ(textWidth(0, String::fromLiteral(u"ab")), 0);
    }
}

TEST_F(FontFileTest, ShorterOverrideBlocksAreSkippedByTheirLength) {
    // Offered languages 3, current 2: the reader skips 8 and 12 bytes and applies the single entry.
    FontSet set = oneMap();
    // An entry takes 4 bytes, so the two entries here and the three of de make the 8 and 12 bytes
    // to skip. A wrong skip would misplace both the fr entry and the slots behind the blocks.
    set.maps[0].overrides["en"] = {{u'a', 3, 3}, {u'b', 3, 3}};
    set.maps[0].overrides["de"] = {{u'a', 4, 4}, {u'b', 4, 4}, {u'c', 4, 4}};
    set.maps[0].overrides["fr"] = {{u'c', 5, 5}};
    set.slots = {{tools::systemFontDescriptor(0xABCDEF, 0, 0, 0), {}}};
    loadFontFile(set, 3, 2);
    EXPECT_EQ(glyphOf(u'c'), 5);
    EXPECT_EQ(glyphOf(u'a'), 1);
    EXPECT_EQ(fontType(0), 0);  // the slots after the blocks are found
    // Byte 2 of a system descriptor is the red part of the colour.
    EXPECT_EQ(static_cast<std::uint8_t>(fontDescriptor(0)->data[2]), 0xAB);
}

// Compares the lookups drawing uses with the raw map: glyphIndex turns -56 into -2 but keeps -1.
// The space gives -1 although its page 0 is absent, where the exclamation mark on the same page
// gives -2.
TEST_F(FontFileTest, GlyphLookupsAcrossPages) {
    FontSet set = oneMap();
    set.maps[0].glyphs = {{u'a', 1}, {u'b', -1}, {u'c', -56}, {u'A', 4}};
    set.maps[0].overlays = {{u'a', 9}};
    pack.files["/fnt"] = fontFileOf(set, false);  // -56 is not a value the writer lets through
    loadFonts(3, 0);
    Ref<GlyphMap> map = glyphMap(0), overlays = overlayGlyphMap(0);
    struct Case {
        char16_t c;
        std::int32_t glyph, overlay;
    };
    const Case cases[] = {
        {u'a', 1, 9},  {u'b', -1, -1}, {u'c', -2, -1},  // values below -2 count as missing
        {u' ', -1, -1}, {u'A', 4, -1},  {u'z', -2, -1},  // a present page's default
        {u'!', -2, -1}, {0x4000, -2, -1},                 // an absent page, a page past the count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glyphIndex(map, c.c), c.glyph) << int(c.c);
        EXPECT_EQ(overlayGlyphIndex(overlays, c.c), c.overlay) << int(c.c);
    }
    // A missing map answers like a missing glyph.
    EXPECT_EQ(glyphIndex(nullptr, u'a'), -2);
}

// The abc font set has a bitmap font in slot 0 and a system font in slot 1, so the first step
// opens slot 0 and the second finds only the system font and closes the viewer.
TEST_F(FontFileTest, TheFontViewerStepsThroughBitmapSlotsAndCloses) {
    loadAbcFont();
    EXPECT_EQ(fontViewerSlot, -1);
    stepFontViewer();
    EXPECT_EQ(fontViewerSlot, 0);
    EXPECT_EQ(fullRepaintRequested, 0);
    ASSERT_TRUE(fontViewerCharacters());
    EXPECT_EQ(std::u16string(fontViewerCharacters()->view()), u"abc");
    auto g = recorder();
    paintFontViewer(Ref<Graphics>(g), 64, 64);
    ASSERT_FALSE(g->calls.empty());
    EXPECT_EQ(g->calls[0].what, "fill");
    EXPECT_EQ(g->getColor(), 0x666666);
    // The background is a fill, and each glyph is cut from the sheet as one region, so three
    // regions mean that a, b and c were each drawn once.
    std::size_t glyphs = 0;
    for (const auto& call : g->calls) glyphs += call.what == "region";
    EXPECT_EQ(glyphs, 3u);
    stepFontViewer();  // no further bitmap slot: closed, and the screen repainted
    EXPECT_EQ(fontViewerSlot, -1);
    EXPECT_FALSE(fontViewerCharacters());
    EXPECT_EQ(fullRepaintRequested, 1);
    // The recorder keeps its calls between paints, so they are cleared to show that a closed
    // viewer draws nothing, not even the background.
    g->calls.clear();
    paintFontViewer(Ref<Graphics>(g), 64, 64);
    EXPECT_TRUE(g->calls.empty());
}

}  // namespace
}  // namespace gild::test
