#pragma once
// The text table of the current language: 374 texts by TextId, filled step by step while a
// loading screen runs, and the index of the language's text file that the steps skip forward by.
//
// A text file ("/gild" + language code): 3 header bytes, an unsigned 16-bit entry count, then the
// entries, each an unsigned 16-bit id, an unsigned 16-bit size S and S bytes holding the text as a
// data-stream string (16-bit byte count L and L bytes, so S >= L + 2). Ids stand in ascending order.

#include <cstdint>

#include "game/frame/GameStatics.h"
#include "runtime/String.h"

namespace gild {

// Screen elements below this number show texts 6..53; the ones from it on show built-in lists.
inline constexpr std::int32_t kFirstBuiltInElement = 48;

// The text, or an empty reference when it is not loaded or the id is outside 0..373.
StringRef getText(std::int32_t id);
// The text of screen element n: texts 6..53 for elements 0..47, built-in lists 3..16 for 48..61;
// an empty reference past 61.
StringRef getUiText(std::int32_t n);

// "/gild" + the current language code; empty while no language is current.
StringRef textFileName();
// "/gild" + the code: the text file of that language.
StringRef textFileNameFor(StringRef code);

// Reads the index of the current language's text file into textOffsets. A file that the steps
// could not read to its end (ids not ascending, a size field that does not hold its string, an
// entry running past the end) holds no text at all; entries with an id past 373 are passed over.
void loadTextIndex();
// Releases the texts the current content mask no longer needs and counts the needed ones that
// are missing from memory but held by the file.
std::int32_t countTextsToLoad();
// Opens the text file into the load cursor unless a stream is open there already, and moves the
// cursor to the first needed text.
void openTextFile();
// One step: reads at most one text. 1 when the last needed text has been read (the file is then
// closed), else 0.
std::int32_t loadNextText();
// Moves the cursor to the next needed text the file holds, or to 374.
void advanceToNeededText();

}  // namespace gild
