/*
 * Measures text in pixels with one GDI font handle that all Fonts share. The width methods cut the
 * requested range to the text, then hand a pointer and a count to measure. It and textMetrics each
 * borrow the screen's device context for a single call.
 */
#include "graphics/Font.h"

namespace gild {

namespace {
ce::HFONT sharedFont = nullptr;

// Runs ask(dc) on the screen's context with the system font selected.
template <class Ask>
void askScreen(Ask&& ask) {
    ce::HDC dc = ce::GetDC(nullptr);
    ce::HGDIOBJ previous = ce::SelectObject(dc, Font::sharedHandle());
    ask(dc);
    // The earlier font goes back first, so the shared handle is not still selected in a context
    // being released.
    ce::SelectObject(dc, previous);
    ce::ReleaseDC(nullptr, dc);
}
}  // namespace

ce::HFONT Font::sharedHandle() {
    // A failed creation leaves null here, so the next call tries again.
    if (sharedFont == nullptr) {
        ce::LOGFONTW any{};
        sharedFont = ce::CreateFontIndirectW(&any);
    }
    return sharedFont;
}

Ref<Font> Font::construct(std::int32_t face, std::int32_t style, std::int32_t size) {
    Ref<Font> font = new Font();
    if (!font) return font;
    font->face = face;
    font->style = style;
    font->size = size;
    font->handle = sharedHandle();
    return font;
}

Ref<Font> Font::getDefaultFont() { return construct(0, 0, 0); }

ce::TEXTMETRICW Font::textMetrics() {
    ce::TEXTMETRICW metrics{};
    askScreen([&](ce::HDC dc) { ce::GetTextMetricsW(dc, &metrics); });
    return metrics;
}

std::int32_t Font::measure(const char16_t* units, std::int32_t count) {
    if (count <= 0 || units == nullptr) return 0;
    ce::SIZE extent{0, 0};
    askScreen([&](ce::HDC dc) { ce::GetTextExtentExPointW(dc, units, count, 0, nullptr, nullptr, &extent); });
    return extent.cx;
}

std::int32_t Font::charsWidth(Ref<CharArray> chars, std::int32_t offset, std::int32_t length) {
    if (!chars) return 0;
    // Both arguments change in place: with 10 characters, offset 8 and length 5 become 8 and 2. A
    // negative offset moves to 0 without shortening the length.
    clampRange(chars->length, offset, length);
    return measure(chars->data + offset, length);
}

std::int32_t Font::substringWidth(StringRef text, std::int32_t offset, std::int32_t length) {
    if (!text) return 0;
    clampRange(text->length(), offset, length);
    return length > 0 ? measure(text->chars() + offset, length) : 0;
}

std::int32_t Font::charWidth(char16_t character) { return measure(&character, 1); }

}  // namespace gild
