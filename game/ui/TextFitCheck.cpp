/*
 * Lays out listed texts against their boxes and keeps the failures as one text that is painted
 * until it is dropped. runTextCheck switches the content mask, loads the texts, has checkList work
 * through the stream and then restores the mask. checkList calls checkText for a check, which
 * looks up the box and hands wrapped text on to checkWrappedText. The run, the painter and the two
 * small accessors share textCheckReport. A check returns its first error, so at most one code per
 * check reaches the report.
 */
#include "game/ui/TextFitCheck.h"

#include "game/frame/ContentMasks.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/Markup.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextTable.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"
#include "runtime/Class.h"
#include "runtime/DataStreams.h"
#include "runtime/StringBuffer.h"

namespace gild {

Static<StringRef> textCheckReport;

namespace {
constexpr std::int32_t kPassColour = 0x00FF00;
constexpr std::int32_t kFailColour = 0xFF0000;
constexpr std::int32_t kReportFont = 5;
constexpr std::int32_t kTopLeft = 4 | 16;
constexpr std::int32_t kUnknownBox = 0xFFFF;

// Reads every text of the current content mask that is not in memory; bounded by the table, since
// each step reads at most one text.
void loadMaskTexts() {
    countTextsToLoad();
    openTextFile();
    for (std::int32_t step = 0; step <= 2 * kTextCount && loadNextText() == 0; ++step) {
    }
}

// A line ending in one of these was broken at an allowed place; any other last character means
// that a word was cut.
bool endsAtBreak(char16_t c) { return c == u' ' || c == u'-' || c == u'|' || c == kSoftHyphen || c == kZeroWidthSpace; }

bool hasHeading(const StringRef& text) { return text && text->indexOf(String::fromLiteral(u"{h}")) >= 0; }

// Runs the list's checks on the texts now in memory; the report, or empty when the list ends
// inside an entry's fixed fields (what was read stands).
StringRef checkList(DataInputStream& in) {
    Ref<StringBuffer> report = StringBuffer::construct(64);
    // An entry is a short id, a count byte and that many checks. A check is mode, box and font,
    // followed by a heading font unless the mode is single line, so it takes 3 or 4 bytes.
    while (in.available() >= 2) {
        std::int32_t id = in.readShort();
        if (id == kCheckEnd || in.available() < 1) break;
        std::int32_t count = in.readByte();
        Ref<StringBuffer> failures = StringBuffer::construct(16);
        StringRef text = getText(id);
        bool complete = true;
        for (std::int32_t i = 0; i < count; ++i) {
            if (in.available() < 3) {
                complete = false;
                break;
            }
            std::int32_t mode = in.readByte();
            std::int32_t box = in.readUnsignedByte();
            std::int32_t font = in.readByte();
            std::int32_t headingFont = font;
            if (mode != kCheckSingleLine) {
                if (in.available() < 1) {
                    complete = false;
                    break;
                }
                headingFont = in.readByte();
            }
            // Skipped only after the bytes of the check are consumed; leaving earlier would make
            // the next read start inside this entry. An empty text reference adds no failure.
            if (!text) continue;
            // The list holds the body font before the heading font, while checkText takes the
            // heading font first.
            std::int32_t code = checkText(text, headingFont, font, box, mode != kCheckSingleLine, mode == kCheckPanel);
            if (code == kFits) continue;
            if (failures->length() > 0) failures->appendChar(u',');
            // A failure is the index of the check and its code: if checks 0 and 2 of text 12 fail
            // with 4 and 5, the report gets "12=0:4,2:5".
            failures->appendInt(i)->appendChar(u':')->appendInt(code);
        }
        if (failures->length() > 0) {
            if (report->length() > 0) report->appendLiteral(u"; ");
            report->appendInt(id)->appendChar(u'=')->append(failures->toString());
        }
        // Failures found before the list broke off are already in the report here.
        if (!complete) break;
    }
    return report->toString();
}
}  // namespace

LayoutPair textBoxLayout(std::int32_t box) {
    switch (box) {
        case 5: return textBox5Area;
        case 32: return textPanel4Area;
        case 42: return playScreenArea;
        case 44: return titleStrip;
        case 64: return listItemTextAreaTall[2];
        case 74: return listItemBox[3];
        case 75: return listItemTextArea[3];
        case 76: return listItemBoxTall[3];
        case 82: return textPanel2Area;
        case 87: return textPanel0Area;
        case 89: return textPanel1Area;
        case 90: return pageCounterArea;
        case 91: return pageTextArea;
        case 98: return textPanel3Area;
        case 100: return textBox100Area;
        case 147: return textBox147Area;
        case 148: return textBox148Area;
        case 151: return textBox151Area;
        case 152: return bannerArea;
        case 155: return textBox155Area;
        case 157: return messageTextArea;
        case 160: return noticeTextArea;
        case 161: return noticeTitleArea;
        default: return LayoutPair::at(0, 0, kUnknownBox, kUnknownBox);
    }
}

// Walks the text in the lines that nextLineLength cuts and returns the first problem met. An empty
// reference has length 0, gives no lines and fits.
std::int32_t checkWrappedText(const StringRef& text, std::int32_t width, std::int32_t headingFont, std::int32_t font,
                              bool panel) {
    std::int32_t length = text ? text->length() : 0;
    std::int32_t p = 0, lines = 0, previous = -1;
    while (p < length) {
        // lineFont gets the slot of the line before, -1 at first, as in TextPanel::layout, so that
        // both choose the fonts in the same way.
        std::int32_t lineFontSlot = lineFont(previous, text, p, headingFont, font);
        previous = lineFontSlot;
        std::int32_t n = nextLineLength(lineFontSlot, width, text, p);
        // No character fits: one is wider than the box, so the text cannot be laid out.
        if (n <= 0) return kBrokenWord;
        if (fontType(lineFontSlot) == 1 && hasMissingGlyph(text, p, n, lineFontSlot)) return kMissingGlyph;
        p += n;
        ++lines;
        // The last line may end in any character; only a line with more text after it has to end
        // at a break.
        if (p >= length) break;
        if (!endsAtBreak(text->charAt(p - 1))) return kBrokenWord;
    }
    // The limit itself still passes: 20 wrapped lines fit, 21 do not.
    return lines > (panel ? kPanelLineLimit : kWrappedLineLimit) ? kTooManyLines : kFits;
}

std::int32_t checkText(const StringRef& text, std::int32_t headingFont, std::int32_t font, std::int32_t box,
                       bool wrapped, bool panel) {
    LayoutPair area = textBoxLayout(box);
    std::int32_t w = area.width(), h = area.height();
    // A width below 1 or a height of 0 skips that test, and an exact fit passes: a box 100 wide
    // takes a text of 100 and gives kTooWide for 101.
    if (!wrapped) {
        std::int32_t length = text ? text->length() : 0;
        if (fontType(font) == 1 && hasMissingGlyph(text, 0, length, font)) return kMissingGlyph;
        if (w >= 1 && w < textWidth(font, text)) return kTooWide;
        if (h != 0 && h < fontHeight(font)) return kTooTall;
        return kFits;
    }
    if (panel) {
        // A panel scrolls, so its text may be taller than the box and only one line has to fit.
        // The heading font sets that height as soon as "{h}" occurs anywhere in the text.
        if (h != 0 && h < fontHeight(hasHeading(text) ? headingFont : font)) return kTooTall;
    } else if (h < breakLines(w, kUnknownBox, text, headingFont, font)) {
        // Laid out against the box's own height the lines stop once they fill it, so a text that
        // fills the box exactly and goes on would pass: it is laid out whole and then compared.
        return kTooTall;
    }
    return checkWrappedText(text, w, headingFont, font, panel);
}

void runTextCheck() {
    if (textCheckReport) {
        textCheckReport.ref().clear();
        requestRepaint(1);
        return;
    }
    // A content load in progress owns the load stream: the text steps would read its file as texts.
    if (loadStream) return;
    // Opened before the mask is touched, so without the list the run ends with mask and report
    // unchanged.
    Ref<InputStream> file = getClass()->getResourceAsStream(textCheckResourceName.ref());
    if (!file) return;
    Ref<DataInputStream> in = DataInputStream::construct(std::move(file));

    // No step returns between here and the restored mask. The first load must come before
    // checkList, which fetches its texts with getText; the second load works for the mask that was
    // active before.
    savedContentMask = currentContentMask.ref();
    currentContentMask = tagMask(kCheckTextTag);
    loadMaskTexts();
    StringRef report = checkList(*in);
    in->close();
    currentContentMask = savedContentMask.ref();
    loadMaskTexts();
    textCheckReport = report;
}

bool hasTextCheckReport() { return static_cast<bool>(textCheckReport); }

void dropTextCheckReport() { textCheckReport.ref().clear(); }

void paintTextCheck(Ref<Graphics> graphics, std::int32_t width, std::int32_t height) {
    if (!textCheckReport || !graphics) return;
    if (textCheckReport->length() == 0) {
        graphics->setColor(kPassColour);
        graphics->fillRect(0, 0, width, height / 2);
        return;
    }
    // The viewport calls take no graphics argument, so the target goes into frameGraphics before
    // the push, and the previous one returns only after the pop.
    Ref<Graphics> previous = frameGraphics.ref();
    frameGraphics = graphics;
    pushViewportAt(fullScreenArea.size, fullScreenArea.position);
    clearViewport(kFailColour);
    drawTextPanel(graphics, 0, viewportWidth, viewportHeight, textCheckReport.ref(), kReportFont, kReportFont, kTopLeft);
    popViewport();
    frameGraphics = std::move(previous);
}

}  // namespace gild
