#pragma once
// A debug check that the texts of the current language fit the boxes that show them: every text
// of the list "/$check" is laid out with the screens' own measuring and line breaking against its
// box in the current layout, and a report is drawn over every frame until the check is switched
// off: a green bar when all passed, else the failures on red.

#include <cstdint>

#include "game/frame/ScreenLayout.h"
#include "runtime/Object.h"
#include "runtime/Statics.h"
#include "runtime/String.h"

namespace gild {

class Graphics;

// Check modes of the list.
inline constexpr std::int32_t kCheckSingleLine = 0;
inline constexpr std::int32_t kCheckWrapped = 1;
inline constexpr std::int32_t kCheckPanel = 2;
inline constexpr std::int32_t kCheckEnd = -1;
inline constexpr std::int32_t kCheckTextTag = 39;
// Error codes of one check.
inline constexpr std::int32_t kFits = 0;
inline constexpr std::int32_t kMissingGlyph = 2;
inline constexpr std::int32_t kBrokenWord = 3;
inline constexpr std::int32_t kTooWide = 4;
inline constexpr std::int32_t kTooTall = 5;
inline constexpr std::int32_t kTooManyLines = 6;
inline constexpr std::int32_t kWrappedLineLimit = 20;
inline constexpr std::int32_t kPanelLineLimit = 128;

// Empty while no report is shown; an empty text means every check passed.
extern Static<StringRef> textCheckReport;

// Removes a shown report, else runs the check and keeps its report.
void runTextCheck();
void paintTextCheck(Ref<Graphics> graphics, std::int32_t width, std::int32_t height);
bool hasTextCheckReport();
void dropTextCheckReport();
std::int32_t checkText(const StringRef& text, std::int32_t headingFont, std::int32_t font, std::int32_t box,
                       bool wrapped, bool panel);
std::int32_t checkWrappedText(const StringRef& text, std::int32_t width, std::int32_t headingFont, std::int32_t font,
                              bool panel);
// The layout pair of a text box id; any other id is 65535 x 65535.
LayoutPair textBoxLayout(std::int32_t box);

}  // namespace gild
