// Hand-made deflate data: odd but stated cases, and corrupt data that must end the stream
// without leaving the window or the tables.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/runtime/InflaterSupport.h"

namespace gild {
namespace {

using namespace gild::test;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// With raw set the stream has no zlib header. The expected bytes are the whole output up to the
// end of the stream, so surplus bytes fail as well as missing ones.
struct Case {
    const char* name;
    Bytes stream;
    bool raw;
    Bytes expected;
};

void fixedHeader(BitWriter& w, bool final) {
    w.bits(final ? 1 : 0, 1);
    w.bits(1, 2);
}

// Going through unsigned char keeps bytes above 127 from becoming negative symbols.
void literals(BitWriter& w, const Code& code, const std::string& s) {
    for (unsigned char c : s) code.put(w, c);
}

// "abc" in a fixed block that is not final, so that what follows has something to keep.
BitWriter startWithAbc() {
    BitWriter w;
    fixedHeader(w, false);
    literals(w, fixedLiterals(), "abc");
    fixedLiterals().put(w, 256);
    return w;
}

// A final dynamic block after "abc" with the given code lengths; body writes its symbols.
Bytes dynamicAfterAbc(const std::vector<int>& literalLengths, const std::vector<int>& distanceLengths,
                      const std::function<void(BitWriter&, const Code&, const Code&)>& body,
                      const std::vector<int>& codeLengthLengths = allCodeLengthSymbols()) {
    // The same length lists go into the header and into canonical, so the symbols that body writes
    // use the codes a decoder derives from that header. For lists that form no valid code the
    // header is still written as given.
    BitWriter w = startWithAbc();
    dynamicHeader(w, true, static_cast<int>(literalLengths.size()), static_cast<int>(distanceLengths.size()), codeLengthLengths,
                  plainSequence(literalLengths, distanceLengths));
    body(w, canonical(literalLengths), canonical(distanceLengths));
    return w.bytes();
}

// Runs a case six times, two sources by three chunk sizes, since the result must not depend on how
// input arrives or output is asked for. Afterwards both available and read must report -1, so the
// end has to be a lasting state and not a single return value.
void expectDecodes(const Case& c) {
    for (SourceKind kind : kBothSources) {
        // A chunk of 1 or 3 stops in the middle of matches and stored blocks, so the stream has to
        // remember the rest of a copy between calls.
        for (std::int32_t chunk : {1, 3, 4096}) {
            SCOPED_TRACE(std::string(c.name) + ", " + name(kind) + ", chunk " + std::to_string(chunk));
            Ref<InflaterInputStream> stream = InflaterInputStream::construct(makeSource(c.stream, kind), c.raw);
            EXPECT_EQ(inflateAll(*stream, chunk), c.expected);
            EXPECT_EQ(stream->available(), -1);
            EXPECT_EQ(stream->read(), -1);
        }
    }
}

std::vector<Case> statedCases() {
    Code lit = fixedLiterals();
    Code dist = fixedDistances();
    std::vector<Case> cases;
    {
        BitWriter w;
        w.zlibHeader(0x78);
        fixedHeader(w, false);
        literals(w, lit, "ab");
        lit.put(w, 256);
        // An empty stored block yields no byte, yet the decoder must go on to the next header
        // rather than take it for the end.
        w.storedBlock(false, {});
        w.storedBlock(false, text("cde"));
        fixedHeader(w, false);
        literals(w, lit, "f");
        lit.put(w, 256);
        w.storedBlock(false, {});
        w.storedBlock(false, text("g"), -1, 0x1234);  // NLEN is not checked
        w.storedBlock(true, text("hi"));
        cases.push_back({"stored blocks after compressed ones, empty ones among them", w.bytes(), false, text("abcdefghi")});
    }
    {
        BitWriter w;
        fixedHeader(w, true);
        literals(w, lit, "z");
        // Symbol 285 is length 258 without extra bits, and distance symbol 0 is distance 1. The
        // source overlaps the target, so the copy must go byte by byte: one z becomes 1 + 258 =
        // 259.
        lit.put(w, 285);
        dist.put(w, 0);
        lit.put(w, 256);
        cases.push_back({"distance 1, length 258", w.bytes(), true, Bytes(259, 'z')});
    }
    {
        BitWriter w = startWithAbc();
        w.bits(0, 1);
        w.bits(3, 2);
        // A valid final block follows the bad type, so xyz would appear if the decoder skipped
        // type 3 and carried on.
        w.storedBlock(true, text("xyz"));
        cases.push_back({"block type 3 ends the stream", w.bytes(), true, text("abc")});
    }
    {
        BitWriter w;
        fixedHeader(w, true);
        literals(w, lit, "q");
        // Only one byte exists, so distance 3 starts two places before it. The four copied bytes
        // are 0, 0, the q itself, and then the first copied 0.
        lit.put(w, 258);  // length 4
        dist.put(w, 2);   // distance 3
        lit.put(w, 256);
        cases.push_back({"a match before the first byte copies zeros", w.bytes(), true, Bytes{'q', 0, 0, 'q', 0}});
    }
    {
        // A 256-byte window: 300 literals, then matches that run across its end, one reaching
        // back exactly the window size.
        BitWriter w;
        w.zlibHeader(0x08);
        fixedHeader(w, true);
        Bytes expected;
        for (int i = 0; i < 300; ++i) {
            // i * 7 alone repeats every 256 bytes, which would hide a read from the wrong turn of
            // the window. The i / 13 term breaks that: byte 0 is 0 and byte 256 is 19.
            auto b = static_cast<std::uint8_t>(i * 7 + i / 13);
            lit.put(w, b);
            expected.push_back(b);
        }
        lit.put(w, 285);  // 258 bytes from 256 back
        // Distance symbol 15 starts at 193, and its six extra bits add 63, giving 256.
        dist.put(w, 15);
        w.bits(63, 6);
        // Appending one byte at a time lets the last two of the 258 bytes read what this same
        // match has just written.
        for (int i = 0; i < 258; ++i) expected.push_back(expected[expected.size() - 256]);
        lit.put(w, 284);  // 227 + 30 = 257 bytes from 100 back
        w.bits(30, 5);
        dist.put(w, 13);  // 97 + 3
        w.bits(3, 5);
        for (int i = 0; i < 257; ++i) expected.push_back(expected[expected.size() - 100]);
        lit.put(w, 256);
        cases.push_back({"matches wrap around a small window", w.bytes(), false, expected});
    }
    {
        // Code lengths: 97 zeros, a:2, b:2, 157 zeros, 256:2, 257:3, then 16 repeats the 3 for
        // 258 and the first two distance codes; distances 2:2, 3:1.
        BitWriter w;
        fixedHeader(w, false);
        literals(w, lit, "Hi");
        lit.put(w, 256);
        std::vector<int> literalLengths = lengthsOf(259, {{'a', 2}, {'b', 2}, {256, 2}, {257, 3}, {258, 3}});
        std::vector<int> distanceLengths = {3, 3, 2, 1};
        // An 18 stands for 11 plus its extra bits: 86 gives the 97 zeros before a, and 127 and 8
        // give 138 + 19 = 157. The 16 with extra 0 repeats three times, once for symbol 258 and
        // twice for distances, so the two lists must be read as one sequence.
        dynamicHeader(w, true, 259, 4, allCodeLengthSymbols(),
                      {{18, 86}, {2}, {2}, {18, 127}, {18, 8}, {2}, {3}, {16, 0}, {2}, {1}});
        Code dl = canonical(literalLengths);
        Code dd = canonical(distanceLengths);
        dl.put(w, 'a');
        dl.put(w, 'b');
        dl.put(w, 257);  // 3 from 2 back
        dd.put(w, 1);
        dl.put(w, 258);  // 4 from 1 back
        dd.put(w, 0);
        dl.put(w, 256);
        cases.push_back({"fixed then dynamic, a 16 across literal and distance lengths", w.bytes(), true, text("Hiababaaaaa")});
    }
    {
        // 18 runs over the last literal lengths and the first distance lengths.
        BitWriter w;
        std::vector<int> literalLengths = lengthsOf(270, {{'x', 2}, {'y', 2}, {256, 2}, {257, 2}});
        std::vector<int> distanceLengths = {0, 0, 1, 1};
        // Symbols 258 to 269 need 12 zeros, but the 18 with extra 3 gives 14. The other two become
        // the lengths of distance symbols 0 and 1.
        dynamicHeader(w, true, 270, 4, allCodeLengthSymbols(),
                      {{18, 109}, {2}, {2}, {18, 123}, {2}, {2}, {18, 3}, {1}, {1}});
        Code dl = canonical(literalLengths);
        Code dd = canonical(distanceLengths);
        for (char c : std::string("xyx")) dl.put(w, static_cast<int>(c));
        dl.put(w, 257);  // 3 from 3 back
        dd.put(w, 2);
        dl.put(w, 256);
        cases.push_back({"an 18 across literal and distance lengths", w.bytes(), true, text("xyxxyx")});
    }
    {
        // The last 18 asks for 138 zeros with one entry left; literals only, no distance code.
        BitWriter w;
        std::vector<int> literalLengths = lengthsOf(257, {{'a', 1}, {256, 1}});
        // The literal lengths end after 97 + 1 + 138 + 20 + 1 = 257 entries, leaving one distance
        // length. The final run must stop there and not write past the table.
        dynamicHeader(w, true, 257, 1, allCodeLengthSymbols(), {{18, 86}, {1}, {18, 127}, {18, 9}, {1}, {18, 127}});
        Code dl = canonical(literalLengths);
        dl.put(w, 'a');
        dl.put(w, 'a');
        dl.put(w, 256);
        cases.push_back({"a repeat past the last length is cut", w.bytes(), true, text("aa")});
    }
    // A single one-bit code uses only half the code space but is accepted. Bit 0 means distance 1,
    // so the match adds three more a.
    cases.push_back({"a lone one-bit distance code",
                     dynamicAfterAbc(lengthsOf(258, {{'a', 1}, {256, 2}, {257, 2}}), {1},
                                     [](BitWriter& w, const Code& l, const Code& d) {
                                         l.put(w, 'a');
                                         l.put(w, 257);
                                         d.put(w, 0);
                                         l.put(w, 256);
                                     }),
                     true, text("abcaaaa")});
    {
        BitWriter w;
        w.zlibHeader(0x08);
        Bytes first(256);
        for (int i = 0; i < 256; ++i) first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        // These 256 bytes fill the window exactly, leaving value i at position i and the write
        // position back at 0.
        w.storedBlock(false, first);
        // Ten bytes are declared and three are there. They overwrite positions 0 to 2, so the
        // other seven come out as the old values 3 to 9.
        w.storedBlock(true, {0xAA, 0xBB, 0xCC}, 10);
        Bytes expected = first;
        expected.insert(expected.end(), {0xAA, 0xBB, 0xCC, 3, 4, 5, 6, 7, 8, 9});
        cases.push_back({"a stored block cut short keeps the window's old bytes", w.bytes(), false, expected});
    }
    {
        // LEN and NLEN past the end read as 0xFFFF: 65535 bytes that never come, each the
        // window's old byte at its place.
        BitWriter w;
        w.zlibHeader(0x08);
        fixedHeader(w, false);
        literals(w, lit, "abc");
        lit.put(w, 256);
        // The header bits are written by hand because storedBlock would add the LEN and NLEN that
        // this case has to lack.
        w.bits(1, 1);
        w.bits(0, 2);
        Bytes window(256);
        std::copy_n(text("abc").begin(), 3, window.begin());
        Bytes expected = text("abc");
        // Each missing byte leaves its place in the window unchanged, so the window repeats every
        // 256 bytes. At i = 253 the index wraps to 0 and abc comes round again.
        for (std::size_t i = 0; i < 65535; ++i) expected.push_back(window[(3 + i) & 255]);
        cases.push_back({"a stored block whose length lies past the end", w.bytes(), false, expected});
    }
    {
        BitWriter w;
        w.zlibHeader(0x78);
        // The block header itself is then read from the 0xFF bytes past the end, which makes it
        // block type 3 and ends the stream with no output.
        cases.push_back({"a header and nothing else", w.bytes(), false, {}});
    }
    return cases;
}

TEST(InflaterEdges, StatedCases) {
    for (const auto& c : statedCases()) expectDecodes(c);
}

// Past the end of the source the bit reader sees 0xFF bytes: in a fixed block all-ones is the
// 9-bit code of literal 255, so a block cut off on a byte boundary goes on with 0xFF forever.
TEST(InflaterEdges, SourceEndingInsideABlockReadsOnes) {
    BitWriter w;
    fixedHeader(w, true);
    // These symbols have 9-bit codes, so the block stops exactly at 48 bits. A partly filled last
    // byte would be padded with zeros and decode as something else first.
    for (int symbol = 200; symbol < 205; ++symbol) fixedLiterals().put(w, symbol);  // 3 + 45 bits
    ASSERT_EQ(w.bytes().size(), 6u);
    Bytes expected = {200, 201, 202, 203, 204};
    expected.resize(5 + 70000, 0xFF);
    for (SourceKind kind : kBothSources) {
        SCOPED_TRACE(name(kind));
        Ref<InflaterInputStream> stream = InflaterInputStream::construct(makeSource(w.bytes(), kind), true);
        auto size = static_cast<std::int32_t>(expected.size());
        Ref<ByteArray> out = new ByteArray(size);
        // Reads a fixed amount directly, because this stream does not end and inflateAll would run
        // on to its cap.
        ASSERT_EQ(stream->read(out, 0, size), size);
        EXPECT_EQ(0, std::memcmp(out->data, expected.data(), expected.size()));
        EXPECT_GT(stream->available(), 0);
    }
}

std::vector<Case> corruptCases() {
    Code lit = fixedLiterals();
    Code dist = fixedDistances();
    const Bytes abc = text("abc");
    std::vector<Case> cases;
    // The fixed code assigns bits to these two symbols but deflate gives them no meaning. The d
    // behind them must not come out.
    for (int symbol : {286, 287}) {
        BitWriter w = startWithAbc();
        fixedHeader(w, true);
        lit.put(w, symbol);
        literals(w, lit, "d");
        lit.put(w, 256);
        cases.push_back({symbol == 286 ? "literal/length symbol 286" : "literal/length symbol 287", w.bytes(), true, abc});
    }
    // All 32 five-bit codes exist, but only symbols 0 to 29 stand for a distance. The match must
    // add nothing, not even part of its length.
    for (int symbol : {30, 31}) {
        BitWriter w = startWithAbc();
        fixedHeader(w, true);
        lit.put(w, 257);
        dist.put(w, symbol);
        lit.put(w, 256);
        cases.push_back({symbol == 30 ? "distance symbol 30" : "distance symbol 31", w.bytes(), true, abc});
    }
    {
        BitWriter w;
        w.zlibHeader(0x08);  // 256-byte window
        fixedHeader(w, true);
        literals(w, lit, "abc");
        lit.put(w, 257);
        dist.put(w, 16);  // 257 back
        w.bits(0, 7);
        lit.put(w, 256);
        cases.push_back({"a distance beyond the window", w.bytes(), false, abc});
    }
    const auto nothing = [](BitWriter&, const Code&, const Code&) {};
    // These symbols would turn abc into abca if the block were decoded, so expecting abc shows
    // that a bad code is refused before the first literal. It also covers distance codes that the
    // body does not use.
    const auto someLiterals = [](BitWriter& w, const Code& l, const Code&) {
        l.put(w, 'a');
        l.put(w, 256);
    };
    cases.push_back({"over-subscribed literal code", dynamicAfterAbc(lengthsOf(257, {{'a', 1}, {'b', 1}, {256, 1}}), {1, 1}, nothing), true, abc});
    cases.push_back({"incomplete literal code", dynamicAfterAbc(lengthsOf(257, {{'a', 2}, {'b', 2}, {256, 2}}), {1, 1}, someLiterals), true, abc});
    cases.push_back({"literal code without symbols", dynamicAfterAbc(lengthsOf(257, {}), {1, 1}, nothing), true, abc});
    cases.push_back({"over-subscribed distance code", dynamicAfterAbc(lengthsOf(257, {{'a', 1}, {256, 1}}), {1, 1, 1}, someLiterals), true, abc});
    cases.push_back({"incomplete distance code", dynamicAfterAbc(lengthsOf(257, {{'a', 1}, {256, 1}}), {2, 2}, someLiterals), true, abc});
    cases.push_back({"over-subscribed code-length code",
                     dynamicAfterAbc(lengthsOf(257, {{'a', 1}, {256, 1}}), {1, 1}, someLiterals, std::vector<int>(19, 1)), true, abc});
    // Nineteen five-bit codes fill only 19 of 32 places, while nineteen one-bit codes in the case
    // before compete for two.
    cases.push_back({"incomplete code-length code",
                     dynamicAfterAbc(lengthsOf(257, {{'a', 1}, {256, 1}}), {1, 1}, someLiterals, std::vector<int>(19, 5)), true, abc});
    // The only distance code is bit 0, so a 1 matches nothing. The a before it was already decoded
    // and stays in the output.
    cases.push_back({"the unused half of a lone one-bit distance code",
                     dynamicAfterAbc(lengthsOf(258, {{'a', 1}, {256, 2}, {257, 2}}), {1},
                                     [](BitWriter& w, const Code& l, const Code&) {
                                         l.put(w, 'a');
                                         l.put(w, 257);
                                         w.bits(1, 1);
                                         l.put(w, 256);
                                     }),
                     true, text("abca")});
    // An empty distance code is legal while a block holds only literals, so the failure comes at
    // the match and not at the header. The zero bits give the distance lookup something to read.
    cases.push_back({"a distance from an empty distance code",
                     dynamicAfterAbc(lengthsOf(258, {{'a', 1}, {256, 2}, {257, 2}}), {0},
                                     [](BitWriter& w, const Code& l, const Code&) {
                                         l.put(w, 'a');
                                         l.put(w, 257);
                                         w.bits(0, 8);
                                         l.put(w, 256);
                                     }),
                     true, text("abca")});
    return cases;
}

// Corrupt data ends the stream as finished; what was decoded before stays readable.
TEST(InflaterEdges, CorruptDataEndsTheStream) {
    for (const auto& c : corruptCases()) expectDecodes(c);
}

// Symbols 286 and 287 and distances 30 and 31 have codes in a dynamic block too.
TEST(InflaterEdges, UnusableSymbolsOfDynamicCodesEndTheStream) {
    const auto literalsThen = [](int literalSymbol, int distanceSymbol) {
        // Both codes are complete: the literal lengths fill 3/4 + 2/8 and the distances 4/4. The
        // header is therefore valid, and only the symbol itself can end the stream.
        return dynamicAfterAbc(lengthsOf(288, {{'a', 2}, {256, 2}, {257, 3}, {286, 3}, {287, 2}}), lengthsOf(32, {{0, 2}, {1, 2}, {30, 2}, {31, 2}}),
                               [=](BitWriter& w, const Code& l, const Code& d) {
                                   l.put(w, 'a');
                                   l.put(w, literalSymbol);
                                   // A distance follows only a usable length, so the distance
                                   // argument is ignored for 286 and 287.
                                   if (literalSymbol == 257) d.put(w, distanceSymbol);
                                   // This second a shows whether decoding went on, since it must
                                   // be absent after an unusable symbol.
                                   l.put(w, 'a');
                                   l.put(w, 256);
                               });
    };
    expectDecodes({"dynamic literal/length 286", literalsThen(286, 0), true, text("abca")});
    expectDecodes({"dynamic literal/length 287", literalsThen(287, 0), true, text("abca")});
    expectDecodes({"dynamic distance 30", literalsThen(257, 30), true, text("abca")});
    expectDecodes({"dynamic distance 31", literalsThen(257, 31), true, text("abca")});
    // The control case: length 3 from 2 back turns abca into abcacac, and the a after the match
    // makes abcacaca. It shows that the block is sound apart from the symbols under test.
    expectDecodes({"dynamic distance 1 is fine", literalsThen(257, 1), true, text("abcacaca")});
}

}  // namespace
}  // namespace gild
