// The explorer: from a handful of game states it presses every key a player has (the soft keys,
// fire, the four arrows, and the pointer on every soft key and arrow drawn), breadth first over the
// screens it reaches, to a bounded depth. A key path is played again from a fresh start of its
// state each time the explorer needs to go back. It fails, naming the state and the key path,
// where a screen waits for a key and draws no label for it, where a labelled key does not do what
// its label says ("Main menu" reaches the main menu, "Back" returns to a screen the player came
// through), where no few presses lead back to the main menu or into play, and where a level is
// entered anywhere but at its start (its clock, its guide, its valuables, a player who can move).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "game/frame/CampaignProgress.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/TileMap.h"
#include "game/screens/ScreenEngine.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextTable.h"
#include "platform/Gdi.h"
#include "tests/game/GameRig.h"
#include "tests/game/GuardWalk.h"
#include "tests/game/PlayerDriver.h"
#include "tools/DemoBuilder.h"

namespace gild::test {
namespace {

#ifdef GILD_EXPLORE_SHALLOW
constexpr int kDepth = 2;  // under the sanitizers
#else
constexpr int kDepth = 3;
#endif
constexpr int kSettleFrames = 40;  // a screen that stays 2.4 s, longer than a slide, with no time-out armed, waits
constexpr int kStillFrames = 8;
constexpr int kRevealFrames = 200;
constexpr int kSettleLimit = 700;
constexpr std::int32_t kEnded = 0, kPause = 1, kPlay = 26, kMainMenu = 31, kLevelIntro = 32;
constexpr std::int32_t kLevelTime = 2000;  // the level clock's ticks at a campaign run's start
constexpr std::int32_t kMainMenuText = 22, kBackTexts[] = {9, 14};
constexpr std::int32_t kScreenTable = 0, kPageType = 1;

std::u16string u16(const StringRef& s) { return s ? std::u16string(s->view()) : std::u16string(); }
std::string u8(const std::u16string& s) { return ce::toUtf8(s); }

struct Move {
    ce::WPARAM key = 0;  // 0: the pointer at (x, y)
    int x = 0, y = 0;
    std::string name() const {
        switch (key) {
            case ce::VK_F1: return "F1";
            case ce::VK_F2: return "F2";
            case Player::kFire: return "Enter";
            case Player::kUp: return "Up";
            case Player::kDown: return "Down";
            case Player::kLeft: return "Left";
            case Player::kRight: return "Right";
            default: return "tap " + std::to_string(x) + "," + std::to_string(y);
        }
    }
};
using Path = std::vector<Move>;

bool undoes(const Move& a, const Move& b) {
    using P = Player;
    return a.key != 0 && b.key == (a.key == P::kUp ? P::kDown : a.key == P::kDown ? P::kUp : a.key == P::kLeft ? P::kRight : a.key == P::kRight ? P::kLeft : 1);
}
// The path with each arrow that the next one undid left out: the same screens, in a few less frames.
Path shortened(const Path& path) {
    Path out;
    for (const Move& m : path) {
        if (!out.empty() && undoes(out.back(), m)) out.pop_back();
        else out.push_back(m);
    }
    return out;
}

std::string describe(const Path& path) {
    std::string s;
    for (const Move& m : path) s += (s.empty() ? "" : " ") + m.name();
    return s.empty() ? "(no key)" : s;
}

struct Box {
    int x, y, w, h;
    bool operator<(const Box& o) const { return std::tie(x, y, w, h) < std::tie(o.x, o.y, o.w, o.h); }
};

// The player's hands on a device that is started afresh for every key path.
class Explorer : public Player {
public:
    explicit Explorer(ce::Backend& backend) : Player(backend) {
        keeper_.forwardFrames = false;
        watchTextRuns([this](std::int32_t, std::u16string_view run, std::int32_t, std::int32_t, std::int32_t) { texts_.emplace_back(run); });
        watchButtons([this](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) { buttons_.insert({x, y, w, h}); });
    }
    ~Explorer() override {
        watchTextRuns(nullptr);
        watchButtons(nullptr);
        device_.reset();
        AudioDevice::deleteInstance();
    }

    // A new device on the files of the folder, the clock back at its start, and the game started.
    void startOn(const std::filesystem::path& folder) {
        device_.reset();
        AudioDevice::deleteInstance();
        ticks_.set(10000);
        device_ = std::make_unique<Device>(keeper_);
        resetGameHooks();
        wireGame();
        device_->installFiles(folder);
        seen.clear();
        lastScreen_ = -1;
        Device::start();
    }
    std::filesystem::path installFolder() const { return device_->installFolder(); }

