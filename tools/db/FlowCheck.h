#pragma once
// Checks the screen flow of a game database the way the screen engine will read it: screens
// (table 0), elements (table 1), branch-list heads (table 2) and rows (table 3), transitions
// (table 4). Each problem is one line of the result; an empty result is a sound flow.
//
// Reported: transitions (and branch-list rows) to screens that do not exist or with navigation
// codes that mean nothing; branch lists that start past table 3, run off its end, or name each
// other in a circle; back navigation from a screen whose history can be empty; screens that no
// chain of transitions from the first screen reaches; screens so reached that no transition
// leaves; screens typed as list-model lists whose list is their element list; pages that show a key
// to go on and yet leave on their own before they can be read.
//
// A page leaves on its own when its time-out (or the end of the game's timed step, event 67) leads
// to another screen; it shows a key to go on when an element's transition from it can hold and
// leads somewhere or runs an action (a skip to the page's end). Such a page stays at least as long
// as its text takes to read (readingTime): six seconds, or two seconds and 60 ms a character (about
// 200 words a minute) of its longest text when the caller gives the texts' lengths (textLengths:
// text id -> longest length over the languages); a page with the game's text counts the floor. A
// timed step's end has no length the data can show, so a page with a key to go on that leaves at it
// is refused outright.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/db/DatabaseWriter.h"

namespace gild::tools {

std::vector<std::string> checkFlow(const std::vector<DatabaseTable>& tables,
                                   const std::map<std::int32_t, std::int32_t>& textLengths = {});

// Milliseconds a page with a text of that many characters must stay (0 or less: unknown).
std::int32_t readingTime(std::int32_t characters);

// Screens the demo database leaves out of its flow: the pause's pages 2 to 4 (their painter titles
// them "Paused", so the hint between levels, the level's goal and a locked level show on pages of
// their own), the new-tool popup of the pause and the tool tip (the tool page shows the tool), the
// further tools' popup after a level (it pictures the lowest tool of the last unlock, not the one
// being announced: each new tool has its own page 15), and
// the slide back from the goal page; the training's title page (the guide's welcome in the level
// would say it twice); the new game over progress (its confirmation and its saving): the play
// menu's first entry plays on, and the settings erase the progress; two pages that offer the
// player no key: 19 has no elements and 22's painter draws no soft keys (the training's pause help
// is the help topics, the language note is 57). The slides out to the main menu (25, 48, 70, 80 to
// 83, 93) end with the camera a screen above the town, and the splash image before the about pages
// (34) puts it there: the menu would lose its town, so every page goes back to it at once; the
// slides in from it (29, 30, 72) start from up there, a second of empty sky, so its pages open at
// once too.
inline const std::set<std::int32_t>& demoScreensOutOfFlow() {
    static const std::set<std::int32_t> screens = {2,  3,  4,  17, 19, 22, 23, 25, 28, 29, 30, 34,
                                                   48, 60, 70, 72, 75, 80, 81, 82, 83, 93, 105, 110};
    return screens;
}

}  // namespace gild::tools
