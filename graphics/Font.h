#pragma once
// The MIDP font. Every Font measures and draws with the one system font of the process; the face,
// style and size a Font was asked for are only kept.

#include <cstdint>

#include "platform/Gdi.h"
#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Font : public Object {
public:
    static Ref<Font> construct(std::int32_t face, std::int32_t style, std::int32_t size);
    // A new Font(0, 0, 0) on every call.
    static Ref<Font> getDefaultFont();

    // Widths in pixels of a range of the text; a range reaching outside the text is cut to it.
    std::int32_t charsWidth(Ref<CharArray> chars, std::int32_t offset, std::int32_t length);
    std::int32_t substringWidth(StringRef text, std::int32_t offset, std::int32_t length);
    std::int32_t charWidth(char16_t character);

    // The system font's handle, made on first use and kept for the life of the process.
    static ce::HFONT sharedHandle();
    // The system font's text metrics (tmHeight is the height of one line).
    static ce::TEXTMETRICW textMetrics();
    // Width of units[0 .. count - 1] in the system font.
    static std::int32_t measure(const char16_t* units, std::int32_t count);

    std::int32_t face = 0;
    std::int32_t style = 0;
    std::int32_t size = 0;
    ce::HFONT handle = nullptr;
};

// Cuts offset and length to a range inside a text of `textLength` units.
inline void clampRange(std::int32_t textLength, std::int32_t& offset, std::int32_t& length) {
    if (offset < 0) offset = 0;
    if (offset > textLength) offset = textLength;
    if (length < 0) length = 0;
    if (length > textLength - offset) length = textLength - offset;
}

}  // namespace gild
