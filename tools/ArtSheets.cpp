#include "tools/ArtSheets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "tools/ArtGenerator.h"

namespace gild::tools {

namespace {
constexpr std::int32_t kSheetLimit = 1024;
constexpr std::int32_t kSheetRowWidth = 512;

// Colour roles as palette indices.
constexpr std::uint8_t kClear = 0, kLine = 1, kBody = 2, kLight = 3, kAccent = 4, kSkin = 5, kWhite = 6, kDark = 7;

// Cells a row: the widest row up to kSheetRowWidth that leaves no cell empty. An empty cell is
// clear pixels that the game still stores, and it makes a sheet that is opaque everywhere else
// twice the size in memory. The plainly widest row where no such layout fits the size limit.
std::int32_t sheetColumns(std::int32_t w, std::int32_t h, std::int32_t cells) {
    const std::int32_t widest = std::max(1, std::min(cells, kSheetRowWidth / std::max(1, w)));
    for (std::int32_t cols = widest; cols > 1; --cols)
        if (cells % cols == 0 && cells / cols * h <= kSheetLimit) return cols;
    return cells * h <= kSheetLimit ? 1 : widest;
}

class Sheet {
public:
    Sheet(std::int32_t w, std::int32_t h, std::int32_t cells) : w_(w), h_(h) {
        cols_ = sheetColumns(w, h, cells);
        rows_ = (cells + cols_ - 1) / cols_;
        pixels_.assign(static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()), kClear);
    }
    std::int32_t width() const { return cols_ * w_; }
    std::int32_t height() const { return rows_ * h_; }
    std::int32_t w() const { return w_; }
    std::int32_t h() const { return h_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    void cell(std::int32_t n) { ox_ = (n % cols_) * w_, oy_ = (n / cols_) * h_; }
    void put(std::int32_t x, std::int32_t y, std::uint8_t c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        pixels_[static_cast<std::size_t>(oy_ + y) * static_cast<std::size_t>(width()) +
                static_cast<std::size_t>(ox_ + x)] = c;
    }
    std::uint8_t at(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return kClear;
        return pixels_[static_cast<std::size_t>(oy_ + y) * static_cast<std::size_t>(width()) +
                       static_cast<std::size_t>(ox_ + x)];
    }
    void rect(std::int32_t x, std::int32_t y, std::int32_t rw, std::int32_t rh, std::uint8_t c) {
        for (std::int32_t j = y; j < y + rh; ++j)
            for (std::int32_t i = x; i < x + rw; ++i) put(i, j, c);
    }
    void box(std::int32_t x, std::int32_t y, std::int32_t rw, std::int32_t rh, std::uint8_t fill, std::uint8_t line) {
        rect(x, y, rw, rh, line);
        rect(x + 1, y + 1, rw - 2, rh - 2, fill);
    }
    void disc(double cx, double cy, double rx, double ry, std::uint8_t c) {
        for (std::int32_t j = static_cast<std::int32_t>(cy - ry - 1); j <= cy + ry + 1; ++j)
            for (std::int32_t i = static_cast<std::int32_t>(cx - rx - 1); i <= cx + rx + 1; ++i) {
                double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) put(i, j, c);
            }
    }
    void ball(double cx, double cy, double rx, double ry, std::uint8_t fill, std::uint8_t line) {
        disc(cx, cy, rx, ry, line);
        disc(cx, cy, rx - 1, ry - 1, fill);
    }
    void line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t c,
              std::int32_t thick = 1) {
        std::int32_t n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (std::int32_t k = 0; k <= n; ++k) {
            std::int32_t x = n == 0 ? x0 : x0 + (x1 - x0) * k / n, y = n == 0 ? y0 : y0 + (y1 - y0) * k / n;
            rect(x - thick / 2, y - thick / 2, thick, thick, c);
        }
    }
    // A filled triangle pointing in direction d (0 up, 1 right, 2 down, 3 left) inside a square.
    void arrow(std::int32_t cx, std::int32_t cy, std::int32_t r, std::int32_t d, std::uint8_t fill, std::uint8_t edge) {
        for (std::int32_t a = -r; a <= r; ++a)
            for (std::int32_t b = -r; b <= r; ++b) {
                std::int32_t along = d == 0 ? -b : d == 1 ? a : d == 2 ? b : -a;  // towards the tip
                std::int32_t across = (d == 0 || d == 2) ? a : b;
                std::int32_t half = (r - along) / 2;
                if (along < -r / 2 || std::abs(across) > half) continue;
                bool rim = along == -r / 2 || std::abs(across) >= half - 1;
                put(cx + a, cy + b, rim ? edge : fill);
            }
    }
    // An outline of colour c around every opaque pixel of the current cell.
    void outline(std::uint8_t c) {
        std::vector<std::pair<std::int32_t, std::int32_t>> edge;
        for (std::int32_t y = 0; y < h_; ++y)
            for (std::int32_t x = 0; x < w_; ++x)
                if (at(x, y) == kClear && (at(x - 1, y) != kClear || at(x + 1, y) != kClear || at(x, y - 1) != kClear ||
                                           at(x, y + 1) != kClear))
                    edge.emplace_back(x, y);
        for (auto [x, y] : edge) put(x, y, c);
    }

private:
    std::int32_t w_, h_, cols_ = 1, rows_ = 1, ox_ = 0, oy_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// A small deterministic hash, so textures differ cell to cell and build to build stay equal.
std::uint32_t hash(std::uint32_t a, std::uint32_t b = 0) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

struct Context {
    Sheet& s;
    std::int32_t n;  // the cell
    std::int32_t cells;
    std::int32_t variant;
};

// ---- figures -------------------------------------------------------------------------------

enum class Garb { Cap, Helmet, Hood, Robe };

// A leg or an arm: a thick stroke from (x0, y0) to (x1, y1).
void limb(Sheet& s, double x0, double y0, double x1, double y1, std::int32_t thick, std::uint8_t c) {
    s.line(static_cast<std::int32_t>(std::lround(x0)), static_cast<std::int32_t>(std::lround(y0)),
           static_cast<std::int32_t>(std::lround(x1)), static_cast<std::int32_t>(std::lround(y1)), c, thick);
}

// A person seen a little from above, feet at the bottom centre of the cell. dir 0 up (the back),
// 1 right, 2 down (the face), 3 left; phase 0..7 is the step (legs and arms swing opposite ways).
// Who it is shows at a glance: the thief a black mask and a loot sack, a guard a steel helmet and a
// spear, a watcher a pointed hood and a long coat, the guide (an old woman) a robe, a hat over long
// white hair and a lantern.
void drawPerson(Sheet& s, std::int32_t dir, std::int32_t phase, bool walking, Garb garb) {
    const std::int32_t cx = s.w() / 2, foot = s.h() - 2;
    const std::int32_t u = std::max(2, s.h() / 16);
    const bool side = dir == 1 || dir == 3;
    const std::int32_t f = dir == 3 ? -1 : 1;  // the way a side view faces
    const double swing = walking ? std::sin(phase * 3.14159265 / 4.0) : 0.0;
    // The body rides highest while the legs pass each other; a standing figure breathes.
    const std::int32_t lift = walking ? static_cast<std::int32_t>(std::lround((1.0 - std::abs(swing)) * u / 2.0))
                                      : (phase % 4 == 3 ? 1 : 0);
    const std::int32_t legW = u + u / 2, legLen = 5 * u;
    const std::int32_t hipY = foot - legLen - lift + (walking ? u / 2 : 0);
    const std::int32_t top = foot - 11 * u - lift;  // the shoulders
    const bool longCoat = garb == Garb::Hood || garb == Garb::Robe;
    const std::int32_t bodyW = side ? 3 * u + u / 2 : 5 * u;
    const std::int32_t lean = side && walking ? f * (u / 4) : 0;
    const std::int32_t bodyX = cx - bodyW / 2 + lean;
    const double headR = 2.2 * u, headX = cx + lean + (side ? f * u / 4.0 : 0.0), headY = top - 1.6 * u;
    const std::uint8_t hair = garb == Garb::Robe ? kWhite : kDark;

    auto shoe = [&](double x, double y, std::int32_t toward) {
        const std::int32_t sx = static_cast<std::int32_t>(std::lround(x)), sy = static_cast<std::int32_t>(std::lround(y));
        if (toward == 0)
            s.rect(sx - legW / 2 - 1, sy - u / 2, legW + 2, u / 2 + 1, kLine);
        else
            s.rect(toward > 0 ? sx - legW / 2 : sx - legW / 2 - u, sy - u / 2, legW + u, u / 2 + 1, kLine);
    };
    auto hand = [&](double x, double y) { s.disc(x, y, u * 0.6 + 0.4, u * 0.6 + 0.4, kSkin); };

    // What is carried behind the body: the thief's sack, the guard's spear in a side view.
    // a hood's coat or the guide's robe flares below the hips, wider the more of the front is seen
    auto coatSkirt = [&](std::int32_t flare) {
        const std::int32_t hem = garb == Garb::Robe ? foot - u / 2 : hipY + 3 * u;
        for (std::int32_t y = hipY; y < hem; ++y) {
            std::int32_t spread = (y - hipY) / flare;
            s.rect(bodyX - spread, y, bodyW + 2 * spread, 1, kBody);
        }
        s.rect(bodyX - (hem - hipY) / flare, hem - 1, bodyW + 2 * ((hem - hipY) / flare), 1, kLight);
        return hem;
    };
    auto sack = [&](double x, double y) {
        s.ball(x, y, 1.6 * u, 1.9 * u, kAccent, kLine);
        s.rect(static_cast<std::int32_t>(x) - u / 2, static_cast<std::int32_t>(y - 1.9 * u) - 1, u, u / 2 + 1, kLine);
    };
    auto lantern = [&](double x, double y) {  // the guide's lantern, hanging from the hand
        const std::int32_t lx = static_cast<std::int32_t>(std::lround(x)), ly = static_cast<std::int32_t>(std::lround(y));
        s.rect(lx, ly, 1, u / 2 + 1, kLine);
        s.box(lx - u, ly + u / 2, 2 * u + 1, 2 * u + u / 2, kAccent, kLine);
        s.rect(lx - u / 2, ly + u, u + 1, u + u / 2, kWhite);
    };
    auto spear = [&](std::int32_t x, std::int32_t handY) {
        const std::int32_t tip = std::max(1, top - 5 * u);
        s.rect(x, tip + 2 * u, std::max(1, u / 2), foot - 2 - tip - 2 * u, kDark);
        for (std::int32_t k = 0; k < 2 * u; ++k) {
            std::int32_t half = k * 2 / 3 / std::max(1, u / 2);
            s.rect(x + u / 4 - half, tip + k, 2 * half + 1, 1, kAccent);
        }
        (void)handY;
    };

    if (side) {
        const double a = swing * 0.55;
        const double nearX = cx + std::sin(a) * legLen, farX = cx - std::sin(a) * legLen;
        const double nearY = std::min<double>(foot, hipY + std::cos(a) * legLen),
                     farY = std::min<double>(foot, hipY + std::cos(a) * legLen);
        // the far arm and leg first, in shadow
        limb(s, cx + lean, top + u, cx + lean - std::sin(a) * 4 * u, top + u + std::cos(a) * 4 * u, u, kDark);
        if (garb == Garb::Cap) sack(cx - f * 2.2 * u, top + 1.5 * u);
        if (garb == Garb::Helmet && dir == 3) spear(cx - 3 * u, top + 4 * u);
        limb(s, cx, hipY, farX, farY - u / 2, legW, kDark);
        shoe(farX, farY, f);
        limb(s, cx, hipY, nearX, nearY - u / 2, legW, kDark);
        shoe(nearX, nearY, f);
        // the near leg's edge keeps the two legs apart where they cross
        for (std::int32_t y = hipY + u; y < foot - u; ++y) {
            double t = (y - hipY) / static_cast<double>(legLen);
            s.put(static_cast<std::int32_t>(std::lround(cx + (nearX - cx) * t - f * legW / 2.0)), y, kLine);
        }
        // body and coat
        s.rect(bodyX, top, bodyW, hipY - top + u / 2, kBody);
        s.rect(bodyX + (f > 0 ? 0 : bodyW - u), top, u, hipY - top, kLight);
        if (longCoat) coatSkirt(3);
        s.rect(bodyX, hipY - u / 2, bodyW, u / 2 + 1, garb == Garb::Cap ? kLine : kAccent);  // belt
        // the near arm swings against the near leg
        const double hx = cx + lean + std::sin(-a) * 4 * u, hy = top + u + std::cos(a) * 4 * u;
        if (garb == Garb::Helmet && dir == 1) spear(static_cast<std::int32_t>(hx) + u / 2, static_cast<std::int32_t>(hy));
        limb(s, cx + lean, top + u, hx, hy - u / 2, u, kLight);
        hand(hx, hy);
        if (garb == Garb::Robe) lantern(hx, hy);
    } else {
        // legs: the stepping one lifts its foot
        for (std::int32_t leg = -1; leg <= 1; leg += 2) {
            const double raise = std::max(0.0, leg * swing) * u * 1.2;
            const std::int32_t lx = leg < 0 ? cx - legW - u / 4 : cx + u / 4;
            const std::int32_t bottom = foot - static_cast<std::int32_t>(raise);
            s.rect(lx, hipY, legW, bottom - hipY - u / 2, kDark);
            shoe(lx + legW / 2.0, bottom, 0);
        }
        if (garb == Garb::Helmet && dir == 0) spear(cx - bodyW / 2 - 2 * u, top + 4 * u);
        s.rect(bodyX, top, bodyW, hipY - top + u / 2, kBody);
        s.rect(bodyX + 1, top, u, hipY - top, kLight);
        s.rect(bodyX, top, 1, 1, kClear), s.rect(bodyX + bodyW - 1, top, 1, 1, kClear);  // round shoulders
        if (longCoat) {
            const std::int32_t hem = coatSkirt(4);
            if (dir == 2) s.rect(cx, hipY, 1, hem - hipY, kLine);  // the coat's opening
        }
        s.rect(bodyX, hipY - u / 2, bodyW, u / 2 + 1, garb == Garb::Cap ? kLine : kAccent);
        if (garb == Garb::Cap && dir == 0) sack(cx, top + 2.5 * u);
        if (garb == Garb::Cap && dir == 2) s.line(bodyX + u, top, bodyX + bodyW - u, hipY - u, kAccent, std::max(1, u / 2));
        // arms at the sides swing forward and back, so they look longer and shorter
        for (std::int32_t arm = -1; arm <= 1; arm += 2) {
            const std::int32_t ax = arm < 0 ? bodyX - u : bodyX + bodyW;
            const std::int32_t reach = 4 * u + static_cast<std::int32_t>(arm * swing * u);
            s.rect(ax, top + u / 2, u, reach, kBody);
            s.rect(ax, top + u / 2, u, u / 2, kLight);
            hand(ax + u / 2.0, top + u / 2 + reach);
        }
        if (garb == Garb::Helmet && dir == 2) spear(bodyX + bodyW + u / 4, top + 4 * u);
        if (garb == Garb::Robe && dir == 2) lantern(bodyX + bodyW + u / 2.0, top + u / 2 + 4 * u);
    }

    // the head
    s.disc(headX, headY, headR, headR, kSkin);
    const std::int32_t eyeY = static_cast<std::int32_t>(headY);
    const std::int32_t dot = std::max(1, u / 2);
    if (dir == 0) {
        s.disc(headX, headY - 0.2 * u, headR, headR * 0.95, hair);
    } else if (dir == 2) {
        if (garb == Garb::Cap) s.rect(static_cast<std::int32_t>(headX - headR), eyeY - u / 2, static_cast<std::int32_t>(2 * headR) + 1, u, kDark);
        const std::uint8_t eye = garb == Garb::Cap ? kWhite : kLine;
        s.rect(static_cast<std::int32_t>(headX) - u - dot / 2, eyeY - dot / 2, dot, dot, eye);
        s.rect(static_cast<std::int32_t>(headX) + u - dot / 2, eyeY - dot / 2, dot, dot, eye);
    } else {
        // hair at the back of the head, a nose in front
        for (std::int32_t y = static_cast<std::int32_t>(headY - headR); y <= headY + headR * 0.4; ++y)
            for (std::int32_t x = static_cast<std::int32_t>(headX - headR - 1); x <= headX + headR + 1; ++x)
                if (s.at(x, y) == kSkin && f * (x + 0.5 - headX) < -headR * 0.25) s.put(x, y, hair);
        s.rect(static_cast<std::int32_t>(headX + f * headR) - (f < 0 ? dot : 0), eyeY + u / 2, dot, dot, kSkin);
        if (garb == Garb::Cap)
            s.rect(static_cast<std::int32_t>(headX - (f > 0 ? 0 : headR)), eyeY - u / 2, static_cast<std::int32_t>(headR) + 1, u, kDark);
        s.rect(static_cast<std::int32_t>(headX + f * headR * 0.45) - dot / 2, eyeY - dot / 2, dot, dot,
               garb == Garb::Cap ? kWhite : kLine);
    }

    // headwear
    const std::int32_t crown = static_cast<std::int32_t>(headY - headR);
    const std::int32_t hx = static_cast<std::int32_t>(headX), hr = static_cast<std::int32_t>(headR);
    switch (garb) {
        case Garb::Cap:  // a tight dark cap
            s.disc(headX, headY - headR * 0.6, headR + 0.5, headR * 0.6, kDark);
            if (side) s.rect(f > 0 ? hx : hx - hr - u, crown + u + u / 2, hr + u, dot, kDark);
            break;
        case Garb::Helmet:  // a steel dome with a brim and a crest
        {
            const std::int32_t rim = static_cast<std::int32_t>(headY - headR * 0.3);
            for (std::int32_t y = crown - 1; y < rim; ++y)
                for (std::int32_t x = hx - hr - 1; x <= hx + hr + 1; ++x) {
                    double fx = (x + 0.5 - headX) / (headR + 1), fy = (y + 0.5 - rim) / (headR * 0.9);
                    if (fx * fx + fy * fy <= 1.0) s.put(x, y, kAccent);
                }
            s.rect(hx - hr - u / 2, rim, 2 * hr + u + 1, std::max(1, u / 2), kAccent);
            s.rect(hx - hr - u / 2, rim + std::max(1, u / 2), 2 * hr + u + 1, 1, kLine);
            s.rect(hx - dot / 2, crown - u, dot, u + 1, kBody);  // the crest
            if (dir == 2) s.rect(hx - dot / 2, rim, dot, u, kAccent);  // nose guard
        }
            break;
        case Garb::Hood:  // a pointed hood
            for (std::int32_t y = crown - 2 * u; y < headY + headR * 0.9; ++y) {
                double t = (y - (crown - 2 * u)) / (headY + headR * 0.9 - (crown - 2 * u));
                std::int32_t half = static_cast<std::int32_t>((headR + 1.5) * std::min(1.0, t * 1.6));
                std::int32_t peak = side ? -f * static_cast<std::int32_t>((1 - t) * u * 1.5) : 0;
                for (std::int32_t x = hx - half + peak; x <= hx + half + peak; ++x) {
                    double fx = x + 0.5 - headX, fy = y + 0.5 - headY;
                    bool face = fx * fx + fy * fy < (headR - 1) * (headR - 1) && fy > -headR * 0.5 &&
                                (dir == 2 || (side && f * fx > -headR * 0.2));
                    if (dir == 0 || !face) s.put(x, y, kAccent);
                }
            }
            break;
        case Garb::Robe:  // a broad hat over long white hair
        {
            s.disc(headX, crown + u / 2.0, headR * 0.8, u, kAccent);
            s.rect(hx - hr - u, crown + u, 2 * hr + 2 * u + 1, std::max(1, u / 2) + 1, kAccent);
            // the hair falls from under the hat to the shoulders: on both sides of the face, or
            // behind the head in a side view
            const std::int32_t from = crown + u + std::max(1, u / 2) + 1, to = top + u;
            const std::int32_t lock = std::max(2, u);
            if (dir == 2) {
                s.rect(hx - hr - 1, from, lock, to - from, hair);
                s.rect(hx + hr + 2 - lock, from, lock, to - from, hair);
            } else if (side) {
                const std::int32_t back = f > 0 ? hx - hr - 1 : hx + hr + 2 - lock - u / 2;
                s.rect(back, from, lock + u / 2, to - from, hair);
            }
        }
            break;
    }
    s.outline(kLine);
}

// Player: 10 standing frames a direction (a breath), then 6 walking frames a direction.
void playerCells(Context& c, Garb garb) {
    bool walking = c.n >= 40;
    std::int32_t i = walking ? c.n - 40 : c.n, per = walking ? 6 : 10;
    drawPerson(c.s, i / per, walking ? (i % per) * 8 / 6 : i % per, walking, garb);
}
// Disguise and watcher: 2 standing frames a direction, then 8 walking frames a direction.
void poseCells(Context& c, Garb garb) {
    bool walking = c.n >= 8;
    std::int32_t i = walking ? c.n - 8 : c.n, per = walking ? 8 : 2;
    drawPerson(c.s, i / per, walking ? i % per : (i % per) * 3, walking, garb);
}
// Guard: 1 standing frame a direction, then 8 walking frames a direction.
void guardCells(Context& c) {
    bool walking = c.n >= 4;
    std::int32_t i = walking ? c.n - 4 : c.n, per = walking ? 8 : 1;
    drawPerson(c.s, i / per, i % per, walking, Garb::Helmet);
}
// The guide: standing right, standing left, then 8 walking frames right and 8 left.
void guideCells(Context& c) {
    bool walking = c.n >= 2;
    std::int32_t i = walking ? c.n - 2 : c.n;
    std::int32_t dir = walking ? (i / 8 == 0 ? 1 : 3) : (i == 0 ? 1 : 3);
    drawPerson(c.s, dir, walking ? i % 8 : 0, walking, Garb::Robe);
}

void shadowCell(Context& c) {
    c.s.disc(c.s.w() / 2.0, c.s.h() / 2.0, c.s.w() / 2.0, c.s.h() / 2.0, kLine);
}

// ---- map pieces ----------------------------------------------------------------------------

// Walls stand in the play view as a 48-pixel top over the cell and a 24-pixel face below it, one
// cell tall in all (the sprite draws them 24 pixels up, so a wall's top reaches over the lower half
// of the cell behind it and a wall below covers the face: a run of walls shows its top, and its
// face only where the ground lies in front). Every picture is a left and a right half; a wall code
// stacks one of each (frames by code in the play view), so the halves come as materials:
//   frames 0/1 timber, 3/4 pale ashlar, 7/8 riveted granite, 12/13 stone quoins, 18/19 brick,
//   21/22 iron-bound granite (left/right half); the other frames are marks laid over a half or the
// whole cell of the material they come with (knots, chisel marks, rivet heads, soot).
// Quoins close a timber or brick wall; ashlar and granite close each other.
enum class WallMaterial { Timber, Ashlar, Granite, Quoins, Brick, Iron };

constexpr std::int32_t kWallTop = 48;  // rows of the top; the face is the rest

void wallHalf(Sheet& s, std::int32_t side, WallMaterial m) {
    const std::int32_t x0 = side == 0 ? 0 : s.w() / 2, x1 = x0 + s.w() / 2;
    const std::int32_t outer = side == 0 ? 0 : s.w() - 1;  // the column at the wall's end
    auto fill = [&](std::uint8_t c) { s.rect(x0, 0, x1 - x0, s.h(), c); };
    auto hline = [&](std::int32_t y, std::uint8_t c) { s.rect(x0, y, x1 - x0, 1, c); };
    auto inHalf = [&](std::int32_t x) { return x >= x0 && x < x1; };
    switch (m) {
        case WallMaterial::Timber:  // planks across the top, boards down the face
            fill(kBody);
            for (std::int32_t y = 11; y < kWallTop; y += 12) hline(y, kLine);
            for (std::int32_t y = 0; y < kWallTop; y += 12)
                for (std::int32_t x : {(y * 7) % 48, (y * 7 + 29) % 48})
                    if (inHalf(x)) s.rect(x, y, 1, 11, kDark);
            for (std::int32_t x = x0 + 3; x < x1; x += 8) s.rect(x, kWallTop, 1, s.h() - kWallTop, kDark);
            break;
        case WallMaterial::Brick:  // courses of bricks, top and face
            fill(kAccent);
            for (std::int32_t y = 0; y < s.h(); y += 6) {
                hline(y + 5, y + 5 < kWallTop ? kLine : kDark);
                for (std::int32_t x = ((y / 6) % 2) * 6; x < s.w(); x += 12)
                    if (inHalf(x)) s.rect(x, y, 1, 5, y < kWallTop ? kLine : kDark);
            }
            break;
        case WallMaterial::Ashlar:  // large dressed blocks, smaller on the face
            fill(kSkin);
            for (std::int32_t y = 11; y < kWallTop; y += 12) hline(y, kLight);
            for (std::int32_t y = 0; y < kWallTop; y += 12)
                for (std::int32_t x = ((y / 12) % 2) * 12 + 6; x < s.w(); x += 24)
                    if (inHalf(x)) s.rect(x, y, 1, 11, kLight);
            for (std::int32_t y = kWallTop + 7; y < s.h(); y += 8) hline(y, kDark);
            for (std::int32_t y = kWallTop; y < s.h(); y += 8)
                for (std::int32_t x = ((y / 8) % 2) * 8 + 4; x < s.w(); x += 16)
                    if (inHalf(x)) s.rect(x, y, 1, 7, kDark);
            break;
        case WallMaterial::Granite:
        case WallMaterial::Iron:  // dark stone held by riveted iron bands
            fill(kWhite);
            for (std::int32_t band : {10, 34, kWallTop + 10}) {
                s.rect(x0, band, x1 - x0, 3, kLine);
                for (std::int32_t x = 4; x < s.w(); x += 8)
                    if (inHalf(x)) s.put(x, band + 1, kLight);
            }
            for (std::int32_t k = 0; k < 6; ++k) {  // flecks in the stone
                std::uint32_t r = hash(static_cast<std::uint32_t>(side * 7 + static_cast<std::int32_t>(m)), k);
                s.put(x0 + static_cast<std::int32_t>(r % 24), static_cast<std::int32_t>((r >> 8) % kWallTop), kDark);
            }
            if (m == WallMaterial::Iron) s.rect(side == 0 ? x0 : x1 - 4, 0, 4, s.h(), kLine);
            break;
        case WallMaterial::Quoins:  // big grey corner stones, a dark line where the wall ends
            fill(kLight);
            for (std::int32_t y = 15; y < kWallTop; y += 16) hline(y, kLine);
            for (std::int32_t y = 0; y < kWallTop; y += 16) s.rect(((y / 16) % 2) ? x0 + 15 : x0 + 8, y, 1, 15, kLine);
            for (std::int32_t y = kWallTop + 7; y < s.h(); y += 8) hline(y, kDark);
            s.rect(outer == 0 ? 0 : outer - 1, 0, 2, s.h(), kLine);
            s.rect(outer == 0 ? 2 : outer - 4, kWallTop, 3, s.h() - kWallTop, kDark);
            break;
    }
    hline(kWallTop, kLine);                         // the top's front edge
    s.rect(x0, s.h() - 3, x1 - x0, 3, kDark);       // the foot in shadow
}

// Marks over a material: a few pixels of colour c at places that differ from frame to frame.
void wallMarks(Sheet& s, std::int32_t frame, std::int32_t x0, std::int32_t x1, std::int32_t count, std::uint8_t c) {
    for (std::int32_t k = 0; k < count; ++k) {
        std::uint32_t r = hash(static_cast<std::uint32_t>(frame), static_cast<std::uint32_t>(k));
        std::int32_t x = x0 + 1 + static_cast<std::int32_t>(r % static_cast<std::uint32_t>(x1 - x0 - 2));
        std::int32_t y = 2 + static_cast<std::int32_t>((r >> 8) % (kWallTop - 4));
        s.rect(x, y, 2, 1, c);
    }
}

void wallCell(Context& c) {
    struct Marks {
        std::int32_t frame, side;  // side 2: the whole cell
        std::uint8_t colour;
    };
    static const Marks kMarks[] = {
        {2, 2, kDark},   {5, 0, kLight}, {6, 1, kLight}, {9, 0, kDark},   {10, 1, kDark},  {11, 2, kLine},
        {14, 0, kDark},  {15, 1, kDark}, {16, 0, kWhite}, {17, 1, kWhite}, {20, 2, kLine},  {23, 0, kLight},
        {24, 1, kLight}, {25, 0, kDark}, {26, 1, kDark},
    };
    for (const Marks& m : kMarks) {
        if (m.frame != c.n) continue;
        const std::int32_t half = c.s.w() / 2;
        wallMarks(c.s, c.n, m.side == 1 ? half : 0, m.side == 0 ? half : c.s.w(), 5, m.colour);
    }
    struct Piece {
        std::int32_t frame, side;
        WallMaterial material;
    };
    static const Piece kPieces[] = {
        {0, 0, WallMaterial::Timber},  {1, 1, WallMaterial::Timber},  {3, 0, WallMaterial::Ashlar},
        {4, 1, WallMaterial::Ashlar},  {7, 0, WallMaterial::Granite}, {8, 1, WallMaterial::Granite},
        {12, 0, WallMaterial::Quoins}, {13, 1, WallMaterial::Quoins}, {18, 0, WallMaterial::Brick},
        {19, 1, WallMaterial::Brick},  {21, 0, WallMaterial::Iron},   {22, 1, WallMaterial::Iron},
    };
    for (const Piece& p : kPieces)
        if (p.frame == c.n) wallHalf(c.s, p.side, p.material);
}

// Floor decoration, drawn over the lit base of the cell: only joints, stones and rugs are opaque,
// so the light and the shadows still show through.
void floorCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t style = c.n % 4;
    if (style == 0) {  // boards
        for (std::int32_t y = 0; y < s.h(); y += 12) s.rect(0, y, s.w(), 1, kDark);
        for (std::int32_t y = 0; y < s.h(); y += 12) s.rect((y * 5 + c.n * 9) % s.w(), y, 1, 12, kDark);
        for (std::int32_t y = 6; y < s.h(); y += 12)  // knots in the grain
            s.rect(static_cast<std::int32_t>(hash(static_cast<std::uint32_t>(c.n), static_cast<std::uint32_t>(y)) % (s.w() - 4)), y, 3, 1, kDark);
    } else if (style == 1) {  // flagstones
        s.rect(0, 0, s.w(), 1, kDark);
        s.rect(0, s.h() / 2, s.w(), 1, kDark);
        s.rect(0, 0, 1, s.h() / 2, kDark);
        s.rect(s.w() / 2, s.h() / 2, 1, s.h() / 2, kDark);
        s.rect(2, 2, 6, 1, kLight), s.rect(s.w() / 2 + 2, s.h() / 2 + 2, 6, 1, kLight);
    } else if (style == 2) {  // rug
        s.rect(3, 3, s.w() - 6, s.h() - 6, kAccent);
        s.rect(7, 7, s.w() - 14, s.h() - 14, kBody);
        for (std::int32_t x = 4; x < s.w() - 4; x += 3) s.put(x, 1, kAccent), s.put(x, s.h() - 2, kAccent);  // fringe
    } else {  // scattered cobbles
        for (std::int32_t k = 0; k < 9; ++k) {
            std::uint32_t r = hash(static_cast<std::uint32_t>(c.n), static_cast<std::uint32_t>(k));
            s.ball(4 + r % (s.w() - 8), 4 + (r >> 8) % (s.h() - 8), 4, 3, kLight, kDark);
        }
    }
}

