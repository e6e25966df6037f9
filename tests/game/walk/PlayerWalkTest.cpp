// A player's walk through the whole game on the demo pack, on the headless backend, as a newcomer
// meets it. The first start: language, sound, every entry of the main menu and its pages, a new
// game with its introduction and the training to its tally, the results, the worlds, a level
// started from its list, the pause menu's entries, a restart, being caught by a guard, a level of
// every other world, the records, quitting; then a second start and a challenge. At every stop it
// checks what a player checks: the screen's title and soft-key labels are drawn and the labelled
// keys act, the arrow keys and the pointer move through lists, pages and worlds, the level clock
// starts full and runs, the tally names its classes, no text page is empty and no text is cut by
// the screen's edge. The texts drawn are read from the text drawing itself. Each run writes a
// contact sheet of its stops to the build folder (walk-<language>-<orientation>-contact-sheet.png,
// with a .txt naming its cells), the English runs also the README's pictures (walk-screenshots/).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/SavedRecords.h"
#include "game/frame/LevelSession.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/play/PlayScreen.h"
#include "game/play/Player.h"
#include "game/play/TileMap.h"
#include "game/screens/ScreenEngine.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextTable.h"
#include "platform/Gdi.h"
#include "tests/game/GameRig.h"
#include "tests/game/GuardWalk.h"
#include "tests/game/PlayerDriver.h"
#include "tools/DemoBuilder.h"
#include "tools/PngWriter.h"

namespace gild::test {
namespace {

// The title each page draws (its painter's title text).
const std::map<std::int32_t, std::int32_t> kTitles = {
    {1, 171},  {2, 171},  {3, 171},  {4, 171},   {5, 179},   {6, 179},   {8, 294},   {12, 39},  {15, 337},
    {16, 311}, {17, 328}, {60, 328}, {18, 44},   {19, 178},  {20, 178},  {28, 168},  {49, 168}, {36, 47},
    {55, 53},  {105, 176}, {106, 39}, {101, 39}, {104, 176}, {109, 56},  {112, 56},  {50, 288}, {51, 290},
    {117, 281}, {32, 292},
};
// Pages whose painter draws the screen's text (a panel, a dialog or a popup) besides title and keys.
const std::set<std::int32_t> kTextPages = {2, 3, 4, 5, 6, 8, 15, 19, 20, 28, 42, 43, 44, 45, 46, 49, 121};

constexpr std::uint32_t kFigureSkin = 0xF0C8A0;  // the menu figures' faces and hands
constexpr std::int32_t kLevelTime = 2000;  // ticks on the level clock when a level run starts
constexpr std::int32_t kChallengeStart = 1;  // a challenge run's clock counts up from here
constexpr std::int32_t kMusicEntry = 28;   // the settings list's music entry

// The README's pictures: a stop of the English walk by the picture's name.
const std::map<std::string, std::string> kScreenshots = {
    {"en-portrait main menu", "main-menu"}, {"en-portrait training", "level-in-play"}, {"en-portrait tally", "tally"},
    {"en-portrait worlds", "world-page"},   {"en-landscape campaign level", "level-in-play-landscape"},
};

std::string u8(std::u16string_view s) { return ce::toUtf8(s); }
std::u16string u16(const StringRef& s) { return s ? std::u16string(s->view()) : std::u16string(); }

struct Run {
    std::u16string text;
    std::int32_t x, y;  // its left edge and anchor line
    std::int32_t right;
};

// One picture of the walk for the contact sheet, at half size.
struct Shot {
    std::string name;
    int width = 0, height = 0;
    Image pixels;
};

struct Variant {
    const char* name;
    std::int32_t language;  // index in the language list of the first start
    bool landscape;
};

class Walker : public Player {
public:
    Walker(ce::Backend& backend, Variant variant) : Player(backend), variant_(variant) {
        watchTextRuns([this](std::int32_t slot, std::u16string_view run, std::int32_t x, std::int32_t y, std::int32_t anchor) {
            // Where the run reaches across the screen, as the anchor places it.
            const std::int32_t w = textRangeWidth(slot, String::fromUnits(run.data(), static_cast<std::int32_t>(run.size())), 0,
                                                  static_cast<std::int32_t>(run.size()));
            const std::int32_t left = x - ((anchor & 8) ? w : (anchor & 1) ? w / 2 : 0);
            painting_.push_back({std::u16string(run), left, y, left + w});
        });
        trace_ = std::getenv("GILD_WALK_TRACE") != nullptr;
        keeper_.forwardFrames = false;
    }
    ~Walker() override { watchTextRuns(nullptr); }

    void walk(const std::filesystem::path& pack);
    void writeSheet(const std::filesystem::path& file) const;

    std::vector<Shot> shots;

private:
    void step() override {
        if (keeper_.presented != presented_) {
            presented_ = keeper_.presented;
            shown_ = std::move(painting_);
            painting_.clear();
        }
        if (currentScreen != lastScreen_) {
            trail_ += std::to_string(currentScreen) + " ";
            lastScreen_ = currentScreen;
        }
        if (currentScreen == 64 || currentScreen == 65 || currentScreen == 67) {
            // The levels played: text 291 and the count beside it, one line ("Levels played 1") or,
            // while the count rolls on, the label and the digits drawn one by one.
            levelsPlayedShown_ = true;
            const std::u16string label = u16(getText(291));
            auto digits = [](std::u16string_view t) { return !t.empty() && t.find_first_not_of(u"0123456789") == std::u16string_view::npos; };
            bool number = false;
            for (const Run& r : shown_)
                number = number || digits(r.text) ||
                         (r.text.size() > label.size() + 1 && r.text.starts_with(label + u" ") && digits(std::u16string_view(r.text).substr(label.size() + 1)));
            levelsPlayedCounted_ = levelsPlayedCounted_ || (said(label) && number);
        }
    }

    // A check a player makes, named by what the player checks.
    void expect(const std::string& check, bool ok, const std::string& detail = "") {
        EXPECT_TRUE(ok) << variant_.name << ", " << where_ << ": " << check << " " << detail;
    }