    // Frames until the screen waits for a key, then one frame drawn whole.
    void settle(std::int32_t from = -1, int labelsBefore = 0) {
        std::int32_t screen = currentScreen;
        const auto timing = [] { return screenTimeout != std::numeric_limits<std::int32_t>::max() && screenTimeout > frameTime; };
        // A key that left the screen as it was needs no time for a slide or a load, but for a slide
        // on the screen itself (the worlds), which takes its keys away while it runs.
        const int frames = currentScreen == from ? kStillFrames : kSettleFrames;
        const auto sliding = [&](int i) { return i < kSettleFrames && currentScreen == from && labels() < labelsBefore; };
        // A result page shows its keys once its reveal is over.
        const auto unlabelled = [&](int i) { return i < kRevealFrames && labels() == 0; };
        for (int i = 0, same = 0; i < kSettleLimit && (same < frames || timing() || sliding(i) || unlabelled(i)) && currentScreen != kEnded;
             ++i) {
            frame();
            same = currentScreen == screen ? same + 1 : 0;
            screen = currentScreen;
        }
        requestRepaint(1);
        frame();
        ++settled;
    }
    static int labels() { return (leftSoftKeyLabel() ? 1 : 0) + (rightSoftKeyLabel() ? 1 : 0); }
    void perform(const Move& m) {
        const std::int32_t from = currentScreen;
        const int before = labels();
        if (m.key == ce::VK_F1 || m.key == ce::VK_F2) soft(m.key);
        else if (m.key != 0) tap(m.key);
        else touch(m.x, m.y);
        settle(from, before);
    }
    // The keys a player has here: the soft keys, fire, the arrows, and the pointer on each soft key
    // and arrow drawn (a list's rows are the arrows' and the soft keys' work).
    std::vector<Move> moves() const {
        std::vector<Move> all;
        for (ce::WPARAM k : std::initializer_list<ce::WPARAM>{ce::VK_F1, ce::VK_F2, kFire, kUp, kDown, kLeft, kRight}) all.push_back({k});
        for (const Box& b : shownButtons_) {
            const bool softKey = b.y + b.h >= layoutHeight - 60;
            const bool arrow = b.w <= 64 && b.h <= 64;
            if (softKey || arrow) all.push_back({0, b.x + b.w / 2, b.y + b.h / 2});
        }
        return all;
    }
    bool said(const std::u16string& text) const {
        return !text.empty() && std::find(shownTexts_.begin(), shownTexts_.end(), text) != shownTexts_.end();
    }
    // What tells two waiting screens apart for the player: the screen, its keys and their labels,
    // where the cursor stands, and the page or world shown.
    std::string key() const {
        std::string k = std::to_string(currentScreen);
        for (int slot : {0, 1, 3, 5}) k += " " + std::to_string((*fixedElementSlots.get())[slot]);
        k += " " + u8(u16(leftSoftKeyLabel())) + "/" + u8(u16(rightSoftKeyLabel()));
        k += " list " + std::to_string(listElementCount) + ":" + std::to_string(listElementCount > 0 ? (*listSelections.get())[currentScreen] : listCursor);
        if (currentScreen == 5 || currentScreen == 6) k += " page " + std::to_string(pageIndex);
        if (currentScreen == 43) k += " page " + std::to_string(sequencePage);
        if (currentScreen == 9 || currentScreen == 89 || currentScreen == 90) k += " world " + std::to_string(selectedWorld);
        if (currentScreen == kPlay) k += play.playMessage != -1 ? " message" : "";
        return k;
    }

