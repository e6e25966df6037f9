#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/HeadlessBackend.h"

namespace {

// A 2 x 1 frame at 16 bits whose pixels are both `value`.
void present(ce::HeadlessBackend& backend, std::uint16_t value) {
    const std::uint16_t pixels[2] = {value, value};
    backend.presentFrame(reinterpret_cast<const std::uint8_t*>(pixels), 2, 1, 4, 16);
}

std::uint8_t firstByte(const ce::PresentedFrame& frame) { return frame.pixels.empty() ? 0 : frame.pixels[0]; }

// A session of thousands of frames must not hold them all: only the last, or the last few a test asks for.
TEST(HeadlessBackendTest, KeepsOnlyTheFramesATestAsksFor) {
    ce::HeadlessBackend backend;
    EXPECT_EQ(backend.framesPresented(), 0u);
    EXPECT_TRUE(backend.lastFrame().pixels.empty());
    for (std::uint16_t v = 1; v <= 5; ++v) present(backend, v);
    EXPECT_EQ(backend.framesPresented(), 5u);
    ASSERT_EQ(backend.keptFrames().size(), 1u);
    EXPECT_EQ(firstByte(backend.lastFrame()), 5);

    backend.keepFrames(3);
    for (std::uint16_t v = 6; v <= 10; ++v) present(backend, v);
    std::vector<int> kept;
    for (const ce::PresentedFrame& f : backend.keptFrames()) kept.push_back(firstByte(f));
    EXPECT_EQ(kept, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(backend.framesPresented(), 10u);

    // Fewer again: the oldest go; a frame without pixels does not show the reused buffer's.
    backend.keepFrames(1);
    EXPECT_EQ(firstByte(backend.lastFrame()), 10);
    backend.presentFrame(nullptr, 0, 0, 0, 16);
    EXPECT_EQ(backend.keptFrames().size(), 1u);
    EXPECT_TRUE(backend.lastFrame().pixels.empty());
    EXPECT_EQ(backend.lastFrame().width, 0);
}

}  // namespace