    // The whole screen drawn again and shown: the stop's texts and picture.
    void look(const std::string& name) {
        where_ = name + " (screen " + std::to_string(currentScreen) + ")";
        requestRepaint(1);
        frame();
        last_ = keeper_.lastImage();
        Shot shot{name + " " + std::to_string(currentScreen), keeper_.lastWidth / 2, keeper_.lastHeight / 2, {}};
        shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                std::uint32_t r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    std::uint32_t p = last_[static_cast<std::size_t>(2 * y + k / 2) * keeper_.lastWidth + 2 * x + k % 2];
                    r += p >> 16 & 0xFF, g += p >> 8 & 0xFF, b += p & 0xFF;
                }
                shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = (r / 4) << 16 | (g / 4) << 8 | (b / 4);
            }
        shots.push_back(std::move(shot));
        auto picture = kScreenshots.find(std::string(variant_.name) + " " + name);
        if (picture != kScreenshots.end()) {
            // At full size, for docs/screenshots.
            const std::filesystem::path folder = std::filesystem::path(GILD_BUILD_DIR) / "walk-screenshots";
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(tools::writeFile(folder / (picture->second + ".png"), tools::encodeRgbPng(keeper_.lastWidth, keeper_.lastHeight, last_)));
        }
        if (trace_) {
            std::string s;
            for (const Run& r : shown_) s += "[" + u8(r.text) + "]";
            std::printf("== %s: L=%s R=%s sel=%d page=%d seq=%d clock=%d world=%d camera=%d\n   %s\n   trail %s\n", where_.c_str(),
                        utf8(leftSoftKeyLabel()).c_str(), utf8(rightSoftKeyLabel()).c_str(), selection(), pageIndex, sequencePage,
                        levelClock, selectedWorld, menuCameraY, s.c_str(), trail_.c_str());
        }
        trail_.clear();
        checkPage();
    }

    // What every stop must show: its title, its soft-key labels, and its text.
    void checkPage() {
        const std::int32_t screen = currentScreen;
        // The menu backdrop (skyline, clouds, ground) fills the lower third on every visit as on the
        // first, and the challenge's world pages (89, 91) keep the campaign's (9, 38).
        const std::int32_t campaignPage = screen == 89 ? 9 : screen == 91 ? 38 : screen;
        if (campaignPage == 31 || campaignPage == 54 || campaignPage == 120 || campaignPage == 121 || campaignPage == 9 || campaignPage == 38) {
            std::set<std::uint32_t> colours;
            for (std::size_t i = last_.size() * 2 / 3; i < last_.size(); ++i) colours.insert(last_[i]);
            // The world pages draw each world's own town.
            const std::int32_t world = campaignPage == 9 || campaignPage == 38 ? selectedWorld : 0;
            auto first = backdropColours_.emplace(world * 10000000 + campaignPage * 10000 + keeper_.lastWidth, colours.size()).first;
            expect(campaignPage != screen ? "the challenge's pages keep the menu backdrop" : "the menu backdrop stays", colours.size() * 2 >= first->second,
                   std::to_string(colours.size()) + " colours in its lower third, " + std::to_string(first->second) + " on the first visit");
        }
        auto title = kTitles.find(screen);
        if (title != kTitles.end()) expect("title on screen " + std::to_string(screen), said(u16(getText(title->second))), "title text " + std::to_string(title->second) + " not drawn");
        // Only the pause menu is titled "Paused": a goal or a hint says what it is.
        if (screen != 1) expect("only the pause menu is titled Paused", !said(u16(getText(171))), "");
        std::u16string left = u16(leftSoftKeyLabel()), right = u16(rightSoftKeyLabel());
        if (!left.empty()) expect("soft-key labels drawn", said(left), "left label " + u8(left));
        if (!right.empty()) expect("soft-key labels drawn", said(right), "right label " + u8(right));
        for (const Run& r : shown_) {
            const std::size_t colon = r.text.find(u':');
            const bool glued = colon != std::u16string::npos && colon > 0 && colon + 1 < r.text.size() &&
                               std::u16string_view(u"0123456789-").find(r.text[colon - 1]) == std::u16string_view::npos &&
                               r.text[colon + 1] != u' ';
            expect("a label's colon is followed by a space", !glued, "\"" + u8(r.text) + "\"");
        }
        if (screen == 42 || screen == 43 || screen == 44) {
            // A speech page points its bubble at the figures standing below it: their faces show,
            // in landscape too, where the figures stand below the screen's edge.
            const bool face = std::find(last_.begin(), last_.end(), kFigureSkin) != last_.end();
            expect("the speech pages show their figures", face, "no figure on screen " + std::to_string(screen));
        }
        if (screen == 26) {
            // The map fills the play view between the clock and the soft keys: beyond the map's edge
            // wall (a cell and a half at most, its top drawn dark) no row of that band is black.
            const int width = keeper_.lastWidth;
            const int top = std::max(0, playViewControlsInset), bottom = std::min(keeper_.lastHeight, playViewControlsTop);
            int blackRows = 0;
            for (int y = top; y < bottom; ++y) {
                bool black = true;
                for (int x = 0; x < width && black; ++x) black = last_[static_cast<std::size_t>(y) * width + x] == 0;
                blackRows += black ? 1 : 0;
            }
            expect("the play view fills the screen", blackRows <= 72,
                   std::to_string(blackRows) + " black rows between the clock and the soft keys");
        }
        // No text is cut by the screen's edge (but on the play screen, whose map scrolls its texts).
        if (screen != 26)
            for (const Run& r : shown_)
                expect("texts fit the screen on screen " + std::to_string(screen),
                       !((r.x < 0 && r.right > 0) || (r.x < layoutWidth && r.right > layoutWidth)),
                       "\"" + u8(r.text) + "\" from " + std::to_string(r.x) + " to " + std::to_string(r.right));
        if (kTextPages.count(screen)) {
            // A page's lines are said once, and a sentence's full stop is followed by a space.
            std::set<std::u16string> lines;
            for (const Run& r : shown_) {
                if (r.text == left || r.text == right || r.text.size() < 8 || (title != kTitles.end() && r.text == u16(getText(title->second))))
                    continue;
                expect("a page's lines do not repeat", lines.insert(r.text).second, "\"" + u8(r.text) + "\"");
                for (std::size_t i = 1; i + 1 < r.text.size(); ++i)
                    if (r.text[i] == u'.' && r.text[i - 1] != u'.' && r.text[i + 1] != u'.' && r.text[i + 1] != u' ' &&
                        !(r.text[i + 1] >= u'0' && r.text[i + 1] <= u'9'))
                        expect("a full stop is followed by a space", false, "\"" + u8(r.text) + "\"");
            }
            std::size_t other = 0;
            for (const Run& r : shown_)
                if (r.text != left && r.text != right && (title == kTitles.end() || r.text != u16(getText(title->second)))) other += r.text.size();
            expect("text on screen " + std::to_string(screen), other > 0, "an empty page");
        }
    }

