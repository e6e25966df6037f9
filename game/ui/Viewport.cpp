/*
 * Keeps the drawing state of a frame and draws through it. beginPaint comes first: it takes the
 * Graphics and resets the viewport stack to the layout size, and endPaint lets the Graphics go. In
 * between, each accepted push moves the Graphics origin, the clip, the summed origin and the
 * pointer together, and its pop undoes the same shifts from the values stored on the stack.
 * Without a Graphics the bookkeeping still runs and only the drawing calls are left out. The
 * helpers further down work on a Graphics passed in or on the current viewport's size.
 */
#include "game/ui/Viewport.h"

#include <algorithm>

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/TextDrawing.h"
#include "graphics/Display.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "host/MIDlet.h"
#include "runtime/Missing.h"

namespace gild {

// Index of the next free slot in viewportStack. Slots 0 and 1 hold the layout size, so the first
// level starts at 2 and two open levels give 14.
std::int32_t viewportTop = 2;
std::int32_t viewportWidth = 0;
std::int32_t viewportHeight = 0;
std::int32_t viewportOriginX = 0;
std::int32_t viewportOriginY = 0;
std::int32_t testBannerTime = 0;

namespace {
// Pushes refused for lack of room, so that their pops are refused too.
std::int32_t overflowPushes = 0;
// There is one saved clip, so a second saveClip before restoreClip overwrites the first.
std::int32_t savedClip[4] = {};

// 2 + 11 * 6 = 68 slots: the eleventh level starts at 62 and just fits, while a push at 68 is
// refused.
constexpr std::int32_t kStackLimit = 2 + kMaxViewports * kViewportLevelSize;
}  // namespace

void beginPaint(Ref<Graphics> graphics) {
    frameGraphics = graphics;
    IntArray& stack = *viewportStack.get();
    stack[0] = layoutWidth;
    stack[1] = layoutHeight;
    viewportTop = 2;
    overflowPushes = 0;
    viewportOriginX = viewportOriginY = 0;
    viewportWidth = layoutWidth;
    viewportHeight = layoutHeight;
    if (graphics) graphics->setClip(0, 0, layoutWidth, layoutHeight);
}

void endPaint() {
    if (testBannerTime > 0) {
        std::int32_t now = gameNow();
        // A banner started at 10000 is drawn up to 12500 and dropped by the first paint after
        // that.
        if (testBannerTime < now - kTestBannerMillis) {
            testBannerTime = 0;
        } else if (Graphics* g = frameGraphics.get()) {
            g->setColor(0xFFFFFF);
            g->fillRect(0, 0, layoutWidth, layoutHeight);
            g->setColor(0);
            // Anchor 17 is MIDP's HCENTER (1) plus TOP (16): centred across, with the top of the
            // text at half height.
            g->drawString(String::concatBoolean(String::fromLiteral(u"TST "), static_cast<bool>(testBannerBuffer)),
                          layoutWidth / 2, layoutHeight / 2, 17);
            // Asks for a further frame, so that the expiry test above runs again even when nothing
            // else changes on screen.
            requestRepaint(1);
        }
    }
    frameGraphics.ref().clear();
}

void pushViewport(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t ox, std::int32_t oy) {
    if (viewportTop + kViewportLevelSize > kStackLimit) {
        ++overflowPushes;
        return;
    }
    IntArray& stack = *viewportStack.get();
    std::int32_t* level = &stack[viewportTop];
    // The size goes last, so the two slots before any level hold its parent's size. For the first
    // level those are slots 0 and 1, and popViewport needs no special case.
    level[0] = x, level[1] = y, level[2] = ox, level[3] = oy, level[4] = w, level[5] = h;
    viewportTop += kViewportLevelSize;
    viewportWidth = w;
    viewportHeight = h;
    if (Graphics* g = frameGraphics.get()) {
        // The shift comes first because clipRect takes coordinates relative to the new origin. It
        // intersects with the clip in force, so a child cannot draw outside it.
        g->translate(x, y);
        g->clipRect(0, 0, w, h);
    }
    viewportOriginX += ox;
    viewportOriginY += oy;
    pointerX -= x;
    pointerY -= y;
}

// Both arguments pack two unsigned 16-bit halves, width or x in the upper one. The position counts
// from the layout's corner, so the summed origin is taken off to make it relative to the current
// viewport. With origin (5, 5), position 0x0014000A (20, 10) gives a shift of (15, 5), and passing
// that shift as ox, oy brings the origin to (20, 10).
void pushViewportAt(std::int32_t size, std::int32_t position) {
    std::int32_t w = (size >> 16) & 0xFFFF, h = size & 0xFFFF;
    std::int32_t x = ((position >> 16) & 0xFFFF) - viewportOriginX;
    std::int32_t y = (position & 0xFFFF) - viewportOriginY;
    pushViewport(x, y, w, h, x, y);
}

void popViewport() {
    if (overflowPushes > 0) {
        --overflowPushes;
        return;
    }
    if (viewportTop <= 2) return;
    IntArray& stack = *viewportStack.get();
    viewportTop -= kViewportLevelSize;
    const std::int32_t* level = &stack[viewportTop];
    // After the step back, the two slots below viewportTop are the parent's width and height.
    std::int32_t parentW = stack[viewportTop - 2], parentH = stack[viewportTop - 1];
    viewportWidth = parentW;
    viewportHeight = parentH;
    if (Graphics* g = frameGraphics.get()) {
        // Shifts back before setting the clip, which is given in the parent's coordinates. setClip
        // replaces the clip with the parent's whole rectangle; a narrower clip in force before the
        // push does not come back.
        g->translate(-level[0], -level[1]);
        g->setClip(0, 0, parentW, parentH);
    }
    viewportOriginX -= level[2];
    viewportOriginY -= level[3];
    pointerX += level[0];
    pointerY += level[1];
}

LayoutPair currentViewport() {
    LayoutPair pair;
    // The mask keeps a negative height from spilling into the width's half.
    pair.size = viewportWidth << 16 | (viewportHeight & 0xFFFF);
    if (viewportTop > 2) {
        const IntArray& stack = *viewportStack.get();
        const std::int32_t* level = &stack[viewportTop - kViewportLevelSize];
        // This is the shift from the parent viewport, not the position in the layout. At the base
        // level the pair keeps its default position.
        pair.position = level[0] << 16 | (level[1] & 0xFFFF);
    }
    return pair;
}

bool isInViewport(std::int32_t x, std::int32_t y) {
    return x >= 0 && x <= viewportWidth && y >= 0 && y <= viewportHeight;
}

void clearViewport(std::int32_t colour) {
    Ref<Graphics> g = frameGraphics;
    setColor(g, colour);
    fillRect(g, 0, 0, viewportWidth, viewportHeight);
}

std::int32_t drawTextAnchored(std::int32_t font, const StringRef& text, std::int32_t anchor) {
    if (!text) return 0;
    // Picks the point on the viewport's edge or middle that the same anchor then aligns the text
    // to. Anchor 40 (right 8, bottom 32) in a 100 by 50 viewport gives (100, 50). Right wins over
    // centre, and no matching bit means left or top.
    std::int32_t x = (anchor & 8) ? viewportWidth : (anchor & 1) ? viewportWidth >> 1 : 0;
    std::int32_t y = (anchor & 32)   ? viewportHeight
                     : (anchor & 2)  ? viewportHeight >> 1
                     : (anchor & 64) ? fontBaseline(font)
                                     : 0;
    return drawText(font, text, x, y, anchor);
}

// Whether the buffer exists is the switch itself; the banner prints that state after the change,
// and its time starts afresh.
void toggleTestBanner() {
    if (testBannerBuffer) {
        testBannerBuffer.ref().clear();
    } else {
        testBannerBuffer = ByteArray::constructBytes(2048);
    }
    testBannerTime = gameNow();
    requestRepaint(1);
}

void saveClip(Ref<Graphics> g) {
    savedClip[0] = g->getClipX();
    savedClip[1] = g->getClipY();
    savedClip[2] = g->getClipWidth();
    savedClip[3] = g->getClipHeight();
}

void restoreClip(Ref<Graphics> g) { g->setClip(savedClip[0], savedClip[1], savedClip[2], savedClip[3]); }

void setClip(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) { g->setClip(x, y, w, h); }

void clipRect(Ref<Graphics> g, std::int32_t w, std::int32_t h) { g->clipRect(0, 0, w, h); }

void setColor(Ref<Graphics> g, std::int32_t colour) { g->setColor(colour); }

void fillRect(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (w >= 1 && h >= 1) g->fillRect(x, y, w, h);
}

void fillEllipse(Ref<Graphics> g, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    g->fillArc(x, y, w, h, 0, 360);
}

void drawHLine(Ref<Graphics> g, std::int32_t x1, std::int32_t y, std::int32_t x2) { g->drawLine(x1, y, x2, y); }

void drawVLine(Ref<Graphics> g, std::int32_t x, std::int32_t y1, std::int32_t y2) { g->drawLine(x, y1, x, y2); }

void fillTranslucent(Ref<Graphics> g, std::int32_t w, std::int32_t h, std::int32_t argb) {
    std::int32_t cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(), ch = g->getClipHeight();
    if (cx + cw <= 0 || cy + ch <= 0 || w <= cx || h <= cy) return;
    // Cuts the rectangle to the clip: with cx = -5, cw = 30 and w = 20, x0 is 0 and n is min(25,
    // 20) - 0 = 20.
    std::int32_t x0 = std::max(cx, 0), n = std::min(cx + cw, w) - x0;
    std::int32_t y0 = std::max(cy, 0), rows = std::min(cy + ch, h) - y0;
    if (!translucentRow || translucentRow->length < n) {
        // Sized for the longer layout side at least, so later fills within the layout reuse the
        // row.
        std::int32_t length = std::max(std::max(layoutWidth, layoutHeight), n);
        translucentRow = Ref<IntArray>(new IntArray(length));
        if (translucentRow->data == nullptr) return;
    }
    // Refilled on each call, since the row is shared and may hold another colour.
    std::fill_n(translucentRow->data, n, argb);
    // A scan length of 0 makes each of the rows read the same n pixels again.
    g->drawRGB(translucentRow, 0, 0, x0, y0, n, rows, true);
}

Ref<Image> loadImage(const StringRef& path) { return Image::createImageFromResource(path); }

}  // namespace gild