// Doors seen from above: the cell painters stack these frames (the outfit shifts some of them onto
// the door's own cells). A closed door is a thick plank across the opening between two posts; an
// open one leaves the threshold clear, its leaf folded back against a post. Sheets of 5 cells are
// the doors in a wall that runs across (left and right piece), sheets of 7 the doors in a wall that
// runs down (upper and lower piece).
void threshold(Sheet& s) {
    s.rect(0, 0, s.w(), s.h(), kAccent);
    for (std::int32_t y = 6; y < s.h(); y += 12) s.rect(0, y, s.w(), 1, kDark);  // the boards
    s.rect(0, 0, s.w(), 1, kDark);
}

void post(Sheet& s, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    s.box(x, y, w, h, kLight, kLine);
    s.rect(x + 2, y + 2, 2, 2, kDark);  // a nail
}

void acrossDoorCell(Context& c, bool open) {  // 0 threshold, 1 left post, 2 left half, 3 right half, 4 right post
    Sheet& s = c.s;
    const std::int32_t top = 16, thick = 16;  // the plank across the opening
    switch (c.n) {
        case 0: threshold(s); break;
        case 1: post(s, s.w() - 10, top - 6, 10, thick + 12); break;  // on the wall left of the door
        case 2:
            if (open) {  // the leaf swung back into the room above, hinged on the left post
                s.box(2, 0, 12, 40, kBody, kLine);
                s.rect(4, 2, 2, 36, kLight);
                s.rect(2, 40, 12, 6, kDark);  // the hinge
            } else {
                s.box(0, top, s.w(), thick, kBody, kLine);
                s.rect(0, top + 3, s.w(), 2, kLight);
                s.rect(6, top, 4, thick, kDark);  // iron band
                s.rect(s.w() - 10, top, 4, thick, kDark);
            }
            break;
        case 3:
            if (open) {  // the open door's post on the wall right of it
                post(s, 0, top - 6, 10, thick + 12);
                break;
            }
            // the right half of the closed plank, with the handle
            s.box(0, top, s.w(), thick, kBody, kLine);
            s.rect(0, top + 3, s.w(), 2, kLight);
            s.rect(14, top, 4, thick, kDark);
            s.ball(s.w() - 12, top + thick / 2.0, 4, 4, kWhite, kLine);
            break;
        default:
            if (open)  // the strike plate the open door leaves by the right post
                s.rect(s.w() - 4, top, 4, thick, kDark);
            else  // the post on the wall right of the door
                post(s, 0, top - 6, 10, thick + 12);
            break;
    }
}

