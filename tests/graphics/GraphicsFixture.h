/*
 * Lets drawing tests run on real memory and compare the outcome as text. A GuardedBuffer lays its
 * pixels between two runs of guard words in one vector and points a Graphics at them; a test draws
 * through g(), then asks for picture() or changedCount(), and for guardsIntact() to learn whether
 * a write left the pixels. rows() builds expected pictures in the same layout.
 */
#pragma once
// A small pixel buffer of one target kind with guard words on both sides, a Graphics over it,
// and pictures of what was drawn ('#' for a pixel that changed, '.' for one that did not).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/PixelFormat.h"

namespace gild::test {

struct TargetKind {
    std::int32_t format;
    bool packed;
};

inline std::string kindName(const TargetKind& kind) {
    return std::to_string(kind.format) + (kind.packed ? "packed" : "alpha");
}

// Four formats, first packed and then with alpha. The list is built on the first call and shared
// afterwards.
inline const std::vector<TargetKind>& allTargetKinds() {
    static const std::vector<TargetKind> kinds = {{12, true}, {16, true}, {18, true}, {24, true},
                                                  {12, false}, {16, false}, {18, false}, {24, false}};
    return kinds;
}

class GuardedBuffer {
public:
    static constexpr std::uint32_t kGuard = 0xDEADBEEF;
    static constexpr std::size_t kGuardWords = 16;

    GuardedBuffer(std::int32_t width, std::int32_t height, TargetKind kind, std::uint32_t background = 0)
        : width_(width), height_(height), kind_(kind), background_(background) {
        bytesPerPixel_ = pixel::isNarrow(kind.format, kind.packed) ? 2 : 4;
        // at() returns 16 bits for a narrow target, so a wider background such as 0xFFFFFFFF would
        // never compare equal to a pixel.
        if (bytesPerPixel_ == 2) background_ &= 0xFFFF;
        std::size_t bytes = static_cast<std::size_t>(width) * height * bytesPerPixel_;
        // Rounded up to whole words: 3 x 3 narrow pixels take 18 bytes, so (18 + 3) / 4 = 5 words,
        // and 37 with both guards. The pixel width must be known by now, and set() below needs the
        // storage.
        words_.assign(2 * kGuardWords + (bytes + 3) / 4, kGuard);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x) set(x, y, background_);
        // The Graphics gets a raw pointer into words_, so the vector must not be resized from here
        // on.
        graphics_ = new Graphics(pixels(), width, height, kind.format, kind.packed, nullptr);
    }

    void* pixels() { return words_.data() + kGuardWords; }
    Graphics& g() { return *graphics_; }
    Ref<Graphics> graphics() { return graphics_; }
    TargetKind kind() const { return kind_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Coordinates are not checked, so callers stay within width and height: x equal to the width
    // would read the next row.
    std::uint32_t at(std::int32_t x, std::int32_t y) {
        std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        if (bytesPerPixel_ == 2) return static_cast<std::uint16_t*>(pixels())[i];
        return static_cast<std::uint32_t*>(pixels())[i];
    }
    void set(std::int32_t x, std::int32_t y, std::uint32_t v) {
        std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        if (bytesPerPixel_ == 2) {
            static_cast<std::uint16_t*>(pixels())[i] = static_cast<std::uint16_t>(v);
        } else {
            static_cast<std::uint32_t*>(pixels())[i] = v;
        }
    }

    bool guardsIntact() const {
        std::size_t bytes = static_cast<std::size_t>(width_) * height_ * bytesPerPixel_;
        std::size_t used = (bytes + 3) / 4;
        for (std::size_t i = 0; i < kGuardWords; ++i) {
            // The second guard begins right after the pixel words. With 5 words used, the guards
            // are words 0 to 15 and 21 to 36.
            if (words_[i] != kGuard || words_[kGuardWords + used + i] != kGuard) return false;
        }
        return true;
    }

    // Rows of '#' (differs from the background) and '.', one string per row, joined by '\n'.
    std::string picture() {
        std::string out;
        for (std::int32_t y = 0; y < height_; ++y) {
            for (std::int32_t x = 0; x < width_; ++x) out += at(x, y) != background_ ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    // Compares with the background, so a pixel drawn in the background's own value does not count.
    int changedCount() {
        int n = 0;
        for (std::int32_t y = 0; y < height_; ++y)
            for (std::int32_t x = 0; x < width_; ++x) n += at(x, y) != background_;
        return n;
    }

private:
    std::int32_t width_;
    std::int32_t height_;
    TargetKind kind_;
    std::uint32_t background_;
    int bytesPerPixel_ = 4;
    std::vector<std::uint32_t> words_;
    Ref<Graphics> graphics_;
};

// A picture written as rows in the source: joins them with '\n'.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace gild::test
