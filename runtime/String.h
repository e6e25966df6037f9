#pragma once
// Immutable UTF-16 text with its own zero-ended copy of the units and a cached hash.

#include <cstdint>
#include <string_view>

#include "runtime/Array.h"
#include "runtime/Object.h"

namespace gild {

class String;
using StringRef = WordRef<String>;

class String : public Object {
public:
    static constexpr ClassId kClassId = classid::String;

    // Constructors. An empty text may have no character block at all.
    static StringRef fromLiteral(const char16_t* text);
    static StringRef constructFromChars(Ref<CharArray> chars);
    static StringRef constructFromBytes(Ref<ByteArray> bytes, std::int32_t count);
    // Copies n units (the buffer's toString and the like); zero units inside are kept.
    static StringRef fromUnits(const char16_t* units, std::int32_t n);
    static StringRef emptyWithoutBlock();

    ~String() override;
    bool equals(Ref<Object> other) override;
    bool isInstance(ClassId id) override;
    std::int32_t hashCode() override;
    void* castTo(ClassId id) override;
    virtual bool equalsLiteral(const char16_t* text);
    virtual bool equalsString(StringRef other);

    std::int32_t length() const { return length_; }
    // The units, zero-ended; null for an empty text without a block.
    const char16_t* chars() const { return chars_; }
    char16_t charAt(std::int32_t i) const { return chars_[i]; }
    // All length units (for comparisons in tests and host code).
    std::u16string_view view() const { return chars_ ? std::u16string_view(chars_, length_) : std::u16string_view(); }

    bool startsWith(StringRef prefix) const;
    std::int32_t indexOfChar(char16_t unit) const;
    std::int32_t indexOfFrom(StringRef pattern, std::int32_t from) const;
    std::int32_t indexOf(StringRef pattern) const { return indexOfFrom(std::move(pattern), 0); }
    std::int32_t indexOfPlaceholder() const;
    StringRef substring(std::int32_t begin, std::int32_t end) const;
    StringRef substringFrom(std::int32_t begin) const { return substring(begin, length_); }
    StringRef trim() const;

    static StringRef valueOfChar(char16_t unit);
    static StringRef concat(StringRef a, StringRef b);
    static StringRef concatChar(StringRef s, char16_t unit);
    static StringRef prefixSlash(StringRef s);
    static StringRef concatInt(StringRef s, std::int32_t n);
    static StringRef concatBoolean(StringRef s, bool b);

private:
    String() = default;

    std::int32_t length_ = 0;
    char16_t* chars_ = nullptr;
    std::int32_t hash_ = 0;
};

}  // namespace gild
