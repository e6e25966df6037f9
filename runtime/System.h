#pragma once
// Array copies and system properties; the console streams and the start-up constant strings.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/DataStreams.h"
#include "runtime/Statics.h"
#include "runtime/String.h"

namespace gild::System {

// Element by element in ascending order, no checks: an overlapping copy towards higher indices
// repeats the first elements.
void arraycopyBytes(Ref<ByteArray> source, std::int32_t from, Ref<ByteArray> target, std::int32_t to, std::int32_t n);
void arraycopyInts(Ref<IntArray> source, std::int32_t from, Ref<IntArray> target, std::int32_t to, std::int32_t n);

// Always an empty reference: no locale or other property is offered.
StringRef getProperty(StringRef key);

extern Static<Ref<PrintStream>> out;
extern Static<Ref<PrintStream>> err;
// Three constant texts made at start-up; nothing reads them.
extern Static<StringRef> httpHead;
extern Static<StringRef> httpGet;
extern Static<StringRef> httpPost;

}  // namespace gild::System
