// The demo database run by the real screen engine on the headless device: starting from the
// first screen, every transition the conditions allow is taken, under every condition holding
// alone or failing alone, all and none, and mixed states, until every screen the database
// defines has been reached and painted. Actions are stand-ins, and so are the painters of the
// screens named below.

#include <algorithm>
#include <set>

#include "game/frame/ContentMasks.h"
#include "tests/game/GameRig.h"
#include "tools/db/FlowCheck.h"

namespace gild::test {
namespace {

// Screens the walk paints with a stand-in because the game has no painter for them yet. A
// screen leaves the list when its painter lands (the last test says which).
const std::set<std::int32_t> kScreensWithoutPainter = {};


struct DemoTables {
    std::vector<tools::DatabaseTable> tables;
    std::string source;

    DemoTables() {
        tools::Bytes text;
        EXPECT_TRUE(tools::readFile(std::string(GILD_CONTENT_DIR) + "/db/gild.db", text));
        source.assign(text.begin(), text.end());
        std::string error;
        EXPECT_TRUE(tools::parseDatabaseSource(source, tables, error)) << error;
    }
    std::int32_t field(std::size_t t, std::size_t row, std::size_t column) const {
        return static_cast<std::int32_t>(tables.at(t).rows.at(row).at(column));
    }
    // Every screen the database gives a record or a transition of its own.
    std::set<std::int32_t> definedScreens() const {
        std::set<std::int32_t> s;
        for (std::size_t r = 1; r < tables.at(0).rows.size(); ++r)
            if (field(0, r, 0) != 0 || (field(0, r, 2) & 0xFF) != 0 || ((field(0, r, 1) >> 16) & 0xFFFF) != 0) s.insert(static_cast<std::int32_t>(r));
        for (std::size_t r = 0; r < tables.at(4).rows.size(); ++r) s.insert(field(4, r, 0) & 0xFFFF);
        return s;
    }
};

const DemoTables& demo() {
    static const DemoTables tables;
    return tables;
}

class DemoFlowWalkTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        // A listed screen is painted by the stand-in even where the game has its painter, until the
        // list lets it go.
        for (std::int32_t screen : kScreensWithoutPainter)
            registerPainter(screen, [this, screen] { game.note("walk stand-in " + std::to_string(screen)); });
        // The walk tests the flow, not the actions: those need a running game (a loaded level, a
        // content load under way) and have their own tests.
        for (std::int32_t a = 1; a <= kActionCount; ++a)
            registerAction(a, [this, a] {
                game.note("action " + std::to_string(a));
                return 0;
            });
        // Lists of one entry, whatever the campaign holds.
        for (ListQuery& q : gameHooks().listQueries) {
            q.number = [](std::int32_t) { return 1; };
            q.text = [](std::int32_t) { return String::fromLiteral(u"entry"); };
        }
        LoaderHooks& loader = gameHooks().loader;
        if (!loader.tagMask) loader.tagMask = [](std::int32_t tag) { return tagMask(tag); };
        if (!loader.addTagToMask) loader.addTagToMask = [](Ref<ByteArray> m, std::int32_t tag) { return addTagToMask(std::move(m), tag); };
        // Frames paint without ticking the screen: the walk raises every event itself, and a
        // loading screen's tick needs a campaign under way.
        gameHooks().engine.tickScreen = [] {};
    }

    void startDemo() {
        tools::DatabaseFiles files;
        std::string error;
        ASSERT_TRUE(tools::writeDatabase(demo().tables, files, error)) << error;
        tools::ResourcePackWriter pack;
        pack.add("dbmeta", files.schema);
        pack.add("db", files.base);
        pack.add("dbgame", files.game);
        ASSERT_TRUE(tools::writeFile(device->installFolder() / "gild.res", pack.bytes()));
        ASSERT_TRUE(tools::writeFile(device->installFolder() / "gild.cfg", tools::writeProperties({{"MIDlet-Name", "Gildmoor Run"}})));
        Device::start();
        ASSERT_EQ(currentScreen, 107);
    }

