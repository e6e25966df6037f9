#pragma once
// The application properties: lines of a key, a colon and a value in codeName + ".cfg".
//
// Bytes become UTF-16 units sign-extended. A key runs from the end of the previous entry to the
// first colon (so stray lines join the next key), a value to the first CR or LF; both are trimmed.
// Reading stops when no byte is left, and the byte read last is not kept: a last value without a
// line break loses its last character, as the game's own files always end their lines.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Streams.h"
#include "runtime/String.h"

namespace gild {

inline constexpr std::int32_t kMaxAppProperties = 100;

// Reads entries into keys and values (each at least kMaxAppProperties long) and returns how many.
std::int32_t readAppProperties(Ref<InputStream> in, WordRefArray& keys, WordRefArray& values);

// The value of the first of count keys equal to key, or empty.
StringRef findAppProperty(const WordRefArray& keys, const WordRefArray& values, std::int32_t count, StringRef key);

}  // namespace gild
