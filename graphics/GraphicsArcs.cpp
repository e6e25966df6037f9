// Outlines and filled sectors of the ellipse inscribed in a w x h rectangle. Both trace the
// ellipse with the same integer midpoint stepping, one row offset at a time from the top and
// bottom inwards; drawArc tests each point against the arc in 32-bit turn units, fillArc cuts
// its rows with two rays computed once. Positions are 64-bit and the decision variable 128-bit,
// so large ellipses do not wrap.

#include <algorithm>
#include <cmath>

#include "graphics/Graphics.h"

namespace gild {

namespace {

using Wide = __int128;

constexpr Wide kNoMoreXSteps = 0x40000000;
constexpr std::uint32_t kTurnsPerDegree = 11930464;
constexpr double kRadiansPerDegree = 0.01745329252;

// The set-up and the midpoint stepping that drawArc and fillArc share.
struct EllipseWalk {
    std::int64_t a, b;        // half-width and half-height
    std::int64_t cx, cy;      // the centre; the right and bottom halves are mirrored one pixel in when even
    std::int64_t wEven, hEven;
    std::int64_t start;       // degrees, after a negative arc has been turned round
    std::int64_t extent;      // degrees, never negative
    Wide d, k, incX;          // decision variable and its increments, 16.16
    std::int64_t i = 1;       // half-width reached
    std::int64_t yo;          // row offset from the centre

    EllipseWalk(std::int64_t x, std::int64_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                std::int32_t arcAngle)
        : a(w >> 1), b(h >> 1), cx(x + a), cy(y + b), wEven(w % 2 == 0), hEven(h % 2 == 0), yo(b) {
        start = startAngle;
        extent = arcAngle;
        if (arcAngle < 0) {
            start += arcAngle;
            extent = -std::int64_t{arcAngle};
        }
        d = a == 1 ? kNoMoreXSteps : -(b << 16);
        if (b <= 3) d -= 0x20000;
        k = a == b ? 0x20000 : 2 * ((Wide{b} * b << 16) / (Wide{a} * a));
        incX = (k >> 1) + 2 * k;
    }

    bool whole() const { return extent >= 360; }
    // Once the half-width has reached a there are no more x-steps, however far a tall ellipse
    // drives the decision variable back down.
    bool canStepX() const { return i < a; }
    void stepX() {
        ++i;
        d += incX;
        incX += k;
        if (i >= a) d = kNoMoreXSteps;
    }
    void stepY() {
        d = d - 2 * yo * 65536 + 65536;
        --yo;
    }
    std::int64_t topRow() const { return cy - yo; }
    std::int64_t bottomRow() const { return cy - hEven + yo; }
};

// Where a ray with k (16.16 pixels a row) crosses row offset yo; kept far enough from overflow
// that it still lies beyond any row's ends.
std::int64_t rayOffset(std::int64_t k, std::int64_t yo) {
    Wide offset = (Wide{k} * yo) >> 16;
    constexpr Wide kFar = Wide{1} << 40;
    return static_cast<std::int64_t>(std::clamp(offset, -kFar, kFar));
}

}  // namespace

void Graphics::drawArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                       std::int32_t arcAngle) {
    if (w <= 0 || h <= 0) return;
    if (w == 1 || h == 1) return fillRect(x, y, w, h);
    EllipseWalk e(std::int64_t{x} + translateX_, std::int64_t{y} + translateY_, w, h, startAngle, arcAngle);

    bool all = e.whole();
    std::uint32_t startTurn = static_cast<std::uint32_t>(e.start) * kTurnsPerDegree;
    std::uint32_t extentTurn = static_cast<std::uint32_t>(e.extent) * kTurnsPerDegree;
    std::uint32_t ax = static_cast<std::uint32_t>(0x20000000 / e.a);
    std::uint32_t ay = static_cast<std::uint32_t>(0x20000000 / e.b);
    std::size_t stride = static_cast<std::size_t>(width_);

    withSolidPixels(true, [&](auto* pixels, auto value) {
        auto plot = [&](std::int64_t px, std::int64_t py, std::uint32_t turn) {
            if (!all && turn - startTurn > extentTurn) return;
            if (px < clipX_ || px >= clipRight_ || py < clipY_ || py >= clipBottom_) return;
            pixels[static_cast<std::size_t>(py) * stride + static_cast<std::size_t>(px)] = value;
        };
        if (w % 2 != 0) {
            plot(e.cx, e.cy - e.b, 0x40000000);
            plot(e.cx, e.cy - e.hEven + e.b, 0xC0000000);
        }
        if (h % 2 != 0) {
            plot(e.cx - e.a, e.cy, 0x80000000);
            plot(e.cx + e.a - e.wEven, e.cy, 0);
        }
        // s: the point's angle from the vertical axis, split linearly along the steps.
        std::uint32_t s = 0;
        auto plotFour = [&] {
            std::int64_t right = e.cx + e.i - e.wEven;
            std::int64_t left = e.cx - e.i;
            plot(right, e.bottomRow(), 0xC0000000 + s);
            plot(left, e.bottomRow(), 0xC0000000 - s);
            plot(right, e.topRow(), 0x40000000 - s);
            plot(left, e.topRow(), 0x40000000 + s);
        };
        while (e.yo > 0) {
            plotFour();
            if (e.d <= 0) {
                // The last x-step of a row is a diagonal move, plotted on the next row.
                while (e.canStepX()) {
                    e.stepX();
                    s += ax;
                    if (!e.canStepX() || e.d > 0) break;
                    plotFour();
                }
            }
            e.stepY();
            s += ay;
        }
    });
}

