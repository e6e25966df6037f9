/*
 * Paints the result screens from shared statics, working out each frame from the elapsed
 * milliseconds or from the tally's stage and frame number. The painters lay down the plain menu
 * backdrop first and put their text on top. Numbers are split by toDigits and drawn leftwards from
 * a right edge, either standing still or rolling inside a one-line clip. Two painters also steer
 * the flow: the score count posts the page-done event, and the rank reveal switches revealDone and
 * refreshes the screen's elements. The total and rank pages take campaignTotal as the final value,
 * so the level's score must be added before they paint.
 */
#include "game/screens/ResultPages.h"

#include <algorithm>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelTally.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/screens/MenuPageKit.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/ScreenEngine.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextTable.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"
#include "runtime/StringBuffer.h"

namespace gild {

namespace {
constexpr std::int32_t kNumberFont = 0;
constexpr std::int32_t kLabelFont = 1;
constexpr std::int32_t kTopRight = 8 | 16;
constexpr std::int32_t kTopLeft = 4 | 16;
constexpr std::int32_t kTopCentre = 1 | 16;
constexpr std::int32_t kBottomCentre = 1 | 32;
constexpr std::int32_t kBottomRight = 8 | 32;
constexpr std::int32_t kCentred = 3;
// Full length of a roll: the lowest place moves during the first 256 steps and the highest
// changing place during the last 256.
constexpr std::int32_t kRollSteps = 512;
constexpr std::int32_t kPageDoneEvent = 67;
constexpr std::int32_t kRankRevealStart = 2500;
constexpr std::int32_t kTallyCountStage = 1;
constexpr std::int32_t kTallyBurstStage = 3;
constexpr std::int32_t kTallyRollStage = 5;
constexpr std::int32_t kTallyBankStage = 7;
constexpr std::int32_t kTallyRollTicks = 10;

Ref<Graphics> frame() { return frameGraphics.ref(); }

StringRef digitText(std::int32_t digit) {
    char16_t unit = static_cast<char16_t>(u'0' + digit);
    return String::fromUnits(&unit, 1);
}

// Clears and refills the shared textBuilder, so a caller must not be halfway through building
// another text in it.
StringRef numberText(std::int32_t n) {
    StringBufferRef out = textBuilder.ref();
    out->clear();
    out->appendInt(n);
    return out->toString();
}

// A label, a space and a number, built in the shared buffer.
StringRef labelledNumber(std::int32_t textId, std::int32_t n) {
    StringBufferRef out = textBuilder.ref();
    out->clear();
    if (StringRef label = getText(textId)) out->append(label);
    out->appendChar(u' ')->appendInt(n);
    return out->toString();
}

// The number standing still, right-aligned at x, its places drawn lowest first.
void paintStillNumber(std::int32_t n, std::int32_t x, std::int32_t y) {
    // The first -1 marks the end of the number. Each digit moves x left by its own width less
    // glyphOverlap, so digits of unequal width still join up.
    for (std::int32_t d : toDigits(n)) {
        if (d < 0) break;
        StringRef digit = digitText(d);
        drawText(kNumberFont, digit, x, y, kTopRight);
        x -= textWidth(kNumberFont, digit) - glyphOverlap;
    }
}

// The odometer from a to b (b >= a) at roll position p of 512: every place that changes slides
// down one line, the lowest first, the new digit coming in from above.
void paintDigitRoll(std::int32_t a, std::int32_t b, std::int32_t x, std::int32_t y, std::int32_t p) {
    auto from = toDigits(a), to = toDigits(b);
    // The highest place whose digit grows. Because b >= a, the highest place that differs at all
    // is such a place; a new place counts too, since its old value is -1. For 95 to 120 this is
    // place 2.
    std::int32_t top = 0;
    for (std::int32_t j = 9; j >= 0; --j)
        if (to[j] > from[j]) {
            top = j;
            break;
        }
    std::int32_t h = fontHeight(kNumberFont);
    for (std::int32_t j = 0; j < 10; ++j) {
        if (to[j] == -1) continue;
        // Starts are spread so that the last place ends exactly at 512. With top 2, places 0, 1
        // and 2 start at p 0, 128 and 256 and each takes 256 steps. With top 0 there is nothing to
        // spread and the roll is over at p 256.
        std::int32_t slide = std::clamp(p - (top > 0 ? 256 * j / top : 0), 0, 256);
        // Places above top stay on the line. Their second copy is still drawn one line higher, and
        // the caller's clip is what hides it, so this function has to run inside inLineClip.
        std::int32_t py = j > top ? y : y + slide * h / 256;
        // A place the old number did not have holds -1 and has no digit to slide out.
        if (from[j] >= 0) drawText(kNumberFont, digitText(from[j]), x, py, kTopRight);
        StringRef digit = digitText(to[j]);
        drawText(kNumberFont, digit, x, py - h, kTopRight);
        x -= textWidth(kNumberFont, digit) - glyphOverlap;
    }
}

// Runs draw with the clip on one line of font 0 at y, across the viewport.
template <class Draw>
void inLineClip(std::int32_t y, Draw draw) {
    // The clip belongs to the shared frame. Without the restore, whatever is painted afterwards
    // would be cut to this one line.
    saveClip(frame());
    setClip(frame(), 0, y, viewportWidth, fontHeight(kNumberFont));
    draw();
    restoreClip(frame());
}

// The letter drop of a painter: over span ms of screen time from start.
void setLetterDrop(std::int32_t span, std::int32_t start) {
    // A tick length of zero or less falls back to 60, which also prevents a division by zero. A
    // span of 2500 ms then gives 41 frames, and 600 ms after the start the drop is at frame 10.
    std::int32_t tick = tickLength > 0 ? tickLength : 60;
    animLength = span / tick;
    animFrame = (screenElapsed() - start) / tick;
}

void rebuildElementsOnce() {
    if (screenChanging == 0) refreshScreenElements(0);
}
}  // namespace

// 305 gives 5, 0, 3 and then -1 in the other places. The loop tests at its end so that 0 still
// yields one digit, and ten places hold the largest 32-bit value.
std::array<std::int32_t, 10> toDigits(std::int32_t n) {
    std::array<std::int32_t, 10> digits;
    digits.fill(-1);
    if (n < 0) return digits;
    std::int32_t j = 0;
    do {
        digits[j++] = n % 10;
        n /= 10;
    } while (n > 0 && j < 10);
    return digits;
}

void paintScoreCount(bool stay) {
    std::int32_t t = screenElapsed();
    std::int32_t h = fontHeight(kNumberFont);
    std::int32_t vw = viewportWidth, y = viewportHeight / 2 - h;
    std::int32_t e = hintCounter;
    // Runs again on each repaint after 1200 ms, setting the same event each time.
    if (t > 1200 && !stay) pendingEvent = kPageDoneEvent;
    paintPlainMenuBackdrop();
    // A first count has no earlier number worth rolling from, so it stands still at once like a
    // page that stays.
    if (e == 1 || stay || t > 1200) {
        drawText(kNumberFont, labelledNumber(291, e), vw / 2, y, kTopCentre);
        return;
    }
    std::int32_t w0 = textWidth(kNumberFont, labelledNumber(291, e - 1));
    std::int32_t w1 = textWidth(kNumberFont, labelledNumber(291, e));
    // Label and number are centred as one line, so the line's width has to glide from the old
    // text's to the new one's when the count gains a digit. It stays at w1 after 250 ms.
    std::int32_t width = t > 250 ? w1 : w0 + mulSin(t * 128 / 250, w1 - w0);
    std::int32_t right = vw / 2 + width / 2;
    inLineClip(y, [&] {
        if (t >= 201 && t <= 649) {
            // Maps 450 ms onto the 512 roll steps: at t = 425 the roll is at 225 * 512 / 450 =
            // 256, the halfway point.
            paintDigitRoll(e - 1, e, right, y, (t - 200) * kRollSteps / 450);
        } else {
            paintStillNumber(t <= 650 ? e - 1 : e, right, y);
        }
    });
    drawText(kNumberFont, getText(291), vw / 2 - width / 2, y, kTopLeft);
}

void paintScoreTotalPage() {
    // With nothing gained the clock is held at 0, so the total stands still instead of rolling
    // onto itself.
    std::int32_t t = tallyTotal == 0 ? 0 : screenElapsed();
    // countLevelScore has already added the gain, so the old total is found by subtracting it.
    // This needs tallyTotal intact: once clearLevelResult has zeroed it, no gain is left to show.
    std::int32_t a = campaignTotal - tallyTotal, b = campaignTotal;
    std::int32_t h = fontHeight(kNumberFont);
    std::int32_t vw = viewportWidth, vh = viewportHeight;
    paintPlainMenuBackdrop();
    std::int32_t m = textWidth(kNumberFont, numberText(a));
    std::int32_t v = textWidth(kNumberFont, numberText(b));
    // Half the width of the centred number, and so the distance to its right edge. It widens
    // between 200 and 450 ms, which finishes before the highest place begins to roll in.
    std::int32_t half = t <= 199 ? m / 2 : t < 451 ? (m + mulSin((t - 200) * 128 / 250, v - m)) / 2 : v / 2;
    std::int32_t x = vw / 2 + half;
    // Lifts the line by about an eighth of its height: with h = 16 this is 2 - 4, two pixels above
    // the middle.
    std::int32_t y = vh / 2 + ((h / 2) >> 2) - ((h / 2) >> 1);
    inLineClip(y, [&] {
        if (t >= 401 && t <= 849) {
            paintDigitRoll(a, b, x, y, (t - 400) * kRollSteps / 450);
        } else {
            paintStillNumber(t <= 850 ? a : b, x, y);
        }
    });
    drawText(kLabelFont, getText(290), vw / 2, vh / 2, kBottomCentre);
    paintSoftKeyBar();
}

void paintTallyPage() {
    const std::int32_t s = tallyStepType, k = playFrame, item = tallyClass, amount = tallyShownValue;
    const std::int32_t vw = viewportWidth, vh = viewportHeight;
    const std::int32_t yc = vh / 2 - 29;
    const std::int32_t h = fontHeight(kNumberFont), h1 = fontHeight(kLabelFont);
    auto countOf = [](std::int32_t i) {
        // A missing array or a class outside it counts as zero, which covers the -1 that
        // resetTally leaves in tallyClass.
        return classCounts && i >= 0 && i < kValuableClasses && i < classCounts->length ? classCounts->data[i] : 0;
    };
    paintPlainMenuBackdrop();

    bool itemLine = s != 0 && s != kTallyFinished;
    std::int32_t pieces = 0, shown = amount;
    if (s == kTallyCountStage) {
        // Both count up with the steps of the class's count.
        std::int32_t steps = tallyStepCount(kTallyCountStage);
        // The product is taken in 64 bits so that a large count or amount cannot overflow. With 7
        // pieces worth 350 over 14 steps, step 4 shows 2 pieces and 100. A class without steps
        // shows its full values at once.
        pieces = steps > 0 ? static_cast<std::int32_t>(std::int64_t{countOf(item)} * k / steps) : countOf(item);
        shown = steps > 0 ? static_cast<std::int32_t>(std::int64_t{k} * amount / steps) : amount;
    } else if (s <= 8) {
        pieces = countOf(item);
    }

    if (s == kTallyBurstStage) paintBurstRing(frame(), vw / 2, yc + h / 2, k * 1024 / 10, 2 * h);
    // animFrame is -1 after resetTally, which holds the heading back until the letter drop has
    // begun.
    if (s != kTallyFinished && animFrame >= 0) paintTextBlock(frame(), 289, vw / 2, yc - h - h1);

    if (itemLine) {
        // Classes above 7 have a text of their own and show no number of pieces.
        if (item > 7) {
            drawText(kLabelFont, getText(item == 8 ? 259 : 263), vw / 2, yc, kBottomCentre);
        } else {
            StringBufferRef out = textBuilder.ref();
            out->clear();
            out->appendInt(pieces)->appendChar(u' ');
            if (StringRef name = getText(208 + item)) out->append(name);
            drawText(kLabelFont, out->toString(), vw / 2, yc, kBottomCentre);
        }
        drawText(kNumberFont, numberText(shown), vw / 2, yc + 1, kTopCentre);
    }

    std::int32_t y = softKeyStripTop - h / 2 - h, x = vw - h;
    drawText(kLabelFont, getText(288), x, y, kBottomRight);
    // In the bank stage the amount is added here for display, so the line keeps the number on
    // which the roll stage ended.
    std::int32_t score = tallyTotal + (s == kTallyBankStage ? amount : 0);
    inLineClip(y, [&] {
        if (s == kTallyRollStage) {
            // Ten ticks cover the whole roll, so frame 5 stands at step 256.
            paintDigitRoll(score, score + amount, x, y, k * kRollSteps / kTallyRollTicks);
        } else {
            paintStillNumber(score, x, y);
        }
    });
    paintSoftKeyBar();
}

void paintRankReveal() {
    const std::int32_t t = screenElapsed();
    const std::int32_t h = fontHeight(kNumberFont);
    const std::int32_t vw = viewportWidth, vh = viewportHeight;
    paintPlainMenuBackdrop();
    if (t <= kRankRevealStart) {
        // The flag is tested first so that the elements are refreshed on the first frame of the
        // reveal and not on each repaint.
        if (revealDone != 0) {
            revealDone = 0;
            rebuildElementsOnce();
        }
        setLetterDrop(kRankRevealStart, 0);
        paintTextBlock(frame(), 264, vw / 2, vh / 2 - h / 2);
    } else {
        const std::int32_t o = t - kRankRevealStart;
        const std::int32_t rank = rankOfTotal(campaignTotal);
        // The highlight spends 200 ms on each rank it climbs, starting from rank 4, the lowest.
        // Reaching rank 1 takes 600 ms.
        const std::int32_t climb = (4 - rank) * 200;
        // Time since the burst began, 200 ms after the highlight has come to rest. It is negative
        // before that, which keeps u below 1 and the burst off.
        const std::int32_t q = o - climb - 1200;
        const std::int32_t u = q * 1024 / 1500;
        std::int32_t f = rank;
        if (o <= 1000) {
            f = 4;
        } else if (o < climb + 1000) {
            // For rank 1, o = 1300 gives 4 - 900 / 600 = 3 and o = 1400 gives 2. For rank 4 climb
            // is 0, but this branch cannot be reached then, so nothing is divided by zero.
            f = 4 - (o - 1000) * (4 - rank) / climb;
        }
        const bool burst = u >= 1 && u <= 1023;
        // Painted once before the names and once after them, so one pass lies behind the text and
        // the other in front.
        if (burst) paintBurstSpiral(frame(), vw / 2, vh / 2, vw / 4, h / 2, u, false);
        for (std::int32_t i = 0; i < kRankCount; ++i) {
            // Blinks the reached rank for 700 ms in six equal parts, hiding the odd ones: it is
            // gone for q from 117 to 233 and back at 234.
            if (i == f && o > climb + 1200 && o < climb + 1900 && ((6 * q / 700) & 1) != 0) continue;
            if (i != f && o > climb + 3200) continue;
            StringRef name = getText(kFirstRankText + i);
            StringBufferRef out = textBuilder.ref();
            out->clear();
            if (name) out->append(name);
            // Ranks better than any reached so far stay hidden until the highlight passes them.
            if (i < bestRank && (i < f || o < 1000)) {
                // The name is copied out before the buffer is cleared, and each letter becomes a
                // question mark while spaces stay. bestRank must still hold the earlier best here;
                // after updateBestRank the newly reached rank would no longer be masked.
                StringRef plain = out->toString();
                out->clear();
                for (std::int32_t c = 0; c < plain->length(); ++c)
                    out->appendChar(plain->charAt(c) == u' ' ? u' ' : u'?');
            }
            std::int32_t font = i == f && o >= 1000 ? kNumberFont : kLabelFont;
            // The highlighted row sits on the middle of the screen, so the whole list scrolls as f
            // falls.
            drawText(font, out->toString(), vw / 2, vh / 2 - f * h + i * h, kCentred);
        }
        if (burst) paintBurstSpiral(frame(), vw / 2, vh / 2, vw / 4, h / 2, u, true);
        // Two seconds after the burst began the other names are gone and the page counts as done;
        // the test on revealDone lets this happen once.
        if (o > climb + 3200 && revealDone == 0) {
            revealDone = 1;
            rebuildElementsOnce();
        }
    }
    paintSoftKeyBar();
}

}  // namespace gild
