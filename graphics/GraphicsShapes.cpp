// Lines, rectangles, rounded rectangles and filled triangles in the current colour.
// Coordinates are widened to 64 bits as soon as the translation is added, so shapes far outside
// the buffer clip away instead of wrapping back into it.

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "graphics/Graphics.h"

namespace gild {

namespace {

// A position in buffer coordinates, with the translation already added. drawLine picks x or y
// through a pointer to member, so one loop can step along either axis.
struct Point {
    std::int64_t x;
    std::int64_t y;
};

}  // namespace

// Intersects the rectangle with the clip and fills what is left. Right and bottom are exclusive:
// untranslated, x 10 and w 5 cover columns 10 to 14. An empty rectangle, or one wholly outside the
// clip, draws nothing.
void Graphics::fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (w <= 0 || h <= 0) return;
    std::int64_t left = std::max<std::int64_t>(std::int64_t{x} + translateX_, clipX_);
    std::int64_t top = std::max<std::int64_t>(std::int64_t{y} + translateY_, clipY_);
    std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + translateX_ + w, clipRight_);
    std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + translateY_ + h, clipBottom_);
    if (right <= left || bottom <= top) return;
    std::size_t stride = static_cast<std::size_t>(width_);
    std::size_t run = static_cast<std::size_t>(right - left);
    withSolidPixels(false, [&](auto* pixels, auto value) {
        // Needs the clipped top and left: the casts to unsigned would turn a negative value into a
        // huge index.
        auto* row = pixels + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left);
        // Rows that span the whole buffer are one run.
        if (run == stride) return pixel::fill(row, run * static_cast<std::size_t>(bottom - top), value);
        for (std::int64_t r = top; r < bottom; ++r, row += stride) pixel::fill(row, run, value);
    });
}

// The far edges lie at left + w and top + h, so the outline is one pixel wider and taller than
// fillRect with the same numbers: x 10 and w 5 put the right edge on column 15.
void Graphics::drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (w <= 0 || h <= 0) return;
    std::int64_t left = std::int64_t{x} + translateX_;
    std::int64_t top = std::int64_t{y} + translateY_;
    spanH(left, left + w, top);
    spanH(left, left + w, top + h);
    spanV(left, top, top + h);
    spanV(left + w, top, top + h);
}

// Draws both end points and the pixels between them. The line is first cut to the clip box, then
// stepped with integer error terms, so the inner loop stores pixels without testing the clip.
void Graphics::drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    Point a{std::int64_t{x1} + translateX_, std::int64_t{y1} + translateY_};
    Point b{std::int64_t{x2} + translateX_, std::int64_t{y2} + translateY_};
    std::int64_t dx = b.x - a.x;
    std::int64_t dy = b.y - a.y;
    // Vertical and horizontal lines leave here, which also keeps dx and dy nonzero for the
    // divisions in edge.
    if (dx == 0) return spanV(a.x, a.y, b.y);
    if (dy == 0) return spanH(a.x, b.x, a.y);
    // An empty clip must stop here, since std::clamp below needs a lower bound that is not above
    // the upper one.
    if (clipRight_ <= clipX_ || clipBottom_ <= clipY_) return;

    // Parametric clip against the inclusive clip box, t in 16.16 along the line.
    std::int64_t t0 = 0;
    std::int64_t t1 = 0x10000;
    // Cuts [t0, t1] at one clip edge: an entering edge raises t0, a leaving one lowers t1, and
    // false means nothing remains. From x -10 to 30 with the clip at 0, offset 10 and d 40 give t
    // = 16384, a quarter of the way.
    auto edge = [&](std::int64_t offset, std::int64_t d, bool entering) {
        std::int64_t t = offset * 0x10000 / d;
        if (entering) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
        return true;
    };
    // The sign of the direction decides which edge is entered: with dx > 0 the line comes in over
    // the left edge and goes out over the right, with dx < 0 the other way round.
    if (!edge(clipX_ - a.x, dx, dx > 0) || !edge(clipRight_ - 1 - a.x, dx, dx < 0) ||
        !edge(clipY_ - a.y, dy, dy > 0) || !edge(clipBottom_ - 1 - a.y, dy, dy < 0)) {
        return;
    }
    // Adding 0x7000 before the shift rounds up from a fraction of 9/16. For dx 40 and t 16384 the
    // offset is exactly 10.
    auto along = [&](std::int64_t t) { return Point{a.x + ((dx * t + 0x7000) >> 16), a.y + ((dy * t + 0x7000) >> 16)}; };
    Point end = t1 == 0x10000 ? b : t1 == 0 ? a : along(t1);
    Point start = t0 == 0 ? a : t0 >= 0x10000 ? b : along(t0);
    // The rounding of a clipped end may land one pixel outside the clip: keep both ends inside,
    // so the stepping below never leaves it.
    auto clampIn = [&](Point& p) {
        p.x = std::clamp<std::int64_t>(p.x, clipX_, clipRight_ - 1);
        p.y = std::clamp<std::int64_t>(p.y, clipY_, clipBottom_ - 1);
    };
    clampIn(start);
    clampIn(end);

    // Step along the major axis from both ends at once; the halves mirror each other.
    bool yMajor = std::llabs(end.y - start.y) > std::llabs(end.x - start.x);
    std::int64_t Point::*major = yMajor ? &Point::y : &Point::x;
    std::int64_t Point::*minor = yMajor ? &Point::x : &Point::y;
    // The loop moves s up and e down the major axis, so start must hold the smaller major
    // coordinate.
    if (start.*major > end.*major) std::swap(start, end);
    std::int64_t length = end.*major - start.*major;
    std::int64_t rise = std::llabs(end.*minor - start.*minor);
    std::size_t stride = static_cast<std::size_t>(width_);
    withSolidPixels(false, [&](auto* pixels, auto value) {
        auto store = [&](const Point& p) { pixels[static_cast<std::size_t>(p.y) * stride + static_cast<std::size_t>(p.x)] = value; };
        if (length == 0 && rise == 0) return store(start);
        // Each step stores two pixels, so half the length is enough. Length 5 takes 3 steps, at 0
        // and 5, 1 and 4, 2 and 3; length 4 also takes 3, and both ends reach position 2.
        std::int64_t steps = (length >> 1) + 1;
        std::int64_t error = -length >> 1;
        std::int64_t sign = start.*minor < end.*minor ? 1 : -1;
        Point s = start;
        Point e = end;
        for (std::int64_t n = 0; n < steps; ++n) {
            store(s);
            store(e);
            ++(s.*major);
            --(e.*major);
            error += rise;
            // The rise is never more than the length, so one minor step per turn suffices. With
            // length 5 and rise 2 the error runs -3, -1, 1, and the minor coordinate moves after
            // the second pair.
            if (error > 0) {
                s.*minor += sign;
                e.*minor -= sign;
                error -= length;
            }
        }
    });
}

