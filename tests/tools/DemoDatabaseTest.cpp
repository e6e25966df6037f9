// The demo database as the game will walk it: every screen the flow reaches has a way on, every
// loading screen and time-out is answered, the per-level tables cover every level, and the
// content masks load what each state shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/Valuables.h"
#include "tools/PackWriter.h"
#include "tools/TextFileWriter.h"
#include "tools/db/DatabaseWriter.h"
#include "tools/db/FlowCheck.h"

namespace gild::tools {
namespace {

constexpr std::int32_t kLastScreen = 125;
constexpr std::int32_t kFirstBranchList = 126;

class DemoDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Bytes text;
        ASSERT_TRUE(readFile(std::string(GILD_CONTENT_DIR) + "/db/gild.db", text));
        std::string error;
        ASSERT_TRUE(parseDatabaseSource(std::string(text.begin(), text.end()), tables(), error)) << error;
    }
    static std::vector<DatabaseTable>& tables() {
        static std::vector<DatabaseTable> t;
        return t;
    }
    static std::int32_t rows(std::size_t t) { return static_cast<std::int32_t>(tables().at(t).rows.size()); }
    // A field as the engine reads it: its column's width, sign-extended.
    static std::int32_t value(std::size_t t, std::int32_t row, std::size_t column) {
        const DatabaseTable& table = tables().at(t);
        std::int32_t width = table.widths.at(column);
        std::uint64_t bits = static_cast<std::uint64_t>(table.rows.at(static_cast<std::size_t>(row)).at(column));
        if (width < 8) {
            std::uint64_t mask = (std::uint64_t{1} << (8 * width)) - 1;
            bits &= mask;
            if ((bits >> (8 * width - 1)) & 1) bits |= ~mask;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    }
    static std::uint64_t mask(std::int32_t tag) { return static_cast<std::uint64_t>(tables().at(17).rows.at(static_cast<std::size_t>(tag)).at(0)); }
    static bool shares(std::int32_t tag, std::uint64_t m) { return (mask(tag) & m) != 0; }

    // The screens a navigation code can lead to, branch lists walked row by row.
    static void targets(std::int32_t n, std::set<std::int32_t>& out, int depth = 0) {
        if (n >= 1 && n <= kLastScreen) out.insert(n);
        if (n < kFirstBranchList || depth > 8) return;
        for (std::int32_t r = value(2, n - kFirstBranchList, 0); r < rows(3); ++r) {
            std::int32_t v = value(3, r, 0);
            targets((v >> 16) & 0xFFFF, out, depth + 1);
            if ((v & 0xFF) == 0) break;
        }
    }
    static std::set<std::int32_t> screensWithTransitions() {
        std::set<std::int32_t> s;
        for (std::int32_t t = 0; t < rows(4); ++t) s.insert(value(4, t, 0) & 0xFFFF);
        return s;
    }
    static bool hasTransition(std::int32_t screen, std::int32_t event) {
        for (std::int32_t t = 0; t < rows(4); ++t)
            if (value(4, t, 0) == (screen | event << 16)) return true;
        return false;
    }
};

// The flow check with the reading time of each page's own text: its longest wording over the
// five languages, as the player reads it (markup and line breaks are not read).
TEST_F(DemoDatabaseTest, TheFlowCheckFindsNothing) {
    std::map<std::int32_t, std::int32_t> lengths;
    for (const char* code : {"en", "de", "es", "fr", "it"}) {
        Bytes source;
        ASSERT_TRUE(readFile(std::string(GILD_CONTENT_DIR) + "/text/" + code + ".txt", source)) << code;
        std::vector<TextEntry> entries;
        std::string error;
        ASSERT_TRUE(parseTextSource(std::string(source.begin(), source.end()), entries, error)) << code << ": " << error;
        for (const TextEntry& e : entries) {
            std::int32_t read = 0;
            bool group = false;
            for (char16_t c : e.text) {
                if (c == u'{') group = true;
                if (!group && c != u'|') ++read;
                if (c == u'}') group = false;
            }
            lengths[e.id] = std::max(lengths[e.id], read);
        }
    }
    ASSERT_GT(lengths.size(), 300u);
    std::vector<std::string> problems = checkFlow(tables(), lengths);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(DemoDatabaseTest, EveryScreenTheFlowReachesHasAWayOn) {
    std::set<std::int32_t> reached = {107};
    for (std::int32_t t = 0; t < rows(4); ++t) targets(value(4, t, 1) >> 16, reached);
    std::set<std::int32_t> leaving = screensWithTransitions();
    for (std::int32_t s : reached) EXPECT_TRUE(leaving.count(s)) << "screen " << s << " is a dead end";
    // The main stations of the game are all on the way.
    for (std::int32_t s : {24, 124, 35, 47, 31, 12, 18, 20, 36, 5, 6, 8, 120, 121, 43, 104, 9, 38, 39, 96, 32, 26,
                           1, 16, 50, 42, 59, 52, 51, 66, 33, 68, 37, 101, 114, 117, 118, 94, 44, 41, 11, 15, 88, 45, 49, 106, 116, 119})
        EXPECT_TRUE(reached.count(s)) << "screen " << s << " is never reached";
}

// Every screen from 1 to 125 but those the demo leaves out has its place in the flow: some
// transition or branch row leads to it.
TEST_F(DemoDatabaseTest, EveryScreenIsReached) {
    std::set<std::int32_t> reached = {107};
    for (std::int32_t t = 0; t < rows(4); ++t) targets(value(4, t, 1) >> 16, reached);
    for (std::int32_t s = 1; s <= kLastScreen; ++s)
        EXPECT_EQ(reached.count(s) == 1, demoScreensOutOfFlow().count(s) == 0) << "screen " << s;
}

// A screen painted with a text box is a page with a text to put in it: its own fixed text, or the
// text the game gives the screens it has one for. A notice typed as a plain screen shows an empty box.
TEST_F(DemoDatabaseTest, EveryTextBoxHasItsText) {
    const std::set<std::int32_t> gameTexts = {2, 3, 6, 8, 15, 20, 27, 28, 42, 43, 44, 45, 46, 49, 68, 109, 112, 121};
    // The titled, dialog and notice pages and the popups.
    const std::set<std::int32_t> textBoxes = {2,  3,  4,  8,  15, 19, 20,  21,  22,  23,  27,  28,  40,  41,  42,  43, 44,
                                              45, 46, 49, 53, 55, 57, 63, 92, 100, 102, 103, 105, 106, 109, 112, 116, 121};
    for (std::int32_t s = 1; s <= kLastScreen; ++s) {
        if (demoScreensOutOfFlow().count(s)) continue;
        SCOPED_TRACE("screen " + std::to_string(s));
        const std::int32_t c2 = value(0, s, 2);
        const bool page = (c2 & 0xFF) == 1;
        const std::int32_t fixed = (c2 >> 16) & 0xFF;
        if (textBoxes.count(s)) {
            EXPECT_TRUE(page) << "its box would stay empty";
        }
        if (page) {
            EXPECT_TRUE(fixed != 0 || gameTexts.count(s)) << "a page without a text";
            EXPECT_LT(303 + fixed, 374) << "its text is past the table";
        }
    }
}

TEST_F(DemoDatabaseTest, PagesThatMoveWithTheScreenTimeRepaintEveryFrame) {
    // Painted once, a letter drop or a count stays at its first frame: the goal page's clock
    // showed the lower edge of its first digit and nothing more.
    for (std::int32_t s : {32, 33, 50, 51, 59, 64, 66}) EXPECT_NE(value(0, s, 1) & 0xFF, 0) << "screen " << s;
}

TEST_F(DemoDatabaseTest, LoadingScreensAndTimeOutsAreAnswered) {
    for (std::int32_t s = 1; s <= kLastScreen; ++s) {
        SCOPED_TRACE("screen " + std::to_string(s));
        if ((value(0, s, 2) & 0xFF) == 3) {
            EXPECT_TRUE(hasTransition(s, 67)) << "a loading screen waits for event 67";
            std::int32_t tag = (value(0, s, 2) >> 8) & 0xFF;
            EXPECT_LT(tag, rows(17));
            EXPECT_NE(mask(tag), 0u) << "it loads nothing";
        }
        if (((value(0, s, 1) >> 16) & 0xFFFF) != 0) {
            EXPECT_TRUE(hasTransition(s, 59)) << "a time-out nobody answers";
        }
    }
}

TEST_F(DemoDatabaseTest, TheLevelTablesCoverEveryLevel) {
    // Goals: three per level of worlds 0 to 4; parameters: one row per level; values per world.
    EXPECT_EQ(rows(10), 45);
    EXPECT_EQ(rows(11), 15);
    EXPECT_EQ(rows(12), 5);
    for (std::int32_t row = 0; row < 39; ++row) {
        EXPECT_GT(value(10, row, 0), 0) << "goal row " << row;
        EXPECT_GE(value(10, row, 1), 0);
        EXPECT_LE(value(10, row, 1), 12) << "goal kinds name texts 195..207";
    }
    for (std::int32_t row = 0; row < 13; ++row) EXPECT_GT(value(11, row, 0), 0) << "level " << row;
    // The campaign is worth more from world to world.
    for (std::int32_t w = 1; w < 4; ++w) EXPECT_GT(value(12, w, 1), value(12, w - 1, 1)) << "world " << w;
    // Ranks fall, so the first threshold below the score is the best rank it earns.
    ASSERT_EQ(rows(13), 4);
    for (std::int32_t r = 1; r < 4; ++r) EXPECT_LT(value(13, r, 0), value(13, r - 1, 0));
    // Valuables: every object type from 216 on has a value.
    ASSERT_EQ(rows(14), 30);
    for (std::int32_t r = 0; r < 30; ++r) EXPECT_GT(value(14, r, 0), 0) << "type " << 216 + r;
}

// A level's completion counts its numbered objects and its bonus: table 11 must agree with the
// level sources the pack takes ("levels levels<w>"), or no level can show 100%.
TEST_F(DemoDatabaseTest, EachLevelsObjectCountMatchesItsSource) {
    const std::string content = GILD_CONTENT_DIR;
    Bytes listText;
    ASSERT_TRUE(readFile(content + "/pack.txt", listText));
    std::map<std::string, std::string> sources;
    std::istringstream list(std::string(listText.begin(), listText.end()));
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string kind, name, source;
        if (fields >> kind >> name >> source && kind == "levels") sources[name] = source;
    }
    for (std::int32_t world = 0; world < 5; ++world) {
        const std::string name = "levels" + std::to_string(world);
        ASSERT_TRUE(sources.count(name)) << name;
        Bytes numbers;
        ASSERT_TRUE(readFile(content + "/" + sources[name] + ".numbers", numbers)) << sources[name];
        std::vector<std::int32_t> counts;
        std::istringstream in(std::string(numbers.begin(), numbers.end()));
        while (std::getline(in, line)) {
            if (line.rfind("level ", 0) == 0) {
                counts.push_back(0);
            } else if (!line.empty() && !counts.empty()) {
                ++counts.back();
            }
        }
        ASSERT_EQ(counts.size(), world < 4 ? 3u : 1u) << sources[name];
        for (std::size_t level = 0; level < counts.size(); ++level)
            EXPECT_EQ(value(11, world * 3 + static_cast<std::int32_t>(level), 0), counts[level] + 1)
                << sources[name] << " level " << level;
    }
}

// A challenge goal counts pick-ups of the kinds its category wants; the level must hold that many,
// on the floor and walls or in its furniture, or the goal can never be reached. Likewise a world's
// bonus needs more value carried off than its total, which its levels must hold.
TEST_F(DemoDatabaseTest, EveryGoalAndWorldBonusCanBeReached) {
    // The kinds each goal category wants: first kind and how many follow it.
    const std::int32_t first[13] = {237, 232, 230, 240, 218, 221, 228, 234, 235, 216, 224, 242, 236};
    const std::int32_t count[13] = {3, 2, 2, 1, 3, 3, 2, 1, 1, 2, 4, 5, 1};
    const std::string content = GILD_CONTENT_DIR;
    const std::pair<std::string, std::int32_t> sources[] = {
        {"campaign0", 0}, {"campaign1", 1}, {"campaign2", 2}, {"campaign3", 3}, {"training", 4}};
    for (const auto& [source, world] : sources) {
        Bytes text;
        ASSERT_TRUE(readFile(content + "/levels/" + source + ".lvl", text)) << source;
        std::vector<std::map<std::int32_t, std::int32_t>> kinds;  // per level: kind -> pieces
        std::istringstream in(std::string(text.begin(), text.end()));
        std::string line;
        bool inPlane = false;
        while (std::getline(in, line)) {
            if (line.rfind("level ", 0) == 0) {
                kinds.emplace_back();
                inPlane = false;
            } else if (line.rfind("plane ", 0) == 0) {
                inPlane = line == "plane object" || line == "plane param";
            } else if (line.rfind("legend", 0) == 0 || line.rfind("end", 0) == 0 || line.rfind(";;", 0) == 0) {
                inPlane = false;
            } else if (inPlane && !kinds.empty()) {
                for (char c : line)
                    if (std::int32_t k = valueKind(static_cast<unsigned char>(c)); k >= 0) ++kinds.back()[k];
            }
        }
        std::int64_t worldHolds = 0;
        for (std::size_t level = 0; level < kinds.size(); ++level) {
            worldHolds += value(11, world * 3 + static_cast<std::int32_t>(level), 1);
            for (const auto& [k, pieces] : kinds[level]) worldHolds += static_cast<std::int64_t>(value(14, k - 216, 0)) * pieces;
            for (std::int32_t goal = 0; goal < 3; ++goal) {
                const std::int32_t row = (world * 3 + static_cast<std::int32_t>(level)) * 3 + goal;
                const std::int32_t kind = value(10, row, 1);
                std::int32_t held = 0;
                for (std::int32_t k = first[kind]; k < first[kind] + count[kind]; ++k) held += kinds[level][k];
                EXPECT_LE(value(10, row, 0), held) << source << " level " << level << " goal " << goal;
            }
        }
        EXPECT_LT(value(12, world, 1), worldHolds) << source;
    }
}

TEST_F(DemoDatabaseTest, ContentMasksLoadWhatEachStateShows) {
    // The engine adds tags up to 38 on the level loading screen; the text-fit check reads tag 39; 40 and 41
    // are menu states of their own.
    ASSERT_EQ(rows(17), 42);
    ASSERT_EQ(rows(5), 374);
    std::uint64_t checkMask = mask(39);
    for (std::int32_t id = 0; id < 374; ++id) EXPECT_TRUE(shares(value(5, id, 0), checkMask)) << "text " << id;

    // The menus and a level of each world keep every text, sprite and effect in memory.
    std::uint64_t menus = mask(2), startUp = mask(1);
    for (std::int32_t w = 0; w < 4; ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        std::uint64_t level = mask(6) | mask(w + 29) | mask(w + 34);
        for (std::int32_t id = 0; id < 374; ++id) EXPECT_TRUE(shares(value(5, id, 0), level)) << "text " << id;
        for (std::int32_t id = 0; id < rows(6); ++id) EXPECT_TRUE(shares(value(6, id, 0), level)) << "sprite " << id;
        EXPECT_TRUE(shares(value(7, 17 + w, 0), level)) << "the world's music";
        for (std::int32_t other = 0; other < 4; ++other)
            if (other != w) {
                EXPECT_FALSE(shares(value(7, 17 + other, 0), level)) << "music of world " << other;
            }
    }
    for (std::int32_t id = 0; id < 374; ++id) EXPECT_TRUE(shares(value(5, id, 0), startUp) && shares(value(5, id, 0), menus));
    // Whatever a loading screen leaves in memory, the pages after it still have every text.
    for (std::int32_t s = 1; s <= kLastScreen; ++s) {
        if ((value(0, s, 2) & 0xFF) != 3) continue;
        const std::int32_t tag = (value(0, s, 2) >> 8) & 0xFF;
        for (std::int32_t id = 0; id < 374; ++id)
            EXPECT_TRUE(shares(value(5, id, 0), mask(tag))) << "screen " << s << " drops text " << id;
    }
    EXPECT_TRUE(shares(value(7, 0, 0), startUp)) << "the click";
    EXPECT_TRUE(shares(value(7, 15, 0), menus)) << "the menu music";

    // Load tasks: which loading state runs which task.
    const struct {
        std::int32_t tag;
        std::set<std::int32_t> tasks;
    } states[] = {
        {1, {1, 3}},  // start-up: settings and campaign read
        {2, {0}},     // the menus after the sound prompt: settings written
        {3, {4}},     // training: the level
        {6, {4}},     // a level
        {4, {2}},     // after a level: everything written
        {5, {0}},     // settings page left
        {7, {2, 7}},  // quitting: everything written, the closing image
        {9, {6}},     // the chosen language
        {8, {5, 9}},  // erasing the progress: stores reset and written, the campaign reset
        {40, {}},     // the awards and the records: the results' sounds, nothing written
        {41, {2}},    // a new game, leaving the challenge: everything written
    };
    for (const auto& state : states) {
        std::set<std::int32_t> run;
        for (std::int32_t task = 0; task < 10; ++task)
            if (shares(value(9, task, 0), mask(state.tag))) run.insert(task);
        EXPECT_EQ(run, state.tasks) << "tag " << state.tag;
    }
}

}  // namespace
}  // namespace gild::tools
