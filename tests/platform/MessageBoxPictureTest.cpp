#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Gdi.h"
#include "platform/MessageBoxPicture.h"
#include "platform/Paths.h"

namespace {

int widthOf(std::u16string_view text) {
    ce::HDC dc = ce::GetDC(nullptr);
    ce::SIZE size{0, 0};
    ce::GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, nullptr, &size);
    ce::ReleaseDC(nullptr, dc);
    return size.cx;
}

using Lines = std::vector<std::u16string>;

TEST(MessageBoxPictureTest, TextWrapsAtSpacesWithinItsWidth) {
    ASSERT_EQ(ce::gdi::startup(), ce::S_OK);
    struct Case {
        const char16_t* text;
        const char16_t* widthOfText;  // the line width is this text's width
        Lines lines;
    };
    const Case cases[] = {
        {u"one two", u"one two", {u"one two"}},
        {u"one two three", u"one two", {u"one two", u"three"}},
        {u"one two three", u"one two thr", {u"one two", u"three"}},
        {u"one   two", u"one", {u"one", u"two"}},
        {u"abcdefgh", u"abcd", {u"abcd", u"efgh"}},  // a word wider than the line is cut
        {u"a\nb", u"a b c d", {u"a", u"b"}},
        {u"a\r\n\r\nb", u"a b c d", {u"a", u"", u"b"}},
        {u"ab", u"", {u"a", u"b"}},  // no room at all: a unit a line, never stuck
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ce::toUtf8(c.text));
        EXPECT_EQ(ce::wrapText(c.text, widthOf(c.widthOfText)), c.lines);
    }
}

TEST(MessageBoxPictureTest, TheBoxFitsItsWindowAndHoldsCaptionTextAndButton) {
    ASSERT_EQ(ce::gdi::startup(), ce::S_OK);
    const std::u16string caption = u"An error has occured.";
    const std::u16string text = u"Level 12 cannot be played: a marker is not defined.";
    struct Case {
        int window;
        bool fits;  // a window too narrow for any box still gets one as wide as it must be
    };
    for (const Case c : {Case{480, true}, Case{300, true}, Case{1200, true}, Case{100, false}}) {
        SCOPED_TRACE(c.window);
        ce::MessageBoxPicture box = ce::drawMessageBox(caption, text, c.window);
        if (c.fits) {
            EXPECT_LE(box.width, c.window);
        }
        EXPECT_GE(box.width, box.buttonWidth);
        ASSERT_EQ(box.pixels.size(), static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height));
        // Every line within the box, and no word lost in the wrapping.
        std::u16string joined[2];
        for (std::size_t i = 0; i < box.lines.size(); ++i) {
            EXPECT_LT(widthOf(box.lines[i]), box.width) << ce::toUtf8(box.lines[i]);
            std::u16string& part = joined[static_cast<int>(i) < box.captionLines ? 0 : 1];
            part += (part.empty() ? u"" : u" ") + box.lines[i];
        }
        EXPECT_EQ(joined[0], caption);
        EXPECT_EQ(joined[1], text);
        // The button lies in the box, centred, below the text, and is drawn (its frame is dark).
        EXPECT_GE(box.buttonX, 0);
        EXPECT_LE(box.buttonX + box.buttonWidth, box.width);
        EXPECT_LE(std::abs(box.buttonX * 2 + box.buttonWidth - box.width), 1);
        EXPECT_LT(box.buttonY + box.buttonHeight, box.height);
        EXPECT_TRUE(box.onButton(box.buttonX + box.buttonWidth / 2, box.buttonY + box.buttonHeight / 2));
        EXPECT_FALSE(box.onButton(box.buttonX - 1, box.buttonY));
        EXPECT_LT(box.pixels[static_cast<std::size_t>(box.buttonY) * box.width + box.buttonX + 1], 0x808080u);
    }
    // Some ink in the text's rows: the text is drawn, not only laid out.
    ce::MessageBoxPicture box = ce::drawMessageBox(caption, text, 480);
    int dark = 0;
    for (int y = 0; y < box.buttonY; ++y)
        for (int x = 1; x < box.width - 1; ++x)
            if (box.pixels[static_cast<std::size_t>(y) * box.width + x] == 0) ++dark;
    EXPECT_GT(dark, 100);
    // A box without text (the start-up failure) shows its caption alone.
    ce::MessageBoxPicture bare = ce::drawMessageBox(caption, u"", 480);
    EXPECT_EQ(bare.lines, Lines{caption});
    EXPECT_EQ(bare.captionLines, 1);
}

}  // namespace
