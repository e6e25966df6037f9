#include <gtest/gtest.h>

#include <string>

#include "runtime/HuffmanTable.h"
#include "tests/runtime/InflaterSupport.h"

namespace gild {
namespace {

using namespace gild::test;

std::uint64_t streamBits(std::uint32_t code, int length) {
    // Codes travel most significant bit first; the decoder sees the first bit in bit 0.
    return HuffmanTable::reverse(code, length);
}

std::vector<std::uint8_t> asBytes(const std::vector<int>& lengths) { return {lengths.begin(), lengths.end()}; }

// Every length from 1 to 15 in one code: the short ones come from the lookup, the long ones
// from the walk over the lengths; unrelated bits after a code change nothing.
TEST(InflaterHuffman, DecodesEveryCodeLength) {
    std::vector<int> lengths(19, 0);
    for (int len = 1; len <= 15; ++len) lengths[static_cast<std::size_t>(len + 2)] = len;
    lengths[18] = 15;  // completes the code
    Code code = canonical(lengths);
    HuffmanTable table;
    auto bytes = asBytes(lengths);
    ASSERT_TRUE(table.build(bytes.data(), 19));
    EXPECT_TRUE(table.complete);
    EXPECT_EQ(table.shortest, 1);
    EXPECT_EQ(table.longest, 15);
    for (int symbol = 3; symbol < 19; ++symbol) {
        for (std::uint64_t after : {std::uint64_t{0}, ~std::uint64_t{0}}) {
            SCOPED_TRACE("symbol " + std::to_string(symbol));
            int len = lengths[static_cast<std::size_t>(symbol)];
            std::uint64_t bits = streamBits(code.codes[static_cast<std::size_t>(symbol)], len) | (after << len);
            std::int32_t used = 0;
            EXPECT_EQ(table.decode(bits, used), symbol);
            EXPECT_EQ(used, len);
        }
    }
}

TEST(InflaterHuffman, BuildAcceptsOnlyDecodableCodes) {
    struct Case {
        const char* name;
        std::vector<int> lengths;
        bool builds;
        bool complete;
    };
    const Case cases[] = {
        {"complete", {2, 2, 2, 3, 3}, true, true},
        {"fixed distances", std::vector<int>(32, 5), true, true},
        {"over-subscribed", {1, 1, 1}, false, false},
        {"over-subscribed at length 15", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15}, false, false},
        {"incomplete", {2, 2, 2}, false, false},
        {"a lone one-bit code", {0, 0, 1, 0}, true, false},
        {"a lone two-bit code", {0, 2}, false, false},
        {"no code at all", {0, 0, 0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HuffmanTable table;
        auto bytes = asBytes(c.lengths);
        EXPECT_EQ(table.build(bytes.data(), static_cast<std::int32_t>(bytes.size())), c.builds);
        if (c.builds) {
            EXPECT_EQ(table.complete, c.complete);
        }
    }
}

// The unused half of a lone one-bit code, and any bits against an empty code, are no code.
TEST(InflaterHuffman, BitsThatAreNoCodeDecodeAsMinusOne) {
    HuffmanTable lone;
    std::vector<std::uint8_t> one = {0, 0, 1};
    ASSERT_TRUE(lone.build(one.data(), 3));
    std::int32_t used = 0;
    EXPECT_EQ(lone.decode(0, used), 2);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(lone.decode(1, used), -1);

    HuffmanTable empty;
    std::vector<std::uint8_t> none = {0, 0};
    ASSERT_TRUE(empty.build(none.data(), 2));
    EXPECT_EQ(empty.decode(0, used), -1);
    EXPECT_EQ(empty.decode(~std::uint64_t{0}, used), -1);
}

}  // namespace
}  // namespace gild