void Graphics::fillArc(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t startAngle,
                       std::int32_t arcAngle) {
    if (w <= 0 || h <= 0) return;
    if (w == 1 || h == 1) return fillRect(x, y, w, h);
    EllipseWalk e(std::int64_t{x} + translateX_, std::int64_t{y} + translateY_, w, h, startAngle, arcAngle);

    std::int64_t start = e.start % 360;
    if (start < 0) start += 360;
    std::int64_t end = start + e.extent;
    bool all = e.whole();

    // The two rays as horizontal offsets per row (16.16); a ray whose row component truncates to 0
    // counts as lying just inside the upper half.
    std::int64_t xs = 0, ys = 1, xe = 0, ye = 1, ks = 0, ke = 0;
    if (!all) {
        double ts = static_cast<double>(start) * kRadiansPerDegree;
        double te = static_cast<double>(end) * kRadiansPerDegree;
        double radius = static_cast<double>(e.a << 16);
        xs = static_cast<std::int64_t>(radius * std::cos(ts));
        ys = static_cast<std::int64_t>(static_cast<double>(e.b) * std::sin(ts));
        xe = static_cast<std::int64_t>(radius * std::cos(te));
        ye = static_cast<std::int64_t>(static_cast<double>(e.b) * std::sin(te));
        if (ys == 0) ys = 1;
        if (ye == 0) ye = 1;
        ks = xs / ys;
        ke = xe / ye;
    }
    // Under 180 degrees the arc stays on one side of each ray. The arc from 0 through 180 degrees
    // has both rays on the axis, taken as upper-half rays; it too stays in one half.
    bool narrow = e.extent < 180 || (start == 0 && e.extent == 180);

    if (h % 2 != 0) {
        bool leftHalf = (start <= 180 && end >= 180) || (start > 180 && end >= 540);
        bool rightHalf = start == 0 || end >= 360;
        std::int64_t from = leftHalf ? e.cx - e.a : e.cx;
        std::int64_t to = rightHalf ? e.cx + e.a - e.wEven : e.cx - e.wEven;
        if (to >= from) spanH(from, to, e.cy);
    }

    while (e.yo > 0) {
        std::int64_t yo = e.yo;
        std::int64_t hw = e.i;
        for (int steps = 0; e.d <= 0 && e.canStepX(); ++steps) {
            e.stepX();
            if (steps > 0) ++hw;
        }
        std::int64_t top = e.topRow();
        std::int64_t bottom = e.bottomRow();
        e.stepY();
        std::int64_t l = e.cx - hw;
        std::int64_t r = e.cx + hw - e.wEven;
        if (all) {
            spanH(l, r, top);
            spanH(l, r, bottom);
            continue;
        }
        std::int64_t ps = e.cx + rayOffset(ks, yo);
        std::int64_t pe = e.cx + rayOffset(ke, yo);
        std::int64_t psMirror = 2 * e.cx - ps;
        std::int64_t peMirror = 2 * e.cx - pe;
        bool startUp = ys > 0;
        bool endUp = ye > 0;
        // Rays in different halves cut the rows alike whatever the extent.
        if (startUp && !endUp) {
            if (ps >= l) spanH(l, std::min(ps, r), top);
            if (peMirror >= l) spanH(l, std::min(peMirror, r), bottom);
        } else if (!startUp && endUp) {
            if (pe <= r) spanH(std::max(pe, l), r, top);
            if (psMirror <= r) spanH(std::max(psMirror, l), r, bottom);
        } else if (narrow) {
            if (startUp) {
                if (ps >= l && pe <= r) spanH(std::max(pe, l), std::min(ps, r), top);
                if (xs < xe) spanH(l, r, bottom);
            } else {
                if (xs > xe) spanH(l, r, top);
                if (peMirror >= l && psMirror <= r) spanH(std::max(psMirror, l), std::min(peMirror, r), bottom);
            }
        } else if (startUp) {
            if (ps >= l) spanH(l, std::min(ps, r), top);
            if (pe <= r) spanH(std::max(pe, l), r, top);
            spanH(l, r, bottom);
        } else {
            spanH(l, r, top);
            if (peMirror >= l) spanH(l, std::min(peMirror, r), bottom);
            if (psMirror <= r) spanH(std::max(psMirror, l), r, bottom);
        }
    }
}

}  // namespace gild
