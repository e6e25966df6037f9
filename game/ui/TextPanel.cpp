/*
 * Shows a long text in a panel that scrolls by lines or pages. The text, its line lengths and the
 * scroll position are statics shared by all panels, while a panel object holds its size, place and
 * fonts, so one text is current at a time. setText trims the text, forgets the old lines, returns
 * to the top and calls layout; draw only paints what the last layout found. Keys arrive through
 * tick, repeatKeys and keyPage, which change panelFirstLine and lay out again.
 */
#include "game/ui/TextPanel.h"

#include <algorithm>

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/Markup.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"

namespace gild {

Static<StringRef> panelText;
// Leaves out trailing bars and spaces, so it can be smaller than the length of panelText.
std::int32_t panelTextLength = 0;
bool panelHasHints = false;
// Length in characters of each line, -1 while not measured. A line starts at the sum of the
// lengths before it.
Static<Ref<ShortArray>> panelLineLengths;
std::int32_t panelFirstLine = 0;
// Character index of the first visible line, derived from panelFirstLine by updateStart.
std::int32_t panelStart = 0;
std::int32_t panelVisibleLines = 0;
bool panelMore = true;
// Time of the key press that last moved the panel, or the clock time of a reset or page scroll.
std::int32_t panelLastChange = 0;

namespace {
constexpr std::int32_t kPanelPageElement = 12;

std::int32_t lineAt(std::int32_t i) { return panelLineLengths->data[i]; }

std::int32_t textLength() { return panelText ? panelText->length() : 0; }
}  // namespace

TextPanel::TextPanel() {
    textPanelObjectPart = [](TextPanel* panel) -> Object* { return static_cast<Object*>(panel); };
}

bool TextPanel::isInstance(ClassId id) { return id == kClassId || id == classid::Object; }

void* TextPanel::castTo(ClassId id) {
    if (id == kClassId) return this;
    if (id == classid::Object) return static_cast<Object*>(this);
    return nullptr;
}

void TextPanel::initStatics() {
    initFixedTexts();
    panelLineLengths = Ref<ShortArray>(new ShortArray(kPanelLines));
    std::fill_n(panelLineLengths->data, kPanelLines, static_cast<std::int16_t>(-1));
    panelText.ref().clear();
    panelTextLength = 0;
}

void TextPanel::releaseStatics() {
    panelLineLengths.ref().clear();
    panelText.ref().clear();
    panelTextLength = 0;
}

void TextPanel::clearText() {
    panelText.ref().clear();
    panelTextLength = 0;
    panelHasHints = false;
    if (panelLineLengths) std::fill_n(panelLineLengths->data, kPanelLines, static_cast<std::int16_t>(-1));
    panelFirstLine = 0;
    panelStart = 0;
    panelVisibleLines = 0;
    panelMore = false;
}

bool TextPanel::isAtEnd() { return true; }

std::int32_t TextPanel::pageElement() { return panelMore ? pageElementNumber : kNoElement; }

void TextPanel::tick() { repeatKeys(); }

// Measures lines from panelStart until the height, the text or the line table is used up. With a
// height of 25 and lines of 10, two are visible; the third reaches 30 and ends the loop before it
// is counted, so more text remains.
void TextPanel::layout() {
    if (!panelLineLengths) initStatics();
    panelVisibleLines = 0;
    std::int32_t y = 0;
    updateStart();
    std::int32_t p = panelStart, font = -1;
    while (p < panelTextLength && y < height && panelFirstLine + panelVisibleLines < kPanelLines) {
        font = lineFont(font, panelText.ref(), p, headingFont, bodyFont);
        std::int32_t i = panelFirstLine + panelVisibleLines;
        // Measured once and then reused, so a new text, width or font needs clearLines first.
        if (lineAt(i) == -1)
            panelLineLengths->data[i] = static_cast<std::int16_t>(nextLineLength(font, width, panelText.ref(), p));
        y += fontHeight(font);
        if (y > height) break;
        std::int32_t lineStart = p;
        p += lineAt(i);
        panelVisibleLines += 1;
        // A line with a page mark still belongs to this page and is its last.
        if (pageMarks && findMarkup(panelText.ref(), u'p', lineStart, p) >= 0) break;
    }
    setMore(p < panelTextLength && panelFirstLine + panelVisibleLines < kPanelLines);
}

// Unmeasured lines count as 0. With lengths 30 and 25 and panelFirstLine 2, the start is 55.
void TextPanel::updateStart() {
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < panelFirstLine && i < kPanelLines; ++i) start += std::max<std::int32_t>(lineAt(i), 0);
    panelStart = start;
}