void downDoorCell(Context& c, bool open) {  // 0 threshold, 1 and 2 top post, 3 and 4 leaf, 5 and 6 bottom post
    Sheet& s = c.s;
    const std::int32_t left = 16, thick = 16;  // the plank down the opening
    switch (c.n) {
        case 0: threshold(s); break;
        case 1: post(s, left - 6, s.h() - 10, thick + 12, 10); break;  // on the wall above the door
        case 3:
            if (open) {  // the leaf folded against the left side, hinged at the top post
                s.box(0, 0, 12, s.h() - 2, kBody, kLine);
                s.rect(2, 2, 2, s.h() - 6, kLight);
                s.rect(0, 0, 12, 6, kDark);  // the hinge
            } else {  // the upper half of the plank
                s.box(left, 0, thick, s.h() + 1, kBody, kLine);
                s.rect(left + 3, 0, 2, s.h(), kLight);
                s.rect(left, 8, thick, 4, kDark);  // iron band
            }
            break;
        case 4:
            if (!open) {  // the lower half of the plank, its handle and the bottom post
                s.box(left, -1, thick, s.h() - 9, kBody, kLine);
                s.rect(left + 3, 0, 2, s.h() - 11, kLight);
                s.rect(left, s.h() - 22, thick, 4, kDark);
                s.ball(left + thick / 2.0, 10, 4, 4, kWhite, kLine);
                post(s, left - 6, s.h() - 10, thick + 12, 10);
            }
            break;
        case 5: post(s, left - 6, s.h() - 10, thick + 12, 10); break;  // shifted up onto the lower piece
        case 2:                                                           // the lintel's iron caps
            s.rect(left - 6, s.h() - 14, 4, 4, kDark), s.rect(left + thick + 2, s.h() - 14, 4, 4, kDark);
            break;
        default:  // the threshold's worn foot on the wall below the open door
            s.rect(left - 2, 0, thick + 4, 3, kDark);
            break;
    }
    if (c.n == 4 && open) {  // the hinge pins of the folded leaf
        s.rect(1, 2, 3, 3, kDark), s.rect(1, 12, 3, 3, kDark);
    }
}

void doorCell(Context& c, bool open) {
    if (c.cells == 7)
        downDoorCell(c, open);
    else
        acrossDoorCell(c, open);
}

// Furniture by sub-type: tables, chairs, chests, cupboards, beds, shelves, barrels, crates.
void furnitureCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    if (c.n == 0) return;
    switch (c.n == 23 || c.n == 26 ? 2 : c.n % 8) {
        case 0:  // table
            s.box(4, 12, w - 8, h - 26, kBody, kLine);
            s.rect(6, h - 14, 4, 12, kDark), s.rect(w - 10, h - 14, 4, 12, kDark);
            break;
        case 1:  // chair
            s.box(w / 2 - 10, 6, 20, 18, kBody, kLine);
            s.box(w / 2 - 12, 22, 24, 12, kLight, kLine);
            s.rect(w / 2 - 11, 34, 3, 10, kDark), s.rect(w / 2 + 8, 34, 3, 10, kDark);
            break;
        case 2:  // chest with a lid band and lock
            s.box(4, 14, w - 8, h - 18, kBody, kLine);
            s.rect(4, 22, w - 8, 3, kAccent);
            s.box(w / 2 - 4, 20, 8, 9, kLight, kLine);
            break;
        case 3:  // cupboard
            s.box(6, 0, w - 12, h - 2, kBody, kLine);
            s.rect(w / 2, 2, 1, h - 6, kLine);
            s.rect(w / 2 - 4, h / 2, 2, 4, kAccent), s.rect(w / 2 + 3, h / 2, 2, 4, kAccent);
            break;
        case 4:  // bed
            s.box(2, 2, w - 4, h - 4, kLight, kLine);
            s.box(4, 4, w - 8, 10, kWhite, kLine);
            s.rect(3, 20, w - 6, h - 23, kBody);
            break;
        case 5:  // shelf with books
            s.box(2, 4, w - 4, h - 8, kDark, kLine);
            for (std::int32_t x = 5; x < w - 6; x += 5) s.rect(x, 8, 4, 14, x % 10 ? kAccent : kLight);
            for (std::int32_t x = 5; x < w - 6; x += 6) s.rect(x, 26, 5, 14, x % 12 ? kBody : kAccent);
            break;
        case 6:  // barrel
            s.ball(w / 2.0, h / 2.0, 16, 20, kBody, kLine);
            s.rect(w / 2 - 15, h / 2 - 10, 30, 2, kDark), s.rect(w / 2 - 15, h / 2 + 8, 30, 2, kDark);
            break;
        default:  // crate
            s.box(6, 8, w - 12, h - 12, kBody, kLine);
            s.line(7, 9, w - 8, h - 6, kDark, 2), s.line(w - 8, 9, 7, h - 6, kDark, 2);
            break;
    }
}

// Valuables (for the floor items, cell 0 is the emptied spot): coins, gems, cups, candlesticks, paintings, crowns,
// rings...
// What a valuable looks like: each kind is drawn as its name says.
enum class Thing {
    Spot, Hoard, Trinket, SilverCup, Painting, Vase, Statue, Candlestick, Plate, JewelBox, Clock, Mirror, Tapestry,
    Shield, Sword, Ring, Necklace, Brooch, Pearls, Ruby, Emerald, Sapphire, Diamond, GoldBar, Crown, Sceptre, Chest
};

// The things of each valuables sheet, frame by frame. The sheets are the floor's small valuables
// (0), what furniture holds (1), the floor's valuables of the worlds (2), the pieces of the large
// items (4), the valuables on walls (6) and the wall valuable of the worlds (5); each follows the
// order of the kinds its frames stand for.
Thing thingOf(std::int32_t variant, std::int32_t n) {
    using T = Thing;
    static const T contents[] = {T::Candlestick, T::Plate,  T::JewelBox, T::Clock,   T::Mirror,  T::Tapestry, T::Shield,
                                 T::Sword,       T::Ring,   T::Necklace, T::Brooch,  T::Pearls,  T::Ruby,     T::Emerald,
                                 T::Sapphire,    T::Diamond, T::GoldBar, T::Crown,   T::Sceptre, T::Chest};
    static const T floor[] = {T::Painting,    T::Vase,  T::Vase,     T::Vase,  T::Vase,   T::Statue,   T::Statue, T::Statue,
                              T::Statue,      T::Candlestick, T::Plate, T::JewelBox, T::Clock, T::Mirror, T::Tapestry,
                              T::Shield};
    static const T wall[] = {T::GoldBar, T::Crown, T::Sceptre};
    auto pick = [&](const T* list, std::size_t count) { return list[static_cast<std::size_t>(n) % count]; };
    switch (variant) {
        case 0: return n == 0 ? T::Spot : n <= 6 ? T::Trinket : T::SilverCup;
        case 1: return pick(contents, std::size(contents));
        case 2: return pick(floor, std::size(floor));
        case 5: return T::Chest;
        case 6: return pick(wall, std::size(wall));
        default: return T::Hoard;
    }
}

