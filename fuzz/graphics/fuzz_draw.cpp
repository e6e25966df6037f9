// Any sequence of drawing calls with any arguments must stay inside the target buffer and the
// images and arrays it reads: a small target of each kind sits between guard words.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "runtime/Array.h"

namespace {

using namespace gild;

// Reads the input as a stream of small and 32-bit values; past its end everything is 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    // Past the end the position stays put, so more() remains false and a call cut short is
    // completed with zeros.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int32_t word() {
        std::uint32_t v = 0;
        // Highest byte first, as the seed writer stores it. With one byte 0x12 left the result is
        // 0x12000000, since the missing low bytes count as 0.
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return static_cast<std::int32_t>(v);
    }
    // Mostly near the buffer, sometimes anywhere at all.
    std::int32_t coordinate() {
        // The first byte picks the range: 0 to 199 gives -128 to 127 from one byte, 200 to 239 a
        // 16-bit value, 240 and up the full word. The 16-bit case still consumes four bytes and
        // keeps the low half, so 00 00 9C 40 (40000) comes out as -25536.
        std::uint8_t kind = byte();
        if (kind < 200) return static_cast<std::int8_t>(byte());
        if (kind < 240) return static_cast<std::int16_t>(word());
        return word();
    }
    // Arc and corner sizes: their stepping takes one turn per pixel of size, so these stay below
    // 2^16 to keep each input quick.
    std::int32_t size() {
        // Same scheme with one limit, 220, and no full-word case. Negative sizes and 0 come
        // through as well.
        std::uint8_t kind = byte();
        if (kind < 220) return static_cast<std::int8_t>(byte());
        return static_cast<std::int16_t>(word());
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::uint32_t kGuard = 0xA5A5A5A5u;
constexpr std::size_t kGuardWords = 64;

// words with guards around the middle `count` words.
struct Guarded {
    std::vector<std::uint32_t> words;
    std::size_t count;
    // The whole vector starts as guard pattern, then the middle is cleared, which leaves 64 guard
    // words on each side. The vector must not grow afterwards, because middle() hands out a raw
    // pointer into it.
    explicit Guarded(std::size_t n) : words(n + 2 * kGuardWords, kGuard), count(n) {
        std::memset(words.data() + kGuardWords, 0, n * 4);
    }
    void* middle() { return words.data() + kGuardWords; }
    void check() const {
        for (std::size_t i = 0; i < kGuardWords; ++i) {
            if (words[i] != kGuard || words[kGuardWords + count + i] != kGuard) {
                std::fprintf(stderr, "write outside the buffer\n");
                std::abort();
            }
        }
    }
};

// The order of reads here is part of the input form, which Script::image in the seed writer
// mirrors. The narrow byte is read only for packed images, so an unpacked image's header is one
// byte shorter.
Ref<Image> makeImage(Input& in, std::int32_t format) {
    const std::int32_t w = 1 + in.byte() % 9;
    const std::int32_t h = 1 + in.byte() % 9;
    const bool packed = (in.byte() & 1) != 0;
    const bool narrow = packed && (in.byte() & 1) != 0;
    const std::size_t count = static_cast<std::size_t>(w) * h;
    // Exactly w * h pixels with no slack, so a read past the last pixel leaves the allocation.
    void* pixels = std::malloc(count * (narrow ? 2 : 4));
    for (std::size_t i = 0; i < count; ++i) {
        // Each pixel takes four input bytes even when only the low 16 bits are stored.
        const std::uint32_t v = static_cast<std::uint32_t>(in.word());
        if (narrow) {
            static_cast<std::uint16_t*>(pixels)[i] = static_cast<std::uint16_t>(v);
        } else {
            static_cast<std::uint32_t*>(pixels)[i] = v;
        }
    }
    return Ref<Image>(new Image(pixels, w, h, format, narrow ? 16 : 32, false, packed));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    static const std::int32_t formats[] = {12, 16, 18, 24, 32};
    // Four header bytes come first: format, packing, width and height. The first image follows,
    // before any call. The remainders keep every byte value usable, with sides of 1 to 24.
    const std::int32_t format = formats[in.byte() % 5];
    const bool packed = (in.byte() & 1) != 0;
    const std::int32_t width = 1 + in.byte() % 24;
    const std::int32_t height = 1 + in.byte() % 24;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * (pixel::isNarrow(format, packed) ? 2 : 4);
    // Rounded up to whole words: a narrow 5 x 5 target needs 50 bytes and gets 13 words, or 52
    // bytes.
    Guarded target((bytes + 3) / 4);
    // g draws through a raw pointer into target, which is declared first and therefore outlives
    // it.
    Ref<Graphics> g = new Graphics(target.middle(), width, height, format, packed, nullptr);
    Ref<Image> image = makeImage(in, format);

    // The cap bounds the time of long inputs. A call starts only while input is left, though its
    // arguments may run out and become 0.
    for (int calls = 0; calls < 64 && in.more(); ++calls) {
        // These case numbers are the values of Call in seeds_draw.cpp; reordering them changes
        // what stored inputs mean.
        switch (in.byte() % 16) {
            case 0: g->setColor(in.word()); break;
            case 1: g->translate(in.coordinate(), in.coordinate()); break;
            case 2: g->setClip(in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()); break;
            case 3: g->clipRect(in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()); break;
            case 4: g->drawLine(in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()); break;
            case 5: g->fillRect(in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()); break;
            case 6: g->drawRect(in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()); break;
            case 7: {
                // Both shapes share these five values, so they are read before the byte that picks
                // filled or outlined.
                const std::int32_t x = in.coordinate(), y = in.coordinate(), w = in.size(), h = in.size();
                const std::int32_t arc = in.size();
                if (in.byte() & 1) {
                    g->fillRoundRect(x, y, w, h, arc, arc);
                } else {
                    g->drawRoundRect(x, y, w, h, arc, arc);
                }
                break;
            }
            case 8:
                g->fillTriangle(in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate(),
                                in.coordinate());
                break;
            case 9:
                g->fillArc(in.coordinate(), in.coordinate(), in.size(), in.size(), in.word(), in.word());
                break;
            case 10:
                g->drawArc(in.coordinate(), in.coordinate(), in.size(), in.size(), in.word(), in.word());
                break;
            case 11:
                // The remainder gives transforms 0 to 8, one more than the 0 to 7 the seeds use.
                g->drawRegion(image, in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate(), in.byte() % 9,
                              in.coordinate(), in.coordinate(), in.byte());
                break;
            case 12: g->drawImage(image, in.coordinate(), in.coordinate(), in.byte()); break;
            case 13: {
                // The array has 0 to 39 entries, while the offset, row length and area below are
                // drawn independently of it, so they often point outside.
                Ref<IntArray> argb = new IntArray(in.byte() % 40);
                for (std::int32_t i = 0; i < argb->length; ++i) argb->data[i] = in.word();
                g->drawRGB(argb, in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate(),
                           in.coordinate(), (in.byte() & 1) != 0);
                break;
            }
            // Later region and image calls use this one, which may differ from the target in
            // packing but shares its format.
            case 14: image = makeImage(in, format); break;
            default: g->drawHLine(in.coordinate(), in.coordinate(), in.coordinate()); break;
        }
        // Checked after each call, so the abort comes at the call that wrote outside and not at
        // the end of the script.
        target.check();
    }
    return 0;
}
