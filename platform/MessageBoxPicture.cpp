/*
 * Lays out and paints a message box into a block of 32-bit pixels. drawMessageBox wraps the
 * caption and the text, takes the width from the longest line, stacks the rows to get the height,
 * and only then sizes the pixels and paints through a Canvas. Lines are measured on the screen DC
 * but painted on a DC over the pixels, so the layout fits only while both use the same font. The
 * result also carries the button's rectangle and the wrapped lines.
 */
#include "platform/MessageBoxPicture.h"

#include <algorithm>

#include "platform/Gdi.h"

namespace ce {

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 10;
constexpr int kNarrowest = 240;
constexpr int kWidest = 460;  // lines longer than this are hard to read
constexpr int kButtonWidth = 96;
constexpr COLORREF kBackground = RGB(0xEC, 0xEC, 0xEC);
constexpr COLORREF kFrame = RGB(0x5A, 0x5A, 0x5A);
constexpr COLORREF kRule = RGB(0xA8, 0xA8, 0xA8);
constexpr COLORREF kButtonFace = RGB(0xD8, 0xD8, 0xD8);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr char16_t kOk[] = u"OK";

int textWidth(std::u16string_view text) {
    HDC dc = GetDC(nullptr);
    SIZE size{0, 0};
    // With a null fit pointer the limit of 0 does not apply, so size covers the whole text.
    GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, nullptr, &size);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

int lineHeight() {
    HDC dc = GetDC(nullptr);
    TEXTMETRICW metrics{};
    int height = GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : 0;
    ReleaseDC(nullptr, dc);
    // At least 1, so that rows still advance when the metrics can't be read.
    return std::max(height, 1);
}

// How many units of `text` fit in `width` pixels.
int fitting(std::u16string_view text, int width) {
    HDC dc = GetDC(nullptr);
    int fit = 0;
    GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), width, &fit, nullptr, nullptr);
    ReleaseDC(nullptr, dc);
    return fit;
}

void wrapParagraph(std::u16string_view text, int width, std::vector<std::u16string>& lines) {
    while (!text.empty()) {
        std::size_t fit = static_cast<std::size_t>(fitting(text, width));
        if (fit >= text.size()) {
            lines.emplace_back(text);
            return;
        }
        // Break at the last space that fits; a word alone wider than the line is cut.
        std::size_t space = text.rfind(u' ', fit);
        // The search includes the unit just past the fit: for "ab cd" with fit 2 the space at 2
        // gives "ab", then "cd". A space at 0 is passed over, as it would add an empty line, and a
        // cut of at least 1 keeps the loop moving when not even one unit fits.
        std::size_t cut = space != std::u16string_view::npos && space > 0 ? space : std::max<std::size_t>(fit, 1);
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    }
}

// Paints on the picture's own pixels through their address, so they must have their final size
// before the Canvas is made and must not be reallocated while it lives.
struct Canvas {
    MessageBoxPicture& picture;
    HDC dc;

    explicit Canvas(MessageBoxPicture& p) : picture(p) {
        gdi::PixelTarget target;
        target.origin = reinterpret_cast<std::uint8_t*>(p.pixels.data());
        target.width = p.width;
        target.height = p.height;
        target.pitch = p.width * 4;
        target.xPitch = 4;
        target.bitsPerPixel = 32;
        dc = gdi::createTargetDC(target);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kInk);
    }
    ~Canvas() { DeleteDC(dc); }

    void fill(int x, int y, int w, int h, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT r{x, y, x + w, y + h};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    void frame(int x, int y, int w, int h, COLORREF colour) {
        fill(x, y, w, 1, colour);
        fill(x, y + h - 1, w, 1, colour);
        fill(x, y, 1, h, colour);
        fill(x + w - 1, y, 1, h, colour);
    }
    void text(std::u16string_view line, int x, int y) {
        if (line.empty()) return;
        RECT r{x, y, picture.width, picture.height};
        DrawTextW(dc, line.data(), static_cast<int>(line.size()), &r, DT_TOP);
    }
};

}  // namespace

// Splits at line feeds and drops one carriage return at the end of each piece, so "a\r\n\nb" gives
// "a", "" and "b". Empty text gives one empty line.
std::vector<std::u16string> wrapText(std::u16string_view text, int width) {
    std::vector<std::u16string> lines;
    for (;;) {
        std::size_t end = text.find(u'\n');
        std::u16string_view paragraph = text.substr(0, end);
        if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.remove_suffix(1);
        if (paragraph.empty()) lines.emplace_back();
        else wrapParagraph(paragraph, width, lines);
        if (end == std::u16string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

MessageBoxPicture drawMessageBox(std::u16string_view caption, std::u16string_view text, int widest) {
    MessageBoxPicture p;
    const int lh = lineHeight();
    // With widest 300 the lines get 300 - 32 = 268 pixels; with widest 100 the box stays at 240.
    const int outer = std::max(kNarrowest, std::min(widest, kWidest));
    const int inner = outer - 2 * kMargin;
    std::vector<std::u16string> captionLines = wrapText(caption, inner);
    // wrapText gives one empty line for empty text, which would bring in the rule and a blank row.
    std::vector<std::u16string> textLines = text.empty() ? std::vector<std::u16string>() : wrapText(text, inner);
    int longest = 0;
    for (const auto* group : {&captionLines, &textLines})
        for (const std::u16string& line : *group) longest = std::max(longest, textWidth(line));
    p.width = std::clamp(longest + 2 * kMargin, kNarrowest, outer);
    p.buttonWidth = std::max(kButtonWidth, textWidth(kOk) + 2 * kMargin);
    p.buttonHeight = lh + 12;

    // With lh 20, one caption line and two text lines, the caption ends at 36, the text runs from
    // 57 to 97, the button starts at 117 and is 32 high, and the box is 165 high.
    const int captionBottom = kMargin + static_cast<int>(captionLines.size()) * lh;
    const int textTop = captionBottom + kGap + 1 + kGap;
    const int textBottom = textLines.empty() ? captionBottom : textTop + static_cast<int>(textLines.size()) * lh;
    p.buttonX = (p.width - p.buttonWidth) / 2;
    p.buttonY = textBottom + 2 * kGap;
    p.height = p.buttonY + p.buttonHeight + kMargin;
    p.pixels.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), 0);

    Canvas canvas(p);
    canvas.fill(0, 0, p.width, p.height, kBackground);
    canvas.frame(0, 0, p.width, p.height, kFrame);
    int y = kMargin;
    for (const std::u16string& line : captionLines) {
        canvas.text(line, kMargin, y);
        y += lh;
    }
    if (!textLines.empty()) {
        canvas.fill(kMargin, captionBottom + kGap, p.width - 2 * kMargin, 1, kRule);
        y = textTop;
        for (const std::u16string& line : textLines) {
            canvas.text(line, kMargin, y);
            y += lh;
        }
    }
    canvas.fill(p.buttonX, p.buttonY, p.buttonWidth, p.buttonHeight, kButtonFace);
    canvas.frame(p.buttonX, p.buttonY, p.buttonWidth, p.buttonHeight, kFrame);
    // 6 is half of the 12 added to the line height, which centres the label's row in the button.
    canvas.text(kOk, p.buttonX + (p.buttonWidth - textWidth(kOk)) / 2, p.buttonY + 6);

    // Counted before the move below empties captionLines.
    p.captionLines = static_cast<int>(captionLines.size());
    p.lines = std::move(captionLines);
    p.lines.insert(p.lines.end(), textLines.begin(), textLines.end());
    return p;
}

}  // namespace ce
