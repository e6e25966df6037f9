#pragma once
// Canonical Huffman code of a deflate block, decoded most significant bit first.
//
// Besides the canonical description (per-length counts, first codes and the symbols sorted by
// code) the table keeps a direct lookup on the next few stream bits, so that short codes, which
// are nearly all of them, cost one table read; longer codes walk the canonical description.

#include <cstdint>

namespace gild {

class HuffmanTable {
public:
    static constexpr std::int32_t kMaxSymbols = 288;
    static constexpr std::int32_t kMaxLength = 15;
    static constexpr std::int32_t kLookupBits = 10;

    // Builds the code for lengths[0 .. n). False when the lengths cannot be decoded safely: an
    // over-subscribed code, or an incomplete one other than a lone one-bit code. A code without
    // any symbol builds (every decode then fails); callers decide whether they accept it.
    bool build(const std::uint8_t* lengths, std::int32_t n);

    // Decodes the code at the front of bits (stream order, first bit in bit 0; at least `longest`
    // valid bits). Returns the symbol and sets length to the bits it used; -1 for a bit pattern
    // that is no code of this table.
    std::int32_t decode(std::uint64_t bits, std::int32_t& length) const {
        std::uint32_t entry = lookup[bits & lookupMask];
        if (entry != 0) {
            length = static_cast<std::int32_t>(entry & 15);
            return static_cast<std::int32_t>(entry >> 4);
        }
        return decodeLong(bits, length);
    }

    // Reverses the order of the low n bits of code (n at most 16).
    static std::uint32_t reverse(std::uint32_t code, std::int32_t n);

    std::int32_t shortest = 0;  // 0 when no symbol has a code
    std::int32_t longest = 0;
    std::int32_t counts[16] = {};
    std::int32_t firstIndex[16] = {};
    std::int32_t firstCode[16] = {};  // at the width of `longest`
    std::int32_t symbols[kMaxSymbols] = {};
    std::int32_t codes = 0;         // symbols with a code
    bool complete = false;          // every bit pattern starts with a code

    // Entry for the next lookupBits stream bits: symbol << 4 | code length; 0 for codes longer
    // than the lookup and for patterns that are no code.
    std::uint16_t lookup[1 << kLookupBits] = {};
    std::uint32_t lookupMask = 0;

private:
    std::int32_t decodeLong(std::uint64_t bits, std::int32_t& length) const;
};

}  // namespace gild