// Colour roles of the valuables sheets: 1 outline, 2 gold (or the world's metal), 3 its light, 4 a red
// stone, 5 silver on the floor sheet and a blue stone on the contents sheet, 6 white, 7 a green
// stone on the contents sheet (the floor sheet's spot keeps it dark).
void valuableCell(Context& c) {
    Sheet& s = c.s;
    const double cx = s.w() / 2.0, cy = s.h() / 2.0;
    const std::int32_t x = static_cast<std::int32_t>(cx), y = static_cast<std::int32_t>(cy);
    const std::int32_t k = c.n;  // varies the drawings of one thing
    auto gem = [&](double gx, double gy, std::int32_t r, std::uint8_t colour) {
        for (std::int32_t j = -r; j <= r; ++j)
            for (std::int32_t i = -r; i <= r; ++i)
                if (std::abs(i) + std::abs(j) <= r)
                    s.put(static_cast<std::int32_t>(gx) + i, static_cast<std::int32_t>(gy) + j,
                          i < 0 && j < 0 && std::abs(i) + std::abs(j) < r - 1 ? kWhite : colour);
    };
    switch (thingOf(c.variant, c.n)) {
        case Thing::Spot:
            s.disc(cx, cy + 6, 10, 4, kDark);
            return;
        case Thing::Hoard: {  // a heap of the town's riches
            static const std::uint8_t tops[4] = {kAccent, kLight, kWhite, kBody};
            for (std::int32_t j = 0; j < 4; ++j) s.ball(cx, cy + 8 - j * 4, 11 - j, 4, j == 3 ? kLight : kBody, kLine);
            gem(cx + 5 - (k % 3) * 5, cy - 6, 3, tops[k % 4]);
            break;
        }
        case Thing::Trinket:  // small gilt ornaments: a bird, a bell, a locket
            switch (k % 3) {
                case 0:
                    s.ball(cx, cy + 2, 7, 5, kBody, kLine);
                    s.ball(cx + 6, cy - 4, 4, 4, kBody, kLine);
                    s.arrow(x + 11, y - 4, 2, 1, kAccent, kAccent);
                    s.rect(x - 6, y + 7, 12, 3, kLine);
                    s.put(x + 7, y - 5, kLine);
                    break;
                case 1:
                    s.disc(cx, cy, 8, 9, kLine), s.disc(cx, cy + 1, 7, 8, kBody);
                    s.rect(x - 9, y + 6, 18, 3, kLine), s.rect(x - 8, y + 6, 16, 2, kBody);
                    s.rect(x - 1, y - 11, 3, 3, kLine);
                    s.disc(cx - 3, cy - 3, 1.5, 3, kLight);
                    break;
                default:
                    s.ball(cx, cy + 2, 8, 9, kBody, kLine);
                    s.disc(cx, cy + 2, 4, 5, kAccent);
                    s.ball(cx, cy - 9, 2.5, 2.5, kClear, kLine);
                    break;
            }
            s.outline(kLine);
            break;
        case Thing::SilverCup:  // goblets and tankards in silver
            if (k % 2 == 0) {
                s.box(x - 8, y - 10, 16, 12, kSkin, kLine);
                s.rect(x - 2, y + 2, 4, 6, kSkin);
                s.box(x - 7, y + 8, 14, 3, kSkin, kLine);
            } else {
                s.box(x - 8, y - 9, 14, 18, kSkin, kLine);
                s.box(x + 5, y - 5, 5, 9, kClear, kLine);
                s.rect(x - 8, y - 9, 14, 2, kLine);
            }
            s.rect(x - 5, y - 7, 2, 8, kWhite);
            s.outline(kLine);
            break;
        case Thing::Painting:  // a framed landscape
            s.box(x - 14, y - 12, 28, 22, kBody, kLine);
            s.rect(x - 11, y - 9, 22, 16, kWhite);
            s.rect(x - 11, y + 1, 22, 6, kAccent);
            s.disc(cx + 5, cy - 4, 3, 3, kLight);
            break;
        case Thing::Vase:  // a tall vase, a little different each time
        {
            const double belly = 8 + k % 3;
            s.disc(cx, cy + 3, belly, 9, kLine), s.disc(cx, cy + 3, belly - 1, 8, kBody);
            s.rect(x - 3, y - 12, 7, 8, kLine), s.rect(x - 2, y - 11, 5, 7, kBody);
            s.rect(x - 5, y - 13, 11, 2, kLine);
            s.rect(x - static_cast<std::int32_t>(belly) + 2, y + 2, 2 * static_cast<std::int32_t>(belly) - 3, 2, kAccent);
            s.disc(cx - 4, cy, 1.5, 3, kLight);
            break;
        }
        case Thing::Statue:  // a figure on a plinth
            s.box(x - 8, y + 10, 17, 6, kBody, kLine);
            s.ball(cx, cy - 12, 4, 4, kBody, kLine);
            s.box(x - 4, y - 8, 9, 12, kBody, kLine);
            s.box(x - 3, y + 4, 3, 7, kBody, kLine), s.box(x + 1, y + 4, 3, 7, kBody, kLine);
            if (k % 2) s.line(x + 4, y - 6, x + 9, y - 13, kBody, 2);
            else s.line(x - 4, y - 6, x - 9, y - 1, kBody, 2);
            s.outline(kLine);
            break;
        case Thing::Candlestick:
            s.rect(x - 2, y - 6, 4, 16, kBody);
            s.box(x - 7, y + 10, 14, 3, kLight, kLine);
            s.rect(x - 1, y - 9, 2, 3, kWhite);
            s.disc(cx, cy - 12, 2.5, 4, kAccent);
            s.disc(cx, cy - 11, 1, 2, kLight);
            s.outline(kLine);
            break;
        case Thing::Plate:  // a gold plate, seen from above
            s.ball(cx, cy + 2, 14, 9, kBody, kLine);
            s.disc(cx, cy + 2, 9, 5.5, kLight);
            s.disc(cx, cy + 2, 7, 4, kBody);
            break;
        case Thing::JewelBox:
            s.box(x - 11, y - 2, 22, 12, kAccent, kLine);
            s.box(x - 12, y - 8, 24, 7, kBody, kLine);
            s.rect(x - 2, y - 3, 4, 4, kLight);
            s.disc(cx - 5, cy - 5, 1.5, 1.5, kWhite), s.disc(cx + 5, cy - 5, 1.5, 1.5, kWhite);
            break;
        case Thing::Clock:  // a mantel clock
            s.box(x - 10, y - 12, 20, 24, kBody, kLine);
            s.ball(cx, cy - 3, 7, 7, kWhite, kLine);
            s.line(x, y - 3, x, y - 8, kLine), s.line(x, y - 3, x + 4, y - 3, kLine);
            s.rect(x - 10, y + 8, 20, 1, kLine);
            s.rect(x - 7, y + 12, 3, 3, kLine), s.rect(x + 4, y + 12, 3, 3, kLine);
            break;
        case Thing::Mirror:  // an oval glass in a gilt frame
            s.ball(cx, cy - 2, 10, 13, kBody, kLine);
            s.disc(cx, cy - 2, 7, 10, kWhite);
            s.line(x - 3, y - 8, x + 2, y - 3, kLight, 2);
            s.rect(x - 3, y + 11, 7, 4, kBody);
            s.outline(kLine);
            break;
        case Thing::Tapestry:  // a woven hanging on its rod
            s.rect(x - 14, y - 14, 28, 2, kLine);
            s.box(x - 12, y - 12, 24, 26, kAccent, kLine);
            for (std::int32_t j = y - 9; j < y + 12; j += 5) s.rect(x - 10, j, 20, 1, kBody);
            s.disc(cx, cy, 4, 4, kLight);
            for (std::int32_t i = x - 10; i <= x + 10; i += 4) s.rect(i, y + 14, 1, 3, kBody);
            break;
        case Thing::Shield:  // a round-topped shield with a crown on it
            for (std::int32_t j = -12; j <= 12; ++j) {
                const std::int32_t half = j < 2 ? 11 : 11 - (j - 2);
                s.rect(x - half, y + j, 2 * half + 1, 1, kAccent);
            }
            s.rect(x - 11, y - 12, 23, 3, kBody);
            s.rect(x - 5, y - 3, 11, 4, kBody);
            for (std::int32_t i = -1; i <= 1; ++i) s.rect(x + i * 4 - 1, y - 6, 2, 3, kBody);
            s.outline(kLine);
            break;
        case Thing::Sword:  // a sword lying across
            s.line(x - 14, y + 8, x + 8, y - 10, kWhite, 3);
            s.line(x - 14, y + 8, x + 8, y - 10, kSkin, 1);
            s.line(x - 12, y + 2, x - 4, y + 10, kBody, 3);
            s.line(x - 15, y + 12, x - 11, y + 8, kLine, 3);
            s.disc(cx - 16, cy + 13, 2, 2, kBody);
            s.outline(kLine);
            break;
        case Thing::Ring:
            s.ball(cx, cy + 3, 8, 8, kBody, kLine);
            s.disc(cx, cy + 3, 5, 5, kClear);
            gem(cx, cy - 6, 3, kAccent);
            s.outline(kLine);
            break;
        case Thing::Necklace:  // a gold chain with a pendant
            for (std::int32_t j = 0; j < 11; ++j)
                s.ball(cx + 11 * std::cos(j * 0.31), cy - 6 + 10 * std::sin(j * 0.31), 1.8, 1.8, kBody, kLine);
            for (std::int32_t j = 0; j < 11; ++j)
                s.ball(cx - 11 * std::cos(j * 0.31), cy - 6 + 10 * std::sin(j * 0.31), 1.8, 1.8, kBody, kLine);
            gem(cx, cy + 8, 4, kAccent);
            s.outline(kLine);
            break;
        case Thing::Brooch:  // an oval brooch set with a stone
            s.ball(cx, cy, 11, 8, kBody, kLine);
            for (std::int32_t j = 0; j < 12; ++j) s.put(x + static_cast<std::int32_t>(9 * std::cos(j * 0.52)), y + static_cast<std::int32_t>(6 * std::sin(j * 0.52)), kLight);
            s.ball(cx, cy, 5, 4, kAccent, kLine);
            s.disc(cx - 1.5, cy - 1.5, 1.2, 1, kWhite);
            break;
        case Thing::Pearls:  // a string of pearls
            for (std::int32_t j = 0; j < 9; ++j)
                s.ball(cx + 10 * std::cos(j * 0.35 + 0.2), cy - 4 + 10 * std::sin(j * 0.35 + 0.2), 2.5, 2.5, kWhite, kLine);
            for (std::int32_t j = 0; j < 9; ++j)
                s.ball(cx - 10 * std::cos(j * 0.35 + 0.2), cy - 4 + 10 * std::sin(j * 0.35 + 0.2), 2.5, 2.5, kWhite, kLine);
            break;
        case Thing::Ruby: gem(cx, cy, 9, kAccent), s.outline(kLine); break;
        case Thing::Emerald:  // cut square
            s.rect(x - 7, y - 8, 15, 16, kDark);
            s.rect(x - 4, y - 5, 9, 10, kLight);
            s.rect(x - 3, y - 4, 7, 8, kDark);
            s.rect(x - 6, y - 7, 3, 2, kWhite);
            s.outline(kLine);
            break;
        case Thing::Sapphire: s.ball(cx, cy, 9, 8, kSkin, kLine), s.disc(cx - 3, cy - 3, 2, 2, kWhite); break;
        case Thing::Diamond:  // a brilliant: crown over pavilion
            for (std::int32_t j = 0; j < 5; ++j) s.rect(x - 6 - j, y - 8 + j, 13 + 2 * j, 1, kWhite);
            for (std::int32_t j = 0; j < 11; ++j) s.rect(x - 10 + j, y - 3 + j, 21 - 2 * j, 1, j % 3 == 0 ? kLight : kWhite);
            s.outline(kLine);
            break;
        case Thing::GoldBar:  // an ingot
            for (std::int32_t j = 0; j < 12; ++j) s.rect(x - 8 - j / 2, y - 6 + j, 16 + j, 1, j < 3 ? kLight : kBody);
            s.outline(kLine);
            break;
        case Thing::Crown:
            s.rect(x - 10, y, 20, 7, kBody);
            for (std::int32_t i = -1; i <= 1; ++i) s.arrow(x + i * 8, y - 4, 4, 0, kBody, kBody);
            s.disc(cx, cy + 3, 2, 2, kAccent);
            s.disc(cx - 6, cy + 3, 1.5, 1.5, kWhite), s.disc(cx + 6, cy + 3, 1.5, 1.5, kWhite);
            s.outline(kLine);
            break;
        case Thing::Sceptre:  // a rod with an orb and a cross
            s.line(x - 10, y + 14, x + 6, y - 6, kBody, 3);
            s.ball(cx + 8, cy - 9, 5, 5, kBody, kLine);
            s.rect(x + 7, y - 19, 2, 6, kLight), s.rect(x + 5, y - 17, 6, 2, kLight);
            gem(cx + 8, cy - 9, 2, kAccent);
            s.outline(kLine);
            break;
        case Thing::Chest:  // a small treasure chest, lid up, gold showing
            s.box(x - 13, y - 2, 26, 14, kAccent, kLine);
            s.rect(x - 12, y + 3, 24, 2, kBody);
            s.box(x - 13, y - 12, 26, 8, kAccent, kLine);
            s.rect(x - 12, y - 4, 24, 3, kBody);
            s.disc(cx - 5, cy - 3, 3, 2, kLight), s.disc(cx + 4, cy - 3, 3, 2, kLight);
            s.rect(x - 2, y + 1, 4, 5, kLight);
            break;
    }
}

// Wall decorations: banners, torches, shields, windows.
void decorCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    switch (c.n % 4) {
        case 0:  // banner
            s.box(w / 2 - 8, 4, 16, 30, kAccent, kLine);
            s.arrow(w / 2, 36, 8, 2, kAccent, kLine);
            break;
        case 1:  // torch
            s.rect(w / 2 - 2, 18, 4, 16, kDark);
            s.disc(w / 2.0, 14, 5, 8, kAccent);
            s.disc(w / 2.0, 16, 2, 4, kLight);
            break;
        case 2:  // shield
            s.ball(w / 2.0, h / 2.0, 12, 14, kBody, kLine);
            s.rect(w / 2 - 1, h / 2 - 12, 3, 24, kAccent);
            break;
        default:  // window
            s.box(w / 2 - 10, 6, 20, 24, kLight, kLine);
            s.rect(w / 2, 7, 1, 22, kLine), s.rect(w / 2 - 9, 18, 18, 1, kLine);
            break;
    }
}

// ---- icons and effects ---------------------------------------------------------------------

void arrowCell(Context& c) {  // four directions, c.cells / 4 sizes each (block order up, left, down, right)
    Sheet& s = c.s;
    const std::int32_t sizes = std::max(1, c.cells / 4);
    const std::int32_t block = c.n / sizes, size = c.n % sizes;
    static const std::int32_t order4[4] = {0, 1, 2, 3}, order20[4] = {0, 3, 2, 1};
    const std::int32_t dir = c.cells == 4 ? order4[block] : order20[block];
    const std::int32_t r = std::min(s.w(), s.h()) / 2 - 1;
    const std::int32_t radius = sizes == 1 ? r : r * (size + 3) / (sizes + 2);
    s.arrow(s.w() / 2, s.h() / 2, radius, dir, c.variant ? kLight : kBody, kLine);
}

void starCell(Context& c) {
    Sheet& s = c.s;
    const double cx = s.w() / 2.0, cy = s.h() / 2.0;
    const double grow = c.cells > 1 ? std::sin((c.n + 0.5) * 3.14159 / c.cells) : 1.0;
    const double r = (std::min(s.w(), s.h()) / 2.0 - 1) * std::max(0.3, grow);
    for (std::int32_t y = 0; y < s.h(); ++y)
        for (std::int32_t x = 0; x < s.w(); ++x) {
            double dx = std::abs(x + 0.5 - cx), dy = std::abs(y + 0.5 - cy);
            if (dx * dy * 6 < r * r * 0.4 && dx + dy < r) s.put(x, y, dx + dy < r / 2.5 ? kWhite : kBody);
        }
}