    bool said(const std::u16string& text) const {
        if (text.empty()) return false;
        std::u16string all;
        for (const Run& r : shown_) {
            if (r.text == text) return true;
            all += r.text;
        }
        std::u16string squeezed;
        for (char16_t c : text)
            if (c != u' ') squeezed += c;
        std::u16string allSqueezed;
        for (char16_t c : all)
            if (c != u' ') allSqueezed += c;
        return allSqueezed.find(squeezed) != std::u16string::npos;
    }
    // The number the tally's corner shows under its label (its digits are drawn one by one, the
    // lowest first), or the given one when none is drawn.
    std::int32_t cornerScore(std::int32_t otherwise) const {
        const std::u16string label = u16(getText(288));
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            if (shown_[i].text != label) continue;
            std::u16string digits;
            for (std::size_t k = i + 1; k < shown_.size() && shown_[k].text.size() == 1 && shown_[k].text[0] >= u'0' && shown_[k].text[0] <= u'9'; ++k)
                digits.insert(digits.begin(), shown_[k].text[0]);
            if (!digits.empty()) return std::stoi(u8(digits));
        }
        return otherwise;
    }
    // Where the cursor of the screen's list is: its element list's selection, else the list model's.
    std::int32_t selection() const {
        const std::int32_t element = currentScreen >= 0 ? (*listSelections.get())[currentScreen] : -1;
        return listElementCount > 0 ? element : listCursor;
    }
    std::int32_t listSize() const { return listElementCount > 0 ? listElementCount : listItemCount; }
    // What a player sees change when a key acts.
    std::string state() const {
        std::string s = std::to_string(currentScreen) + " " + std::to_string(sequencePage) + " " + std::to_string(pageIndex) + " " +
                        std::to_string(selection()) + " " + std::to_string(selectedWorld);
        for (const Run& r : shown_) s += u8(r.text);
        return s;
    }
    // Frames of play; a hint that holds the game is closed with the left soft key, as a player does.
    void playOn(int n) {
        for (int i = 0; i < n && currentScreen == 26; ++i) {
            if (play.playMessage != -1) soft(ce::VK_F1);
            else frame();
        }
    }
    // The run sets the clock full before the goal page; the play screen ticks before it paints,
    // so from its first frame on the clock has gone down once per play tick (01:59.94 after one).
    void clockStartsFull(const std::string& detail) {
        expect("the level clock starts full", levelClock == kLevelTime - play.playTicks,
               detail + std::to_string(levelClock) + " after " + std::to_string(play.playTicks) + " ticks");
    }
    std::vector<std::int32_t> entries() const { return std::vector<std::int32_t>(listElements->data, listElements->data + listElementCount); }

    // A soft key acts: the screen, its page, its cursor or what it says changes within the limit.
    bool acts(ce::WPARAM key, int limit = 20) {
        requestRepaint(1);
        frame();
        const std::string before = state();
        soft(key);
        for (int i = 0; i < limit && state() == before; ++i) {
            requestRepaint(1);
            frame();
        }
        return state() != before;
    }
    // Frames until the screen has stayed for a second with a soft key labelled (slides and loads
    // are over), at most limit.
    void settle(int limit = 200) {
        std::int32_t screen = currentScreen;
        int same = 0;
        for (int i = 0; i < limit && (same < 16 || !(leftSoftKeyLabel() || rightSoftKeyLabel())); ++i) {
            frame();
            same = currentScreen == screen ? same + 1 : 0;
            screen = currentScreen;
        }
    }
    // Frames until the screen shows, noting it when it does not.
    void reach(std::int32_t screen, const std::string& check, int limit = 300) {
        runTo(screen, limit);
        expect(check, currentScreen == screen, "reached " + std::to_string(currentScreen) + " for " + std::to_string(screen));
    }
    // Down and up through the screen's list: every entry is selected once, and the selection comes back.
    void throughList(const std::string& name);
    void pages(const std::string& entry);
    void mainMenuEntries();
    void newGameToWorlds();
    std::set<std::int32_t> sequence(const std::string& name, std::int32_t until = 26);
    void worlds();
    void campaignLevel();
    void caught();
    void everyWorld();
    void quitAndStartAgain();
    void challenge();
    void turnIfLandscape();
public:
    void toMainMenu(const Device& device, const std::filesystem::path& pack);
    void toTheEnd(bool everyBonus);
private:
    void afterTheEnd();

    Variant variant_;
    bool trace_ = false;
    std::map<std::int32_t, std::size_t> backdropColours_;  // by screen and width, on the first visit
    bool levelsPlayedShown_ = false;
    bool levelsPlayedCounted_ = false;
    std::string trail_;
    std::string where_;
    Image last_;  // the frame of the last stop, as colours
    std::vector<Run> painting_, shown_;
    int presented_ = 0;
    std::int32_t lastScreen_ = -1;
};

void Walker::throughList(const std::string& name) {
    const std::int32_t screen = currentScreen;
    const std::int32_t size = listSize();
    // A key pressed and released between two frames still moves the cursor once.
    if (size > 1) {
        const std::int32_t before = selection();
        press(kDown);
        frames(2);
        expect("a press between two frames counts", selection() != before, name);
        if (selection() != before) tap(kUp);
        frames(2);
    }
    std::set<std::int32_t> seen{selection()};
    for (std::int32_t i = 1; i < size; ++i) {
        tap(kDown);
        frames(2);
        seen.insert(selection());
    }
    expect("arrow keys move through lists", static_cast<std::int32_t>(seen.size()) == size && size > 0 && currentScreen == screen,
           name + ": " + std::to_string(seen.size()) + " of " + std::to_string(size) + " entries selected");
    for (std::int32_t i = 1; i < size; ++i) tap(kUp);
    frames(2);
    expect("arrow keys move through lists", selection() == *seen.begin(), name + ": up does not come back");
}