void TextPanel::repeatKeys() {
    std::int32_t pressed = lastKeyPressTime;
    // Equal times mean that this press has already moved the panel. It moves again only if the key
    // was not released since and the delay has passed, and from then on at each tick.
    if (panelLastChange == pressed) {
        if (pressed < lastKeyReleaseTime || gameNow() - pressed < kKeyRepeatDelay) return;
    }
    keyPage(pressedDirections(0), pressed);
}

void TextPanel::pageBack() {
    std::int32_t s = panelStart;
    std::int32_t h = fontHeight(lineFont(-1, panelText.ref(), s, headingFont, bodyFont));
    bool passedMark = false;
    while (h <= height && panelFirstLine >= 1) {
        std::int32_t previous = s - lineAt(panelFirstLine - 1);
        if (findMarkup(panelText.ref(), u'p', previous, s) >= 0) {
            // One marked line may be passed, since it ends the page being returned to; a second
            // one ends the page before that.
            if (passedMark) break;
            passedMark = true;
        }
        panelFirstLine -= 1;
        s = previous;
        h += fontHeight(lineFont(-1, panelText.ref(), s, headingFont, bodyFont));
    }
}

void TextPanel::setMore(bool flag) {
    if (flag == panelMore) return;
    panelMore = flag;
    callHook(gameHooks().engine.refreshScreenElements, "ScreenEngine.refreshScreenElements", 0);
}

// Leaves panelFirstLine alone, so callers also set it to 0: with lengths of -1 above it,
// updateStart would find start 0.
void TextPanel::clearLines() {
    if (!panelLineLengths) initStatics();
    std::fill_n(panelLineLengths->data, kPanelLines, static_cast<std::int16_t>(-1));
}

void TextPanel::reset() {
    panelFirstLine = 0;
    panelStart = 0;
    panelMore = true;
    panelLastChange = gameNow();
}

void TextPanel::keyPage(std::int32_t directions, std::int32_t time) {
    std::int32_t old = panelFirstLine;
    if (directions == 1) {
        if (pageMarks) {
            pageBack();
        } else {
            panelFirstLine -= 1;
        }
    } else if (directions == 4) {
        panelFirstLine += pageMarks ? panelVisibleLines : 1;
    }
    if (panelFirstLine < 0) panelFirstLine = 0;
    // At the end of the text a forward move is taken back, without layout or repaint.
    if (panelFirstLine > old && !panelMore) {
        panelFirstLine = old;
        return;
    }
    if (panelFirstLine == old) return;
    layout();
    requestRepaint(1);
    panelLastChange = time;
}

void TextPanel::setText(StringRef text) {
    panelText = text;
    std::int32_t n = textLength();
    while (n > 0 && (panelText->charAt(n - 1) == u'|' || panelText->charAt(n - 1) == u' ')) --n;
    panelTextLength = n;
    panelHasHints = hasBreakHints(panelText.ref());
    // The order matters: layout reuses lengths that are not -1 and starts at panelFirstLine, so
    // both must be cleared before it runs.
    clearLines();
    reset();
    layout();
}

StringRef TextPanel::getText() { return panelText.ref(); }

void TextPanel::draw(Ref<Graphics> graphics) {
    if (!panelLineLengths) return;
    pushViewportAt(sizeWord, positionWord);
    drawTextLines(std::move(graphics), 0, panelText.ref(), panelStart, *panelLineLengths.get(), panelFirstLine,
                  panelVisibleLines, headingFont, bodyFont, 4 + 16, panelHasHints);
    popViewport();
}

void TextPanel::scrollForward() {
    panelFirstLine += panelVisibleLines;
    layout();
    requestRepaint(1);
    panelLastChange = gameNow();
}

void TextPanel::scrollBack() {
    pageBack();
    layout();
    requestRepaint(1);
    panelLastChange = gameNow();
}

// The size word holds the width in its high 16 bits and the height in its low ones: 0x00F00064 is
// 240 by 100. The panel must not be empty, and an index outside textPanels only skips the
// registration. No layout happens here; the cleared lines are measured by the next one.
void placePanel(Ref<TextPanel> panel, std::int32_t index, std::int32_t size, std::int32_t position,
                std::int32_t bodyFont, std::int32_t headingFont) {
    panel->width = (size >> 16) & 0xFFFF;
    panel->height = size & 0xFFFF;
    panel->sizeWord = size;
    panel->positionWord = position;
    panel->bodyFont = bodyFont;
    panel->headingFont = headingFont;
    panel->pageElementNumber = kPanelPageElement;
    panelStart = 0;
    panelMore = true;
    panelFirstLine = 0;
    panel->clearLines();
    if (textPanels && index >= 0 && index < textPanels->length) textPanels->data[index] = panel;
}

}  // namespace gild
