// Line breaking and drawing of marked-up paragraphs with the fixture's monospaced bitmap font, whose
// recorded sheet cells spell out what was drawn and where.

#include <gtest/gtest.h>

#include <map>

#include "DrawingFixture.h"
#include "game/ui/Markup.h"
#include "game/ui/TextDrawing.h"

namespace gild::test {
namespace {


StringRef u(const std::u16string& s) { return fromUnits(s); }

class MarkupTest : public DrawingFixture {
protected:
    void SetUp() override {
        DrawingFixture::SetUp();
        loadMonoFonts();
        layoutWidth = 480;  // tab stops and the indent every 48 pixels
    }

    std::vector<std::int32_t> lines(const std::u16string& text, std::int32_t width, std::int32_t height = 1000) {
        breakLines(width, height, u(text), kHeading, kBody);
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < kMaxTextLines && lineTable->data[i] != -1; ++i) out.push_back(lineTable->data[i]);
        return out;
    }

    // The drawn characters grouped into runs: each run its first x, its y and its text.
    struct Run {
        std::int32_t x, y;
        std::u16string text;
        bool operator==(const Run&) const = default;
    };
    static std::vector<Run> runs(const RecordingGraphics& g) {
        std::vector<Run> out;
        std::int32_t nextX = -1000, lastY = -1000;
        for (const auto& call : g.calls) {
            if (call.what != "region") continue;
            char16_t c = static_cast<char16_t>(call.sx / 8 + call.sy / 10 * 16 + 32);
            if (call.x == nextX && call.y == lastY) {
                out.back().text += c;
            } else {
                out.push_back({call.x, call.y, std::u16string(1, c)});
            }
            nextX = call.x + 10;
            lastY = call.y;
        }
        return out;
    }
    std::vector<Run> draw(const std::u16string& text, std::int32_t width, std::int32_t height = 1000,
                          std::int32_t anchor = 20) {
        auto g = recorder();
        drawWrappedText(g, 0, width, height, u(text), kHeading, kBody, anchor);
        return runs(*g);
    }
};

TEST_F(MarkupTest, BreakOpportunities) {
    struct Case {
        const char16_t* text;
        std::int32_t width;
        std::vector<std::int32_t> lines;
    };
    const Case cases[] = {
        {u"hello world foo", 100, {6, 9}},                 // after the space; the space stays on the line
        {u"abcdefghijklmnop", 100, {9, 7}},                // no opportunity: a hard cut
        {u"hello  world", 60, {7, 5}},                     // two spaces at the overflow go with the line
        {u"10 000 ab", 55, {5, 4}},                        // never between two digit groups
        {u"12 abc", 30, {3, 2, 1}},                        // a space after a single number may break
        {u"Vraiment ?", 95, {9, 1}},                       // never before "?"
        {u"Grand-Prix", 80, {6, 4}},                       // after a hyphen
        {u"a -bcdefgh", 60, {2, 5, 3}},                    // not after a hyphen that follows a space
        {u"abc|de|", 1000, {4, 3}},                        // "|" ends its line and stays on it
        {u"a{t}b{t}c", 1000, {9}},                         // groups take no characters' room
        {u"abcdef\u00ADghijkl", 80, {7, 6}},               // at a soft hyphen
        {u"abcdef\u00ADgh", 1000, {9}},                    // a hint that is not used takes no room
        {u"", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::u16string(c.text).size()));
        EXPECT_EQ(lines(c.text, c.width), c.lines);
    }
}

TEST_F(MarkupTest, TabsAndIndentsMoveTheMeasuredWidth) {
    // "Name" is 40 wide; the tab stop after it is 48, so "Value" ends at 98.
    EXPECT_EQ(lines(u"Name{t}Value", 98), (std::vector<std::int32_t>{11, 1}));
    EXPECT_EQ(lines(u"Name{t}Value", 99), (std::vector<std::int32_t>{12}));
    // Lines are measured with the alignment found two characters before them: the first line of
    // an indented paragraph is measured without its indent, the next ones from 48.
    EXPECT_EQ(lines(u"x|{i}abcdefghij", 100), (std::vector<std::int32_t>{2, 12, 1}));
    EXPECT_EQ(lines(u"{i}abcdefghijklmn", 100), (std::vector<std::int32_t>{12, 5}));
}

TEST_F(MarkupTest, LineFontsFollowHeadingParagraphs) {
    const std::u16string text = u"{h}Heading text|Body {h} text";
    EXPECT_EQ(lineFont(-1, u(text), 0, kHeading, kBody), kHeading);
    EXPECT_EQ(lineFont(-1, u(text), 4, kHeading, kBody), kHeading);   // inside the heading paragraph
    EXPECT_EQ(lineFont(-1, u(text), 16, kHeading, kBody), kBody);     // after the "|"
    EXPECT_EQ(lineFont(kHeading, u(text), 8, kHeading, kBody), kHeading);  // continues its paragraph
    EXPECT_EQ(lineFont(kHeading, u(text), 16, kHeading, kBody), kBody);    // starts after a "|"
    EXPECT_EQ(lineFont(-1, u(text), 27, kHeading, kBody), kBody);     // two characters left
    // 14 high for the heading line, 10 for the body line.
    EXPECT_EQ(breakLines(1000, 1000, u(text), kHeading, kBody), 24);
}