// A page sequence (story, about): the arrow keys and the pointer on the page's arrows turn every
// page, each page has its text (and only its own), a soft key is labelled on every page.
void Walker::pages(const std::string& entry) {
    const std::int32_t screen = currentScreen;
    auto page = [&] { return screen == 43 ? sequencePage : pageIndex; };
    std::set<std::int32_t> seen{page()};
    for (int i = 0; i < 3 && currentScreen == screen; ++i) {
        expect("soft-key labels on page sequences", leftSoftKeyLabel() || rightSoftKeyLabel(), entry);
        if (screen == 6) {
            // The about pages hold the about text, not the story's first lines.
            const std::u16string story = u16(getText(0));
            const std::size_t h = story.find(u"{h}"), bar = story.find(u'|');
            if (h != std::u16string::npos && bar != std::u16string::npos) expect("about pages hold only their text", !said(story.substr(h + 3, bar - h - 3)), entry);
        }
        tap(kRight);
        frames(10);
        if (currentScreen != screen) break;
        seen.insert(page());
        look("menu " + entry + " right " + std::to_string(i));
    }
    expect("arrow keys turn pages", seen.size() >= 3, entry + ": " + std::to_string(seen.size()) + " pages seen with the right arrow");
    // Back with the left arrow, onto the last page; then the pointer on the page's arrows, the left
    // one back (the last page draws no right arrow) and the right one on again.
    if (currentScreen == screen) {
        const std::int32_t last = page();
        tap(kLeft);
        frames(10);
        expect("arrow keys turn pages", currentScreen == screen && page() != last, entry + " left");
        for (const LayoutPair arrow : {pageLeftArrow, pageRightArrow}) {
            const std::int32_t before = page();
            touch(arrow.x() + arrow.width() / 2, arrow.y() + arrow.height() / 2);
            frames(10);
            expect("the pointer turns pages", currentScreen == screen && page() != before,
                   entry + (arrow == pageLeftArrow ? " left" : " right") + " arrow on page " + std::to_string(before + 1));
        }
    }
}

void Walker::mainMenuEntries() {
    // The main menu: every entry but the new game and the training opens its pages; the right
    // soft key of each page goes back.
    const std::vector<std::int32_t> list = entries();
    for (std::int32_t e : list) {
        if (e == 30 || e == 31) continue;
        runTo(31);
        settle();
        const std::string entry = u8(u16(getUiText(e)));
        ASSERT_TRUE(choose(e)) << entry;
        settle();
        look("menu " + entry);
        const std::int32_t page = currentScreen;
        if (page == 5 || page == 6 || page == 43) pages(entry);
        if (page == 18) {
            // Help: the list, and its first topic opens a text page.
            throughList("help");
            expect("every labelled key acts", acts(ce::VK_F1), entry);
            settle();
            look("menu " + entry + " topic");
            expect("every labelled key acts", acts(ce::VK_F2), entry + " topic");
            settle();
        }
        if (page == 12) {
            throughList("settings");
            // The pointer on an entry's text takes it: the music entry, twice, leaves the music as it was.
            for (int k = 0; k < 2; ++k) {
                requestRepaint(1);
                frame();
                const std::vector<std::int32_t> list = entries();
                const auto at = std::find(list.begin(), list.end(), kMusicEntry);
                // The entry's drawn line begins with its text ("Music" of "Music: On").
                const std::u16string name = at == list.end() ? u"" : u16(listElementText(static_cast<std::int32_t>(at - list.begin())));
                const Run* music = nullptr;
                for (const Run& r : shown_)
                    if (!name.empty() && r.text.rfind(name, 0) == 0) music = &r;
                expect("the pointer takes list entries", music != nullptr, "no music entry drawn");
                if (!music) break;
                const std::string before = state();
                touch((music->x + music->right) / 2, music->y);
                frames(6);
                requestRepaint(1);
                frame();
                expect("the pointer takes list entries", state() != before, "settings: the music entry");
            }
        }
        // Back to the main menu with the right soft key, or the left one where only it is labelled.
        for (int i = 0; i < 8 && currentScreen != 31; ++i) {
            const ce::WPARAM key = rightSoftKeyLabel() ? ce::VK_F2 : ce::VK_F1;
            if (!rightSoftKeyLabel() && !leftSoftKeyLabel()) break;
            expect("every labelled key acts", acts(key), entry);
            settle();
            if (currentScreen != 31) look("menu " + entry + " next");
        }
        expect("menu pages lead back to the main menu", runTo(31, 100), entry);
        if (currentScreen != 31) {
            // Stuck: the walk puts the game back on the main menu to go on.
            goToScreen(31, false);
            settle();
        }
    }
}

void Walker::walk(const std::filesystem::path& pack) {
    Device device(keeper_);
    resetGameHooks();
    wireGame();
    device.installFiles(pack);

    Device::start();
    runTo(124);
    frames(30);
    look("splash");
    runTo(35, 300);
    soft(ce::VK_F1);
    reach(35, "the language page");
    look("language");
    // The language list: the arrows move, the labels speak the language under the cursor.
    const std::u16string firstLabel = u16(leftSoftKeyLabel());
    for (int i = 0; i < variant_.language; ++i) tap(kDown);
    frames(4);
    look("language chosen");
    if (variant_.language != 0) expect("arrow keys move through lists", u16(leftSoftKeyLabel()) != firstLabel, "language");
    expect("every labelled key acts", acts(ce::VK_F1), "language");
    reach(47, "the sound prompt");
    frames(10);
    look("sound prompt");
    expect("every labelled key acts", acts(ce::VK_F1), "sound prompt");
    reach(31, "the main menu");
    settle();
    turnIfLandscape();
    look("main menu");
    throughList("main menu");
    mainMenuEntries();
    if (::testing::Test::HasFatalFailure()) return;
    newGameToWorlds();
    if (::testing::Test::HasFatalFailure()) return;
    worlds();
    if (::testing::Test::HasFatalFailure()) return;
    campaignLevel();
    if (::testing::Test::HasFatalFailure()) return;
    quitAndStartAgain();
}

void Walker::turnIfLandscape() {
    if (!variant_.landscape || layoutWidth > layoutHeight) return;
    static_cast<ce::HeadlessBackend&>(keeper_.inner()).rotate();
    pump();
    frames(4);
    look("suspended");
    soft(ce::VK_F1);
    frames(10);
    expect("the screen turns", layoutWidth == 800 && layoutHeight == 480, "landscape");
}

