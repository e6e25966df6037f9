/*
 * Breaks marked-up text into lines that fit a pixel width, measures it and draws it. breakLines
 * asks lineFont and nextLineLength for one line after another and stores the character counts in
 * the shared lineTable, with -1 in unused entries. The drawing loops walk such counts, work out
 * font and alignment again for each line and pass it to drawMarkupLine. Alignment travels in the
 * global lineAlignment, so alignmentBefore must run just before a line is drawn. The character |
 * ends a paragraph, and tags are letters in braces.
 */
#include "game/ui/Markup.h"

#include <algorithm>

#include "game/frame/FixedTexts.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"
#include "runtime/StringBuffer.h"

namespace gild {

// Grows while lines are broken and is reset by measureText alone, so after a bare breakLines it
// can still hold an earlier text's width.
std::int32_t widestLine = 0;
// The tag letter in force, c, l or i; 0 leaves the caller's anchor as it is.
char16_t lineAlignment = 0;

namespace {
std::int32_t tabStep() { return layoutWidth / 10; }

// The stop is strictly to the right: with a step of 24, both 24 and 30 go to 48. A step of 0
// returns x and avoids the division.
std::int32_t nextTabStop(std::int32_t x) {
    std::int32_t step = tabStep();
    if (step <= 0) return x;
    return step * (x / step + 1);
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Index of the next c at or after from, or -1.
std::int32_t indexOf(const String& text, char16_t c, std::int32_t from) {
    for (std::int32_t i = std::max(from, 0); i < text.length(); ++i)
        if (text.charAt(i) == c) return i;
    return -1;
}

void rise(std::int32_t x) { widestLine = std::max(widestLine, x); }
}  // namespace

bool hasBreakHints(const StringRef& text) {
    if (!text) return false;
    for (std::int32_t i = 0; i < text->length(); ++i)
        if (text->charAt(i) == kSoftHyphen || text->charAt(i) == kZeroWidthSpace) return true;
    return false;
}

std::int32_t findMarkup(const StringRef& text, char16_t letter, std::int32_t from, std::int32_t to) {
    if (!text) return -1;
    to = std::min(to, text->length());
    std::int32_t i = indexOf(*text, u'{', from);
    // The whole three-character tag must end at or before the limit, so a tag cut by the end of
    // the line is not found.
    while (i >= 0 && i + 3 <= to) {
        if (text->charAt(i + 1) == letter && text->charAt(i + 2) == u'}') return i;
        i = indexOf(*text, u'{', i + 3);
    }
    return -1;
}

// Scans backwards to the start of the paragraph, so the nearest c, l or i tag wins and wrapped
// lines inherit it. In "{c}Hi|" a scan from index 4 meets the brace at 2 and takes c.
void alignmentBefore(const StringRef& text, std::int32_t i) {
    lineAlignment = 0;
    if (!text) return;
    for (std::int32_t j = std::min(i, text->length() - 1); j >= 0; --j) {
        char16_t c = text->charAt(j);
        if (c == u'|') return;
        if (c == u'}' && j >= 2 && text->charAt(j - 2) == u'{') {
            char16_t letter = text->charAt(j - 1);
            if (letter == u'c' || letter == u'i' || letter == u'l') {
                lineAlignment = letter;
                return;
            }
        }
    }
}

// A heading tag counts only at the start of a paragraph. With a previous font, a line that does
// not follow | continues its paragraph and keeps that font; a negative previous font means there
// is none, and the paragraph's start is searched for instead.
std::int32_t lineFont(std::int32_t previousFont, const StringRef& text, std::int32_t start, std::int32_t headingFont,
                      std::int32_t bodyFont) {
    const std::int32_t length = text ? text->length() : 0;
    auto headingAt = [&](std::int32_t k) {
        return k + 3 <= length && text->charAt(k) == u'{' && text->charAt(k + 1) == u'h' && text->charAt(k + 2) == u'}';
    };
    if (previousFont >= 0) {
        if (start > 0 && start <= length && text->charAt(start - 1) != u'|') return previousFont;
        return headingAt(start) ? headingFont : bodyFont;
    }
    // Also covers null text and a start at the end, before charAt is reached below.
    if (length - start <= 2) return bodyFont;
    for (std::int32_t k = start; k >= 0; --k) {
        if (headingAt(k) && (k == 0 || text->charAt(k - 1) == u'|')) return headingFont;
        if (text->charAt(k) == u'|') return bodyFont;
    }
    return bodyFont;
}

// Adds up character widths until the line is full and returns how many characters it takes,
// including the closing | or blanks, so that start plus the result is where the next line begins.
// lastBreak is the last character after which the line may end; pending is the overlap to take
// back when one plain character follows another.
std::int32_t nextLineLength(std::int32_t font, std::int32_t width, const StringRef& text, std::int32_t start) {
    if (!text || start < 0 || start >= text->length()) return 0;
    const String& s = *text;
    const std::int32_t length = s.length();
    alignmentBefore(text, start - 2);
    std::int32_t x = lineAlignment == u'i' ? tabStep() : 0;
    std::int32_t p = start, lastBreak = -1, pending = 0, gap = 0;
    const std::int32_t overlap = fontOverlap(font);
    bool paragraphEnd = false;
    while (x < width && p < length) {
        char16_t c = s.charAt(p);
        if (c == u'{') {
            pending = 0;
            // A tag has no width, but a t in it moves x to the next tab stop. Without a closing
            // brace the rest of the text counts as tag.
            std::int32_t close = indexOf(s, u'}', p + 1);
            std::int32_t end = close < 0 ? length : close;
            for (std::int32_t k = p + 1; k < end; ++k)
                if (s.charAt(k) == u't') x = nextTabStop(x);
            p = close < 0 ? length : close + 1;
            continue;
        }
        x += gap + fontCharWidth(font, c);
        gap = fontCharGap(font, c);
        if (isBlank(c)) {
            pending = 0;
            bool last = p == length - 1;
            char16_t next = last ? 0 : s.charAt(p + 1);
            // No break at a blank before : ? or !, nor at one between digits, so "10 000" stays on
            // one line.
            bool glued = !last && (next == u':' || next == u'?' || next == u'!' ||
                                   (isDigit(next) && (p == 0 || isDigit(s.charAt(p - 1)))));
            if (!glued) {
                lastBreak = p;
                rise(x);
            }
            ++p;
            continue;
        }
        if (c == u'-' && p > 0 && x < width) {
            pending = 0;
            char16_t before = s.charAt(p - 1);
            // A hyphen after a blank or a tag is no break point, which keeps a minus sign with its
            // number.
            if (before != u' ' && before != u'}') {
                lastBreak = p;
                rise(x);
            }
            ++p;
            continue;
        }
        if ((c == kSoftHyphen || c == kZeroWidthSpace) && x < width) {
            rise(x);
            lastBreak = p;
            pending = 0;
            ++p;
            // The mark must fit as if drawn, since it becomes visible if the line ends here, but
            // takes no room otherwise. At x 50 with gaps of 1 and a mark 4 wide, x rises to 55 and
            // returns to 50; the next character adds the gap again.
            x -= fontCharWidth(font, c) + fontCharGap(font, c);
            continue;
        }
        if (c == u'|') {
            pending = 0;
            ++p;
            paragraphEnd = true;
            break;
        }
        // Leaves before p advances, so the character that does not fit opens the next line unless
        // an earlier break is used.
        if (x >= width) break;
        ++p;
        x -= pending;
        pending = overlap;
    }
    if (x < width) rise(x);
    std::int32_t end;
    if (paragraphEnd) {
        end = p;
    } else if (p >= length) {
        end = length;
    } else if (isBlank(s.charAt(p))) {
        end = p;
        while (end < length && isBlank(s.charAt(end))) ++end;
    } else if (lastBreak >= 0) {
        end = lastBreak + 1;
    } else {
        // A word with no break point is cut where the width ran out. If not even the first
        // character fits the length is 0, and breakLines ends through its height or line limit.
        end = p;
    }
    return end - start;
}

std::int32_t breakLines(std::int32_t width, std::int32_t height, const StringRef& text, std::int32_t headingFont,
                        std::int32_t bodyFont) {
    ShortArray& table = *lineTable.get();
    const std::int32_t length = text ? text->length() : 0;
    std::int32_t previousFont = -1, position = 0, total = 0, lines = 0;
    while (lines < kMaxTextLines) {
        // The height is tested before a line is added, so the last line may pass it: a height of
        // 30 with lines of 12 gives three lines and returns 36.
        if (position >= length || total >= height) {
            for (std::int32_t i = lines; i < kMaxTextLines; ++i) table[i] = -1;
            return total;
        }
        std::int32_t font = lineFont(previousFont, text, position, headingFont, bodyFont);
        std::int32_t n = nextLineLength(font, width, text, position);
        table[lines++] = static_cast<std::int16_t>(n);
        position += n;
        total += fontHeight(font);
        previousFont = font;
    }
    // The table is full and has no closing -1, so readers must also stop at its size; the result
    // exceeds the height even if the text ended exactly here.
    return height + 1;
}

std::int32_t measureText(std::int32_t width, std::int32_t height, const StringRef& text, std::int32_t headingFont,
                         std::int32_t bodyFont) {
    widestLine = 0;
    std::int32_t total = breakLines(width, height, text, headingFont, bodyFont);
    // Widest line in the upper 16 bits, height in the lower: 120 and 36 give 7864356.
    return (total & 0xFFFF) | widestLine << 16;
}

void drawWrappedText(Ref<Graphics> g, std::int32_t y, std::int32_t width, std::int32_t height, const StringRef& text,
                     std::int32_t headingFont, std::int32_t bodyFont, std::int32_t anchor) {
    if (!text) return;
    bool hints = hasBreakHints(text);
    std::int32_t textHeight = breakLines(width, height, text, headingFont, bodyFont);
    if (anchor & 2) {
        // The block is shifted as a whole and then drawn from the top: 36 pixels of text in a
        // height of 60 start 12 lower.
        y += (height - textHeight) >> 1;
        anchor = (anchor & ~2) | 16;
    } else if (anchor & 32) {
        y += height - textHeight;
        anchor = (anchor & ~(32 | 2)) | 16;
    }
    // The lines are read before drawing, which may measure and so overwrite nothing here, but a
    // copy keeps the loop independent of the shared table.
    std::int16_t lengths[kMaxTextLines];
    std::copy(lineTable->data, lineTable->data + kMaxTextLines, lengths);
    std::int32_t start = 0, previousFont = -1;
    for (std::int32_t i = 0; i < kMaxTextLines && lengths[i] != -1; ++i) {
        std::int32_t len = lengths[i];
        std::int32_t font = lineFont(previousFont, text, start, headingFont, bodyFont);
        // Starting two before the line's end skips a closing |, which would stop the scan at once,
        // and still sees tags inside the line.
        alignmentBefore(text, start + len - 2);
        drawMarkupLine(g, font, text, start, len, y, anchor, hints, width);
        start += len;
        y += fontHeight(font);
        previousFont = font;
    }
}

void drawTextPanel(Ref<Graphics> g, std::int32_t y, std::int32_t width, std::int32_t height, const StringRef& text,
                   std::int32_t headingFont, std::int32_t bodyFont, std::int32_t anchor) {
    drawWrappedText(std::move(g), y, width, height, text, headingFont, bodyFont, anchor);
}

// Draws a run of lines from lengths already worked out. The start index must belong to firstLine,
// because skipped lines are not added up here. With no previous font at first, lineFont looks
// back, so a run that begins inside a heading keeps the heading font.
void drawTextLines(Ref<Graphics> g, std::int32_t y, const StringRef& text, std::int32_t start,
                   const ShortArray& lengths, std::int32_t firstLine, std::int32_t count, std::int32_t headingFont,
                   std::int32_t bodyFont, std::int32_t anchor, bool hints) {
    if (!text) return;
    std::int32_t width = (currentViewport().size >> 16) & 0xFFFF;
    std::int32_t previousFont = -1;
    for (std::int32_t line = firstLine; line < firstLine + count && line < lengths.length; ++line) {
        std::int32_t len = lengths[line];
        if (len < 0) break;
        alignmentBefore(text, start + len - 2);
        std::int32_t font = lineFont(previousFont, text, start, headingFont, bodyFont);
        drawMarkupLine(g, font, text, start, len, y, anchor, hints, width);
        y += fontHeight(font);
        start += len;
        previousFont = font;
    }
}

void drawMarkupLine(Ref<Graphics> g, std::int32_t font, const StringRef& original, std::int32_t start,
                    std::int32_t count, std::int32_t y, std::int32_t anchor, bool hints, std::int32_t width) {
    if (!original || start < 0 || count <= 0 || start + count > original->length()) return;
    StringRef text = original;
    std::int32_t n = count;
    // Trailing blanks and | are dropped first, or they would shift centred text.
    while (n > 0) {
        char16_t c = text->charAt(start + n - 1);
        if (!isBlank(c) && c != u'|') break;
        --n;
    }
    // Works on a copy without break marks; only a mark that ends the line shows, as a hyphen or a
    // blank. Indexes refer to the copy from here on.
    if (hints) {
        StringBufferRef copy = StringBuffer::construct(n);
        for (std::int32_t i = start; i < start + n; ++i) {
            char16_t c = text->charAt(i);
            bool last = i == start + n - 1;
            if (c == kSoftHyphen) {
                if (last) copy->appendChar(u'-');
            } else if (c == kZeroWidthSpace) {
                if (last) copy->appendChar(u' ');
            } else {
                copy->appendChar(c);
            }
        }
        text = copy->toString();
        start = 0;
        n = text->length();
    }
    const std::int32_t end = start + n;
    const std::int32_t right = findMarkup(text, u'r', start, end);
    // The left part includes the r tag itself, so the loop below can find its closing brace within
    // the limit.
    const std::int32_t leftEnd = right >= 0 ? right + 3 : end;

    std::int32_t indent = 0;
    if (lineAlignment == u'c') {
        // Replaces just the horizontal anchor bits; the vertical ones stay as passed.
        anchor = (anchor & ~(4 | 8)) | 1;
    } else if (lineAlignment == u'l' || lineAlignment == u'i') {
        anchor = (anchor & ~(1 | 8)) | 4;
        if (lineAlignment == u'i') {
            indent = tabStep();
            std::int32_t k = findMarkup(text, u'i', start, text->length());
            // With plain text before the i tag, this line starts at the edge and just the
            // following lines are indented, as for a numbered item.
            if (k > start && k < end && text->charAt(k - 1) != u'}') indent = 0;
        }
    }
    std::int32_t x;
    if (anchor & 1) {
        x = indent + ((width - textRangeWidth(font, text, start, n)) >> 1);
        // The centred start is already worked out, so the pieces are drawn left-anchored one after
        // another.
        anchor = (anchor & ~1) | 4;
    } else if (anchor & 8) {
        x = indent + width;
    } else {
        x = indent;
    }

    std::int32_t s = start;
    for (;;) {
        std::int32_t open = indexOf(*text, u'{', s);
        if (open < 0 || open >= leftEnd) break;
        x += drawTextRange(font, g, text, s, open - s, x, y, anchor);
        std::int32_t close = indexOf(*text, u'}', open + 1);
        if (close < 0 || close >= leftEnd) return;
        if (text->charAt(close - 1) == u't') x = nextTabStop(x);
        s = close + 1;
    }
    drawTextRange(font, g, text, s, leftEnd - s, x, y, anchor);

    if (right >= 0 && right + 3 < end) {
        char16_t saved = lineAlignment;
        // The alignment would override the right anchor in the nested call, so it is cleared and
        // put back afterwards. Hints are off because the copy has already resolved them.
        lineAlignment = 0;
        drawMarkupLine(g, font, text, right + 3, end - (right + 3), y, 8 + 16, false, width);
        lineAlignment = saved;
    }
}

}  // namespace gild