    int settled = 0;                           // waits, for the trace
    std::set<std::int32_t> seen;               // screens shown since the start
    std::vector<std::string> levelStartFaults;  // levels entered other than at their start

private:
    void step() override {
        if (keeper_.presented != presented_) {
            presented_ = keeper_.presented;
            shownTexts_ = std::move(texts_);
            texts_.clear();
            shownButtons_ = std::move(buttons_);
            buttons_.clear();
        }
        if (currentScreen == lastScreen_) return;
        if (currentScreen == kPlay && lastScreen_ == kLevelIntro) checkLevelStart();
        lastScreen_ = currentScreen;
        seen.insert(currentScreen);
    }
    // A level entered from its intro: the play tick may have run once.
    void checkLevelStart() {
        std::string bad;
        const std::int32_t ticks = play.playTicks;
        const bool clock = ChallengeMode != 0 ? levelClock >= 1 && levelClock <= 1 + ticks
                                              : levelClock <= kLevelTime && levelClock >= kLevelTime - ticks;
        if (!clock) bad += " the clock at " + std::to_string(levelClock) + " after " + std::to_string(ticks) + " ticks;";
        std::int32_t taken = carriedCount + (ChallengeMode != 0 ? challengeAmount : 0);
        for (std::int32_t i = 0; i < classCounts->length; ++i) taken += (*classCounts.get())[i];
        const std::string level = std::to_string(sessionWorld) + "-" + std::to_string(sessionLevel);
        const std::int32_t objects = objectTable.objectCount;
        const std::int32_t first = objectsAtFirstEntry_.emplace(level, objects).first->second;
        if (taken != 0 || objects != first)
            bad += " valuables taken (" + std::to_string(taken) + " counted, " + std::to_string(objects) + " objects, " +
                   std::to_string(first) + " at its first start);";
        if (isTrainingLevel() && (play.TutorialState > 1 || play.guideCaught)) bad += " the guide at step " + std::to_string(play.TutorialState) + ";";
        if (gild::level.playerSlot < 0 || caughtFlag != 0 || levelEndFrame != -1 || play.timeUp || lockGameState != -1)
            bad += " the player cannot move;";
        if (!bad.empty()) levelStartFaults.push_back("level " + level + ":" + bad);
    }

    std::unique_ptr<Device> device_;
    std::vector<std::u16string> texts_, shownTexts_;
    std::set<Box> buttons_, shownButtons_;
    std::map<std::string, std::int32_t> objectsAtFirstEntry_;
    int presented_ = 0;
    std::int32_t lastScreen_ = -1;
};

// ---- The roads to the states explored ----

void throughSplash(Explorer& h) {
    h.runTo(124);
    for (int i = 0; i < 400 && !leftSoftKeyLabel(); ++i) h.frame();
    h.soft(ce::VK_F1);  // "Start"
}
// The first start to the main menu: the first language, sound off.
void firstStart(Explorer& h) {
    throughSplash(h);
    ASSERT_TRUE(h.runTo(35));
    h.soft(ce::VK_F1);
    ASSERT_TRUE(h.runTo(47));
    h.soft(ce::VK_F2);
    ASSERT_TRUE(h.runTo(kMainMenu));
    h.settle();
}
void secondStart(Explorer& h) {
    throughSplash(h);
    ASSERT_TRUE(h.runTo(47));
    h.soft(ce::VK_F2);
    ASSERT_TRUE(h.runTo(kMainMenu));
    h.settle();
}
// From the main menu, the play menu's "Play" and the mode page's first (or second) entry, then the
// left soft key on every page to the level.
void playFromMainMenu(Explorer& h, bool challenge) {
    ASSERT_TRUE(h.choose(30));
    ASSERT_TRUE(h.runTo(54));
    h.settle();
    h.soft(ce::VK_F1);
    ASSERT_TRUE(h.runTo(120));
    h.settle();
    if (challenge) h.tap(Player::kDown);
    h.toScreen(kPlay);
    ASSERT_EQ(currentScreen, kPlay);
    h.settle();
}
void trainingInPlay(Explorer& h) {
    firstStart(h);
    playFromMainMenu(h, false);
}
void trainingDone(Explorer& h) {
    trainingInPlay(h);
    h.finishTraining();
    ASSERT_TRUE(h.runTo(50)) << "the training's tally";
    h.settle();
}

// Walks into the nearest guard until caught.
void caughtInLevel(Explorer& h) {
    walkIntoTheNearestGuard(h);
    ASSERT_TRUE(caughtFlag != 0 || currentScreen != kPlay) << "no guard caught the player";
    h.settle();
}
void resetProgress(Explorer& h) {
    ASSERT_TRUE(h.choose(33));  // settings
    ASSERT_TRUE(h.runTo(12));
    h.settle();
    ASSERT_TRUE(h.choose(42));  // reset progress
    ASSERT_TRUE(h.runTo(116));
    h.soft(ce::VK_F1);  // yes
    ASSERT_TRUE(h.runTo(21));
    h.settle();
    h.soft(ce::VK_F1);  // ok
    ASSERT_TRUE(h.runTo(kMainMenu));
    h.settle();
}

struct State {
    const char* name;
    bool trained;  // starts on the saves of a campaign whose training is played
    std::function<void(Explorer&)> road;
    int depth = kDepth;  // less where the road is long
};
void PrintTo(const State& state, std::ostream* out) { *out << state.name; }

// ---- The exploration ----

class ExploreTest : public ::testing::TestWithParam<State> {};

struct Node {
    Path path;
    int depth;
    std::string key;
};

class Exploration {
public:
    Exploration(Explorer& hands, const State& state, std::filesystem::path folder)
        : h_(hands), state_(state), folder_(std::move(folder)) {}

