#pragma once
// The dynamic texts of the page screens (one ScreenTextProvider operation per screen, in the
// order of kTextScreens) and the page sequences: six multi-page topics stepped through by actions
// 56 to 63 and conditions 41 and 42, one text per page. Texts are built in the shared text
// builder and handed out as new strings.

#include <cstdint>

#include "runtime/String.h"

namespace gild {

// Indices of the provider operations, in table order (screens 2, 3, 6, 8, 15, 20, 27, 28, 42,
// 43, 44, 45, 46, 49, 68, 109, 112, 121).
inline constexpr std::int32_t kWorldPageTextOperation = 13;  // screen 49, a world page's

// The text of provider operation n, or an empty reference for n outside the table and for the
// world page's operation, which lives with the world pages.
StringRef providedScreenText(std::int32_t operation);

StringRef hintScreenText();
StringRef goalScreenText();
StringRef aboutScreenText();
StringRef awardsScreenText();
StringRef unlockScreenText();
StringRef topicScreenText();
StringRef tutorialScreenText();
StringRef ratingText();
StringRef sequencePageText();
StringRef hintNoteText();
StringRef modeScreenText();
// The text of the page shown by the paged-text dialog of screens 5 and 6.
StringRef pageText();

// The lowest allowed tool whose first-use page has not been shown; -1 when none.
std::int32_t nextUnannouncedUnlock();

// Actions 56 to 61: open the sequence that begins at the action's text.
void openPageSequence(std::int32_t action);
// Action 62.
void nextSequencePage();
// Action 63.
void endPageSequence();
// Condition 41: the panel has more text, or another page follows.
bool sequenceHasMore();
// Condition 42.
bool sequencePageInRange();
// Whether the page of the open sequence uses the side layout (else the centred one).
bool topicPageLayout(std::int32_t page);

}  // namespace gild
