#include "runtime/HuffmanTable.h"

#include <array>
#include <cstring>

namespace gild {

namespace {

constexpr std::array<std::uint8_t, 256> makeByteReversal() {
    std::array<std::uint8_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = 0;
        for (std::uint32_t bit = 0; bit < 8; ++bit) r |= ((i >> bit) & 1u) << (7 - bit);
        table[i] = static_cast<std::uint8_t>(r);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kByteReversal = makeByteReversal();

}  // namespace

std::uint32_t HuffmanTable::reverse(std::uint32_t code, std::int32_t n) {
    if (n <= 0) return 0;
    std::uint32_t both = (static_cast<std::uint32_t>(kByteReversal[code & 0xFF]) << 8) | kByteReversal[(code >> 8) & 0xFF];
    return both >> (16 - n);
}

bool HuffmanTable::build(const std::uint8_t* lengths, std::int32_t n) {
    shortest = 0;
    longest = 0;
    codes = 0;
    complete = false;
    lookupMask = 0;
    std::memset(counts, 0, sizeof counts);
    std::memset(firstIndex, 0, sizeof firstIndex);
    std::memset(firstCode, 0, sizeof firstCode);
    std::memset(lookup, 0, sizeof lookup);
    if (n < 0) n = 0;
    if (n > kMaxSymbols) return false;

    for (std::int32_t i = 0; i < n; ++i) {
        if (lengths[i] > kMaxLength) return false;
        ++counts[lengths[i]];
    }

    // Kraft sum: the code space left over after each length; below zero the code is over-subscribed.
    std::int32_t left = 1;
    for (std::int32_t len = 1; len <= kMaxLength; ++len) {
        left <<= 1;
        left -= counts[len];
        if (left < 0) return false;
        codes += counts[len];
        if (counts[len] != 0) {
            if (shortest == 0) shortest = len;
            longest = len;
        }
    }
    complete = left == 0;
    if (codes == 0) return true;
    // Encoders write a single used symbol as one 1-bit code; any other gap is corrupt data.
    if (!complete && !(codes == 1 && counts[1] == 1)) return false;

    // First canonical code of each length, and where its symbols start in the sorted list.
    std::int32_t nextCode[16] = {};
    std::int32_t code = 0;
    std::int32_t index = 0;
    for (std::int32_t len = 1; len <= kMaxLength; ++len) {
        code = (code + (len > 1 ? counts[len - 1] : 0)) << 1;
        nextCode[len] = code;
        firstIndex[len] = index;
        index += counts[len];
        if (counts[len] != 0) firstCode[len] = code << (longest - len);
    }

    // Codes of one length run in symbol order, so the sorted list is by length, then symbol.
    std::int32_t slot[16];
    std::memcpy(slot, firstIndex, sizeof slot);
    for (std::int32_t symbol = 0; symbol < n; ++symbol) {
        std::int32_t len = lengths[symbol];
        if (len != 0) symbols[slot[len]++] = symbol;
    }

    std::int32_t lookupBits = longest < kLookupBits ? longest : kLookupBits;
    lookupMask = (1u << lookupBits) - 1;
    for (std::int32_t len = shortest; len <= lookupBits; ++len) {
        for (std::int32_t k = 0; k < counts[len]; ++k) {
            std::int32_t symbol = symbols[firstIndex[len] + k];
            std::uint32_t reversed = reverse(static_cast<std::uint32_t>(nextCode[len] + k), len);
            auto entry = static_cast<std::uint16_t>((symbol << 4) | len);
            for (std::uint32_t i = reversed; i <= lookupMask; i += 1u << len) lookup[i] = entry;
        }
    }
    return true;
}

std::int32_t HuffmanTable::decodeLong(std::uint64_t bits, std::int32_t& length) const {
    if (longest == 0) return -1;
    std::uint32_t v = reverse(static_cast<std::uint32_t>(bits) & ((1u << longest) - 1), longest);
    std::int32_t found = 0;
    for (std::int32_t len = shortest; len <= longest; ++len) {
        if (counts[len] == 0) continue;
        if (static_cast<std::uint32_t>(firstCode[len]) > v) break;
        found = len;
    }
    if (found == 0) return -1;
    std::int32_t shift = longest - found;
    std::uint32_t offset = (v >> shift) - (static_cast<std::uint32_t>(firstCode[found]) >> shift);
    // Only the unused half of a lone one-bit code gets here without a code.
    if (offset >= static_cast<std::uint32_t>(counts[found])) return -1;
    length = found;
    return symbols[firstIndex[found] + static_cast<std::int32_t>(offset)];
}

}  // namespace gild