    void run() {
        reach({});
        if (::testing::Test::HasFatalFailure()) return;
        for (const std::string& f : h_.levelStartFaults) fault({}, "a level not at its start: " + f);
        std::deque<Node> queue{{{}, 0, h_.key()}};
        visited_.insert(queue.front().key);
        paths_[queue.front().key] = {};
        checkWaiting({});
        while (!queue.empty()) {
            Node node = std::move(queue.front());
            queue.pop_front();
            const std::int32_t screen = std::stoi(node.key);
            if (node.depth >= state_.depth || screen == kEnded) continue;
            reach(node.path);
            if (h_.key() != node.key) {
                ++strayed;  // the game's time ran differently on the way (a guard moved on): left out
                continue;
            }
            expanded_.insert(node.key);
            Path path = node.path;
            const std::vector<Move> moves = h_.moves();
            // A page whose only key leads on is passed, not chosen from: what follows it is no deeper.
            const bool passage = listElementCount == 0 && listItemCount == 0 && (!leftSoftKeyLabel() || !rightSoftKeyLabel());
            for (std::size_t i = 0; i < moves.size(); ++i) {
                const Move& m = moves[i];
                const std::u16string left = u16(leftSoftKeyLabel()), right = u16(rightSoftKeyLabel());
                const std::set<std::int32_t> before = h_.seen;
                h_.levelStartFaults.clear();
                h_.perform(m);
                Path next = path;
                next.push_back(m);
                next = shortened(next);
                const std::u16string label = m.key == ce::VK_F1 ? left : m.key == ce::VK_F2 ? right : m.key != 0 ? u"" : m.x < layoutWidth / 2 ? left : right;
                const bool softKey = m.key == ce::VK_F1 || m.key == ce::VK_F2 || (m.key == 0 && m.y >= layoutHeight - 60);
                for (const std::string& f : h_.levelStartFaults) fault(next, "a level not at its start: " + f);
                const std::string k = h_.key();
                edges_[node.key].insert(k);
                if (visited_.insert(k).second) {
                    if (trace_) std::printf("  %d %s <- %s\n", node.depth, k.c_str(), describe(next).c_str());
                    paths_[k] = next;
                    checkWaiting(next);
                    // Moving a cursor, a page or a world on the same screen goes no deeper either.
                    queue.push_back({next, node.depth + (currentScreen == screen || passage ? 0 : 1), k});
                }
                if (softKey && !labelActs(next, label, before)) {
                    reach(path);  // it pressed on to see where the key led
                    continue;
                }
                if (k == node.key) {
                    // Nothing the player sees changed: go on from here. In play the key still moved
                    // the game on, so it stays on the way.
                    if (screen == kPlay) path = std::move(next);
                    continue;
                }
                if (i + 1 == moves.size()) break;
                // Back to the node for the next key: the other arrow undoes a cursor's move, else
                // the keys are played again from the start.
                using P = Player;
                const ce::WPARAM undo = m.key == P::kUp ? P::kDown : m.key == P::kDown ? P::kUp : m.key == P::kLeft ? P::kRight : m.key == P::kRight ? P::kLeft : 0;
                if (undo != 0 && currentScreen == screen) {
                    h_.perform({undo});
                    if (h_.key() == node.key) {
                        path = std::move(next);
                        path.push_back({undo});
                        continue;
                    }
                }
                reach(path);
            }
        }
        findTraps();
    }

