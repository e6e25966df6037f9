#pragma once
// Short names for one slot's fields of the object table's parallel arrays, for the actors' rules.
// Callers pass a live slot (0..169).

#include <cstdint>

#include "game/frame/GameplayStatics.h"

namespace gild {

inline std::int32_t& objX(std::int32_t s) { return (*objectX.get())[s]; }
inline std::int32_t& objY(std::int32_t s) { return (*objectY.get())[s]; }
inline std::int32_t& objFacing(std::int32_t s) { return (*objectFacing.get())[s]; }
inline std::int32_t& objState(std::int32_t s) { return (*objectStates.get())[s]; }
inline std::int32_t& objStateStart(std::int32_t s) { return (*objectStateStarts.get())[s]; }
inline std::int32_t& objParam(std::int32_t s) { return (*objectParams.get())[s]; }

// The low four bits of the facing word: the direction an actor faces.
inline std::int32_t facingOf(std::int32_t s) { return objFacing(s) & 15; }
inline void setFacing(std::int32_t s, std::int32_t d) { objFacing(s) = (objFacing(s) & ~15) | (d & 15); }

// A state change with its start frame and parameter.
inline void setObjectStateFields(std::int32_t s, std::int32_t state, std::int32_t start, std::int32_t param) {
    objState(s) = state;
    objStateStart(s) = start;
    objParam(s) = param;
}

// Bit n of a 512-bit set kept in 16 ints.
inline bool testBit(const IntArray& bits, std::int32_t n) {
    return n >= 0 && n < bits.length * 32 && ((bits[n >> 5] >> (n & 31)) & 1) != 0;
}
inline void setBit(IntArray& bits, std::int32_t n) {
    if (n >= 0 && n < bits.length * 32) bits[n >> 5] |= static_cast<std::int32_t>(1u << (n & 31));
}

}  // namespace gild