void coinCell(Context& c) {  // a coin turning over c.cells frames
    Sheet& s = c.s;
    const double turn = std::abs(std::cos(c.n * 3.14159 / c.cells));
    const double rx = std::max(1.5, (s.w() / 2.0 - 1) * turn), ry = s.h() / 2.0 - 1;
    s.ball(s.w() / 2.0, s.h() / 2.0, rx, ry, kBody, kLine);
    if (rx > 4) s.disc(s.w() / 2.0 - rx / 3, s.h() / 2.0 - ry / 3, rx / 3, ry / 3, kLight);
}

void gemCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t cx = s.w() / 2, cy = s.h() / 2, r = std::min(s.w(), s.h()) / 2 - 1;
    for (std::int32_t y = -r; y <= r; ++y)
        for (std::int32_t x = -r; x <= r; ++x)
            if (std::abs(x) + std::abs(y) <= r)
                s.put(cx + x, cy + y, x < 0 && y < 0 ? kLight : x > 0 && y > 0 ? kAccent : kBody);
    s.outline(kLine);
    if (c.n > 0) s.disc(cx + r / 3.0, cy - r / 3.0, 1 + (c.n % 3), 1 + (c.n % 3), kWhite);
}

// The level bonus: 0 the cushion it rests on, 1 a glow, 2 + level index the bonus of that level, the
// thing its name says (texts 247 on): for the harbour a compass, a ship's bell and a lighthouse lens,
// for the market a spice chest, a ledger and a guild seal, for the manor a gate key, a portrait and a
// silver swan, for the vaults a wine bottle, scales and the crown, and for the training a treasure.
void bonusCell(Context& c) {
    Sheet& s = c.s;
    const double cx = s.w() / 2.0, cy = s.h() / 2.0;
    const std::int32_t x = static_cast<std::int32_t>(cx), y = static_cast<std::int32_t>(cy);
    if (c.n == 0) {
        s.ball(cx, cy + 6, s.w() / 2.0 - 2, 6, kAccent, kLine);
        return;
    }
    if (c.n == 1) {  // a glow: eight rays round a bright core
        const double r = s.w() / 2.0 - 2;
        for (std::int32_t k = 0; k < 8; ++k) {
            const double a = k * 3.14159265 / 4, len = k % 2 ? r * 0.7 : r;
            s.line(x, y, static_cast<std::int32_t>(cx + len * std::cos(a)), static_cast<std::int32_t>(cy + len * std::sin(a)), kLight,
                   k % 2 ? 2 : 3);
        }
        s.disc(cx, cy, r * 0.45, r * 0.45, kLight);
        s.disc(cx, cy, r * 0.25, r * 0.25, kWhite);
        return;
    }
    switch (c.n - 2) {
        case 0:  // the captain's compass: a gold case, a white dial, the needle red to the north
            s.ball(cx, cy - 4, 9, 9, kBody, kLine);
            s.disc(cx, cy - 4, 6.5, 6.5, kWhite);
            s.line(x, y - 9, x, y - 4, kAccent, 2);
            s.line(x, y - 4, x, y + 1, kDark, 2);
            break;
        case 1:  // the ship's bell: a dome, its flared rim and the clapper
            s.disc(cx, cy - 8, 6, 5, kBody);
            s.rect(x - 6, y - 8, 12, 7, kBody);
            s.rect(x - 8, y - 2, 16, 2, kLight);
            s.rect(x - 1, y - 15, 3, 3, kBody);
            s.outline(kLine);
            s.disc(cx, cy + 1, 2, 2, kDark);
            break;
        case 2:  // the lighthouse lens: rings of glass round a bright core
            s.ball(cx, cy - 5, 10, 10, kLight, kLine);
            s.ball(cx, cy - 5, 6.5, 6.5, kWhite, kBody);
            s.disc(cx, cy - 5, 2.5, 2.5, kLight);
            break;
        case 3:  // the spice chest: red, banded with gold, a lock
            s.box(x - 10, y - 11, 20, 13, kAccent, kLine);
            s.rect(x - 9, y - 7, 18, 2, kBody);
            s.rect(x - 1, y - 6, 3, 4, kBody);
            break;
        case 4:  // the merchant's ledger: a blue book with a gold spine and its pages
            s.box(x - 9, y - 13, 18, 15, kDark, kLine);
            s.rect(x - 8, y - 12, 3, 13, kBody);
            s.rect(x - 4, y, 12, 1, kWhite);
            s.rect(x - 2, y - 9, 8, 2, kBody);
            break;
        case 5:  // the guild seal: a red wax disc stamped in gold, two ribbons below
            s.line(x - 3, y + 1, x - 7, y + 8, kDark, 3);
            s.line(x + 3, y + 1, x + 7, y + 8, kDark, 3);
            s.ball(cx, cy - 5, 8, 8, kAccent, kLine);
            s.disc(cx, cy - 5, 3.5, 3.5, kBody);
            break;
        case 6:  // the gate key: a ring, a shaft and its bit
            s.ball(cx - 7, cy - 5, 5, 5, kBody, kLine);
            s.disc(cx - 7, cy - 5, 2, 2, kClear);
            s.rect(x - 3, y - 6, 14, 3, kBody);
            s.rect(x + 6, y - 3, 2, 4, kBody);
            s.rect(x + 9, y - 3, 2, 3, kBody);
            s.outline(kLine);
            break;
        case 7:  // the family portrait: a gold frame round a face
            s.box(x - 9, y - 14, 18, 17, kBody, kLine);
            s.rect(x - 6, y - 11, 12, 11, kDark);
            s.disc(cx, cy - 7, 2.5, 3, kWhite);
            s.rect(x - 4, y - 3, 8, 3, kAccent);
            break;
        case 8:  // the silver swan: body, curved neck, head and beak
            s.ball(cx + 2, cy - 2, 8, 5, kWhite, kLine);
            s.line(x - 4, y - 3, x - 6, y - 12, kWhite, 3);
            s.disc(cx - 5, cy - 13, 2.5, 2.5, kWhite);
            s.outline(kLine);
            s.rect(x - 3, y - 14, 3, 2, kAccent);
            break;
        case 9:  // the cellar wine: a dark bottle with a white label and a red seal
            s.rect(x - 4, y - 8, 8, 11, kDark);
            s.rect(x - 1, y - 14, 3, 6, kDark);
            s.outline(kLine);
            s.rect(x - 3, y - 5, 6, 4, kWhite);
            s.rect(x - 1, y - 15, 3, 1, kAccent);
            break;
        case 10:  // the golden scales: a post, a beam and two pans
            s.rect(x - 1, y - 13, 3, 14, kBody);
            s.rect(x - 10, y - 12, 21, 2, kBody);
            s.line(x - 9, y - 10, x - 9, y - 6, kBody);
            s.line(x + 9, y - 10, x + 9, y - 6, kBody);
            s.disc(cx - 9, cy - 5, 4.5, 2, kLight);
            s.disc(cx + 10, cy - 5, 4.5, 2, kLight);
            s.rect(x - 5, y + 1, 11, 2, kBody);
            s.outline(kLine);
            break;
        case 11:  // the crown of Gildmoor: a band with three points and a red stone
            s.rect(x - 10, y - 2, 20, 8, kBody);
            for (std::int32_t k = -1; k <= 1; ++k) s.arrow(x + k * 8, y - 6, 4, 0, kBody, kBody);
            s.outline(kLine);
            s.ball(cx, cy + 2, 3, 3, kAccent, kLine);
            break;
        default:  // the treasure: a heap of gold coins with a stone on top
            s.ball(cx - 6, cy - 1, 5, 3.5, kBody, kLine);
            s.ball(cx + 6, cy - 1, 5, 3.5, kBody, kLine);
            s.ball(cx, cy - 5, 6, 4, kLight, kLine);
            s.ball(cx, cy - 1, 5, 3.5, kBody, kLine);
            s.ball(cx, cy - 10, 2.5, 2.5, kAccent, kLine);
            break;
    }
}

// Symbols over heads: variant 0 '!', 1 '?', 2 a lock, 3 'z', 4 a bell, 5 an eye.
void symbolCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t cx = s.w() / 2, h = s.h();
    const std::int32_t lift = c.cells > 1 ? (c.n % 4) : 0;
    const std::int32_t grow = c.cells > 1 && c.variant == 0 ? c.n * 2 : 0;
    switch (c.variant) {
        case 0:  // the bar and, apart from it, the dot
            s.box(cx - 3 - grow / 3, 6 - grow, 6 + grow * 2 / 3, h - 17 + grow, kBody, kLine);
            s.box(cx - 3, h - 8, 6, 6, kBody, kLine);
            break;
        case 1: {  // a hook over a short stem, then the dot
            const double hx = cx, hy = h / 4.0 + 1 - lift, r = std::min(s.w() / 2.0 - 3, h / 5.0);
            for (std::int32_t y = 0; y < h; ++y)
                for (std::int32_t x = 0; x < s.w(); ++x) {
                    const double dx = x + 0.5 - hx, dy = y + 0.5 - hy, d = std::sqrt(dx * dx + dy * dy);
                    const double a = std::atan2(dy, dx);  // 0 right, -pi/2 up
                    if (std::abs(d - r) <= 1.6 && (a <= 1.2 || a >= 2.6)) s.put(x, y, kBody);
                }
            const std::int32_t stemTop = static_cast<std::int32_t>(hy + r * 0.8);
            s.rect(cx - 1, stemTop, 3, std::max(2, h - 11 - stemTop), kBody);
            s.outline(kLine);
            s.box(cx - 2, h - 7, 5, 5, kBody, kLine);
            break;
        }
        case 2:
            s.ball(cx, h / 3.0, 6, 7, kClear, kLine);
            s.box(cx - 8, h / 3, 16, h / 2, kBody, kLine);
            s.rect(cx - 1, h / 2, 2, 5, kLine);
            break;
        case 3:
            for (std::int32_t k = 0; k <= c.n % 3; ++k) {
                std::int32_t x = 4 + k * 6, y = h - 8 - k * 7, z = 6;
                s.line(x, y, x + z, y, kBody, 2), s.line(x + z, y, x, y + z, kBody, 2),
                    s.line(x, y + z, x + z, y + z, kBody, 2);
            }
            s.outline(kLine);
            break;
        case 4:
            s.ball(cx, h / 2.0, h / 3.0, h / 3.0, kBody, kLine);
            s.rect(cx - h / 3, h / 2, 2 * (h / 3), h / 3, kBody);
            s.ball(cx + (c.n % 2 ? 2 : -2), h * 5 / 6.0, 3, 3, kAccent, kLine);
            s.outline(kLine);
            break;
        default:
            s.ball(cx, h / 2.0, s.w() / 2.0 - 1, h / 3.0, kWhite, kLine);
            s.ball(cx + (c.n % 3 - 1) * 3, h / 2.0, h / 6.0, h / 6.0, kBody, kLine);
            break;
    }
}

// The exit, a hatch in the floor: 0 shut (planks and a ring in a stone frame), 1 open (steps
// going down in a green light, an arrow pointing the way out).
void exitCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h(), m = std::max(2, w / 8);
    s.box(m / 2, m / 2, w - m, h - m, kBody, kLine);
    if (c.n == 0) {
        s.box(m, m, w - 2 * m, h - 2 * m, kDark, kLine);
        for (std::int32_t x = m + 6; x < w - m - 2; x += 7) s.rect(x, m + 1, 1, h - 2 * m - 2, kLine);
        s.ball(w / 2.0, h / 2.0, 4, 4, kClear, kLine);
        s.ball(w / 2.0, h / 2.0, 4, 4, kBody, kLine);
        s.disc(w / 2.0, h / 2.0, 2, 2, kDark);
        return;
    }
    s.rect(m, m, w - 2 * m, h - 2 * m, kLine);
    for (std::int32_t k = 0; k < 4; ++k) {  // steps, lighter as they come up
        const std::int32_t y = h - m - (k + 1) * (h - 2 * m) / 5;
        s.rect(m + 1, y, w - 2 * m - 2, 2, k % 2 ? kAccent : kDark);
    }
    s.rect(m, m, w - 2 * m, 1, kLight), s.rect(m, m, 1, h - 2 * m, kLight), s.rect(w - m - 1, m, 1, h - 2 * m, kLight);
    s.arrow(w / 2, h / 2, w / 3, 0, kLight, kAccent);
}

// A lantern on its wall bracket: a metal cap and base, warm glass, a flame that flickers.
void lampCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h(), cx = w / 2;
    const std::int32_t top = h - 30, bottom = h - 8;
    s.rect(cx - 2, h - 8, 4, 6, kBody);                      // the bracket
    s.rect(cx - 5, h - 4, 10, 2, kBody);
    s.box(cx - 7, top, 14, bottom - top, kWhite, kLine);     // the glass
    s.rect(cx - 1, top + 1, 2, bottom - top - 2, kLine);     // the frame's middle bar
    const double flicker = 1.0 + 0.25 * std::sin(c.n * 2.1 + c.variant);
    s.disc(cx + 0.5, bottom - 7 - 2 * flicker, 3 * flicker, 5 * flicker, kAccent);
    s.disc(cx + 0.5, bottom - 6, 1.5, 2.5, kWhite);
    for (std::int32_t k = 0; k < 6; ++k) s.rect(cx - 1 - k, top - 6 + k, 2 + 2 * k, 1, kBody);  // the cap
    s.rect(cx - 8, top - 1, 16, 2, kBody);
    s.rect(cx - 7, bottom, 14, 2, kBody);
    s.ball(cx + 0.5, top - 8, 2, 2, kClear, kLine);           // the ring it hangs by
    s.outline(kLine);
}

