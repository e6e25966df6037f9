/*
 * Checks text measurement through Font on top of the emulated GDI system font. Fonts built with
 * different attributes are expected to share one handle and measure alike, and widths to be plain
 * sums over characters. The two death tests change the font settings in a child process, since
 * those settings take effect when startup() makes the font and would otherwise affect the other
 * tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/Font.h"
#include "platform/Gdi.h"
#include "runtime/String.h"

namespace gild {
namespace {

StringRef text(const char16_t* s) { return String::fromLiteral(s); }

TEST(FontTest, TheSystemFontHasALineOfAboutTwentyFourPixels) {
    ASSERT_EQ(ce::gdi::startup(), ce::S_OK);
    ce::TEXTMETRICW metrics = Font::textMetrics();
    EXPECT_GE(metrics.tmHeight, 22);
    EXPECT_LE(metrics.tmHeight, 26);
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
}

TEST(FontTest, EveryFontMeasuresAlike) {
    Ref<Font> plain = Font::getDefaultFont();
    Ref<Font> other = Font::construct(64, 1 | 2, 16);
    // The attributes are stored as given, 1 | 2 reading back as 3, yet the handle is the default
    // font's.
    EXPECT_EQ(other->face, 64);
    EXPECT_EQ(other->style, 3);
    EXPECT_EQ(other->size, 16);
    EXPECT_EQ(plain->handle, other->handle);
    for (const char16_t* s : {u"Gildmoor Run", u"WWW", u"iii", u"Übergröße €"}) {
        std::int32_t n = text(s)->length();
        EXPECT_GT(plain->substringWidth(text(s), 0, n), 0);
        EXPECT_EQ(plain->substringWidth(text(s), 0, n), other->substringWidth(text(s), 0, n));
    }
    EXPECT_GT(plain->charWidth(u'W'), plain->charWidth(u'i'));
}

TEST(FontTest, ARunIsAsWideAsItsCharacters) {
    Ref<Font> font = Font::getDefaultFont();
    // Contains "AV", a pair that kerning would draw together. The sum below matches only when no
    // such adjustment is made.
    StringRef s = text(u"Vault 7, AV");
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < s->length(); ++i) {
        EXPECT_EQ(font->charWidth(s->charAt(i)), font->substringWidth(text(u"Vault 7, AV"), i, 1));
        sum += font->charWidth(s->charAt(i));
    }
    EXPECT_EQ(font->substringWidth(s, 0, s->length()), sum);
}

TEST(FontTest, RangesAreCutToTheText) {
    Ref<Font> font = Font::getDefaultFont();
    const std::int32_t whole = font->substringWidth(text(u"abcdef"), 0, 6);
    const std::int32_t tail = font->substringWidth(text(u"abcdef"), 2, 4);
    const struct {
        // Offset and length are cut separately: a length of 60 is cut to the 6 characters there
        // are, and 100 from offset 2 to the last 4. A negative offset counts as 0 without
        // shortening the length, so -5 with 6 is the whole text and not one character. Starting at
        // or past the end, or a negative length, gives 0.
        std::int32_t offset, length, width;
    } cases[] = {
        {0, 0, 0},   {0, 6, whole}, {0, 60, whole}, {2, 100, tail}, {-5, 6, whole},
        {6, 1, 0},   {9, 3, 0},     {3, -2, 0},     {2, 4, tail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(font->substringWidth(text(u"abcdef"), c.offset, c.length), c.width) << c.offset << "," << c.length;
    EXPECT_EQ(font->substringWidth(nullptr, 0, 3), 0);
}

TEST(FontTest, CharsWidthMeasuresARangeOfAnArray) {
    Ref<Font> font = Font::getDefaultFont();
    Ref<CharArray> chars = new CharArray(4);
    chars->data[0] = u'a';
    chars->data[1] = u'b';
    chars->data[2] = u'c';
    chars->data[3] = u'd';
    EXPECT_EQ(font->charsWidth(chars, 1, 2), font->substringWidth(text(u"abcd"), 1, 2));
    // Only one character is left from index 3, so the length of 9 is cut to 1.
    EXPECT_EQ(font->charsWidth(chars, 3, 9), font->charWidth(u'd'));
    // Measuring must not leave a reference to the array behind.
    EXPECT_EQ(chars->referenceCount(), 1);
}

TEST(FontTest, ReleasingAFontLeavesTheOthersWorking) {
    Ref<Font> kept = Font::getDefaultFont();
    const std::int32_t before = kept->substringWidth(text(u"Vault"), 0, 5);
    // Drops a font at once while another uses the same handle; the width measured afterwards shows
    // that the handle survived.
    Font::construct(0, 0, 8).clear();
    EXPECT_EQ(kept->substringWidth(text(u"Vault"), 0, 5), before);
}

TEST(FontDeathTest, AMissingFontFileIsReportedAtStartUp) {
    // This style runs the test in a freshly started process, so the path is set before the font is
    // made there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ce::gdi::setSystemFontPath("/nonexistent/DejaVuSans.ttf");
            ce::HRESULT result = ce::gdi::startup();
            // Text then measures nothing rather than failing.
            bool empty = Font::getDefaultFont()->charWidth(u'W') == 0 && Font::textMetrics().tmHeight == 0;
            std::exit(result == ce::E_FAIL && empty ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "cannot load the system font \"/nonexistent/DejaVuSans.ttf\"");
}

TEST(FontDeathTest, ThePixelSizeIsASettingTakenAtStartUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ce::gdi::setSystemFontPixelSize(40);
            ce::gdi::startup();
            ce::gdi::setSystemFontPixelSize(10);  // too late: the font is made
            const std::int32_t height = Font::textMetrics().tmHeight;
            std::exit(height >= 44 && height <= 50 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace gild