void Walker::newGameToWorlds() {
    runTo(31);
    ASSERT_TRUE(choose(30)) << "no new game on the main menu";
    frames(20);
    // The introduction: its pages, then the training's goal, to the level. On a page sequence
    // the label that starts play goes with its last page.
    sequence("new game");
    reach(26, "the training starts");
    frames(30);
    look("training");
    soft(ce::VK_F2);
    reach(1, "the pause menu");
    frames(10);
    look("pause");
    throughList("pause menu");
    soft(ce::VK_F1);
    reach(26, "the pause menu resumes");
    // The lock is picked with taps of fire (a press shorter than a frame counts once).
    expect("a tap of fire takes the lock's pin", finishTraining(true), "the taps never opened the lock");
    reach(50, "the training's tally");
    // The tally: each item line names its class, the corner its score, and the campaign's total
    // gains what the corner shows last.
    const std::int32_t totalBefore = campaignTotal;
    std::int32_t corner = -1;
    std::set<std::u16string> lines;
    for (int i = 0; i < 120 && currentScreen == 50; ++i) {
        frame();
        corner = cornerScore(corner);
        for (const Run& r : shown_) {
            std::size_t space = r.text.find(u' ');
            if (space != std::u16string::npos && space > 0 && r.text[0] >= u'0' && r.text[0] <= u'9') lines.insert(r.text);
        }
        if (i == 40) look("tally");
    }
    expect("the tally shows item lines", !lines.empty(), "no item line");
    for (const std::u16string& line : lines) {
        const std::u16string name = line.substr(line.find(u' ') + 1);
        const bool sentence = name.find_first_of(u".!?") != std::u16string::npos || std::count(name.begin(), name.end(), u' ') > 2;
        expect("tally lines name the class", !sentence, u8(line));
    }
    // On to the worlds: every page labels its way on.
    sequence("results", 9);
    expect("the total gains the tally's score", campaignTotal - totalBefore == corner,
           "the tally showed " + std::to_string(corner) + ", the total gained " + std::to_string(campaignTotal - totalBefore));
    expect("the levels played show their number", !levelsPlayedShown_ || levelsPlayedCounted_);
    reach(9, "the worlds after the training");
}

// Stops on every page on the way to the screen (play by default), taking each page's left soft
// key (the right one where only it is labelled). Returns the screens stopped at.
std::set<std::int32_t> Walker::sequence(const std::string& name, std::int32_t until) {
    std::set<std::int32_t> stops;
    std::vector<std::u16string> labels;  // of the page sequence running
    for (int i = 0; i < 40 && currentScreen != until; ++i) {
        settle();
        if (currentScreen == until) break;
        if (currentScreen == 43) {
            labels.push_back(u16(leftSoftKeyLabel()));
        } else if (!labels.empty()) {
            for (std::size_t k = 0; k + 1 < labels.size(); ++k)
                expect("the last page's label goes with the last page", labels[k] == labels[0],
                       name + ": page " + std::to_string(k + 1) + " of " + std::to_string(labels.size()) + " reads " + u8(labels[k]));
            labels.clear();
        }
        stops.insert(currentScreen);
        look(name + " " + std::to_string(i));
        if (currentScreen == 32) {
            // The goal page shows the level clock at its run's start value once its letters have
            // dropped, until it goes on to play by itself.
            const std::u16string clock = u16(formatTime(ChallengeMode != 0 ? kChallengeStart : kLevelTime));
            bool full = false;
            for (int f = 0; f < 60 && currentScreen == 32 && !full; ++f) {
                requestRepaint(1);
                frame();
                full = currentScreen == 32 && said(clock);
            }
            expect("the goal page shows the full clock", full, name);
            if (currentScreen == until) break;
        }
        if (!leftSoftKeyLabel() && !rightSoftKeyLabel()) {
            // A page without soft keys (a slide, a loading page) goes on by itself within seconds.
            const std::int32_t still = currentScreen;
            int waited = 0;
            while (waited < 3000 && currentScreen == still) {
                frame();
                ++waited;
            }
            expect("pages without soft keys go on by themselves on screen " + std::to_string(still), waited < 200,
                   name + ": screen " + std::to_string(still) + " stayed " + std::to_string(waited) + " frames");
            continue;
        }
        // The left soft key plays on (also where it is not labelled, as on the level's goal); the
        // right one where only it is labelled and the left one does nothing.
        const bool left = static_cast<bool>(leftSoftKeyLabel());
        if (acts(ce::VK_F1, 60) || currentScreen == until) continue;
        expect("every labelled key acts", !left, name + ": the left soft key");
        if (rightSoftKeyLabel()) expect("every labelled key acts", acts(ce::VK_F2, 60), name + ": the right soft key");
    }
    return stops;
}

void Walker::worlds() {
    frames(40);
    look("worlds");
    const std::int32_t world = selectedWorld;
    tap(kRight);
    frames(40);
    expect("arrow keys change the world", selectedWorld != world && currentScreen == 9, "right");
    look("worlds right");
    tap(kLeft);
    frames(40);
    expect("arrow keys change the world", selectedWorld == world && currentScreen == 9, "left");
    // The pointer on the right arrow, then on the left one.
    const LayoutPair r = worldRightArrow, l = worldLeftArrow;
    touch(r.x() + r.width() / 2, r.y() + r.height() / 2);
    frames(40);
    expect("the pointer changes the world", selectedWorld != world, "right arrow");
    touch(l.x() + l.width() / 2, l.y() + l.height() / 2);
    frames(40);
    expect("the pointer changes the world", selectedWorld == world, "left arrow");
    runTo(9);
    expect("every labelled key acts", acts(ce::VK_F1, 60), "worlds");
}