// The tool object, a little floating spirit of the selected tool: per tool t, cells t (its body,
// with the tool's mark on the brow above where the eyes go), t+8 (head), t+16 (tail) and t+24 (its
// shadow on the floor).
void toolPartCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t part = c.n / 8, tool = c.n % 8;
    const double cx = s.w() / 2.0, cy = s.h() / 2.0;
    const std::uint8_t tint = tool % 3 == 0 ? kBody : tool % 3 == 1 ? kLight : kAccent;
    if (part == 3) {
        s.disc(cx, s.h() * 0.7, s.w() / 2.0 - 2, s.h() / 6.0, kDark);
        return;
    }
    const double r = part == 0 ? s.w() / 2.0 - 2 : part == 1 ? s.w() / 3.0 : s.w() / 5.0 + tool % 3;
    s.ball(cx, cy, r, part == 0 ? s.h() / 2.0 - 3 : r, tint, kLine);
    if (part != 0) {
        s.disc(cx - r * 0.35, cy - r * 0.4, r * 0.25, r * 0.2, kWhite);  // a glint
        return;
    }
    s.disc(cx - r * 0.62, cy + r * 0.05, r * 0.12, r * 0.22, kWhite);
    // the tool's mark, 7 pixels high, above the eyes
    const std::int32_t mx = static_cast<std::int32_t>(cx), my = static_cast<std::int32_t>(cy) - 11;
    switch (tool) {
        case 0:  // a lens
            s.ball(mx, my + 3.5, 3.5, 3.5, kClear, kDark);
            s.ball(mx, my + 3.5, 3.5, 3.5, tint, kDark);
            break;
        case 1:  // a mask
            s.rect(mx - 5, my + 2, 11, 3, kDark);
            s.put(mx - 2, my + 3, tint), s.put(mx + 2, my + 3, tint);
            break;
        case 2:  // bristles
            for (std::int32_t k = -1; k <= 1; ++k) s.line(mx + k * 3, my, mx + k * 3 + 2, my + 6, kDark);
            break;
        case 3:  // an hourglass
            for (std::int32_t k = 0; k < 7; ++k) {
                const std::int32_t half = std::abs(3 - k);
                s.rect(mx - half, my + k, 2 * half + 1, 1, kDark);
            }
            break;
        case 4:  // a leap: an arc coming down into an arrowhead
            s.line(mx - 4, my + 6, mx - 3, my + 2, kDark), s.line(mx - 3, my + 2, mx - 1, my, kDark);
            s.line(mx - 1, my, mx + 1, my, kDark), s.line(mx + 1, my, mx + 3, my + 3, kDark);
            s.rect(mx + 1, my + 4, 5, 1, kDark), s.rect(mx + 2, my + 5, 3, 1, kDark), s.put(mx + 3, my + 6, kDark);
            break;
        case 5:  // a snowflake
            s.line(mx - 3, my + 3, mx + 3, my + 3, kDark), s.line(mx, my, mx, my + 6, kDark);
            s.line(mx - 2, my + 1, mx + 2, my + 5, kDark), s.line(mx + 2, my + 1, mx - 2, my + 5, kDark);
            break;
        case 6:  // a hood
            for (std::int32_t k = 0; k < 7; ++k) s.rect(mx - k / 2, my + k, k + 1, 1, kDark);
            break;
        default:  // a key
            s.ball(mx - 3, my + 3.5, 2, 2, kClear, kDark);
            s.rect(mx - 1, my + 3, 6, 1, kDark), s.rect(mx + 3, my + 3, 1, 3, kDark);
            break;
    }
}

void eyesCell(Context& c) {  // pairs of eyes looking ahead, right, left; half-closed in the later blocks
    Sheet& s = c.s;
    const std::int32_t look = (c.n / 24) % 3, blink = (c.n / 8) % 3;
    const std::int32_t dx = look == 1 ? 2 : look == 2 ? -2 : 0;
    const double cy = s.h() / 2.0;
    for (std::int32_t side = -1; side <= 1; side += 2) {
        double ex = s.w() / 2.0 + side * 5;
        s.ball(ex, cy, 4, blink == 2 ? 1.5 : 4, kWhite, kLine);
        if (blink != 2) s.disc(ex + dx, cy + 1, 1.6, 1.6, kLine);
    }
}

void ringCell(Context& c) {  // an expanding ring (tool flash, puff, fireworks spark)
    Sheet& s = c.s;
    const double k = (c.n % 8 + 1) / 8.0;
    const double r = (std::min(s.w(), s.h()) / 2.0 - 1) * (c.variant == 1 ? 1.0 - k * 0.7 : k);
    if (c.variant == 1) {  // puff: cloudy balls
        for (std::int32_t b = 0; b < 5; ++b)
            s.ball(s.w() / 2.0 + r * 0.6 * std::cos(b * 1.26), s.h() / 2.0 + r * 0.6 * std::sin(b * 1.26), r * 0.5 + 1,
                   r * 0.5 + 1, c.n >= 8 ? kLight : kWhite, kLine);
        return;
    }
    if (c.variant == 2) {  // a coloured spark: the cell picks the colour
        s.disc(s.w() / 2.0, s.h() / 2.0, s.w() / 2.0, s.h() / 2.0, static_cast<std::uint8_t>(1 + c.n % 7));
        return;
    }
    s.disc(s.w() / 2.0, s.h() / 2.0, r, r, kBody);
    s.disc(s.w() / 2.0, s.h() / 2.0, std::max(0.0, r - 3), std::max(0.0, r - 3), kClear);
}

// Tool icons, one motif per variant, in the order of the tools: spyglass, disguise, sweep,
// hourglass, leap, frost, cloak, master key. Drawn on a 16-step grid so both sizes match.
void toolIconCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    const double u = std::min(w, h) / 16.0;
    auto P = [&](double v) { return static_cast<std::int32_t>(std::lround(v * u)); };
    const std::int32_t thin = std::max(1, P(1)), thick = std::max(2, P(2));
    switch (c.variant % 8) {
        case 0:  // a spyglass: a tube widening to its lens, with brass bands
            for (std::int32_t k = 0; k <= P(11); ++k) {
                const double t = k / std::max(1.0, 11.0 * u);
                const std::int32_t x = P(2.5) + k, y = P(13.5) - k;
                s.line(x, y, x, y, kBody, std::max(2, static_cast<std::int32_t>(std::lround((2 + 2.5 * t) * u))));
            }
            s.line(P(5), P(11), P(6), P(10), kAccent, thick);
            s.line(P(9), P(7), P(10), P(6), kAccent, thick);
            s.ball(P(13.2), P(2.8), 2.2 * u, 2.2 * u, kLight, kLine);
            break;
        case 1:  // a disguise: a mask with eye holes and ties
            s.ball(w / 2.0, P(7.5), 6.5 * u, 4 * u, kBody, kLine);
            s.disc(P(5.5), P(7), 1.6 * u, 1.1 * u, kClear), s.disc(P(10.5), P(7), 1.6 * u, 1.1 * u, kClear);
            s.line(P(1.5), P(7), P(0.5), P(11), kAccent, thin), s.line(P(14.5), P(7), P(15.5), P(11), kAccent, thin);
            break;
        case 2:  // a sweep: a broom's handle and its fan of bristles
            s.line(P(2), P(2), P(9), P(9), kAccent, thick);
            for (std::int32_t k = -3; k <= 3; ++k) s.line(P(9), P(9), P(12.5 + k * 0.9), P(14.5 - k * 0.9), kBody, thin);
            s.line(P(8.5), P(8.5), P(10), P(10), kDark, thick);
            break;
        case 3: {  // an hourglass: two glass bulbs between wooden caps, sand running down
            s.rect(P(3), P(1), P(10), P(2), kAccent), s.rect(P(3), P(13), P(10), P(2), kAccent);
            for (std::int32_t y = P(3); y < P(13); ++y) {
                const double t = std::abs((y + 0.5) / u - 8.0) / 5.0;  // 1 at the caps, 0 at the waist
                const std::int32_t half = std::max(1, P(0.6 + 3.6 * t));
                s.rect(w / 2 - half, y, 2 * half, 1, kLight);
                if ((y + 0.5) / u > 10.5 || ((y + 0.5) / u < 6.5 && (y + 0.5) / u > 4.5)) s.rect(w / 2 - half + 1, y, 2 * half - 2, 1, kBody);
            }
            s.rect(w / 2 - std::max(1, thin / 2), P(8), std::max(1, thin), P(3), kBody);
            break;
        }
        case 4: {  // a leap: a curved arrow bounding over a gap
            for (std::int32_t k = 0; k <= 20; ++k) {
                const double a = 3.14159265 * (1 - k / 20.0);
                s.line(P(8 + 5.5 * std::cos(a)), P(11 - 8 * std::sin(a)), P(8 + 5.5 * std::cos(a)), P(11 - 8 * std::sin(a)), kBody, thick);
            }
            s.arrow(P(13.5), P(11.5), P(3), 2, kBody, kBody);
            s.rect(P(1), P(14), P(4), thin, kDark), s.rect(P(11), P(14), P(4), thin, kDark);
            break;
        }
        case 5:  // frost: a snowflake of six branched arms
            for (std::int32_t k = 0; k < 6; ++k) {
                const double a = k * 3.14159265 / 3;
                const double ex = 8 + 6.5 * std::cos(a), ey = 8 + 6.5 * std::sin(a);
                s.line(P(8), P(8), P(ex), P(ey), kLight, thin);
                for (std::int32_t side = -1; side <= 1; side += 2)
                    s.line(P(8 + 4 * std::cos(a)), P(8 + 4 * std::sin(a)), P(8 + 4 * std::cos(a) + 2.2 * std::cos(a + side * 0.9)),
                           P(8 + 4 * std::sin(a) + 2.2 * std::sin(a + side * 0.9)), kLight, thin);
            }
            s.ball(w / 2.0, h / 2.0, 1.5 * u, 1.5 * u, kWhite, kLight);
            break;
        case 6:  // a cloak: a hooded cape with a gold clasp
            for (std::int32_t y = P(5); y < P(15); ++y) {
                const std::int32_t half = P(2.5) + (y - P(5)) * 5 / 10;
                s.rect(w / 2 - half, y, 2 * half, 1, kDark);
            }
            s.ball(w / 2.0, P(5), 3.2 * u, 3.5 * u, kDark, kDark);
            s.disc(w / 2.0, P(5.8), 1.8 * u, 2 * u, kLine);
            s.ball(w / 2.0, P(9), 1.2 * u, 1.2 * u, kAccent, kAccent);
            s.line(P(8), P(10), P(6), P(15), kLine, thin);
            break;
        default:  // a master key: ring bow, long shank, a wide bit
            s.ball(P(4), h / 2.0, 3.5 * u, 3.5 * u, kAccent, kLine);
            s.disc(P(4), h / 2.0, 1.5 * u, 1.5 * u, kClear);
            s.rect(P(7), h / 2 - thin, P(8), std::max(2, 2 * thin), kAccent);
            s.rect(P(12), h / 2, P(1.5), P(4), kAccent), s.rect(P(14), h / 2, P(1.5), P(3), kAccent);
            break;
    }
    s.outline(kLine);
}

// ---- interface pieces ----------------------------------------------------------------------

// A nine-piece box: 0 top-left, 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left, 6 bottom, 7 bottom-right.
void boxCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    s.rect(0, 0, w, h, kLight);
    const bool top = c.n <= 2, bottom = c.n >= 5;
    const bool left = c.n == 0 || c.n == 3 || c.n == 5, right = c.n == 2 || c.n == 4 || c.n == 7;
    if (top) s.rect(0, 0, w, 3, kLine), s.rect(0, 3, w, 2, kBody);
    if (bottom) s.rect(0, h - 3, w, 3, kLine), s.rect(0, h - 5, w, 2, kBody);
    if (left) s.rect(0, 0, 3, h, kLine), s.rect(3, top ? 3 : 0, 2, h - (top || bottom ? 3 : 0), kBody);
    if (right) s.rect(w - 3, 0, 3, h, kLine), s.rect(w - 5, top ? 3 : 0, 2, h - (top || bottom ? 3 : 0), kBody);
    // round the outer corners
    if (top && left) s.rect(0, 0, 2, 2, kClear);
    if (top && right) s.rect(w - 2, 0, 2, 2, kClear);
    if (bottom && left) s.rect(0, h - 2, 2, 2, kClear);
    if (bottom && right) s.rect(w - 2, h - 2, 2, 2, kClear);
}

// A three-piece bar: 0 left end, 1 middle, 2 right end.
void barCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    s.rect(0, 1, w, h - 2, kBody);
    s.rect(0, 0, w, 1, kLine), s.rect(0, h - 1, w, 1, kLine);
    s.rect(0, 2, w, h / 3, kLight);
    if (c.n == 0) {
        for (std::int32_t y = 0; y < h; ++y) {
            double d = std::abs(y - (h - 1) / 2.0) / (h / 2.0);
            std::int32_t cut = static_cast<std::int32_t>((1 - std::sqrt(std::max(0.0, 1 - d * d))) * w);
            s.rect(0, y, cut, 1, kClear);
            s.put(cut, y, kLine);
        }
    } else if (c.n == 2) {
        for (std::int32_t y = 0; y < h; ++y) {
            double d = std::abs(y - (h - 1) / 2.0) / (h / 2.0);
            std::int32_t cut = static_cast<std::int32_t>((1 - std::sqrt(std::max(0.0, 1 - d * d))) * w);
            s.rect(w - cut, y, cut, 1, kClear);
            s.put(w - 1 - cut, y, kLine);
        }
    }
}

// The frame border: 0 top-left, 1 top, 2 top-right, 3 bottom-left, 4 bottom, 5 bottom-right.
void frameCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    const bool bottom = c.n >= 3;
    const std::int32_t y = bottom ? h - 4 : 1;
    s.rect(0, y, w, 3, kBody);
    s.rect(0, y + (bottom ? -1 : 3), w, 1, kLine);
    if (c.n % 3 != 1) s.ball(c.n % 3 == 0 ? 5 : w - 6, h / 2.0, 4, 4, kAccent, kLine);
}

