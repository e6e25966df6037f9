#pragma once
// The campaign record "gf": 1,150 bytes, big-endian 32-bit ints, flags written 1 or 0 (any
// non-zero byte reads as set), the session's world and level as signed bytes.

#include <cstdint>

#include "runtime/Array.h"

namespace gild {

inline constexpr std::int32_t kProgressRecordLength = 1150;

// Each returns the position after the record's last byte.
std::int32_t writeProgressRecord(Ref<ByteArray> buffer, std::int32_t position);
std::int32_t readProgressRecord(Ref<ByteArray> buffer, std::int32_t position);
// A new campaign: every field of the record back to its start value, the counts recounted.
void resetProgressRecord();

}  // namespace gild
