#pragma once
// The texts' markup and line breaking: "|" ends a paragraph, "{h}" gives it the heading font,
// "{c}", "{l}" and "{i}" align, "{t}" tabs, "{r}" puts the rest of a line at the right edge, and
// the soft hyphen and zero-width space are invisible break hints. Texts are laid out into at
// most 20 lines (lineTable) and drawn line by line in the current viewport.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Graphics;

inline constexpr std::int32_t kMaxTextLines = 20;
inline constexpr char16_t kSoftHyphen = 173;
inline constexpr char16_t kZeroWidthSpace = 8203;

extern std::int32_t widestLine;
extern char16_t lineAlignment;  // 'c', 'i', 'l' or 0

bool hasBreakHints(const StringRef& text);
std::int32_t findMarkup(const StringRef& text, char16_t letter, std::int32_t from, std::int32_t to);
void alignmentBefore(const StringRef& text, std::int32_t i);
std::int32_t lineFont(std::int32_t previousFont, const StringRef& text, std::int32_t start, std::int32_t headingFont,
                      std::int32_t bodyFont);
std::int32_t nextLineLength(std::int32_t font, std::int32_t width, const StringRef& text, std::int32_t start);
std::int32_t breakLines(std::int32_t width, std::int32_t height, const StringRef& text, std::int32_t headingFont,
                        std::int32_t bodyFont);
std::int32_t measureText(std::int32_t width, std::int32_t height, const StringRef& text, std::int32_t headingFont,
                         std::int32_t bodyFont);
void drawWrappedText(Ref<Graphics> g, std::int32_t y, std::int32_t width, std::int32_t height, const StringRef& text,
                     std::int32_t headingFont, std::int32_t bodyFont, std::int32_t anchor);
void drawTextPanel(Ref<Graphics> g, std::int32_t y, std::int32_t width, std::int32_t height, const StringRef& text,
                   std::int32_t headingFont, std::int32_t bodyFont, std::int32_t anchor);
void drawTextLines(Ref<Graphics> g, std::int32_t y, const StringRef& text, std::int32_t start,
                   const ShortArray& lengths, std::int32_t firstLine, std::int32_t count, std::int32_t headingFont,
                   std::int32_t bodyFont, std::int32_t anchor, bool hints);
void drawMarkupLine(Ref<Graphics> g, std::int32_t font, const StringRef& text, std::int32_t start, std::int32_t count,
                    std::int32_t y, std::int32_t anchor, bool hints, std::int32_t width);

}  // namespace gild
