// Writes the seed inputs of fuzz_draw into the folder given (fuzz/graphics/fuzz_draw): drawing
// scripts in the target's input form, one per group of calls. Run again when that form changes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The calls in the order fuzz_draw reads them.
enum Call : std::uint8_t {
    // The position is the value written: kSetColor is 0 and kDrawHLine 15, matching the switch in
    // fuzz_draw, where 15 is the default case.
    kSetColor, kTranslate, kSetClip, kClipRect, kDrawLine, kFillRect, kDrawRect, kRoundRect,
    kFillTriangle, kFillArc, kDrawArc, kDrawRegion, kDrawImage, kDrawRGB, kNewImage, kDrawHLine,
};

class Script {
public:
    // formatIndex picks 12, 16, 18, 24 or 32 bits; the target is width x height pixels (1 to 24).
    Script(int formatIndex, bool packed, int width, int height) {
        // Sides are stored less one because the reader adds 1: 24 is written as 23 and read as 23
        // % 24 + 1. An image() must come next, as the target reads one before its first call.
        byte(formatIndex);
        byte(packed ? 1 : 0);
        byte(width - 1);
        byte(height - 1);
    }
    // An image of w x h pixels (1 to 9) of the one colour given.
    Script& image(int w, int h, bool packed, bool narrow, std::uint32_t colour) {
        byte(w - 1);
        byte(h - 1);
        byte(packed ? 1 : 0);
        // Written only when the reader expects it; a stray byte here would shift everything that
        // follows.
        if (packed) byte(narrow ? 1 : 0);
        // Pixels step by 0x010203 from the colour given: after 0xF800 comes 0x1FA03, of which a
        // narrow image keeps 0xFA03.
        for (int i = 0; i < w * h; ++i) word(colour + static_cast<std::uint32_t>(i) * 0x010203u);
        return *this;
    }
    Script& call(Call c) {
        byte(c);
        return *this;
    }
    Script& word(std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) byte(static_cast<int>(v >> shift));
        return *this;
    }
    // Near values take one byte, others a whole word.
    Script& at(int v) {
        // The leading byte is the lowest of the reader's range for that width. So -5 becomes 0,
        // 0xFB, and 40000 must take 240, since under 200 it would be cut to 16 bits and turn
        // negative.
        if (v >= -128 && v <= 127) return byte(0).byte(v);
        return byte(v >= -32768 && v <= 32767 ? 200 : 240).word(static_cast<std::uint32_t>(v));
    }
    // Values must fit 16 bits, because the reader keeps only the low half of the word: 300 is
    // written as 220, 00 00 01 2C.
    Script& size(int v) {
        if (v >= -128 && v <= 127) return byte(0).byte(v);
        return byte(220).word(static_cast<std::uint32_t>(v));
    }
    Script& byte(int v) {
        // Only the low eight bits are kept, which at(), size() and word() rely on for negative
        // values and shifted words.
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }

    std::vector<std::uint8_t> bytes;
};

bool write(const std::string& folder, const char* name, const Script& s) {
    std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(s.bytes.data(), 1, s.bytes.size(), f) == s.bytes.size();
    // fclose comes first so that the file is closed after a short write too; its result counts
    // because buffered data may fail only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_draw <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];

    Script shapes(1, true, 20, 16);
    shapes.image(2, 2, true, true, 0xF800);
    shapes.call(kSetColor).word(0x00FF8040);
    shapes.call(kDrawLine).at(-5).at(-3).at(25).at(19);
    shapes.call(kFillRect).at(2).at(3).at(10).at(6);
    shapes.call(kDrawRect).at(-1).at(-1).at(21).at(17);
    shapes.call(kRoundRect).at(1).at(1).size(15).size(12).size(6).byte(1);
    // The corner size 40 exceeds the 9 x 9 box; the last byte picks the outline, where 1 above
    // picks the fill.
    shapes.call(kRoundRect).at(3).at(2).size(9).size(9).size(40).byte(0);
    shapes.call(kFillTriangle).at(0).at(15).at(19).at(0).at(10).at(40);
    shapes.call(kDrawHLine).at(-4).at(30).at(8);

    Script arcs(3, false, 24, 24);
    arcs.image(1, 1, false, false, 0xFF00FF00);
    arcs.call(kFillArc).at(2).at(2).size(20).size(14).word(30).word(300);
    // Angles are plain words: 0xFFFFFF10 is a start of -240, and 720 is two full turns.
    arcs.call(kDrawArc).at(-6).at(4).size(30).size(30).word(0xFFFFFF10).word(720);
    arcs.call(kFillArc).at(5).at(5).size(0).size(7).word(0).word(360);
    arcs.call(kDrawArc).at(1).at(1).size(300).size(2).word(90).word(0xFFFFFFA6);

    Script images(0, true, 12, 12);
    images.image(5, 3, true, true, 0x0F0F);
    images.call(kDrawImage).at(4).at(4).byte(0x11);
    images.call(kDrawImage).at(-2).at(10).byte(0x28);
    // One 3 x 3 part under each transform from 0 to 7, moved one pixel right each time and
    // starting at row -1, above the target.
    for (int transform = 0; transform < 8; ++transform)
        images.call(kDrawRegion).at(1).at(0).at(3).at(3).byte(transform).at(transform).at(-1).byte(0x14);
    images.call(kNewImage).image(3, 4, false, false, 0x80FF0000);
    // The region starts left of the 3 x 4 image and runs past its right and lower edges.
    images.call(kDrawRegion).at(-1).at(2).at(9).at(9).byte(5).at(0).at(0).byte(0x03);
    images.call(kDrawRGB).byte(12);
    // The top byte cycles through 00, 40, 80 and C0; the second term stays below 2^24 even at i =
    // 11, so it never disturbs it. The 12 values exactly fill the 4 x 3 area drawn next.
    for (int i = 0; i < 12; ++i) images.word(0x40000000u * static_cast<std::uint32_t>(i & 3) + 0x123456u * static_cast<std::uint32_t>(i));
    images.at(0).at(4).at(2).at(2).at(4).at(3).byte(1);

    Script clipping(2, true, 16, 10);
    clipping.image(4, 4, true, false, 0x3F000);
    clipping.call(kTranslate).at(3).at(-2);
    clipping.call(kSetClip).at(1).at(1).at(8).at(6);
    clipping.call(kClipRect).at(4).at(0).at(100).at(100);
    clipping.call(kFillRect).at(-50).at(-50).at(200).at(200);
    clipping.call(kTranslate).at(40000).at(-70000);
    // These large values cancel the translation just made: -40000 + 40000 and 70000 - 70000 are
    // both 0.
    clipping.call(kDrawLine).at(-40000).at(70000).at(-39990).at(70010);
    // A clip of negative width, followed by a fill of the full 16 x 10 target.
    clipping.call(kSetClip).at(0).at(0).at(-5).at(3);
    clipping.call(kFillRect).at(0).at(0).at(16).at(10);

    // Writing stops at the first failure, so later seeds may be absent when the result is 1.
    bool ok = write(folder, "shapes", shapes) && write(folder, "arcs", arcs) && write(folder, "images", images) &&
              write(folder, "clipping", clipping);
    if (!ok) std::fprintf(stderr, "seeds_draw: cannot write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