// Plots the outline of one circle pulled apart into four corners: (cx, cy) is the centre of the
// top left arc, dw shifts the right half and dh the lower half. Pixels are written directly, so
// plot tests the clip for each one.
void Graphics::plotRoundCorners(std::int64_t cx, std::int64_t cy, std::int64_t r, std::int64_t dw, std::int64_t dh) {
    std::size_t stride = static_cast<std::size_t>(width_);
    withSolidPixels(true, [&](auto* pixels, auto value) {
        auto plot = [&](std::int64_t x, std::int64_t y) {
            if (x < clipX_ || x >= clipRight_ || y < clipY_ || y >= clipBottom_) return;
            pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = value;
        };
        plot(cx + dw, cy + r + dh);
        plot(cx + dw, cy - r);
        plot(cx + r + dw, cy + dh);
        plot(cx - r, cy + dh);
        if (r <= 0) return;
        // Midpoint circle: d tells whether y stays or drops as x grows, and the eight plots mirror
        // one octant. For r 3 the steps are (1, 3) and (2, 2), where x meets y and the loop ends.
        std::int64_t x = 0, y = r, d = 1 - r;
        do {
            ++x;
            if (d < 0) {
                d += 2 * x + 1;
            } else {
                --y;
                d += 2 * (x - y) + 1;
            }
            plot(cx + dw + x, cy + dh + y);
            plot(cx - x, cy + dh + y);
            plot(cx + dw + x, cy - y);
            plot(cx - x, cy - y);
            plot(cx + dw + y, cy + dh + x);
            plot(cx - y, cy + dh + x);
            plot(cx + dw + y, cy - x);
            plot(cx - y, cy - x);
        } while (x < y);
    });
}

void Graphics::drawRoundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t arcWidth,
                             std::int32_t arcHeight) {
    // Only circular corners are drawn; differing arc sizes draw nothing.
    if (w <= 0 || h <= 0 || arcWidth != arcHeight) return;
    std::int64_t left = std::int64_t{x} + translateX_;
    std::int64_t top = std::int64_t{y} + translateY_;
    std::int64_t half = arcWidth >> 1;
    std::int64_t cx = left + half;
    std::int64_t cy = top + half;
    // With w 20 and arc 6, half is 3 and dw is 14, so the right arcs are centred on left + 17,
    // just where the horizontal edges below end.
    plotRoundCorners(cx, cy, half, std::int64_t{w} - arcWidth, std::int64_t{h} - arcHeight);
    spanH(cx, left - half + w, top);
    spanH(cx, left - half + w, top + h);
    spanV(left, cy, top - half + h);
    spanV(left + w, cy, top - half + h);
}

