#pragma once
// The shared resource reads: whole resources and numbered chunks land in ResourceBuffer.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/DataStreams.h"
#include "runtime/String.h"

namespace gild {

// "/" followed by name with one leading "/" dropped.
StringRef resourcePath(StringRef name);

// Reads the resource into ResourceBuffer with one read; the bytes read, -1 when the resource is
// missing or empty. Only the buffer's length is ever read.
std::int32_t readResource(StringRef name);

// Copies chunk n (each a 16-bit length and its bytes) to the start of ResourceBuffer and returns
// its length; 0, with the buffer untouched, when the walk meets a zero length or the end of the
// data first, or when the chunk would not fit the buffer.
std::int32_t readResourceChunk(StringRef name, std::int32_t n);

// One readFully of length bytes into buffer from offset; returns length. A range outside the
// buffer reads nothing and gives 0.
std::int32_t readFully(Ref<DataInputStream> stream, Ref<ByteArray> buffer, std::int32_t offset, std::int32_t length);

}  // namespace gild