// A tile of the bubble border: 0..3 corners, 4 top, 5 right, 6 left, 7 bottom, 8 and 9 tails.
void bubbleCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    if (c.n >= 8) {
        for (std::int32_t y = 0; y < h; ++y) {
            std::int32_t half = (h - y) / 2;
            std::int32_t mid = c.n == 8 ? w / 2 - y / 3 : w / 2 + y / 3;
            s.rect(mid - half, y, 2 * half, 1, kWhite);
            s.put(mid - half - 1, y, kLine), s.put(mid + half, y, kLine);
        }
        return;
    }
    s.rect(0, 0, w, h, kWhite);
    auto edge = [&](std::int32_t side) {  // 0 top, 1 right, 2 left, 3 bottom
        if (side == 0) s.rect(0, 0, w, 2, kLine);
        if (side == 1) s.rect(w - 2, 0, 2, h, kLine);
        if (side == 2) s.rect(0, 0, 2, h, kLine);
        if (side == 3) s.rect(0, h - 2, w, 2, kLine);
    };
    static const std::int32_t corners[4][2] = {{0, 2}, {0, 1}, {3, 2}, {3, 1}};
    if (c.n < 4) {
        edge(corners[c.n][0]), edge(corners[c.n][1]);
        std::int32_t cx = (c.n % 2) ? w - 1 : 0, cy = (c.n / 2) ? h - 1 : 0;
        s.rect(cx - (c.n % 2 ? 2 : 0), cy - (c.n / 2 ? 2 : 0), 3, 3, kClear);
    } else {
        static const std::int32_t sides[4] = {0, 1, 2, 3};
        edge(sides[c.n - 4]);
    }
}

// A loudspeaker with three waves going out to the right: the sound prompt's picture.
void speakerCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    const double u = std::min(w, h) / 16.0;
    auto P = [&](double v) { return static_cast<std::int32_t>(std::lround(v * u)); };
    const std::int32_t cy = h / 2;
    // The cone widens from the box at the back to its mouth.
    for (std::int32_t x = P(3.5); x <= P(7.5); ++x) {
        const std::int32_t half = P(2) + (x - P(3.5)) * (P(6) - P(2)) / std::max(1, P(7.5) - P(3.5));
        s.rect(x, cy - half, 1, 2 * half, kBody);
    }
    s.rect(P(1), cy - P(2), P(2.5), 2 * P(2), kBody);
    s.outline(kLine);
    for (std::int32_t k = 0; k < 3; ++k) {
        const double r = (2.5 + 2.2 * k) * u;
        for (double a = -0.9; a <= 0.9; a += 0.02) {
            const std::int32_t x = P(7.5) + static_cast<std::int32_t>(std::lround(r * std::cos(a)));
            const std::int32_t y = cy + static_cast<std::int32_t>(std::lround(r * std::sin(a)));
            s.rect(x, y, std::max(1, P(1)), std::max(1, P(1)), kAccent);
        }
    }
}

void solidCell(Context& c) {  // plain pieces: a stripe per cell in alternating shades
    Sheet& s = c.s;
    s.rect(0, 0, s.w(), s.h(), c.n % 2 ? kLight : kBody);
    s.rect(0, 0, s.w(), 1, kLine);
}

// The lock: variant 0 body ends (0 left, 1 between pins, 2 right), 1 pin head, 2 pin shaft,
// 3 slot pieces (0 top and 1 middle of the open front, 2 bottom behind the pin, 3 and 4 its
// covers), 4 slot cap.
void lockCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    switch (c.variant) {
        case 0:
            s.rect(0, 0, w, h, kBody);
            s.rect(0, 0, w, 3, kLine), s.rect(0, h - 3, w, 3, kLine);
            if (c.n == 0) s.rect(0, 0, 3, h, kLine);
            if (c.n == 2) s.rect(w - 3, 0, 3, h, kLine);
            s.rect(0, h / 2, w, 2, kDark);
            break;
        case 1:
            s.box(1, 0, w - 2, h, kAccent, kLine);
            s.rect(2, 1, w - 4, 2, kLight);
            break;
        case 2:
            s.rect(w / 2 - 3, 0, 6, h, kLight);
            s.rect(w / 2 - 3, 0, 1, h, kLine), s.rect(w / 2 + 2, 0, 1, h, kLine);
            break;
        case 3:
            s.rect(0, 0, 2, h, kLine), s.rect(w - 2, 0, 2, h, kLine);
            if (c.n < 2) {
                // The front of the slot lies over the rising pin: a frame with gauge marks at its
                // sides, open in the middle so that the pin and the slot's flash show through.
                s.rect(2, 0, 3, 1, kDark), s.rect(w - 5, 0, 3, 1, kDark);
                s.rect(2, 0, 1, h, kBody), s.rect(w - 3, 0, 1, h, kBody);
                break;
            }
            s.rect(2, 0, w - 4, h, c.n == 2 ? kDark : kBody);
            if (c.n == 3 || c.n == 4) s.rect(4, h / 2, w - 8, 2, kAccent);
            break;
        default:
            s.box(0, 0, w, h, kBody, kLine);
            break;
    }
}

// ---- menu scenery --------------------------------------------------------------------------

// The town at night: gabled houses, chimneys, a church spire and a clock tower, windows lit here
// and there, feet on the bottom edge. Variant 7 is the castle on its crag at the right edge.
void castleCell(Context& c);
void skylineCell(Context& c) {
    if (c.variant == 7) return castleCell(c);
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    auto roof = [&](std::int32_t x, std::int32_t bw, std::int32_t y, std::int32_t rise) {
        for (std::int32_t k = 0; k < rise; ++k) {
            const std::int32_t half = bw / 2 * (k + 1) / rise + 1;
            s.rect(x + bw / 2 - half, y - rise + k, 2 * half, 1, kLight);
        }
    };
    auto windows = [&](std::int32_t x, std::int32_t bw, std::int32_t y0, std::uint32_t seed) {
        for (std::int32_t wy = y0 + 6; wy < h - 10; wy += 13)
            for (std::int32_t wx = x + 4; wx + 4 < x + bw - 2; wx += 8)
                if (hash(seed, static_cast<std::uint32_t>(wx * 31 + wy)) % 3 == 0) {
                    s.rect(wx, wy, 4, 6, kAccent);
                    s.rect(wx, wy + 2, 4, 1, kBody);
                }
    };
    std::int32_t x = -4, k = 0;
    const std::int32_t spireAt = w / 3, clockAt = w * 3 / 4;
    bool spire = false, clock = false;
    while (x < w) {
        const std::uint32_t r = hash(static_cast<std::uint32_t>(c.variant + 1), static_cast<std::uint32_t>(k++));
        if (!spire && x >= spireAt) {  // the church: nave and a tall spire
            spire = true;
            const std::int32_t bw = 16, top = h / 5;
            s.rect(x, top + 30, bw, h - top - 30, kBody);
            for (std::int32_t j = 0; j < 30; ++j)
                s.rect(x + bw / 2 - j * bw / 60 - 1, top + j, 2 * (j * bw / 60) + 2, 1, kLight);
            s.rect(x + bw / 2 - 1, top - 8, 2, 8, kLight), s.rect(x + bw / 2 - 3, top - 6, 6, 2, kLight);  // the cross
            s.rect(x + 5, top + 40, 6, 10, kAccent), s.rect(x + 7, top + 40, 2, 10, kBody);
            x += bw + 1;
            continue;
        }
        if (!clock && x >= clockAt) {  // the clock tower
            clock = true;
            const std::int32_t bw = 22, top = h / 3;
            s.rect(x, top, bw, h - top, kBody);
            for (std::int32_t j = 0; j <= bw; j += 4) s.rect(x + j, top - 4, 2, 4, kBody);  // battlements
            s.ball(x + bw / 2.0, top + 12, 7, 7, kAccent, kLine);
            s.rect(x + bw / 2, top + 7, 1, 5, kLine), s.rect(x + bw / 2, top + 12, 4, 1, kLine);
            windows(x, bw, top + 20, r);
            x += bw + 1;
            continue;
        }
        const std::int32_t bw = 20 + static_cast<std::int32_t>(r % 18);
        const std::int32_t bh = h / 5 + static_cast<std::int32_t>((r >> 8) % (h / 4));
        const std::int32_t rise = bw / 2 + static_cast<std::int32_t>((r >> 4) % 6);
        s.rect(x, h - bh, bw, bh, kBody);
        roof(x - 1, bw + 2, h - bh, rise);
        if ((r >> 12) % 2) s.rect(x + bw * 3 / 4 - 2, h - bh - rise + 2, 4, rise / 2 + 2, kBody);  // a chimney
        windows(x, bw, h - bh, r);
        x += bw + static_cast<std::int32_t>((r >> 24) % 3);
    }
}

void castleCell(Context& c) {  // the castle: a crag rising to the right, walls, towers and a keep
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    const std::int32_t ground = static_cast<std::int32_t>(h * 0.62), foot = w / 5 - 14;
    for (std::int32_t x = 0; x < w; ++x) {  // the crag, falling away to the left
        const double t = x >= foot ? 1.0 : x / static_cast<double>(foot);
        const std::int32_t top = static_cast<std::int32_t>(h - 4 - (h - 4 - ground - 6) * std::sqrt(t) +
                                                           2 * std::sin(x * 0.7) * (1 - t));
        s.rect(x, top, 1, h - top, kBody);
        const std::uint32_t r = hash(11, static_cast<std::uint32_t>(x));
        if (r % 5 == 0) s.rect(x, top + 6 + static_cast<std::int32_t>(r >> 8) % 12, 1, 6 + static_cast<std::int32_t>(r >> 16) % 20, kLine);
    }
    auto tower = [&](std::int32_t x, std::int32_t tw, std::int32_t top) {
        s.rect(x, top, tw, ground - top + 8, kLight);
        for (std::int32_t k = 0; k < tw / 2 + 6; ++k) {  // a pointed roof
            const std::int32_t half = (k * (tw + 4)) / (2 * (tw / 2 + 6));
            s.rect(x + tw / 2 - half, top - tw / 2 - 6 + k, 2 * half + 1, 1, kBody);
        }
        s.rect(x + tw / 2, top - tw / 2 - 14, 1, 8, kLine);
        s.rect(x + tw / 2 + 1, top - tw / 2 - 14, 6, 4, kAccent);  // the banner
        for (std::int32_t wy = top + 8; wy < ground - 4; wy += 16) s.rect(x + tw / 2 - 2, wy, 4, 7, kAccent);
    };
    const std::int32_t wallTop = ground - 40;
    s.rect(w / 5, wallTop, w * 4 / 5, ground - wallTop + 10, kLight);  // the curtain wall
    for (std::int32_t x = w / 5; x < w; x += 10) s.rect(x, wallTop - 6, 6, 6, kLight);
    s.rect(w / 2 - 8, ground - 22, 16, 30, kLine);  // the gate
    s.disc(w / 2.0, ground - 22, 8, 8, kLine);
    s.rect(w * 3 / 5, wallTop - 60, 50, 60, kLight);  // the keep
    for (std::int32_t x = w * 3 / 5; x < w * 3 / 5 + 50; x += 10) s.rect(x, wallTop - 66, 6, 6, kLight);
    for (std::int32_t k = 0; k < 3; ++k) s.rect(w * 3 / 5 + 8 + k * 14, wallTop - 46, 5, 8, kAccent);
    tower(w / 5 - 12, 24, wallTop - 40);
    tower(w - 30, 26, wallTop - 90);
    tower(w * 2 / 5, 18, wallTop - 20);
}

// A row of far hills (variant 0), a hedge (1) or the cobbled street in front (2).
void groundCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    if (c.variant == 2) {
        s.rect(0, h / 3, w, h - h / 3, kDark);
        s.rect(0, h / 3, w, 3, kLight);  // the kerb
        for (std::int32_t row = 0, y = h / 3 + 5; y < h; y += 9, ++row)
            for (std::int32_t x = (row % 2) * 8 - 8; x < w; x += 16) {
                const std::uint32_t r = hash(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(x + 16));
                s.ball(x + 8, y + 3.5, 7, 3.5, r % 4 ? kBody : kLight, kDark);
                s.rect(x + 4, y + 1, 4, 1, kLight);
            }
        return;
    }
    for (std::int32_t x = 0; x < w; ++x) {
        const double phase = x * 2 * 3.14159 / w;
        const std::int32_t top = c.variant == 0
                                     ? static_cast<std::int32_t>(h * 0.35 + h * 0.2 * std::sin(phase))
                                     : static_cast<std::int32_t>(h * 0.25 + 3 * std::abs(std::sin(phase * 4)));
        s.rect(x, top, 1, h - top, kBody);
        s.put(x, top, kLight);
    }
    if (c.variant == 1)  // leaves
        for (std::int32_t k = 0; k < w * h / 24; ++k) {
            const std::uint32_t r = hash(7, static_cast<std::uint32_t>(k));
            const std::int32_t x = static_cast<std::int32_t>(r % w), y = static_cast<std::int32_t>((r >> 10) % h);
            if (s.at(x, y - 1) == kBody && s.at(x + 1, y) == kBody) s.rect(x, y, 2, 1, kLight);
        }
}

void figureCell(Context& c) {  // a big figure for the menu pages: thief, guard, guide
    Sheet& s = c.s;
    static const Garb garbs[3] = {Garb::Cap, Garb::Helmet, Garb::Robe};
    drawPerson(s, 2, 0, false, garbs[c.variant % 3]);
}