void Walker::campaignLevel() {
    // The world's level list, the goal, the level.
    for (int i = 0; i < 10 && currentScreen != 38; ++i) frames(10);
    frames(20);
    look("level list");
    throughList("level list");
    expect("every labelled key acts", acts(ce::VK_F1, 60), "level list");
    const std::set<std::int32_t> before = sequence("before the level");
    // The goal is shown on the goal page, not on a page titled "Paused".
    const bool goalPage = before.count(32) && !before.count(2) && !before.count(3) && !before.count(4);
    expect("the goal page before a level", goalPage, "no goal page (screen 32)");
    // The level clock: full at the start, counting down.
    for (int i = 0; i < 300 && currentScreen != 26; ++i) frame();
    ASSERT_EQ(currentScreen, 26) << variant_.name << ": no campaign level";
    const std::int32_t start = levelClock;
    clockStartsFull("");
    playOn(30);
    look("campaign level");
    expect("the level clock counts down", levelClock < start, std::to_string(start) + " to " + std::to_string(levelClock));
    // Restart from the pause menu: the clock is full again and runs.
    soft(ce::VK_F2);
    reach(1, "the pause menu");
    look("campaign pause");
    // The pause menu: resume, help, restart, leave, music, effects, tools.
    const std::vector<std::int32_t> pause = entries();
    ASSERT_EQ(pause.size(), 7u) << variant_.name;
    throughList("campaign pause");
    // Music: the entry's label says the new state.
    requestRepaint(1);
    frame();
    const std::string music = state();
    choose(pause[4]);
    frames(4);
    look("pause music");
    expect("every labelled key acts", state() != music, "music entry: " + music + " / " + state());
    runTo(1, 60);
    if (currentScreen != 1) {
        soft(ce::VK_F2);
        runTo(1, 60);
    }
    choose(pause[4]);  // and back on
    runTo(1, 60);
    // Help: a page, and back.
    choose(pause[1]);
    settle();
    look("pause help");
    for (int i = 0; i < 6 && currentScreen != 1 && currentScreen != 26; ++i) {
        acts(rightSoftKeyLabel() ? ce::VK_F2 : ce::VK_F1, 60);
        settle();
    }
    expect("the pause menu's pages lead back", currentScreen == 1 || currentScreen == 26, "help");
    if (currentScreen == 26) {
        soft(ce::VK_F2);
        runTo(1, 60);
    }
    // Tools: the tool page, and back to play.
    choose(pause[6]);
    settle();
    look("pause tools");
    expect("the tool page", currentScreen == 16, "screen " + std::to_string(currentScreen));
    for (int i = 0; i < 6 && currentScreen != 1 && currentScreen != 26; ++i) {
        acts(leftSoftKeyLabel() ? ce::VK_F1 : ce::VK_F2, 60);
        settle();
        if (currentScreen != 1 && currentScreen != 26) look("pause tools " + std::to_string(i));
    }
    expect("the tool page leads back to play", currentScreen == 1 || currentScreen == 26, "screen " + std::to_string(currentScreen));
    if (currentScreen != 1 && currentScreen != 26) {
        // Stuck: the walk puts the game back on the pause menu to go on.
        goToScreen(1, false);
        settle();
    }
    if (currentScreen == 26) {
        soft(ce::VK_F2);
        runTo(1, 60);
    }
    // Restart: the level again, its clock full and running.
    choose(pause[2]);
    sequence("restart");
    ASSERT_EQ(currentScreen, 26) << variant_.name << ": the restart did not lead to play";
    const std::int32_t again = levelClock;
    clockStartsFull("after the restart: ");
    playOn(30);
    look("restarted level");
    expect("the level clock counts down", levelClock < again, "after the restart");
    caught();
    // Leave the level: back to its world's list, then the worlds and the main menu.
    soft(ce::VK_F2);
    reach(1, "the pause menu");
    choose(pause[3]);
    sequence("leaving", 38);
    reach(38, "leaving a level leads to its list");
    settle();
    look("left the level");
}

// Walks into the nearest guard until caught; the caught message, then the level again with its
// clock full.
void Walker::caught() {
    if (currentScreen != 26) return;
    walkIntoTheNearestGuard(*this);
    expect("a guard catches the player", caughtFlag || currentScreen != 26, "still free after the walk");
    look("caught");
    // What follows being caught, to the level again. A hint can still come up while the level
    // ends (a wandering watcher in sight), and it holds the game until it is closed.
    playOn(400);
    // Every level's end passes the tally; a caught one has lost its takings, so its tally is
    // empty and short (Score 0 for about a second) before the rating says what happened.
    if (currentScreen == 50) {
        look("caught tally");
        expect("being caught loses the level's takings", cornerScore(-1) == 0, "the tally's score: " + std::to_string(cornerScore(-1)));
    }
    std::set<std::int32_t> after = sequence("caught");
    expect("being caught leads to the level end", after.count(42) != 0, "no rating page after being caught");
    if (currentScreen != 26) return;
    const std::int32_t again = levelClock;
    clockStartsFull("after being caught: ");
    playOn(30);
    look("after being caught");
    expect("the level clock counts down", levelClock < again, "after being caught");
}

// The other worlds, chosen with the pointer on the world page's arrow: each one's first level
// starts from its list with its clock full and running, and is left through the pause menu.
void Walker::everyWorld() {
    soft(ce::VK_F2);
    reach(9, "the level list goes back to the worlds");
    settle();
    for (std::int32_t w = 1; w < 4; ++w) {
        const std::int32_t before = selectedWorld;
        const LayoutPair r = worldRightArrow;
        touch(r.x() + r.width() / 2, r.y() + r.height() / 2);
        settle();
        frames(20);
        look("world " + std::to_string(w));
        expect("the pointer changes the world", selectedWorld != before && currentScreen == 9, "to world " + std::to_string(w));
        if (currentScreen != 9) break;
        soft(ce::VK_F1);
        settle();
        if (currentScreen != 38) {
            look("world " + std::to_string(w) + " closed");
            expect("every world has a level to play", false, "world " + std::to_string(w));
            for (int i = 0; i < 4 && currentScreen != 9; ++i) {
                soft(ce::VK_F2);
                settle();
            }
            continue;
        }
        look("world " + std::to_string(w) + " levels");
        soft(ce::VK_F1);
        sequence("world " + std::to_string(w) + " level");
        if (currentScreen != 26) continue;
        const std::int32_t start = levelClock;
        clockStartsFull("world " + std::to_string(w) + ": ");
        playOn(30);
        look("world " + std::to_string(w) + " in play");
        expect("the level clock counts down", levelClock < start, "world " + std::to_string(w));
        soft(ce::VK_F2);
        reach(1, "the pause menu");
        const std::vector<std::int32_t> pause = entries();
        if (pause.size() == 7) choose(pause[3]);
        sequence("world " + std::to_string(w) + " left", 38);
        soft(ce::VK_F2);
        reach(9, "the level list goes back to the worlds");
        settle();
    }
}

