/*
 * Follows the screens of a database from its tables alone and lists what would strand or rush the
 * player. It first turns the transitions, with the branch lists they name, into edges between
 * screens, then searches those edges for screens without a way in or out, and last compares
 * time-outs with reading times. The edges must be complete before the later passes, which rely on
 * them. Reader gives the values as they would come back from storage, and problems are gathered so
 * that one run shows them all.
 */
#include "tools/db/FlowCheck.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>

namespace gild::tools {

namespace {
constexpr std::int32_t kFirstScreen = 107;
constexpr std::int32_t kLastScreen = 125;
// Navigation numbers from here up name a branch list by its distance from this one: 126 is list 0,
// 130 is list 4.
constexpr std::int32_t kFirstBranchList = 126;
constexpr std::int32_t kListType = 2;
constexpr std::int32_t kListModelScreens[] = {5, 18, 36, 38, 39, 91, 120};
constexpr std::int32_t kPageType = 1;
constexpr std::int32_t kFirstPageText = 303;
constexpr std::int32_t kTimeOutEvent = 59;
constexpr std::int32_t kTimedStepEvent = 67;
constexpr std::int32_t kLastElement = 58;  // element events above are the engine's own
constexpr std::int32_t kReadFloorMs = 6000;
constexpr std::int32_t kReadBaseMs = 2000;
constexpr std::int32_t kReadPerCharacterMs = 60;

// The database as the engine reads it: a field of its column's width, sign-extended; 0 outside.
class Reader {
public:
    // Keeps a reference, so the tables must outlive the reader. Rows must already have one value
    // per column, since value() checks the column against the widths only.
    explicit Reader(const std::vector<DatabaseTable>& tables) : tables_(tables) {}
    std::int32_t rows(std::size_t t) const { return t < tables_.size() ? static_cast<std::int32_t>(tables_[t].rows.size()) : 0; }
    std::int32_t value(std::size_t t, std::int32_t row, std::size_t column) const {
        if (t >= tables_.size() || row < 0 || row >= rows(t) || column >= tables_[t].widths.size()) return 0;
        std::int32_t width = tables_[t].widths[column];
        std::uint64_t bits = static_cast<std::uint64_t>(tables_[t].rows[static_cast<std::size_t>(row)][column]);
        if (width <= 0) return 0;
        // Cuts the value to its column and copies the top bit upward: 0xFF in one byte reads as
        // -1, 0x7F as 127.
        if (width < 8) {
            std::uint64_t mask = (std::uint64_t{1} << (8 * width)) - 1;
            bits &= mask;
            if ((bits >> (8 * width - 1)) & 1) bits |= ~mask;
        }
        // Only the low 32 bits are returned, even from an eight-byte column.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    }

private:
    const std::vector<DatabaseTable>& tables_;
};

// A condition byte that holds whatever the game's state: 0 and codes above 54, not inverted.
bool alwaysHolds(std::int32_t condition) {
    // The low seven bits are the condition's code and the top bit inverts it, so 0 holds always
    // and 0x80 never.
    std::int32_t n = condition & 0x7F;
    return (condition & 0x80) == 0 && (n == 0 || n > 54);
}

std::string screenName(std::int32_t s) { return "screen " + std::to_string(s); }

// A condition byte that can never hold.
bool neverHolds(std::int32_t condition) {
    std::int32_t n = condition & 0x7F;
    return (condition & 0x80) != 0 && (n == 0 || n > 54);
}

// Navigation that takes the player off the screen (a screen, back, a branch list, quitting).
bool leaves(std::int32_t navigation) { return navigation != 0 && navigation != -3 && navigation != -2; }
}  // namespace

// The floor decides up to 66 characters; 67 need 6020 ms and 100 need 8000 ms.
std::int32_t readingTime(std::int32_t characters) {
    if (characters <= 0) return kReadFloorMs;
    return std::max(kReadFloorMs, kReadBaseMs + kReadPerCharacterMs * characters);
}

std::vector<std::string> checkFlow(const std::vector<DatabaseTable>& tables,
                                   const std::map<std::int32_t, std::int32_t>& textLengths) {
    Reader db(tables);
    std::vector<std::string> problems;
    // A screen's number is its row in table 0, and row 0 is not a screen.
    auto screenExists = [&](std::int32_t s) { return s >= 1 && s <= kLastScreen && s < db.rows(0); };

    struct Edge {
        std::int32_t from;
        std::int32_t to;
    };
    std::vector<Edge> forward;    // screen -> screen
    std::set<std::int32_t> backFrom;
    std::set<std::int32_t> transitionScreens;

    // The screens a branch list can lead to, walked as the engine walks it.
    std::function<void(std::int32_t, std::int32_t, const std::string&)> followBranch;
    std::vector<int> branchState(static_cast<std::size_t>(std::max(0, db.rows(2))), 0);  // 0 new, 1 on path, 2 done
    std::vector<std::int32_t> branchPath;
    // The same branch list is walked again for each transition that names it, so a problem's text
    // is remembered and listed once.
    std::set<std::string> reported;
    auto report = [&](const std::string& problem) {
        if (reported.insert(problem).second) problems.push_back(problem);
    };

    // Sorts one navigation number: 1 to 125 is an edge to a screen, 126 and up a branch list, -4
    // back, and anything lower a problem. 0 and -1 to -3 add no edge.
    auto visitNavigation = [&](std::int32_t from, std::int32_t n, const std::string& where) {
        if (n >= 1 && n <= kLastScreen) {
            if (!screenExists(n)) report(where + " goes to " + screenName(n) + ", which does not exist");
            forward.push_back({from, n});
        } else if (n >= kFirstBranchList) {
            followBranch(from, n - kFirstBranchList, where);
        } else if (n == -4) {
            backFrom.insert(from);
        } else if (n < -4) {
            report(where + " has navigation " + std::to_string(n) + ", which means nothing");
        }
    };

    // Adds an edge from the given screen for each target the list might choose, going into nested
    // lists. Callers pass only numbers of 126 and up less 126, so head is not negative.
    followBranch = [&](std::int32_t from, std::int32_t head, const std::string& where) {
        if (head >= db.rows(2)) {
            report(where + " names branch list " + std::to_string(head) + ", past the branch heads");
            return;
        }
        std::size_t h = static_cast<std::size_t>(head);
        // Meeting a list that is still on the path means a circle, and returning here stops the
        // recursion. The path is printed from that list on: if list 0 names 1 and 1 names 0, the
        // text reads 0 -> 1 -> 0.
        if (branchState[h] == 1) {
            std::string circle;
            auto start = std::find(branchPath.begin(), branchPath.end(), head);
            for (auto it = start; it != branchPath.end(); ++it) circle += std::to_string(*it) + " -> ";
            report("branch lists name each other in a circle: " + circle + std::to_string(head));
            return;
        }
        branchState[h] = 1;
        branchPath.push_back(head);
        std::int32_t r = db.value(2, head, 0);
        std::int32_t rows = db.rows(3);
        std::string at = "branch list " + std::to_string(head);
        if (r < 0 || r >= rows) {
            report(at + " starts at row " + std::to_string(r) + ", outside table 3");
        } else {
            for (; r < rows; ++r) {
                std::int32_t v = db.value(3, r, 0);
                // The upper half is taken unsigned here, unlike a transition's, so a row has no
                // negative codes: 0xFFFC is 65532 and would name list 65406.
                std::int32_t n = (v >> 16) & 0xFFFF;
                if (n >= 1 && n <= kLastScreen) {
                    if (!screenExists(n)) report(at + " row " + std::to_string(r) + " goes to " + screenName(n) + ", which does not exist");
                    forward.push_back({from, n});
                } else if (n >= kFirstBranchList) {
                    followBranch(from, n - kFirstBranchList, at + " row " + std::to_string(r));
                }
                // A list has no stored length. It ends at the first row that always holds, and the
                // rows before it all count because any of them may be the one taken.
                if (alwaysHolds(v & 0xFF)) break;
            }
            if (r >= rows) report(at + " runs off the end of table 3 without a row that always holds");
        }
        branchPath.pop_back();
        // Back to 0 and not to a finished state: another screen that names this list must walk it
        // again to get edges of its own.
        branchState[h] = 0;
    };

    for (std::int32_t t = 0; t < db.rows(4); ++t) {
        std::int32_t key = db.value(4, t, 0);
        std::int32_t screen = key & 0xFFFF;
        // Undoes the packing of the key: 59<<16|107 is event 59 on screen 107. In the second
        // column the upper half is the navigation, with its sign, and the low byte the condition.
        std::int32_t event = key >> 16;
        std::int32_t v = db.value(4, t, 1);
        std::string where = "transition " + std::to_string(t) + " (" + screenName(screen) + ", event " + std::to_string(event) + ")";
        if (!screenExists(screen)) report(where + " belongs to a screen that does not exist");
        transitionScreens.insert(screen);
        visitNavigation(screen, v >> 16, where);
    }

    // A screen's history is empty until a forward move from another screen reached it; the first
    // screen is entered from none.
    std::set<std::int32_t> reached;
    // A screen's move to itself does not count as an entry from another screen.
    for (const Edge& e : forward)
        if (e.from != e.to) reached.insert(e.to);
    for (std::int32_t s : backFrom)
        if (s == kFirstScreen || reached.count(s) == 0)
            report("back from " + screenName(s) + " can find an empty history (it would go to screen 0)");

    // What the player can get to: every screen a chain of transitions leads to from the first.
    std::set<std::int32_t> fromFirst = {kFirstScreen};
    std::vector<std::int32_t> queue = {kFirstScreen};
    // insert reports whether a screen is new, so each is queued once and circles of screens still
    // come to an end.
    while (!queue.empty()) {
        std::int32_t s = queue.back();
        queue.pop_back();
        for (const Edge& e : forward)
            if (e.from == s && fromFirst.insert(e.to).second) queue.push_back(e.to);
    }

    for (std::int32_t s = 1; s < std::min(db.rows(0), kLastScreen + 1); ++s) {
        // A row without transitions and with zeros in columns 0 and 2 is taken as an unused number
        // and not reported as unreachable.
        bool defined = transitionScreens.count(s) != 0 || db.value(0, s, 0) != 0 || db.value(0, s, 2) != 0;
        if (defined && s != kFirstScreen && reached.count(s) == 0)
            report(screenName(s) + " is reached by no transition");
        else if (defined && fromFirst.count(s) == 0)
            report(screenName(s) + " is reached only from screens the first one never leads to");
        if (fromFirst.count(s) != 0 && transitionScreens.count(s) == 0)
            report(screenName(s) + " is a dead end: no transition leaves it");
        bool listModel = std::find(std::begin(kListModelScreens), std::end(kListModelScreens), s) != std::end(kListModelScreens);
        if ((db.value(0, s, 2) & 0xFF) == kListType && !listModel)
            report(screenName(s) + " shows its element list but is typed as a list-model list");
    }

    // Pages with a key to go on that leave on their own before they can be read.
    for (std::int32_t s = 1; s < std::min(db.rows(0), kLastScreen + 1); ++s) {
        bool key = false;
        std::int32_t timeOut = -1;  // the record's time-out when its time-out event leaves, else -1
        bool timedStep = false;
        for (std::int32_t t = 0; t < db.rows(4); ++t) {
            std::int32_t k = db.value(4, t, 0);
            if ((k & 0xFFFF) != s) continue;
            std::int32_t e = k >> 16;
            std::int32_t v = db.value(4, t, 1);
            // A transition that can never hold neither offers a key nor ends the page.
            if (neverHolds(v & 0xFF)) continue;
            // A key that turns the page to its end (a skip) counts as one to go on.
            if (e >= 0 && e <= kLastElement && (leaves(v >> 16) || ((v >> 8) & 0xFF) != 0)) key = true;
            if (!leaves(v >> 16)) continue;
            // The time-out is the upper half of column 1, read unsigned, so it reaches 65535 ms. A
            // value of 0 is not compared below.
            if (e == kTimeOutEvent && timeOut < 0) timeOut = (db.value(0, s, 1) >> 16) & 0xFFFF;
            if (e == kTimedStepEvent) timedStep = true;
        }
        // A page without a key to go on may leave as early as it likes.
        if (!key) continue;
        if (timedStep)
            report(screenName(s) + " shows a key to go on but leaves when the game's timed step ends, before it can be read");
        if (timeOut > 0) {
            std::int32_t c2 = db.value(0, s, 2);
            std::int32_t characters = 0;
            // The text's number is 303 plus the third byte of column 2. If that byte is 0, or the
            // caller gave no length for the text, characters stays 0 and the six-second floor
            // applies.
            if ((c2 & 0xFF) == kPageType && ((c2 >> 16) & 0xFF) != 0) {
                auto found = textLengths.find(kFirstPageText + ((c2 >> 16) & 0xFF));
                if (found != textLengths.end()) characters = found->second;
            }
            std::int32_t needed = readingTime(characters);
            // With 100 characters, 7000 ms is reported and exactly 8000 ms passes.
            if (timeOut < needed)
                report(screenName(s) + " shows a key to go on but times out after " + std::to_string(timeOut) +
                       " ms, before the " + std::to_string(needed) + " ms it takes to read");
        }
    }
    return problems;
}

}  // namespace gild::tools
