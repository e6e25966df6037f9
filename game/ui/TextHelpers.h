#pragma once
// Small text operations the screens and the language code share: numbered placeholders, comma
// lists and the one shared buffer in which screens build the texts they draw.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

namespace gild {

// Replaces every "{n}" (one or two digits; "{}" is 0) in the buffer by the text, in place. The
// inserted text is not scanned again. An empty reference inserts nothing.
void insertPlaceholder(StringBufferRef buffer, std::int32_t n, StringRef text);

// Field n (from 0) of a comma list, or an empty reference when there is none (negative n included).
StringRef commaField(const StringRef& text, std::int32_t n);
// Commas plus one; a comma at index 0 is not counted ("" gives 1, ",en" gives 1).
std::int32_t commaFieldCount(const StringRef& text);
// Index of the first field equal to the text, or -1.
std::int32_t commaListIndex(const StringRef& list, const StringRef& text);

// Empties the shared text builder and appends the text when one is given.
StringBufferRef startTextFormat(const StringRef& text);
// Appends every element of the array, in order.
void appendCharArray(const StringBufferRef& buffer, const Ref<CharArray>& chars);

}  // namespace gild
