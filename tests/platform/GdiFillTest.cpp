#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Gdi.h"

namespace {

// FillRect on surfaces of both depths, laid out plainly and with unusual steps (columns apart,
// rows running upwards), cut at every edge: the rectangle's pixels take the brush's colour in the
// surface's layout and nothing else changes.
TEST(GdiFillTest, FillRectCoversItsRectangleInEveryLayout) {
    constexpr int kWidth = 11, kHeight = 5;
    struct Layout {
        const char* name;
        int bits;
        int xPitch;  // bytes from one pixel to the next
        bool upwards;
    };
    const Layout layouts[] = {{"16 plain", 16, 2, false}, {"32 plain", 32, 4, false}, {"16 spaced", 16, 4, false},
                              {"32 upwards", 32, 4, true}, {"16 upwards", 16, 2, true}};
    const ce::RECT rects[] = {{0, 0, kWidth, kHeight}, {-3, -2, 4, 2}, {7, 3, 40, 30}, {2, 1, 9, 4}, {5, 2, 5, 4}};
    const ce::COLORREF colour = 0x00336699;  // blue 0x33, green 0x66, red 0x99
    for (const Layout& l : layouts) {
        for (const ce::RECT& r : rects) {
            SCOPED_TRACE(std::string(l.name) + " " + std::to_string(r.left) + "," + std::to_string(r.top));
            const int rowBytes = kWidth * l.xPitch;
            std::vector<std::uint8_t> memory(static_cast<std::size_t>(rowBytes) * kHeight + 2 * 64, 0xA5);
            std::uint8_t* first = memory.data() + 64;
            ce::gdi::PixelTarget target{l.upwards ? first + rowBytes * (kHeight - 1) : first, kWidth, kHeight,
                                        l.upwards ? -rowBytes : rowBytes, l.xPitch, l.bits};
            const std::vector<std::uint8_t> before = memory;
            ce::HDC dc = ce::gdi::createTargetDC(target);
            ce::HBRUSH brush = ce::CreateSolidBrush(colour);
            EXPECT_EQ(ce::FillRect(dc, &r, brush), 1);
            ce::DeleteObject(brush);
            ce::DeleteDC(dc);

            std::vector<std::uint8_t> want = before;
            for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(kHeight, static_cast<int>(r.bottom)); ++y) {
                for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(kWidth, static_cast<int>(r.right)); ++x) {
                    std::uint8_t* p = want.data() + (target.origin - memory.data()) + y * target.pitch + x * l.xPitch;
                    if (l.bits == 32) {
                        const std::uint32_t v = 0x996633;
                        std::memcpy(p, &v, 4);
                    } else {
                        const std::uint16_t v = (0x99 >> 3) << 11 | (0x66 >> 2) << 5 | 0x33 >> 3;
                        std::memcpy(p, &v, 2);
                    }
                }
            }
            EXPECT_EQ(memory, want);
        }
    }
}

}  // namespace