    struct Fault {
        std::string path, what;
    };
    std::vector<Fault> faults;
    std::size_t screensSeen() const { return visited_.size(); }
    int replays = 0, strayed = 0;

private:
    void reach(const Path& path) {
        ++replays;
        h_.startOn(folder_);
        h_.levelStartFaults.clear();
        state_.road(h_);
        for (const Move& m : path) h_.perform(m);
    }
    void fault(const Path& path, const std::string& what) {
        // One report per kind of fault (with its level) and screen: the shortest path that shows it.
        const std::string kind = what.substr(0, what.find(':', what.find(':') + 1)) + " on " + std::to_string(currentScreen);
        if (reported_.insert(kind).second) faults.push_back({describe(path), what});
    }
    // A screen that waits shows a labelled key, and draws the labels it has.
    void checkWaiting(const Path& path) {
        if (currentScreen == kEnded) return;
        const std::u16string left = u16(leftSoftKeyLabel()), right = u16(rightSoftKeyLabel());
        if (left.empty() && right.empty()) fault(path, "a screen waits with no labelled key: screen " + std::to_string(currentScreen));
        for (const std::u16string& label : {left, right})
            if (!label.empty() && !h_.said(label))
                fault(path, "a label is not drawn: \"" + u8(label) + "\" on screen " + std::to_string(currentScreen));
    }
    // "Main menu" reaches the main menu; "Back" a screen the player came through, perhaps after a
    // notice or two on the way (a page of text, gone on from with the left soft key). False when it
    // pressed on.
    bool labelActs(const Path& path, const std::u16string& label, const std::set<std::int32_t>& before) {
        if (label == u16(getText(kMainMenuText)) && currentScreen != kMainMenu)
            fault(path, "\"Main menu\" does not reach the main menu: screen " + std::to_string(currentScreen));
        if (std::none_of(std::begin(kBackTexts), std::end(kBackTexts), [&](std::int32_t t) { return label == u16(getText(t)); })) return true;
        const std::int32_t reached = currentScreen;
        bool pressed = false;
        for (int i = 0; i < 2 && !before.count(currentScreen) && (dbValue(kScreenTable, currentScreen, 2) & 0xFF) == kPageType; ++i) {
            h_.perform({ce::VK_F1});
            pressed = true;
        }
        if (!before.count(currentScreen))
            fault(path, "\"Back\" leads where the player did not come from: screen " + std::to_string(reached));
        return !pressed;
    }
    // A screen is a trap when every screen its keys lead to (as far as the exploration went) was
    // explored and none of them is the main menu or play.
    void findTraps() {
        for (const std::string& start : expanded_) {
            std::set<std::string> reached{start};
            std::vector<std::string> todo{start};
            bool open = false, home = false;
            while (!todo.empty() && !home && !open) {
                const std::string k = todo.back();
                todo.pop_back();
                const std::int32_t screen = std::stoi(k);
                home = screen == kMainMenu || screen == kPlay;
                open = !expanded_.count(k) && screen != kEnded;
                for (const std::string& n : edges_[k])
                    if (reached.insert(n).second) todo.push_back(n);
            }
            if (!home && !open) {
                faults.push_back({describe(paths_[start]), "a trap: no key leads back to the main menu or into play from screen " +
                                                               std::to_string(std::stoi(start))});
            }
        }
    }

