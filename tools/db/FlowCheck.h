#pragma once
// Checks the screen flow of a game database the way the screen engine will read it: screens
// (table 0), elements (table 1), branch-list heads (table 2) and rows (table 3), transitions
// (table 4). Each problem is one line of the result; an empty result is a sound flow.
//
// Reported: transitions (and branch-list rows) to screens that do not exist or with navigation
// codes that mean nothing; branch lists that start past table 3, run off its end, or name each
// other in a circle; back navigation from a screen whose history can be empty; screens that no
// chain of transitions from the first screen reaches; screens so reached that no transition
// leaves; screens typed as list-model lists whose list is their element list.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/db/DatabaseWriter.h"

namespace gild::tools {

std::vector<std::string> checkFlow(const std::vector<DatabaseTable>& tables);

// Screens the demo database leaves out of its flow: the pause's pages 2 to 4 (their painter titles
// them "Paused", so the hint between levels, the level's goal and a locked level show on pages of
// their own), the new-tool popup of the pause and the tool tip (the tool page shows the tool), and
// the slide back from the goal page; and the new game over progress (its confirmation, its saving
// and its notice): the play menu's first entry plays on, and the settings erase the progress. The
// slides out to the main menu (25, 48, 80 to 83, 93) end with the camera a screen above the town,
// and the splash image before the about pages (34) puts it there: the menu would lose its town, so
// every page goes back to it at once; the slides in from it (29, 30, 72) start from up there, a
// second of empty sky, so its pages open at once too.
inline const std::set<std::int32_t>& demoScreensOutOfFlow() {
    static const std::set<std::int32_t> screens = {2, 3, 4, 17, 23, 25, 28, 29, 30, 34, 48, 57, 72, 75, 80, 81, 82, 83, 93, 110};
    return screens;
}

}  // namespace gild::tools
