/*
 * Writes tiny flow databases as source text, parses them with parseDatabaseSource and checks what
 * checkFlow reports. Most tests start from one sound chain of transitions and add a single fault
 * or a single page to it, then search the problems for a phrase. The remaining tests cut the
 * parsed screen table short, check how packed fields are computed, and run the check on the demo's
 * own database.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/PackWriter.h"
#include "tools/db/FlowCheck.h"

namespace gild::tools {
namespace {

// A database of the five flow tables: every screen a plain record unless given, no elements.
struct Flow {
    std::map<int, std::string> screens;  // row -> "c0 c1 c2"
    // One row per branch list, holding the index in branchRows where that list starts. Navigation
    // code 126 means list 0, 127 list 1, and so on.
    std::string heads;
    // The low byte is the condition, 0 being the one that always holds and so ends a list; the
    // upper 16 bits are the navigation code to follow.
    std::string branchRows;
    // First column: screen in the low half, event in the upper half. Second column: navigation
    // code in the upper half, so 31|6<<16 38<<16 takes screen 31 to 38 on event 6.
    std::string transitions;

    // The order of the tables matters, as they are found by position: screens are table 0,
    // elements 1, branch heads 2, branch rows 3 and transitions 4.
    std::string source() const {
        std::string s = "table screens base\ncolumns 4 4 4\n";
        // Rows 0 to 125, so that a row's index is its screen number; row 0 only fills the place
        // before screen 1.
        for (int r = 0; r < 126; ++r) {
            auto found = screens.find(r);
            s += "row " + (found != screens.end() ? found->second : std::string("0 255<<8 0")) + "\n";
        }
        s += "table elements base\ncolumns 1\nfill 64 0\n";
        s += "table branchHeads base\ncolumns 2\n" + heads;
        s += "table branchRows base\ncolumns 4\n" + branchRows;
        s += "table transitions base\ncolumns 4 4\n" + transitions;
        return s;
    }
};

std::vector<std::string> check(const Flow& flow) {
    std::vector<DatabaseTable> tables;
    std::string error;
    EXPECT_TRUE(parseDatabaseSource(flow.source(), tables, error)) << error;
    // No text lengths are passed, so reading times here rest on the floor alone.
    return checkFlow(tables);
}

// 107 times out to the menu 31, whose element 6 leads to the list 38, which goes back.
const std::string kSoundTransitions =
    "row 107|59<<16 31<<16\n"
    "row 31|6<<16 38<<16\n"
    "row 38|8<<16 -4<<16\n";

TEST(FlowCheckTest, ASoundFlowHasNoProblems) {
    Flow flow;
    // The low byte of the third column is the screen's type. Type 2, a list-model list, must pass
    // on screen 38, while a case below expects it to be refused on screen 31.
    flow.screens[38] = "0 255<<8 2";
    flow.transitions = kSoundTransitions;
    EXPECT_TRUE(check(flow).empty());
}

TEST(FlowCheckTest, ReportsEachKindOfFault) {
    struct Case {
        const char* what;
        Flow flow;
        std::string problem;
    };
    // Adds to the sound transitions rather than replacing them, so the menu and the list stay
    // reachable in each case. Screens not given keep the plain record.
    auto with = [](std::string transitions, std::string heads = "", std::string rows = "",
                   std::map<int, std::string> screens = {}) {
        Flow f;
        f.transitions = kSoundTransitions + transitions;
        f.heads = std::move(heads);
        f.branchRows = std::move(rows);
        f.screens = std::move(screens);
        return f;
    };
    // Branch cases by their numbers: 127 is list 1, but a single head gives only list 0.
    // Conditions 3 and 0x80 are both non-zero, so neither row ends its list. In the circle, list 0
    // starts at row 0, which names 127, and list 1 starts at row 1, which names 126.
    const Case cases[] = {
        {"navigation to screen 126 and more names a branch list", with("row 31|7<<16 127<<16\n", "row 0\n", "row 0|38<<16\n"),
         "names branch list 1, past the branch heads"},
        {"branch list starting past table 3", with("row 31|7<<16 126<<16\n", "row 5\n", "row 0|38<<16\n"),
         "branch list 0 starts at row 5, outside table 3"},
        {"branch list without a row that always holds", with("row 31|7<<16 126<<16\n", "row 0\n", "row 3|38<<16\nrow 0x80|31<<16\n"),
         "branch list 0 runs off the end of table 3"},
        {"branch lists in a circle", with("row 31|7<<16 126<<16\n", "row 0\nrow 1\n", "row 0|127<<16\nrow 0|126<<16\n"),
         "branch lists name each other in a circle: 0 -> 1 -> 0"},
        {"back from the first screen", with("row 107|8<<16 -4<<16\n"), "back from screen 107 can find an empty history"},
        {"back from a screen nothing went forward to",
         with("row 50|8<<16 -4<<16\n"), "back from screen 50 can find an empty history"},
        {"a screen no transition reaches", with("row 50|8<<16 31<<16\n"), "screen 50 is reached by no transition"},
        {"screens that only reach each other", with("row 50|8<<16 51<<16\nrow 51|8<<16 50<<16\n"),
         "screen 50 is reached only from screens the first one never leads to"},
        {"a screen with no way on", with("row 38|7<<16 40<<16\n"), "screen 40 is a dead end"},
        {"a transition of a screen that does not exist", with("row 0|8<<16 31<<16\n"), "belongs to a screen that does not exist"},
        {"element list typed as a list-model list", with("", "", "", {{31, "0 255<<8 2"}}),
         "screen 31 shows its element list but is typed as a list-model list"},
        {"navigation below -4", with("row 31|7<<16 -7<<16\n"), "has navigation -7, which means nothing"},
        {"a key to go on and a time-out before the floor of reading time",
         with("row 38|7<<16 40<<16\nrow 40|0<<16 31<<16\nrow 40|59<<16 31<<16\n", "", "", {{38, "0 255<<8 2"}, {40, "0 255<<8|2500<<16 0"}}),
         "screen 40 shows a key to go on but times out after 2500 ms, before the 6000 ms it takes to read"},
        {"a key to go on and a leave when the game's timed step ends",
         with("row 38|7<<16 50<<16\nrow 50|11<<16 126<<16\nrow 50|67<<16 0|67<<8|31<<16\n", "row 0\n", "row 0|31<<16\n", {{38, "0 255<<8 2"}}),
         "screen 50 shows a key to go on but leaves when the game's timed step ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems = check(c.flow);
        // Must stop the test on an empty list, because the message below calls problems.front().
        ASSERT_FALSE(problems.empty());
        bool found = false;
        // One fault may bring further problems with it, so the expected text may be in any of
        // them.
        for (const std::string& p : problems) found = found || p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << problems.front();
    }
}

// A page that leaves on its own may do so once it has been read, or when it shows no key to go on
// (a notice, a slide); a long text needs longer than the floor.
TEST(FlowCheckTest, PagesThatLeaveOnTheirOwnStayLongEnoughToRead) {
    struct Case {
        const char* what;
        std::string page40;  // screen 40's record; 38 leads to it
        std::string transitions;
        std::map<std::int32_t, std::int32_t> lengths;
        bool refused;
    };
    const std::string keyAndTimeOut = "row 40|0<<16 31<<16\nrow 40|59<<16 31<<16\n";
    // The time-out is the upper half of the second column, in milliseconds, and may equal the time
    // needed: 6000 passes at the floor. In 1|3<<8|5<<16 the type is 1 and the fixed text 5, which
    // is id 308. Its 200 characters need 14000 ms, so 8000 is refused and 14000 passes; 10
    // characters come to 2600 ms, below the floor, so 6000 still applies and 5000 is refused.
    const Case cases[] = {
        {"a key and the floor", "0 255<<8|6000<<16 0", keyAndTimeOut, {}, false},
        {"no key, a short time-out", "0 255<<8|400<<16 0", "row 40|59<<16 31<<16\n", {}, false},
        {"a key that never shows", "0 255<<8|400<<16 0", "row 40|0<<16 0x80|0<<8|31<<16\nrow 40|59<<16 31<<16\n", {}, false},
        {"a key that stays on the page", "0 255<<8|400<<16 0", "row 40|0<<16 -3<<16\nrow 40|59<<16 31<<16\n", {}, false},
        {"a key and a time-out that leads nowhere", "0 255<<8|400<<16 0", "row 40|0<<16 31<<16\nrow 40|59<<16 -3<<16\n", {}, false},
        // Text 303 + 5: 200 characters take 2000 + 60 * 200 ms.
        {"a long fixed text over the floor", "0 255<<8|8000<<16 1|3<<8|5<<16", keyAndTimeOut, {{308, 200}}, true},
        {"a long fixed text given its time", "0 255<<8|14000<<16 1|3<<8|5<<16", keyAndTimeOut, {{308, 200}}, false},
        {"a short fixed text keeps the floor", "0 255<<8|5000<<16 1|3<<8|5<<16", keyAndTimeOut, {{308, 10}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Flow flow;
        flow.screens[38] = "0 255<<8 2";
        flow.screens[40] = c.page40;
        // Screen 38 leads on to 40, so the page under test is reached from the first screen.
        flow.transitions = kSoundTransitions + "row 38|7<<16 40<<16\n" + c.transitions;
        std::vector<DatabaseTable> tables;
        std::string error;
        ASSERT_TRUE(parseDatabaseSource(flow.source(), tables, error)) << error;
        std::vector<std::string> problems = checkFlow(tables, c.lengths);
        bool refused = false;
        // Only the reading-time message counts here; a different problem in the flow does not make
        // a case refused.
        for (const std::string& p : problems) refused = refused || p.find("before the") != std::string::npos;
        EXPECT_EQ(refused, c.refused) << (problems.empty() ? std::string("no problem") : problems.front());
    }
}

TEST(FlowCheckTest, ScreensPastTheTableDoNotExist) {
    Flow flow;
    flow.transitions = kSoundTransitions + "row 31|7<<16 125<<16\n";
    std::string source = flow.source();
    // Only screens 0..109 in the table.
    std::vector<DatabaseTable> tables;
    std::string error;
    ASSERT_TRUE(parseDatabaseSource(source, tables, error)) << error;
    // Cut after parsing, since source() writes all 126 rows. Screen 107 survives, while 125 is
    // still a valid screen code but has no record left.
    tables[0].rows.resize(110);
    std::vector<std::string> problems = checkFlow(tables);
    // Exactly one: the missing screen must not be reported a second time, for instance as a dead
    // end.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("goes to screen 125, which does not exist"), std::string::npos) << problems[0];
}

TEST(FlowCheckTest, PackedFieldsReadAsTheEngineReadsThem) {
    std::vector<DatabaseTable> tables;
    std::string error;
    ASSERT_TRUE(parseDatabaseSource("table t base\ncolumns 4 4\nrow 107|59<<16 3|17<<8|-4<<16\n", tables, error)) << error;
    EXPECT_EQ(tables[0].rows[0][0], 107 | 59 << 16);
    // 3 | 17<<8 gives 0x1103 and -4<<16 gives 0xFFFC0000. The sum is kept as a negative 32-bit
    // value, so shifting it right by 16 yields -4 again.
    EXPECT_EQ(tables[0].rows[0][1], static_cast<std::int32_t>(0xFFFC1103u));
    // A part that is not a number must fail the parse instead of counting as zero.
    EXPECT_FALSE(parseDatabaseSource("table t base\ncolumns 4\nrow 1|x<<16\n", tables, error));
}

TEST(FlowCheckTest, TheDemoDatabasePasses) {
    Bytes text;
    ASSERT_TRUE(readFile(std::string(GILD_CONTENT_DIR) + "/db/gild.db", text));
    std::vector<DatabaseTable> tables;
    std::string error;
    ASSERT_TRUE(parseDatabaseSource(std::string(text.begin(), text.end()), tables, error)) << error;
    // Called without text lengths, so long pages are held only to the floor here.
    std::vector<std::string> problems = checkFlow(tables);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace gild::tools