    Explorer& h_;
    const State& state_;
    const bool trace_ = std::getenv("GILD_EXPLORE_TRACE") != nullptr;
    std::filesystem::path folder_;
    std::set<std::string> visited_, expanded_, reported_;
    std::map<std::string, std::set<std::string>> edges_;
    std::map<std::string, Path> paths_;
};

const State kStates[] = {
    {"first start", false, firstStart},
    {"training in play", false, trainingInPlay},
    {"training done", false, trainingDone, kDepth - 1},
    {"campaign level in play", true, [](Explorer& h) { secondStart(h); playFromMainMenu(h, false); }},
    {"just after being caught", true, [](Explorer& h) { secondStart(h); playFromMainMenu(h, false); caughtInLevel(h); }},
    {"challenge level in play", true, [](Explorer& h) { secondStart(h); playFromMainMenu(h, true); }},
    {"after a reset of the progress", true, [](Explorer& h) { secondStart(h); resetProgress(h); }},
};

TEST_P(ExploreTest, EveryKeyFromTheState) {
    const State& state = GetParam();
    ce::gdi::startup();
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("gild-explore-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    const std::filesystem::path pack = base / "pack", trained = base / "trained";
    std::string error;
    ASSERT_TRUE(tools::buildDemo(GILD_CONTENT_DIR, pack, error)) << error;
    ce::HeadlessBackend headless;
    {
        Explorer hands(headless);
        std::filesystem::path folder = pack;
        if (state.trained) {
            // The saves of a first start whose new campaign played the training through to the worlds.
            hands.startOn(pack);
            trainingDone(hands);
            hands.toScreen(9);
            ASSERT_EQ(currentScreen, 9) << "the worlds after the training";
            hands.settle();
            std::filesystem::copy(hands.installFolder(), trained, std::filesystem::copy_options::recursive);
            folder = trained;
        }
        Exploration exploration(hands, state, folder);
        exploration.run();
        std::printf("%s: %zu screens and states explored, %d starts, %d waits, %d paths that strayed\n", state.name,
                    exploration.screensSeen(), exploration.replays, hands.settled, exploration.strayed);
        for (const auto& f : exploration.faults) ADD_FAILURE() << state.name << ", keys " << f.path << ": " << f.what;
    }
    AudioDevice::deleteInstance();
    std::filesystem::remove_all(base);
}

// The explorer on a demo whose flow has a fault of each kind put back in: the pause's help on a page
// that offers no key, "Main menu" on the count of played levels going back to the awards, and the
// language note on a page whose painter draws no soft keys.
TEST(ExplorerOnSeededFaults, NamesEachWithTheStateAndItsKeys) {
    ce::gdi::startup();
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("gild-explore-seeded-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    const std::filesystem::path content = base / "content", pack = base / "pack";
    std::filesystem::create_directories(base);
    std::filesystem::copy(GILD_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    tools::Bytes bytes;
    ASSERT_TRUE(tools::readFile(content / "db" / "gild.db", bytes));
    std::string db(bytes.begin(), bytes.end());
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"row 1|18<<16 0|0<<8|18<<16", "row 1|18<<16 0|0<<8|19<<16\nrow 19|0<<16 0|0<<8|-4<<16"},
             {"row 65|16<<16 0|0<<8|31<<16", "row 65|16<<16 0|0<<8|-4<<16"},
             {"row 12|41<<16 21|0<<8|57<<16", "row 12|41<<16 21|0<<8|22<<16\nrow 22|0<<16 0|0<<8|57<<16"}}) {
        const std::size_t at = db.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        db.replace(at, from.size(), to);
    }
    ASSERT_TRUE(tools::writeFile(content / "db" / "gild.db", tools::Bytes(db.begin(), db.end())));
    std::string error;
    ASSERT_TRUE(tools::buildDemo(content, pack, error)) << error;

    struct Case {
        State state;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {{"the pause's help in the training", false, [](Explorer& h) {
              trainingInPlay(h);
              h.soft(ce::VK_F1);  // the guide's first word
              h.settle();
              h.soft(ce::VK_F2);
              ASSERT_TRUE(h.runTo(kPause));
              h.settle();
              ASSERT_TRUE(h.choose(18));
              h.settle();
          }, 1},
         {"a screen waits with no labelled key: screen 19", "a trap: no key leads back to the main menu or into play from screen 19"}},
        {{"the awards", false, [](Explorer& h) {
              firstStart(h);
              ASSERT_TRUE(h.choose(32));
              ASSERT_TRUE(h.runTo(8));
              h.settle();
          }, 2},
         {"\"Main menu\" does not reach the main menu: screen 8"}},
        {{"the settings", false, [](Explorer& h) {
              firstStart(h);
              ASSERT_TRUE(h.choose(33));
              ASSERT_TRUE(h.runTo(12));
              h.settle();
          }, 1},
         {"a label is not drawn: \"Continue\" on screen 22"}},
    };
    ce::HeadlessBackend headless;
    {
        Explorer hands(headless);
        for (const Case& c : cases) {
            Exploration exploration(hands, c.state, pack);
            exploration.run();
            std::set<std::string> found;
            for (const auto& f : exploration.faults) {
                std::printf("%s, keys %s: %s\n", c.state.name, f.path.c_str(), f.what.c_str());
                found.insert(f.what);
            }
            for (const std::string& what : c.found) EXPECT_TRUE(found.count(what)) << c.state.name << ": " << what;
        }
    }
    AudioDevice::deleteInstance();
    std::filesystem::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(States, ExploreTest, ::testing::ValuesIn(kStates), [](const ::testing::TestParamInfo<State>& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
});

}  // namespace
}  // namespace gild::test