// One layer of the valuables pile: frames are drawn on top of each other, so frame n is the band of
// a heap of coins n bands up, narrower the higher it sits, its upper edge bumpy with loose coins.
void pileCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    const std::int32_t layers = std::max(1, c.cells), bandH = std::max(3, (h - 24) / layers);
    const double half = w / 2.0 - 4, peak = layers * bandH + 4.0;
    auto halfAt = [&](double up) { return up >= peak ? 0.0 : half * std::pow(1.0 - up / peak, 0.6); };
    const std::int32_t base = h - 2 - c.n * bandH;
    // the heap's body, dark in the gaps between coins
    for (std::int32_t y = base - bandH; y < base; ++y) {
        const double up = h - 2 - y, hw = halfAt(up);
        for (std::int32_t x = static_cast<std::int32_t>(w / 2.0 - hw); x < w / 2.0 + hw; ++x) s.put(x, y, kDark);
    }
    // coins lying in staggered rows, a gem here and there; the top layer wears a crown
    const std::int32_t rows = std::max(1, bandH / 3);
    for (std::int32_t r = 0; r <= rows; ++r) {
        const std::int32_t y = base - 2 - r * 3;
        const double hw = halfAt(h - 2 - y);
        for (double x = w / 2.0 - hw + (r % 2 ? 4 : 1); x < w / 2.0 + hw - 1; x += 7) {
            const std::uint32_t roll = hash(static_cast<std::uint32_t>(c.n * 131 + r), static_cast<std::uint32_t>(x));
            const double jx = x + roll % 3, jy = y - static_cast<double>((roll >> 4) % 2);
            if (roll % 15 == 0) {  // a gem
                for (std::int32_t k = -3; k <= 3; ++k)
                    s.rect(static_cast<std::int32_t>(jx) - (3 - std::abs(k)), static_cast<std::int32_t>(jy) + k,
                           2 * (3 - std::abs(k)) + 1, 1, k < 0 ? kWhite : kAccent);
                continue;
            }
            s.ball(jx, jy, 4, 2.5, kBody, kLine);
            s.rect(static_cast<std::int32_t>(jx) - 2, static_cast<std::int32_t>(jy) - 1, 3, 1, kLight);
        }
    }
    if (c.n == layers - 1) {  // a crown on the summit
        const std::int32_t cx = w / 2, y = base - bandH - 2;
        s.rect(cx - 7, y, 15, 5, kBody);
        for (std::int32_t k = -1; k <= 1; ++k) s.arrow(cx + k * 6, y - 2, 3, 0, kBody, kBody);
        s.rect(cx - 7, y + 4, 15, 1, kDark);
        s.disc(cx + 0.5, y + 2.5, 1.5, 1.5, kAccent);
        s.outline(kLine);
    }
}

void cloudCell(Context& c) {  // a bank of round puffs with a lit upper rim
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    const std::uint8_t fill = c.n >= 2 ? kLight : kBody, rim = c.n >= 2 ? kBody : kLight;
    const std::int32_t puffs = 7;
    std::vector<std::array<double, 3>> balls;
    for (std::int32_t b = 0; b < puffs; ++b) {
        const std::uint32_t r = hash(static_cast<std::uint32_t>(c.n % 2 + 3), static_cast<std::uint32_t>(b));
        const double t = (b + 0.5) / puffs, rad = h * (0.2 + 0.22 * std::sin(t * 3.14159)) + r % 5;
        balls.push_back({w * (0.08 + 0.84 * t), h - 4 - rad * 0.9, rad});
    }
    for (const auto& b : balls) s.disc(b[0], b[1] - 1, b[2], b[2], rim);
    for (const auto& b : balls) s.disc(b[0] + 1, b[1] + 1, b[2], b[2], fill);
}

// A world's emblem in a framed picture: 0 the harbour (a ship and a lighthouse), 1 the market (striped
// stalls), 2 the manor (a great house), 3 the vaults (a round vault door beside gold bars).
void worldCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    const double ux = w / 24.0, uy = h / 16.0;  // the picture in 24 x 16 steps
    auto X = [&](double v) { return static_cast<std::int32_t>(std::lround(v * ux)); };
    auto Y = [&](double v) { return static_cast<std::int32_t>(std::lround(v * uy)); };
    s.box(0, 0, w, h, kBody, kLine);
    switch (c.n % 4) {
        case 0: {  // sea, a ship under sail, a lighthouse with its beam
            s.rect(1, Y(11), w - 2, h - Y(11) - 1, kDark);
            for (std::int32_t x = 2; x < w - 2; x += X(3)) s.rect(x, Y(12), X(1.5), 1, kLight);
            for (std::int32_t y = 0; y < Y(2); ++y) s.rect(X(3) + y, Y(9) + y, X(9) - 2 * y, 1, kLine);  // hull
            s.rect(X(7.5), Y(2), std::max(1, X(0.4)), Y(7), kLine);  // mast
            for (std::int32_t y = 0; y < Y(6); ++y) s.rect(X(7.5) + X(0.5), Y(2.5) + y, (y * X(4)) / std::max(1, Y(6)) + 1, 1, kWhite);
            s.rect(X(18), Y(4), X(2.5), Y(7), kWhite);  // the tower
            for (std::int32_t k = 0; k < 3; ++k) s.rect(X(18), Y(5 + 2 * k), X(2.5), std::max(1, Y(0.8)), kAccent);
            s.rect(X(17.5), Y(2.5), X(3.5), Y(1.5), kLine);
            s.rect(X(18), Y(2.8), X(2.5), Y(1), kAccent);
            for (std::int32_t k = 0; k < X(4); ++k) s.rect(X(14) + k, Y(3) - k / 4, 1, 1 + k / 3, kAccent);  // the beam
            break;
        }
        case 1: {  // three stalls with striped awnings over a cobbled square
            s.rect(1, Y(12), w - 2, h - Y(12) - 1, kDark);
            for (std::int32_t k = 0; k < 3; ++k) {
                const std::int32_t x0 = X(1.5 + k * 7.5), sw = X(6);
                s.rect(x0, Y(6), std::max(1, X(0.4)), Y(6), kLine), s.rect(x0 + sw - 1, Y(6), std::max(1, X(0.4)), Y(6), kLine);
                for (std::int32_t x = 0; x < sw; ++x)
                    s.rect(x0 + x, Y(3) + (x * Y(1)) / std::max(1, sw), 1, Y(3), (x / std::max(1, X(1))) % 2 ? kWhite : kAccent);
                s.box(x0 - 1, Y(9), sw + 2, Y(3), kLight, kLine);  // the counter
                for (std::int32_t g = 0; g < 3; ++g) s.ball(x0 + sw / 4.0 + g * sw / 4.0, Y(8.6), X(0.7), Y(0.7), kAccent, kLine);
            }
            break;
        }
        case 2: {  // the manor: roof, lit windows, a door and steps
            s.rect(1, Y(13), w - 2, h - Y(13) - 1, kDark);
            s.box(X(4), Y(6), X(16), Y(7.5), kLight, kLine);
            for (std::int32_t y = 0; y < Y(4); ++y) {
                const std::int32_t half = X(8.5) * (y + 1) / std::max(1, Y(4));
                s.rect(X(12) - half, Y(2) + y, 2 * half, 1, kLine);
                if (half > 2) s.rect(X(12) - half + 1, Y(2) + y, 2 * half - 2, 1, kDark);
            }
            s.rect(X(15.5), Y(1), X(1.5), Y(3), kLine);  // chimney
            for (double wx : {5.2, 8.2, 14.8, 17.8}) s.box(X(wx), Y(7.5), X(2), Y(2.2), kAccent, kLine);
            s.box(X(10.8), Y(9), X(2.6), Y(4), kDark, kLine);  // the door
            break;
        }
        default: {  // a round vault door, its wheel, and a stack of gold bars
            const double cx = X(9), cy = Y(8.5), r = std::min(X(6.5), Y(6.5));
            s.ball(cx, cy, r, r, kLight, kLine);
            s.ball(cx, cy, r * 0.72, r * 0.72, kWhite, kLine);
            for (std::int32_t k = 0; k < 6; ++k)
                s.line(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy),
                       static_cast<std::int32_t>(cx + r * 0.6 * std::cos(k * 1.047)),
                       static_cast<std::int32_t>(cy + r * 0.6 * std::sin(k * 1.047)), kLine, std::max(1, X(0.4)));
            s.ball(cx, cy, r * 0.2 + 1, r * 0.2 + 1, kAccent, kLine);
            for (std::int32_t row = 0; row < 3; ++row)
                for (std::int32_t k = 0; k < 3 - row; ++k)
                    s.box(X(16.5 + k * 2.3 + row * 1.15), Y(13.5 - row * 1.8), X(2.4), Y(1.9), kAccent, kLine);
            break;
        }
    }
}

void bandCell(Context& c) {  // a slanted stripe tile of the scrolling band
    Sheet& s = c.s;
    for (std::int32_t y = 0; y < s.h(); ++y)
        for (std::int32_t x = 0; x < s.w(); ++x) s.put(x, y, ((x + y) / 6) % 2 ? kBody : kLight);
}

// The world page's side columns, 0 left and 1 right: a course of dressed stone a tile, stacked,
// lit on the outer side, with a gilt edge facing the page.
void borderColumnCell(Context& c) {
    Sheet& s = c.s;
    const std::int32_t w = s.w(), h = s.h();
    const bool left = c.n == 0;
    s.rect(0, 0, w, h, kBody);
    s.rect(0, 0, w, 1, kLine);  // the joint under the course above
    for (std::int32_t x = (left ? 11 : 27); x < w; x += 32) s.rect(x, 1, 1, h - 1, kLine);
    s.rect(left ? 0 : w - 3, 1, 3, h - 1, kLight);
    s.rect(0, 1, w, 1, kLight);
    const std::int32_t edge = left ? w - 5 : 0;
    s.rect(edge, 0, 5, h, kLine);
    s.rect(edge + 2, 0, 1, h, kAccent);
}

void dotCell(Context& c) {  // object marks of the world grid, unlit or twinkling
    Sheet& s = c.s;
    const double glow = c.cells > 1 ? 0.6 + 0.4 * std::abs(std::sin(c.n * 3.14159 / c.cells)) : 0.6;
    s.ball(s.w() / 2.0, s.h() / 2.0, s.w() / 2.0 * glow, s.h() / 2.0 * glow, c.variant ? kLight : kDark, kLine);
}

using CellPainter = std::function<void(Context&)>;

const std::map<std::string, CellPainter>& painters() {
    static const std::map<std::string, CellPainter> table = {
        {"player", [](Context& c) { playerCells(c, Garb::Cap); }},
        {"pose", [](Context& c) { poseCells(c, Garb::Hood); }},
        {"guard", guardCells},
        {"guide", guideCells},
        {"shadow", shadowCell},
        {"wall", wallCell},
        {"floor", floorCell},
        {"doorshut", [](Context& c) { doorCell(c, false); }},
        {"dooropen", [](Context& c) { doorCell(c, true); }},
        {"furniture", furnitureCell},
        {"valuable", valuableCell},
        {"decor", decorCell},
        {"arrow", arrowCell},
        {"star", starCell},
        {"coin", coinCell},
        {"gem", gemCell},
        {"bonus", bonusCell},
        {"symbol", symbolCell},
        {"exit", exitCell},
        {"lamp", lampCell},
        {"toolpart", toolPartCell},
        {"eyes", eyesCell},
        {"ring", ringCell},
        {"toolicon", toolIconCell},
        {"box", boxCell},
        {"bar", barCell},
        {"frame", frameCell},
        {"bubble", bubbleCell},
        {"solid", solidCell},
        {"speaker", speakerCell},
        {"lock", lockCell},
        {"skyline", skylineCell},
        {"ground", groundCell},
        {"figure", figureCell},
        {"pile", pileCell},
        {"cloud", cloudCell},
        {"world", worldCell},
        {"band", bandCell},
        {"column", borderColumnCell},
        {"dot", dotCell},
    };
    return table;
}

// Entries that draw see-through: the shadow's one colour, every colour of a ghost.
std::vector<std::uint8_t> alphaFor(const SheetSpec& desc, std::size_t entries) {
    std::vector<std::uint8_t> alpha(entries, 255);
    alpha[0] = 0;
    if (desc.kind == "shadow")
        for (std::size_t i = 1; i < entries; ++i) alpha[i] = 96;
    if (desc.kind == "player" && desc.variant == 1)
        for (std::size_t i = 1; i < entries; ++i) alpha[i] = 80;
    return alpha;
}
}  // namespace

std::vector<std::string> sheetKinds() {
    std::vector<std::string> kinds;
    for (const auto& [name, painter] : painters()) kinds.push_back(name);
    return kinds;
}

bool drawSheet(const SheetSpec& desc, Bytes& png, std::string& error) {
    auto found = painters().find(desc.kind);
    if (found == painters().end()) {
        error = "unknown sheet kind " + desc.kind;
        return false;
    }
    if (desc.cells < 1 || desc.cellWidth < 1 || desc.cellHeight < 1 || desc.colours.empty()) {
        error = "a sheet needs a cell size, at least one cell and its colours";
        return false;
    }
    Sheet sheet(desc.cellWidth, desc.cellHeight, desc.cells);
    if (sheet.width() > kSheetLimit || sheet.height() > kSheetLimit) {
        error = "sheet of " + desc.kind + " larger than 1024 x 1024";
        return false;
    }
    for (std::int32_t n = 0; n < desc.cells; ++n) {
        sheet.cell(n);
        Context context{sheet, n, desc.cells, desc.variant};
        found->second(context);
    }
    std::vector<Rgb> palette(8, Rgb{0, 0, 0});
    for (std::size_t i = 0; i < desc.colours.size() && i + 1 < palette.size(); ++i) palette[i + 1] = desc.colours[i];
    // Roles a sheet was not given repeat the body colour, so nothing falls back to black.
    for (std::size_t i = desc.colours.size() + 1; i < palette.size(); ++i)
        palette[i] = desc.colours[std::min<std::size_t>(1, desc.colours.size() - 1)];
    png = encodeIndexedPng(sheet.width(), sheet.height(), sheet.pixels(), palette, alphaFor(desc, palette.size()));
    return true;
}

bool parseSheetSpec(std::string_view text, SheetSpec& desc, std::string& error) {
    std::istringstream fields{std::string(text)};
    std::string size;
    char by = 0;
    if (!(fields >> desc.kind >> size)) {
        error = "expected sheet <kind> <w>x<h> <cells> [v=<n>] <colours>";
        return false;
    }
    std::istringstream sizes(size);
    if (!(sizes >> desc.cellWidth >> by >> desc.cellHeight) || by != 'x' || !(fields >> desc.cells)) {
        error = "expected sheet <kind> <w>x<h> <cells>";
        return false;
    }
    std::string field;
    while (fields >> field) {
        if (field.rfind("v=", 0) == 0) {
            try {
                desc.variant = std::stoi(field.substr(2));
            } catch (...) {
                error = "cannot read " + field;
                return false;
            }
            continue;
        }
        unsigned long v = 0;
        std::size_t used = 0;
        try {
            if (field.size() == 7 && field[0] == '#') v = std::stoul(field.substr(1), &used, 16);
        } catch (...) {
        }
        if (used != 6) {
            error = "colours are written #rrggbb, got " + field;
            return false;
        }
        desc.colours.push_back(
            {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    }
    if (desc.colours.size() > 7) {
        error = "a sheet takes at most 7 colours";
        return false;
    }
    return true;
}

}  // namespace gild::tools