TEST_F(MarkupTest, TwentyLinesAreTheLimit) {
    std::u16string twenty, nineteen;
    for (int i = 0; i < 20; ++i) twenty += u"a|";
    nineteen = twenty.substr(2);
    EXPECT_EQ(breakLines(100, 1000, u(twenty), kHeading, kBody), 1001);
    EXPECT_EQ(breakLines(100, 1000, u(nineteen), kHeading, kBody), 190);
    EXPECT_EQ(lineTable->data[18], 2);
    EXPECT_EQ(lineTable->data[19], -1);
    // The box's height stops the layout early, the last line reaching below it.
    EXPECT_EQ(breakLines(100, 25, u(nineteen), kHeading, kBody), 30);
    // A character wider than the box gives empty lines until the height is used up.
    EXPECT_EQ(lines(u"abc", 5, 30), (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(MarkupTest, MeasureGivesHeightAndWidestLine) {
    EXPECT_EQ(measureText(1000, 1000, u(u"abc"), kHeading, kBody), 10 | 30 << 16);
    EXPECT_EQ(measureText(100, 1000, u(u"hello world foo"), kHeading, kBody), 20 | 85 << 16);
    EXPECT_EQ(measureText(100, 1000, nullptr, kHeading, kBody), 0);
}

TEST_F(MarkupTest, FindsMarkupWhollyInsideTheRange) {
    const StringRef text = u(u"{x}a{p}b{p");
    EXPECT_EQ(findMarkup(text, u'p', 0, 10), 4);
    EXPECT_EQ(findMarkup(text, u'p', 0, 6), -1);
    EXPECT_EQ(findMarkup(text, u'p', 5, 10), -1);  // the last group is not closed
    EXPECT_EQ(findMarkup(text, u'x', -3, 3), 0);
    EXPECT_TRUE(hasBreakHints(u(u"a\u200Bb")));
    EXPECT_FALSE(hasBreakHints(u(u"a-b")));
}

TEST_F(MarkupTest, DrawsAlignmentPerParagraph) {
    // "Title" (50) centred in 200; "Body text" left.
    EXPECT_EQ(draw(u"{c}Title|Body text", 200), (std::vector<Run>{{75, 0, u"Title"}, {0, 10, u"Body"}, {45, 10, u"text"}}));
    // A right-anchored box draws each segment flush right at the edge.
    EXPECT_EQ(draw(u"ab", 200, 1000, 8 | 16), (std::vector<Run>{{180, 0, u"ab"}}));
    // Indented lines start a tenth of the screen in.
    EXPECT_EQ(draw(u"{i}ab", 200), (std::vector<Run>{{48, 0, u"ab"}}));
    // Trailing spaces and "|" are not counted when centring.
    EXPECT_EQ(draw(u"{c}ab  |", 100), (std::vector<Run>{{40, 0, u"ab"}}));
}

TEST_F(MarkupTest, DrawsTabsRightTailsAndGroups) {
    EXPECT_EQ(draw(u"Name{t}Value", 300), (std::vector<Run>{{0, 0, u"Name"}, {48, 0, u"Value"}}));
    EXPECT_EQ(draw(u"Score{r}120", 300), (std::vector<Run>{{0, 0, u"Score"}, {270, 0, u"120"}}));
    EXPECT_EQ(draw(u"a}b{x}c", 300), (std::vector<Run>{{0, 0, u"a}bc"}}));
    EXPECT_EQ(draw(u"ab{open", 300), (std::vector<Run>{{0, 0, u"ab"}}));
    EXPECT_EQ(draw(u"{h}Big|small", 300), (std::vector<Run>{{0, 2, u"Big"}, {0, 14, u"small"}}));
}

TEST_F(MarkupTest, BreakHintsShowOnlyWhereALineBreaks) {
    EXPECT_EQ(draw(u"abcdef\u00ADghijkl", 80), (std::vector<Run>{{0, 0, u"abcdef-"}, {0, 10, u"ghijkl"}}));
    EXPECT_EQ(draw(u"abcdef\u00ADgh", 200), (std::vector<Run>{{0, 0, u"abcdefgh"}}));
    EXPECT_EQ(draw(u"abcdef\u200Bghijkl", 80), (std::vector<Run>{{0, 0, u"abcdef"}, {0, 10, u"ghijkl"}}));
}

TEST_F(MarkupTest, VerticalAnchorsPlaceTheWholeText) {
    EXPECT_EQ(draw(u"ab|cd", 100, 100, 4 | 2), (std::vector<Run>{{0, 40, u"ab"}, {0, 50, u"cd"}}));
    EXPECT_EQ(draw(u"ab|cd", 100, 100, 4 | 32), (std::vector<Run>{{0, 80, u"ab"}, {0, 90, u"cd"}}));
    auto g = recorder();
    drawWrappedText(g, 0, 100, 100, nullptr, kHeading, kBody, 20);
    EXPECT_TRUE(g->calls.empty());
}

}  // namespace
}  // namespace gild::test
