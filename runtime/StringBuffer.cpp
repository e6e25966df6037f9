#include "runtime/StringBuffer.h"

#include <cstdlib>
#include <cstring>

#include "runtime/Integer.h"

namespace gild {

StringBuffer::StringBuffer(std::int32_t capacity)
    : capacity_(capacity), chars_(static_cast<char16_t*>(detail::allocateElements(capacity, sizeof(char16_t)))) {
    if (chars_ == nullptr) capacity_ = 0;  // no block (none asked for, or refused) holds nothing
}

StringBufferRef StringBuffer::constructFromString(StringRef s) {
    StringBufferRef buffer(new StringBuffer(s->length() + 16));
    buffer->addUnits(s->chars(), s->length());
    return buffer;
}

StringBuffer::~StringBuffer() { std::free(chars_); }

StringRef StringBuffer::toString() { return String::fromUnits(chars_, length_); }

// Doubling, or exactly enough when doubling is not: capacity 0 grows to n, 1 to 3, 2 (+5 units) to 9.
// Returns the old block, which the caller frees once it has copied: the units to add may lie in it
// (a buffer appended to itself).
char16_t* StringBuffer::ensureRoomFor(std::int32_t n) {
    if (static_cast<std::int64_t>(length_) + n <= capacity_) return nullptr;
    std::int64_t doubled = 2 * static_cast<std::int64_t>(capacity_);
    std::int64_t wanted = static_cast<std::int64_t>(length_) + n;
    std::int64_t grown = doubled > wanted ? doubled : doubled + n;
    if (grown > INT32_MAX) grown = INT32_MAX;
    auto* block = static_cast<char16_t*>(detail::allocateElements(static_cast<std::int32_t>(grown), sizeof(char16_t)));
    if (block == nullptr) return nullptr;
    if (length_ > 0) std::memcpy(block, chars_, static_cast<std::size_t>(length_) * sizeof(char16_t));
    char16_t* old = chars_;
    chars_ = block;
    capacity_ = static_cast<std::int32_t>(grown);
    return old;
}

void StringBuffer::addUnits(const char16_t* units, std::int32_t n) {
    if (n <= 0 || units == nullptr) return;
    char16_t* old = ensureRoomFor(n);
    if (static_cast<std::int64_t>(length_) + n <= capacity_)  // else the heap refused to grow
        std::memcpy(chars_ + length_, units, static_cast<std::size_t>(n) * sizeof(char16_t));
    else
        n = 0;
    std::free(old);
    length_ += n;
}

StringBufferRef StringBuffer::appendChar(char16_t unit) {
    addUnits(&unit, 1);
    return this;
}

StringBufferRef StringBuffer::appendChars(const char16_t* units, std::int32_t n) {
    addUnits(units, n);
    return this;
}

StringBufferRef StringBuffer::appendLiteral(const char16_t* text) {
    if (text == nullptr) return this;
    std::int32_t n = 0;
    while (text[n] != 0) ++n;
    addUnits(text, n);
    return this;
}

// Up to the first zero unit: texts with an embedded zero lose the rest.
StringBufferRef StringBuffer::append(StringRef s) {
    if (!s || s->chars() == nullptr) return this;
    std::int32_t n = 0;
    while (n < s->length() && s->chars()[n] != 0) ++n;
    addUnits(s->chars(), n);
    return this;
}

StringBufferRef StringBuffer::appendBuffer(StringBufferRef other) {
    if (!other || other->chars_ == nullptr) return this;
    std::int32_t n = 0;
    while (n < other->length_ && other->chars_[n] != 0) ++n;
    addUnits(other->chars_, n);
    return this;
}

StringBufferRef StringBuffer::appendInt(std::int32_t n) { return append(Integer::toString(n)); }

StringBufferRef StringBuffer::appendBoolean(bool b) { return appendLiteral(b ? u"true" : u"false"); }

StringBufferRef StringBuffer::insertChars(std::int32_t index, Ref<CharArray> chars) {
    std::int32_t n = chars ? chars->length : 0;
    if (n <= 0) return this;
    std::free(ensureRoomFor(n));
    if (static_cast<std::int64_t>(length_) + n > capacity_) return this;
    std::memmove(chars_ + index + n, chars_ + index, static_cast<std::size_t>(length_ - index) * sizeof(char16_t));
    std::memcpy(chars_ + index, chars->data, static_cast<std::size_t>(n) * sizeof(char16_t));
    length_ += n;
    return this;
}

}  // namespace gild
