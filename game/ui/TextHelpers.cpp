/*
 * Fills numbered placeholders, reads comma lists and prepares the shared text buffer. A screen
 * gets the buffer from startTextFormat and passes it on to insertPlaceholder or appendCharArray,
 * which change it in place. Since there is one buffer, the next startTextFormat wipes the text
 * built before, so that has to be used or copied first. commaListIndex rests on commaFieldCount
 * and commaField.
 */
#include "game/ui/TextHelpers.h"

#include <string>

#include "game/frame/PresentationStatics.h"

namespace gild {

namespace {
bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }
}  // namespace

void insertPlaceholder(StringBufferRef buffer, std::int32_t n, StringRef text) {
    if (!buffer) return;
    const char16_t* units = buffer->chars();
    const std::int32_t length = buffer->length();
    const std::int32_t textLength = text ? text->length() : 0;
    // One pass over the old units into the new text, then the buffer takes the result.
    std::u16string out;
    out.reserve(static_cast<std::size_t>(length));
    bool replaced = false;
    for (std::int32_t i = 0; i < length; ++i) {
        if (units[i] == u'{') {
            std::int32_t j = i + 1;
            std::int32_t value = 0;
            // For "{12}" the scan reads 1, then 12, and stops at the brace at i + 3. "{01}" gives
            // 1 as well.
            while (j < i + 4 && j < length && isDigit(units[j])) {
                value = value * 10 + (units[j] - u'0');
                ++j;
            }
            // Three digits run the scan to i + 4: no placeholder, whatever follows.
            if (j <= i + 3 && j < length && units[j] == u'}' && value == n) {
                if (textLength > 0) out.append(text->chars(), static_cast<std::size_t>(textLength));
                // Lands on the closing brace, which the loop's own increment then passes.
                i = j;
                replaced = true;
                continue;
            }
        }
        // An unmatched brace is copied alone and the scan goes on right behind it: "{{1}" with n =
        // 1 and the text "x" becomes "{x".
        out.push_back(units[i]);
    }
    if (!replaced) return;
    buffer->clear();
    buffer->appendChars(out.data(), static_cast<std::int32_t>(out.size()));
}

// In "a,,b" field 1 is an empty text, but in "a," field 1 is an empty reference, because begin is
// already past the last character.
StringRef commaField(const StringRef& text, std::int32_t n) {
    if (!text || n < 0) return nullptr;
    const std::int32_t length = text->length();
    std::int32_t begin = 0;
    while (begin <= length - 1) {
        std::int32_t end = begin;
        while (end < length && text->charAt(end) != u',') ++end;
        if (n == 0) return text->substring(begin, end);
        begin = end + 1;
        --n;
    }
    return nullptr;
}

std::int32_t commaFieldCount(const StringRef& text) {
    if (!text) return 1;
    std::int32_t count = 0;
    std::int32_t a = -1;
    const std::int32_t length = text->length();
    do {
        std::int32_t from = a + 1;
        a = -1;
        for (std::int32_t i = from; i < length; ++i) {
            if (text->charAt(i) == u',') {
                a = i;
                break;
            }
        }
        if (a != 0) ++count;
    } while (a != -1);
    return count;
}

std::int32_t commaListIndex(const StringRef& list, const StringRef& text) {
    if (!text) return -1;
    const std::int32_t count = commaFieldCount(list);
    for (std::int32_t i = 0; i < count; ++i) {
        StringRef field = commaField(list, i);
        // The field can be an empty reference: "a," counts two fields, yet commaField finds only
        // the first.
        if (field && field->view() == text->view()) return i;
    }
    return -1;
}

StringBufferRef startTextFormat(const StringRef& text) {
    StringBufferRef buffer = textBuilder.ref();
    if (!buffer) return buffer;
    buffer->clear();
    if (text) buffer->append(text);
    return buffer;
}

void appendCharArray(const StringBufferRef& buffer, const Ref<CharArray>& chars) {
    if (!buffer || !chars) return;
    buffer->appendChars(chars->data, chars->length);
}

}  // namespace gild
