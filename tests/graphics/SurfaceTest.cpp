/*
 * Checks how DisplaySurface::present copies a back buffer to the primary surface and shows it, and
 * what it does when locking or restoring fails. A ScreenFixture supplies a fresh surface; a test
 * then scripts failures or fills the surface memory, presents a frame, and looks at the memory,
 * the counters and the frame the backend received. The pixel at the top left is a special case:
 * present overwrites it with a fixed mark, so expected frames differ from the back buffer there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "SurfaceFixture.h"

namespace gild {
namespace {

using test::ScreenFixture;

constexpr std::uint16_t kCorner16 = 0x0000;  // 0x010101 in RGB565 keeps no bits
// The same mark on a 24-bit display, where its bits survive.
constexpr std::uint32_t kCorner32 = 0x010101;

// A back buffer whose every 16-bit pixel names its position.
std::vector<std::uint16_t> numbered16(int width, int height) {
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width) * height);
    // Starting at 0x1000 keeps the values apart from the corner mark of 0, so an overwritten pixel
    // 0 can be told from a copied one.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint16_t>(0x1000 + i);
    return pixels;
}

template <class P>
P surfacePixel(const ce::ddraw::SurfaceMemory& m, int x, int y) {
    P value;
    // Steps may be negative, so offsets are signed: with a pitch of -10, row 2 starts 20 bytes
    // before origin. memcpy avoids relying on the address being aligned for P.
    std::memcpy(&value, m.origin + static_cast<std::ptrdiff_t>(y) * m.pitch + static_cast<std::ptrdiff_t>(x) * m.xPitch,
                sizeof value);
    return value;
}

TEST(SurfaceTest, OpenReadsTheDisplayDepthAndNeverReportsThirtyTwo) {
    const std::pair<int, int> cases[] = {{16, 16}, {24, 24}, {32, 24}};
    for (auto [backendDepth, reported] : cases) {
        // A new fixture for each depth, because the depth is read while the surface opens.
        ScreenFixture fixture(8, 4, backendDepth);
        EXPECT_EQ(fixture.openResult(), ce::DD_OK);
        EXPECT_EQ(fixture.surface().depth, reported) << backendDepth;
    }
}

TEST(SurfaceTest, PlainSurfaceGetsAWholeCopyAndTheMarkedCorner) {
    ScreenFixture fixture(6, 3, 16);
    std::vector<std::uint16_t> back = numbered16(6, 3);
    EXPECT_EQ(fixture.surface().present(6, 3, back.data()), ce::DD_OK);

    ASSERT_EQ(fixture.screen().framesPresented(), 1u);
    const ce::PresentedFrame& frame = fixture.screen().lastFrame();
    EXPECT_EQ(frame.width, 6);
    EXPECT_EQ(frame.height, 3);
    EXPECT_EQ(frame.depth, 16);
    std::vector<std::uint16_t> expected = back;
    // Pixel 0 was 0x1000 in the back buffer and must show the mark; the other 17 pixels arrive
    // unchanged.
    expected[0] = kCorner16;
    ASSERT_EQ(frame.pixels.size(), expected.size() * 2);
    EXPECT_EQ(std::memcmp(frame.pixels.data(), expected.data(), frame.pixels.size()), 0);
}

TEST(SurfaceTest, TwentyFourBitFramesCarryTheirWords) {
    ScreenFixture fixture(3, 2, 24);
    // A 24-bit frame uses a 32-bit word per pixel with the colour in the low 24 bits, so six
    // pixels take 24 bytes.
    std::vector<std::uint32_t> back = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x102030};
    fixture.surface().present(3, 2, back.data());
    const ce::PresentedFrame& frame = fixture.screen().lastFrame();
    EXPECT_EQ(frame.depth, 24);
    std::vector<std::uint32_t> shown(6);
    std::memcpy(shown.data(), frame.pixels.data(), 24);
    back[0] = kCorner32;
    EXPECT_EQ(shown, back);
}

// Surfaces with other row and pixel steps: each pixel lands at origin + r * pitch + c * xPitch,
// and nothing between the rows is touched.
TEST(SurfaceTest, RowAndPixelStepsArePlacedExactly) {
    // The last two numbers are the byte steps from row to row and from pixel to pixel. Five 16-bit
    // pixels need 10 bytes, so a pitch of 16 leaves 6 spare bytes per row. With a pixel step of 4,
    // two bytes after each pixel are unused.
    const ce::ddraw::SurfaceLayout layouts[] = {
        {5, 3, 16, 16, 2},    // wider rows
        {5, 3, 16, -10, 2},   // bottom-up rows
        {5, 3, 16, 10, -2},   // right-to-left pixels
        {5, 3, 16, -24, 4},   // bottom-up, every other pixel slot
    };
    for (const auto& layout : layouts) {
        ScreenFixture fixture(5, 3, 16, layout);
        ce::ddraw::SurfaceMemory m = ce::ddraw::primarySurfaceMemory();
        ASSERT_NE(m.block, nullptr);
        // Fills the whole block, gaps included, so a stray write shows up as a byte that is no
        // longer 0xAB.
        std::memset(m.block, 0xAB, m.size);
        std::vector<std::uint16_t> back = numbered16(5, 3);
        EXPECT_EQ(fixture.surface().present(5, 3, back.data()), ce::DD_OK);

        std::vector<bool> written(m.size, false);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 5; ++c) {
                std::uint16_t want = r == 0 && c == 0 ? kCorner16 : back[r * 5 + c];
                EXPECT_EQ(surfacePixel<std::uint16_t>(m, c, r), want) << layout.pitch << " " << layout.xPitch;
                // The offset is counted from the start of the block, while origin is where pixel
                // (0, 0) lies, which is not the lowest address when a step is negative. Negative
                // products wrap as unsigned values and the sum still comes out right.
                std::size_t at = static_cast<std::size_t>(m.origin - m.block) + r * m.pitch + c * m.xPitch;
                written[at] = written[at + 1] = true;
            }
        }
        for (std::size_t i = 0; i < m.size; ++i) {
            if (!written[i]) {
                EXPECT_EQ(m.block[i], 0xAB) << "byte " << i << " pitch " << layout.pitch;
            }
        }

        // The frame shown is the surface read through its steps.
        const ce::PresentedFrame& frame = fixture.screen().lastFrame();
        // The frame arrives top row first, left to right and without gaps: 15 pixels in 30 bytes,
        // whatever the surface's steps are.
        std::vector<std::uint16_t> shown(15);
        std::memcpy(shown.data(), frame.pixels.data(), 30);
        back[0] = kCorner16;
        EXPECT_EQ(shown, back);
    }
}

TEST(SurfaceTest, OnlyTheBackBuffersRowsAreCopied) {
    ScreenFixture fixture(4, 6, 16);
    ce::ddraw::SurfaceMemory m = ce::ddraw::primarySurfaceMemory();
    std::memset(m.block, 0x5A, m.size);
    // Two rows for a surface of six. Reading on for the other four would run past the end of the
    // buffer.
    std::vector<std::uint16_t> back = numbered16(4, 2);
    fixture.surface().present(4, 2, back.data());
    EXPECT_EQ(surfacePixel<std::uint16_t>(m, 3, 1), back[7]);
    for (int r = 2; r < 6; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(surfacePixel<std::uint16_t>(m, c, r), 0x5A5A);
}

TEST(SurfaceTest, AnotherWidthCopiesNothingButTheCorner) {
    ScreenFixture fixture(4, 2, 16);
    ce::ddraw::SurfaceMemory m = ce::ddraw::primarySurfaceMemory();
    std::memset(m.block, 0x77, m.size);
    // Rows of 3 pixels on a surface 4 wide. The call still succeeds and shows a frame, but apart
    // from the corner the surface keeps its old contents.
    std::vector<std::uint16_t> back = numbered16(3, 2);
    EXPECT_EQ(fixture.surface().present(3, 2, back.data()), ce::DD_OK);
    EXPECT_EQ(surfacePixel<std::uint16_t>(m, 0, 0), kCorner16);
    EXPECT_EQ(surfacePixel<std::uint16_t>(m, 1, 0), 0x7777);
    EXPECT_EQ(surfacePixel<std::uint16_t>(m, 3, 1), 0x7777);
    EXPECT_EQ(fixture.screen().framesPresented(), 1u);
}

TEST(SurfaceTest, ALostSurfaceIsRestoredAndTheFrameStillShown) {
    ScreenFixture fixture(2, 2, 16);
    // Only the first lock fails. present must restore the surface, lock again and then copy, all
    // within the same call.
    ce::ddraw::scriptLockResults({ce::DDERR_SURFACELOST});
    std::vector<std::uint16_t> back = numbered16(2, 2);
    EXPECT_EQ(fixture.surface().present(2, 2, back.data()), ce::DD_OK);
    EXPECT_EQ(ce::ddraw::counters().restores, 1);
    ASSERT_EQ(fixture.screen().framesPresented(), 1u);
    EXPECT_EQ(surfacePixel<std::uint16_t>(ce::ddraw::primarySurfaceMemory(), 1, 1), back[3]);
}

// Turning the device swaps the display's width and height: the old surface is lost, and once
// restored it has the new size, so the turned game's frames are shown.
TEST(SurfaceTest, ATurnedScreenLosesTheSurfaceAndRestoresItTurned) {
    ScreenFixture fixture(2, 4, 16);
    // Sized for the screen after the turn, 4 x 2, while the surface was opened as 2 x 4.
    std::vector<std::uint16_t> back = numbered16(4, 2);
    fixture.screen().rotate();
    EXPECT_EQ(fixture.surface().present(4, 2, back.data()), ce::DD_OK);
    EXPECT_EQ(ce::ddraw::counters().restores, 1);
    ASSERT_EQ(fixture.screen().framesPresented(), 1u);
    const ce::PresentedFrame& frame = fixture.screen().lastFrame();
    EXPECT_EQ(frame.width, 4);
    EXPECT_EQ(frame.height, 2);
    ce::ddraw::SurfaceMemory m = ce::ddraw::primarySurfaceMemory();
    EXPECT_EQ(surfacePixel<std::uint16_t>(m, 3, 1), back[7]);
    // Turned back, the same again.
    fixture.screen().rotate();
    EXPECT_EQ(fixture.surface().present(2, 4, back.data()), ce::DD_OK);
    // The counter runs on from the first turn, so 2 means one more restore.
    EXPECT_EQ(ce::ddraw::counters().restores, 2);
    EXPECT_EQ(fixture.screen().lastFrame().width, 2);
}

TEST(SurfaceTest, ASurfaceOfAFixedLayoutKeepsItsSizeWhenTheScreenTurns) {
    // A layout that names its own size of 2 x 4 does not follow the screen. The surface is not
    // lost, so no restore takes place and the 2 x 4 buffer still fits.
    ScreenFixture fixture(2, 4, 16, {2, 4, 0, 0, 0});
    std::vector<std::uint16_t> back = numbered16(2, 4);
    fixture.screen().rotate();
    EXPECT_EQ(fixture.surface().present(2, 4, back.data()), ce::DD_OK);
    EXPECT_EQ(ce::ddraw::counters().restores, 0);
    EXPECT_EQ(surfacePixel<std::uint16_t>(ce::ddraw::primarySurfaceMemory(), 1, 3), back[7]);
}

TEST(SurfaceTest, AFailedRestoreSkipsTheFrameWithItsResult) {
    ScreenFixture fixture(2, 2, 16);
    ce::ddraw::loseSurface();
    // One failure is scripted, so the restore tried by the second present succeeds.
    ce::ddraw::scriptRestoreResults({ce::E_FAIL});
    std::vector<std::uint16_t> back = numbered16(2, 2);
    EXPECT_EQ(fixture.surface().present(2, 2, back.data()), ce::E_FAIL);
    EXPECT_EQ(fixture.screen().framesPresented(), 0u);
    // The next frame restores and shows.
    EXPECT_EQ(fixture.surface().present(2, 2, back.data()), ce::DD_OK);
    EXPECT_EQ(fixture.screen().framesPresented(), 1u);
}

TEST(SurfaceTest, ALockThatKeepsFailingIsGivenUpAndTheFrameSkipped) {
    ScreenFixture fixture(2, 2, 16);
    // The counter may already include locks from before, so the test looks at the difference.
    const int before = ce::ddraw::counters().locks;
    // There must be more failures than kLockAttempts. Once a script runs out, locks succeed again
    // and the frame would be shown.
    ce::ddraw::scriptLockResults(std::vector<ce::HRESULT>(1000, ce::DDERR_WASSTILLDRAWING));
    std::vector<std::uint16_t> back = numbered16(2, 2);
    EXPECT_EQ(fixture.surface().present(2, 2, back.data()), ce::DDERR_WASSTILLDRAWING);
    EXPECT_EQ(ce::ddraw::counters().locks - before, DisplaySurface::kLockAttempts);
    EXPECT_EQ(fixture.screen().framesPresented(), 0u);
}

TEST(SurfaceTest, AFewBusyLocksAreRetried) {
    ScreenFixture fixture(2, 2, 16);
    ce::ddraw::scriptLockResults({ce::DDERR_WASSTILLDRAWING, ce::DDERR_WASSTILLDRAWING});
    std::vector<std::uint16_t> back = numbered16(2, 2);
    EXPECT_EQ(fixture.surface().present(2, 2, back.data()), ce::DD_OK);
    EXPECT_EQ(fixture.screen().framesPresented(), 1u);
}

TEST(SurfaceTest, FailuresWhileOpeningAreReturnedAndLeaveNoDepth) {
    // Set up by hand, because ScreenFixture opens the surface in its constructor and the failure
    // has to be scripted between the reset and open().
    ce::HeadlessBackend screen(4, 4, 16);
    ce::installBackend(&screen);
    DisplaySurface::destroyInstance();
    ce::ddraw::resetSurface();
    ce::ddraw::failDirectDrawCreate(ce::E_FAIL);
    EXPECT_EQ(DisplaySurface::getInstance()->open(nullptr), ce::E_FAIL);
    EXPECT_EQ(DisplaySurface::getInstance()->depth, 0);
    // Never opened: presenting does nothing.
    std::vector<std::uint16_t> back(16);
    // An unopened surface reports success, so a caller cannot tell from the result that no frame
    // was shown.
    EXPECT_EQ(DisplaySurface::getInstance()->present(4, 4, back.data()), ce::DD_OK);
    EXPECT_EQ(screen.framesPresented(), 0u);
    // Does by hand what the fixture's destructor does, before the local screen goes out of scope.
    DisplaySurface::destroyInstance();
    ce::ddraw::resetSurface();
    ce::installBackend(nullptr);
}

TEST(SurfaceTest, DestroyingTheSurfaceReleasesThePrimarySurface) {
    {
        ScreenFixture fixture(2, 2, 16);
        EXPECT_NE(ce::ddraw::primarySurfaceMemory().block, nullptr);
        // The fixture's destructor calls this again at the end of the block, so destroying an
        // instance that is already gone has to be harmless.
        DisplaySurface::destroyInstance();
        EXPECT_EQ(ce::ddraw::primarySurfaceMemory().block, nullptr);
    }
    // A new singleton can open a new primary surface.
    ScreenFixture again(2, 2, 24);
    EXPECT_EQ(again.openResult(), ce::DD_OK);
    EXPECT_EQ(again.surface().depth, 24);
}

}  // namespace
}  // namespace gild
