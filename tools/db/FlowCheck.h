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
// the slide back from the goal page; the new game over progress (its confirmation and its saving):
// the play menu's first entry plays on, and the settings erase the progress; and two pages that
// offer the player no key: 19 has no elements and 22's painter draws no soft keys (the training's
// pause help is the help topics, the language note is 57).
inline const std::set<std::int32_t>& demoScreensOutOfFlow() {
    static const std::set<std::int32_t> screens = {2, 3, 4, 17, 19, 22, 23, 28, 75, 110};
    return screens;
}

}  // namespace gild::tools