void Walker::quitAndStartAgain() {
    everyWorld();
    soft(ce::VK_F2);
    reach(31, "the worlds go back to the main menu");
    settle();
    look("main menu again");
    // The play menu's records page.
    choose(30);
    reach(54, "the play menu");
    settle();
    look("play menu");
    if (trace_)
        for (std::int32_t e : entries()) std::printf("play menu entry %d %s\n", e, utf8(getUiText(e)).c_str());
    // Records is the second entry: its soft key "Select" must take it as fire does.
    ASSERT_EQ(entries().size(), 2u) << variant_.name << ": the play menu's entries";
    const std::int32_t records = entries()[1];
    choose(records);
    settle();
    expect("the play menu's Select takes the chosen entry", currentScreen != 120, "Select on Records led to the mode page");
    for (int i = 0; i < 4 && currentScreen != 54; ++i) {
        soft(ce::VK_F2);
        settle();
    }
    for (int i = 0; i < 4 && (*listSelections.get())[54] >= 0 && (*listElements.get())[(*listSelections.get())[54]] != records; ++i) tap(kDown);
    tap(kFire);
    settle();
    look("records");
    std::size_t said = 0;
    for (const Run& r : shown_) said += r.text.size();
    expect("the records page has its text", currentScreen != 54 && said > u16(leftSoftKeyLabel()).size() + u16(rightSoftKeyLabel()).size() + 12,
           "screen " + std::to_string(currentScreen));
    for (int i = 0; i < 4 && currentScreen != 31; ++i) {
        soft(ce::VK_F2);
        settle();
    }
    reach(31, "back on the main menu");
    // Quit: the saving and the closing picture, then the game ends itself.
    soft(ce::VK_F2);
    for (int i = 0; i < 300 && currentScreen != 0; ++i) frame();
    bool quitPosted = false;
    ce::MSG m;
    while (ce::PeekMessageW(&m, nullptr, 0, 0, ce::PM_REMOVE)) quitPosted = quitPosted || m.message == ce::WM_QUIT;
    expect("the right soft key quits", currentScreen == 0 && quitPosted);
    stop();

    // The second start: no language page, the sound prompt, the main menu, and a new game goes on
    // at the worlds through the play menu. A new process starts with the menu camera on the town;
    // this one still holds where the closing image left it.
    menuCameraY = 0;
    Device::start();
    runTo(35, 300);
    soft(ce::VK_F1);
    reach(47, "the second start asks for sound");
    settle();
    look("second start sound prompt");
    soft(ce::VK_F2);
    reach(31, "the second start's main menu");
    settle();
    turnIfLandscape();
    look("second start main menu");
    choose(30);
    reach(54, "the play menu");
    settle();
    choose(entries()[0]);
    std::set<std::int32_t> passed = sequence("second start", 9);
    expect("the second start goes on at the worlds", currentScreen == 9 && !passed.count(43) && !passed.count(105));
    settle();
    look("second start worlds");
    challenge();
}

// A challenge: the mode page, the challenge's pages to its level, its clock running, and out
// again to the main menu; every menu page on the way keeps the menu backdrop.
void Walker::challenge() {
    for (int i = 0; i < 4 && currentScreen != 31; ++i) {
        soft(ce::VK_F2);
        settle();
    }
    reach(31, "back on the main menu");
    choose(30);
    reach(54, "the play menu");
    settle();
    ASSERT_FALSE(entries().empty()) << variant_.name << ": the play menu has no entries";
    choose(entries()[0]);
    reach(120, "the mode page");
    settle();
    look("mode");
    // Challenge is the second entry of the mode list.
    for (int i = 0; i < 4 && selection() != 1; ++i) tap(kDown);
    soft(ce::VK_F1);
    sequence("challenge");
    if (currentScreen != 26) return;
    const std::int32_t start = levelClock;
    frames(30);
    look("challenge level");
    expect("the level clock runs", levelClock != start, "in a challenge: " + std::to_string(start) + " to " + std::to_string(levelClock));
    soft(ce::VK_F2);
    reach(1, "the pause menu");
    const std::vector<std::int32_t> pause = entries();
    if (pause.size() == 7) choose(pause[3]);
    for (int i = 0; i < 12 && currentScreen != 31; ++i) {
        settle();
        if (currentScreen == 31) break;
        look("out of the challenge " + std::to_string(i));
        soft(rightSoftKeyLabel() ? ce::VK_F2 : ce::VK_F1);
    }
    reach(31, "the challenge leads back to the main menu");
    settle();
    look("main menu after the challenge");
}

// The first start to the main menu: the language (the variant's), the sound.
void Walker::toMainMenu(const Device& device, const std::filesystem::path& pack) {
    resetGameHooks();
    wireGame();
    device.installFiles(pack);
    Device::start();
    runTo(35, 600);
    soft(ce::VK_F1);
    runTo(35, 300);
    for (int i = 0; i < variant_.language; ++i) tap(kDown);
    frames(4);
    soft(ce::VK_F1);
    runTo(47, 300);
    soft(ce::VK_F1);
    reach(31, "the main menu");
    settle();
    look("main menu");
}

// A campaign that stands before its last level: the training and eleven levels played, every one
// of them with its bonus (or all but the second level of the market's), as a saved game holds
// them. The last level is played to its exit, with its bonus or without, and the walk goes on
// through every page that follows.
void Walker::toTheEnd(bool everyBonus) {
    campaignStage = 2;
    hintCounter = 12;
    for (std::int32_t w = 0; w < 4; ++w) {
        (*worldLevelCounters.get())[w] = 2;
        (*worldStates.get())[w] = 1;
    }
    for (std::int32_t i = 0; i < 11; ++i)
        if (everyBonus || i != 4) setObjectCollected(i / 3, i % 3, kBonusObject);
    worldBonusBits = everyBonus ? 0b0111 : 0b0101;
    for (std::int32_t w = 0; w < 3; ++w)
        if (worldBonusBits >> w & 1) (*worldValues.get())[w] = 0;
    recountCollected();
    const std::string name = everyBonus ? "end" : "no end";

    choose(30);
    reach(54, "the play menu");
    settle();
    choose(entries()[0]);
    reach(120, "the mode page");
    settle();
    soft(ce::VK_F1);
    sequence(name + " to the worlds", 9);
    reach(9, "the worlds");
    for (int i = 0; i < 4 && selectedWorld != 3; ++i) {
        tap(kRight);
        frames(40);
    }
    ASSERT_EQ(selectedWorld, 3) << variant_.name;
    soft(ce::VK_F1);
    reach(38, "the vaults' levels");
    settle();
    tap(kDown);
    tap(kDown);
    frames(4);
    look(name + " last level list");
    soft(ce::VK_F1);
    sequence(name + " last level");
    ASSERT_EQ(currentScreen, 26) << variant_.name << ": the last level does not start";
    playOn(20);
    // The level's end as the player makes it: the bonus taken, the exit reached.
    if (everyBonus) takeLevelBonus(level.bonusSlot);
    queueLevelEndMessage();
    for (int i = 0; i < 300 && currentScreen == 26; ++i) frame();
    const std::set<std::int32_t> stops = sequence(name, everyBonus ? 68 : 38);
    if (!everyBonus) {
        // The levels are done but a bonus is missing: no celebration.
        expect("no celebration without every bonus", !stops.count(33) && !stops.count(68) && campaignStage != 3);
        return;
    }
    expect("every bonus found: the celebration", stops.count(33) != 0, "no celebration");
    expect("the ending pages", stops.count(43) != 0, "no ending pages");
    reach(68, "the final rank");
    // Its thanks drop in letter by letter over three and a half seconds, stay a moment and give
    // way to the note on the rank, in turns.
    // The page paints itself every frame: the walk asks for no repaint here.
    const std::u16string thanks = u16(getText(123)), note = u16(getText(124));
    int f = 0;
    for (; f < 70 && !said(thanks); ++f) frame();
    expect("the final rank thanks the player", said(thanks), u8(thanks));
    look("final rank");
    for (; f < 200 && !said(note); ++f) frame();
    expect("the final rank then says the rank is kept", said(note), u8(note));
    std::int32_t r = 4;
    for (std::int32_t row = 0; row < 4; ++row)
        if (dbValue(13, row, 0) < campaignTotal) {
            r = row;
            break;
        }
    expect("the final rank names the rank", said(u16(getText(283 + r))), "rank " + std::to_string(r));
    for (const Run& run : shown_) expect("no placeholder text on the final rank", run.text.find(u"TODO") == std::u16string::npos, u8(run.text));
    afterTheEnd();
}

