#pragma once
// Texts that exist before any text file is read: the five built-in languages, the words every
// screen needs in all five of them, and the code name the game's files are named after.

#include <cstdint>

#include "runtime/Statics.h"
#include "runtime/String.h"

namespace gild {

inline constexpr std::int32_t kBuiltInTextCount = 17;

// "en,de,es,fr,it": a code's position picks its field in every five-language list.
extern Static<StringRef> builtInLanguageCodes;
// "English,Deutsch,Español,Français,Italiano", in the same order.
extern Static<StringRef> builtInLanguageNames;
// "en".
extern Static<StringRef> defaultLanguageCode;
// "gild": the properties file, the resource pack, the text files and the record stores bear it.
extern Static<StringRef> codeName;
// The seventeen five-language lists, in the order of BuiltInTexts.
extern Static<StringRef> fixedTexts[kBuiltInTextCount];

// The screen size the layout is computed for, until the device reports its own.
extern std::int32_t layoutWidth;
extern std::int32_t layoutHeight;

// Once until released; later calls change nothing.
void initFixedTexts();
void releaseFixedTexts();

// Fills BuiltInTexts from the fixed lists (the first start does this before any text file is read).
void fillBuiltInTexts();

}  // namespace gild
