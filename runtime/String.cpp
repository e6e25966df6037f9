/*
 * Builds, compares, searches and joins immutable texts. Construction from units, literals, char
 * arrays and substrings ends in fromUnits, which copies, so every String owns its block and shares
 * it with no other. Joining goes through a StringBuffer sized up front, whose toString makes the
 * final copy. Comparisons go by the stored length, while searches stop at the first zero unit, so
 * a text with a zero inside behaves differently in the two.
 */
#include "runtime/String.h"

#include <cstdlib>
#include <cstring>

#include "runtime/Integer.h"
#include "runtime/StringBuffer.h"

namespace gild {

namespace {
std::int32_t literalLength(const char16_t* text) {
    std::int32_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

char16_t* copyUnits(const char16_t* units, std::int32_t n) {
    // One unit more than the text, for the zero end. Nothing here writes that zero, so it has to
    // come with the allocated block.
    auto* block = static_cast<char16_t*>(detail::allocateElements(n + 1, sizeof(char16_t)));
    if (block != nullptr && n > 0) std::memcpy(block, units, static_cast<std::size_t>(n) * sizeof(char16_t));
    return block;
}

// Lets the scans and compares below run on a text without a block, which then reads as a lone zero
// unit.
const char16_t* unitsOf(const String& s) {
    static const char16_t kEmpty[1] = {0};
    return s.chars() != nullptr ? s.chars() : kEmpty;
}
}  // namespace

StringRef String::fromUnits(const char16_t* units, std::int32_t n) {
    String* s = new String();
    if (s == nullptr) return nullptr;
    s->length_ = n;
    s->chars_ = copyUnits(units, n);
    return s;
}

StringRef String::fromLiteral(const char16_t* text) { return fromUnits(text, literalLength(text)); }

StringRef String::emptyWithoutBlock() { return new String(); }

StringRef String::constructFromChars(Ref<CharArray> chars) { return fromUnits(chars->data, chars->length); }

// The caller must keep count within the array, as it is not checked against bytes->length.
StringRef String::constructFromBytes(Ref<ByteArray> bytes, std::int32_t count) {
    String* s = new String();
    if (s == nullptr) return nullptr;
    s->length_ = count;
    s->chars_ = static_cast<char16_t*>(detail::allocateElements(count + 1, sizeof(char16_t)));
    // Bytes are sign-extended: 0x80..0xFF become 0xFF80..0xFFFF.
    for (std::int32_t i = 0; i < count && s->chars_ != nullptr; ++i)
        s->chars_[i] = static_cast<char16_t>(static_cast<std::int16_t>(bytes->data[i]));
    return s;
}

String::~String() { std::free(chars_); }

bool String::equals(Ref<Object> other) {
    // Null for a null reference or an object of another class, so both compare as unequal.
    String* that = gild::castTo<String>(other.get());
    if (that == nullptr || that->length_ != length_) return false;
    if (length_ == 0) return true;
    return std::memcmp(unitsOf(*this), unitsOf(*that), static_cast<std::size_t>(length_) * sizeof(char16_t)) == 0;
}

bool String::isInstance(ClassId id) { return id == classid::Object || id == classid::String; }

void* String::castTo(ClassId id) { return (id == classid::Object || id == classid::String) ? this : nullptr; }

std::int32_t String::hashCode() {
    // Zero doubles as "not computed yet", so a text whose hash is 0 is summed again on each call.
    if (hash_ != 0) return hash_;
    std::uint32_t h = 0;
    // Unsigned arithmetic lets long texts wrap without undefined behaviour. "ab" gives 31 * 97 +
    // 98 = 3105.
    for (std::int32_t i = 0; i < length_; ++i) h = 31 * h + chars_[i];
    hash_ = static_cast<std::int32_t>(h);
    return hash_;
}

bool String::equalsString(StringRef other) { return equals(Ref<Object>(other.get())); }

bool String::equalsLiteral(const char16_t* text) { return equalsString(fromLiteral(text)); }

bool String::startsWith(StringRef prefix) const {
    if (prefix->length_ > length_) return false;
    if (prefix->length_ == 0) return true;
    return std::memcmp(unitsOf(*this), unitsOf(*prefix), static_cast<std::size_t>(prefix->length_) * sizeof(char16_t)) == 0;
}

// The scan ends at the first zero unit, so asking for unit 0 gives -1.
std::int32_t String::indexOfChar(char16_t unit) const {
    const char16_t* text = unitsOf(*this);
    for (std::int32_t i = 0; text[i] != 0; ++i)
        if (text[i] == unit) return i;
    return -1;
}

std::int32_t String::indexOfFrom(StringRef pattern, std::int32_t from) const {
    if (from < 0) from = 0;
    // Starting exactly at length_ is allowed: the loop meets the zero end at once and the result
    // is -1.
    if (from > length_) return -1;
    const char16_t* text = unitsOf(*this);
    const char16_t* want = unitsOf(*pattern);
    // The pattern's first unit must meet a text unit, so an empty pattern is never found; the
    // text's zero end never equals a pattern unit, so a match cannot run past the end.
    for (std::int32_t p = from; text[p] != 0; ++p) {
        if (text[p] != want[0]) continue;
        std::int32_t k = 1;
        while (want[k] != 0 && text[p + k] == want[k]) ++k;
        // The pattern ran out, so all of it matched. Looking for "ab" in "aab", p = 0 fails at k =
        // 1 and p = 1 returns 1.
        if (want[k] == 0) return p;
    }
    return -1;
}

std::int32_t String::indexOfPlaceholder() const { return indexOf(fromLiteral(u"{h}")); }

// The end is exclusive, so 1 and 3 on "abcd" give "bc". Neither bound is checked: callers keep 0
// <= begin <= end <= length.
StringRef String::substring(std::int32_t begin, std::int32_t end) const {
    return fromUnits(unitsOf(*this) + begin, end - begin);
}

StringRef String::trim() const {
    const char16_t* text = unitsOf(*this);
    std::int32_t first = 0;
    std::int32_t last = length_ - 1;
    while (first < length_ && text[first] <= 0x20) ++first;
    while (last >= 0 && text[last] <= 0x20) --last;
    // Holds for an empty text and for one made up only of units up to 0x20. Otherwise " ab "
    // leaves first = 1 and last = 2, and the end passed on is 3.
    if (first > last) return emptyWithoutBlock();
    return substring(first, last + 1);
}

StringRef String::valueOfChar(char16_t unit) {
    StringBuffer* buffer = new StringBuffer(1);
    // Holds a count for the whole function. Without it, the temporary reference returned by
    // appendChar would be the only one, and its release would delete the buffer before toString.
    StringBufferRef held(buffer);
    buffer->appendChar(unit);
    return buffer->toString();
}

StringRef String::concat(StringRef a, StringRef b) {
    // Both lengths are read before the moves below empty the handles. Their sum is enough room, so
    // the appends do not have to grow the block. An append stops at a zero unit, so the result can
    // be shorter than the sum.
    StringBufferRef buffer(new StringBuffer(a->length_ + b->length_));
    buffer->append(std::move(a));
    buffer->append(std::move(b));
    return buffer->toString();
}

StringRef String::concatChar(StringRef s, char16_t unit) {
    StringBufferRef buffer(new StringBuffer(s->length_ + 1));
    buffer->append(std::move(s));
    buffer->appendChar(unit);
    return buffer->toString();
}

StringRef String::prefixSlash(StringRef s) {
    StringBufferRef buffer(new StringBuffer(s->length_ + 1));
    buffer->appendChar(u'/');
    buffer->append(std::move(s));
    return buffer->toString();
}

StringRef String::concatInt(StringRef s, std::int32_t n) { return concat(std::move(s), Integer::toString(n)); }

StringRef String::concatBoolean(StringRef s, bool b) {
    // Five units cover "false", the longer of the two words.
    StringBufferRef buffer(new StringBuffer(s->length_ + 5));
    buffer->append(std::move(s));
    buffer->appendBoolean(b);
    return buffer->toString();
}

}  // namespace gild
