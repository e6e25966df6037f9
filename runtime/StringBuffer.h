/*
 * Collects units in one owned block that grows on demand, with length_ units in use out of
 * capacity_. The appends all end in addUnits, which gets room from ensureRoomFor before it copies.
 * toString copies the units out, so the buffer can be changed or cleared afterwards without
 * touching texts already made.
 */
#pragma once
// Growable UTF-16 text from which every new text is assembled.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class StringBuffer;
using StringBufferRef = Ref<StringBuffer>;

class StringBuffer : public Object {
public:
    explicit StringBuffer(std::int32_t capacity);
    static StringBufferRef construct(std::int32_t capacity) { return new StringBuffer(capacity); }
    static StringBufferRef constructFromString(StringRef s);
    ~StringBuffer() override;
    StringRef toString() override;

    // Every append returns the buffer itself, counted, for chaining.
    StringBufferRef appendChar(char16_t unit);
    StringBufferRef appendChars(const char16_t* units, std::int32_t n);
    StringBufferRef appendLiteral(const char16_t* text);
    StringBufferRef append(StringRef s);
    StringBufferRef appendBuffer(StringBufferRef other);
    StringBufferRef appendInt(std::int32_t n);
    StringBufferRef appendBoolean(bool b);
    // The index must lie within 0..length, which is not checked. A null or empty array changes
    // nothing.
    StringBufferRef insertChars(std::int32_t index, Ref<CharArray> chars);
    // Keeps the block and its capacity for the next text.
    void clear() { length_ = 0; }

    std::int32_t length() const { return length_; }
    std::int32_t capacity() const { return capacity_; }
    // Not zero-ended, so read it together with length(). Growth replaces the block and leaves
    // earlier pointers dangling.
    const char16_t* chars() const { return chars_; }

private:
    void addUnits(const char16_t* units, std::int32_t n);
    char16_t* ensureRoomFor(std::int32_t n);

    std::int32_t length_ = 0;
    std::int32_t capacity_ = 0;
    char16_t* chars_ = nullptr;
};

}  // namespace gild