    // From each reached screen, each transition whose condition holds, breadth first. The engine
    // is put on the screen directly, so a back step goes wherever the walk came from.
    void walk(std::set<std::int32_t>& reached) {
        std::vector<std::int32_t> queue(reached.begin(), reached.end());
        const auto& transitions = demo().tables.at(4).rows;
        while (!queue.empty()) {
            std::int32_t s = queue.back();
            queue.pop_back();
            for (std::size_t r = 0; r < transitions.size(); ++r) {
                std::int32_t key = demo().field(4, r, 0);
                std::int32_t v = demo().field(4, r, 1);
                if ((key & 0xFFFF) != s || (v >> 16) == -1 || !evaluateCondition(v & 0xFF)) continue;
                goToScreen(s, false);
                handleScreenEvent(key >> 16);
                std::int32_t t = currentScreen;
                if (t == 0 || reached.count(t)) continue;
                reached.insert(t);
                queue.push_back(t);
                painted(t);
            }
        }
    }

    // One frame on the screen paints it: the listed ones with the stand-in, the others with the
    // game's painter.
    void painted(std::int32_t screen) {
        game.take();
        frame();
        Log log = game.take();
        EXPECT_NE(std::find(log.begin(), log.end(), "begin paint"), log.end()) << "screen " << screen << " was not painted";
        const bool standIn = std::find(log.begin(), log.end(), "walk stand-in " + std::to_string(screen)) != log.end();
        EXPECT_EQ(standIn, kScreensWithoutPainter.count(screen) != 0) << "screen " << screen;
    }

    using Log = std::vector<std::string>;
};

TEST_F(DemoFlowWalkTest, EveryScreenOfTheDemoIsReachedAndPainted) {
    startDemo();
    std::set<std::int32_t> reached = {107};
    painted(107);
    walk(reached);  // every condition holds
    for (std::int32_t c = 0; c <= kConditionCount; ++c) {
        for (std::int32_t other = 1; other <= kConditionCount; ++other) game.conditions[other] = other == c;
        walk(reached);  // condition c alone (c = 0: none)
        for (std::int32_t other = 1; other <= kConditionCount; ++other) game.conditions[other] = other != c;
        walk(reached);  // all but condition c
    }
    // Branch rows behind several conditions: mixed states from a fixed seed.
    std::uint32_t seed = 12345;
    for (int pass = 0; pass < 64; ++pass) {
        for (std::int32_t c = 1; c <= kConditionCount; ++c) {
            seed = seed * 1103515245u + 12345u;
            game.conditions[c] = (seed >> 16) & 1;
        }
        walk(reached);
    }
    std::set<std::int32_t> missed;
    for (std::int32_t s : demo().definedScreens())
        if (!reached.count(s)) missed.insert(s);
    EXPECT_TRUE(missed.empty()) << "first unreached screen: " << *missed.begin();
    for (std::int32_t s : tools::demoScreensOutOfFlow()) EXPECT_FALSE(reached.count(s)) << "screen " << s << " is in the flow: take it off the list";
    EXPECT_EQ(reached.size() + tools::demoScreensOutOfFlow().size(), static_cast<std::size_t>(kPaintedScreens))
        << "every other screen from 1 to 125 is in the flow";
}

// The list is exactly the screens of the demo that the game cannot paint yet.
TEST(DemoFlowPainters, TheListNamesOnlyScreensStillWithoutAPainter) {
    resetGameHooks();
    wireGame();
    for (std::int32_t s : demo().definedScreens()) {
        // The last screen is painted through the splash steps, as screen 34 is.
        const bool painter = s == kPaintedScreens ? gameHooks().loader.splashSteps[9] && gameHooks().painters[34 - 1]
                                                  : static_cast<bool>(gameHooks().painters[s - 1]);
        if (kScreensWithoutPainter.count(s))
            EXPECT_FALSE(painter) << "screen " << s << " has its painter now: take it off the list";
        else
            EXPECT_TRUE(painter) << "screen " << s << " has no painter: put it on the list";
    }
    resetGameHooks();
}

}  // namespace
}  // namespace gild::test