// What the game offers once the campaign has ended: the fifth world with the training yard's
// level, and the training from the main menu.
void Walker::afterTheEnd() {
    // The menus after the final rank show the fifth world's level: the training yard.
    soft(leftSoftKeyLabel() ? ce::VK_F1 : ce::VK_F2);
    sequence("after the end", 38);
    reach(38, "the menus after the final rank");
    settle();
    look("after the end levels");
    expect("the fifth world after the end", selectedWorld == 4, "world " + std::to_string(selectedWorld));
    expect("the training yard lists its one level", listSize() == 1, std::to_string(listSize()) + " entries");
    soft(ce::VK_F2);
    reach(9, "the worlds after the end");
    settle();
    look("fifth world");
    // The campaign is won for good: the fifth world stays open beside the four, and the arrows
    // step between them.
    expect("the campaign is won", campaignStage == 3, "stage " + std::to_string(campaignStage));
    tap(kRight);
    frames(40);
    expect("the arrows leave the fifth world", selectedWorld == 0, "world " + std::to_string(selectedWorld));
    tap(kLeft);
    frames(40);
    expect("the fifth world stays open", selectedWorld == 4, "world " + std::to_string(selectedWorld));
    soft(ce::VK_F2);
    reach(31, "the main menu");
    settle();
    look("main menu after the end");
    choose(31);
    sequence("training from the menu", 32);
    reach(32, "the training from the main menu");
    look("training from the menu");
}

// The stops side by side, eight a row, in the order walked; the text file beside it names them.
void Walker::writeSheet(const std::filesystem::path& file) const {
    if (shots.empty()) return;
    int w = 0, h = 0;
    for (const Shot& s : shots) w = std::max(w, s.width), h = std::max(h, s.height);
    const int columns = 8;
    const int rows = static_cast<int>((shots.size() + columns - 1) / columns);
    const int sheetW = columns * w, sheetH = rows * h;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(sheetW) * sheetH * 4, 40);
    std::string names;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const Shot& s = shots[i];
        names += std::to_string(i / columns + 1) + "." + std::to_string(i % columns + 1) + " " + s.name + "\n";
        const int ox = static_cast<int>(i % columns) * w, oy = static_cast<int>(i / columns) * h;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const std::uint32_t c = s.pixels[static_cast<std::size_t>(y) * s.width + x];
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(oy + y) * sheetW + ox + x) * 4];
                p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8), p[2] = static_cast<std::uint8_t>(c), p[3] = 255;
            }
    }
    EXPECT_TRUE(tools::writeFile(file, tools::encodeRgbaPng(sheetW, sheetH, rgba))) << file;
    std::filesystem::path list = file;
    EXPECT_TRUE(tools::writeFile(list.replace_extension(".txt"), tools::Bytes(names.begin(), names.end())));
}

class PlayerWalk : public ::testing::TestWithParam<Variant> {};

TEST_P(PlayerWalk, ThroughTheWholeGame) {
    const Variant variant = GetParam();
    ce::gdi::startup();
    const std::filesystem::path pack =
        std::filesystem::temp_directory_path() / ("gild-walk-pack-" + std::to_string(::getpid()) + "-" + variant.name);
    std::filesystem::remove_all(pack);
    std::string error;
    ASSERT_TRUE(tools::buildDemo(GILD_CONTENT_DIR, pack, error)) << error;
    ce::HeadlessBackend headless;
    Walker walker(headless, variant);
    walker.walk(pack);
    AudioDevice::deleteInstance();
    std::filesystem::remove_all(pack);
    walker.writeSheet(std::filesystem::path(GILD_BUILD_DIR) / (std::string("walk-") + variant.name + "-contact-sheet.png"));
}

// The campaign's end: its last level played with every bonus leads through the celebration, the
// ending pages and the final rank to what the game offers afterwards; played without every bonus,
// no celebration.
void walkToTheEnd(const Variant& variant, bool everyBonus) {
    if (variant.landscape) GTEST_SKIP() << "the end is walked in portrait";
    ce::gdi::startup();
    const std::filesystem::path pack = std::filesystem::temp_directory_path() /
                                       ("gild-end-pack-" + std::to_string(::getpid()) + "-" + variant.name);
    std::filesystem::remove_all(pack);
    std::string error;
    ASSERT_TRUE(tools::buildDemo(GILD_CONTENT_DIR, pack, error)) << error;
    ce::HeadlessBackend headless;
    Walker walker(headless, variant);
    {
        Device device(walker.keeperRef());
        walker.toMainMenu(device, pack);
        walker.toTheEnd(everyBonus);
    }
    AudioDevice::deleteInstance();
    std::filesystem::remove_all(pack);
    walker.writeSheet(std::filesystem::path(GILD_BUILD_DIR) /
                      (std::string("walk-") + variant.name + (everyBonus ? "-end" : "-no-end") + "-contact-sheet.png"));
}

TEST_P(PlayerWalk, ToTheCampaignsEnd) { walkToTheEnd(GetParam(), true); }
TEST_P(PlayerWalk, TwelveLevelsWithoutEveryBonus) { walkToTheEnd(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Variants, PlayerWalk,
                         ::testing::Values(Variant{"en-portrait", 0, false}, Variant{"de-portrait", 1, false},
                                           Variant{"en-landscape", 0, true}, Variant{"de-landscape", 1, true}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace gild::test