// Fills the upper and lower caps of the pulled-apart circle and its centre row cy. Rows strictly
// between the two centres are left to the caller.
void Graphics::fillCircleSpans(std::int64_t cx, std::int64_t cy, std::int64_t r, std::int64_t dw, std::int64_t dh) {
    spanH(cx - r, cx + r + dw, cy);
    if (r <= 1) return;
    // The shift rounds down, so d starts at 1 - r. For r 3 the loop gives half-width 1 on rows 3
    // away from the centres, 3 on rows 1 away and 2 on rows 2 away.
    std::int64_t i = 1, y = r, d = (5 - 4 * r) >> 2;
    std::int64_t capY = -1;  // no cap row yet (y stays positive)
    while (y > i) {
        if (d < 0) {
            d += 2 * i + 1;
        } else {
            --y;
            d += 2 * (i - y) + 1;
        }
        // Cap rows take the half-width of the first step at which their row comes up.
        if (y != capY) {
            spanH(cx - i, cx + i + dw, cy - y);
            spanH(cx - i, cx + i + dw, cy + dh + y);
            capY = y;
        }
        // When y equals i the cap spans above have already covered these rows.
        if (y != i) {
            spanH(cx - y, cx + y + dw, cy + dh + i);
            spanH(cx - y, cx + y + dw, cy - i);
        }
        ++i;
    }
}

void Graphics::fillRoundRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t arcWidth,
                             std::int32_t arcHeight) {
    if (w <= 0 || h <= 0 || arcWidth != arcHeight) return;
    std::int64_t half = arcWidth >> 1;
    std::int64_t cx = std::int64_t{x} + translateX_ + half;
    std::int64_t cy = std::int64_t{y} + translateY_ + half;
    fillCircleSpans(cx, cy, half, std::int64_t{w} - arcWidth, std::int64_t{h} - arcHeight);
    // Fills the band between the arc centres. It passes untranslated coordinates because fillRect
    // adds the translation itself. With h 20 and arc 6 it covers 15 rows, y + 3 to y + 17, both
    // centre rows included.
    fillRect(x, clampTo32(std::int64_t{y} + half), w, clampTo32(std::int64_t{h} - arcHeight + 1));
}

// Sorts the corners by y, splits the triangle at the middle corner's row and fills each half row
// by row between two edges in 16.16. Rows run from top.y to bottom.y - 1; the bottom corner's own
// row is not filled.
void Graphics::fillTriangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                            std::int32_t y3) {
    Point top{std::int64_t{x1} + translateX_, std::int64_t{y1} + translateY_};
    Point mid{std::int64_t{x2} + translateX_, std::int64_t{y2} + translateY_};
    Point bottom{std::int64_t{x3} + translateX_, std::int64_t{y3} + translateY_};
    if (top.y > bottom.y) std::swap(top, bottom);
    if (top.y > mid.y) {
        std::swap(top, mid);
    } else if (mid.y > bottom.y) {
        std::swap(mid, bottom);
    }
    if (top.y == bottom.y) return;

    // Where the long edge crosses the middle row, in 1/256 pixel and then in 16.16.
    __int128 q = static_cast<__int128>(bottom.x - top.x) * 256 * (mid.y - top.y) / (bottom.y - top.y);
    std::int64_t crossing = (top.x * 256 + static_cast<std::int64_t>(q)) * 256;
    std::int64_t middle = mid.x * 0x10000;
    if ((crossing - middle) >> 16 == 0) return;
    // The middle corner may lie on either side of the long edge; ordering the two positions once
    // lets both halves use plain left and right edges.
    std::int64_t leftAtMid = std::min(crossing, middle);
    std::int64_t rightAtMid = std::max(crossing, middle);

    // Rows [from, to) between two edges that start at (left, right) on row `first`.
    auto fill = [&](std::int64_t first, std::int64_t to, std::int64_t left, std::int64_t right, std::int64_t dl,
                    std::int64_t dr) {
        to = std::min<std::int64_t>(to, clipBottom_);
        if (to <= clipY_) return;
        std::int64_t row = first;
        // Rows above the clip are skipped in one multiplication, leaving both edges where stepping
        // through those rows would have put them.
        if (row < clipY_) {
            left += dl * (clipY_ - row);
            right += dr * (clipY_ - row);
            row = clipY_;
        }
        for (; row < to; ++row, left += dl, right += dr) spanH(left >> 16, (right >> 16) + 1, row);
    };
    // A flat top has no upper half, and skipping it avoids dividing by zero rows. The middle row
    // belongs to the lower half.
    if (mid.y != top.y && mid.y >= clipY_) {
        std::int64_t rows = mid.y - top.y;
        std::int64_t start = top.x * 0x10000;
        fill(top.y, mid.y, start, start, (leftAtMid - start) / rows, (rightAtMid - start) / rows);
    }
    if (bottom.y != mid.y && mid.y < clipBottom_) {
        std::int64_t rows = bottom.y - mid.y;
        std::int64_t end = bottom.x * 0x10000;
        fill(mid.y, bottom.y, leftAtMid, rightAtMid, (end - leftAtMid) / rows, (end - rightAtMid) / rows);
    }
}

}  // namespace gild
