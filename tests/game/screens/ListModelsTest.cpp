// The list models, the labels of list entries and the paging of list panels with one- and
// two-line entries.

#include <gtest/gtest.h>

#include "ScreenFlowFixture.h"

namespace gild::test {
namespace {

using Calls = std::vector<std::string>;

// Checks the model functions that feed the list screens, then the layout that turns their labels
// into pages. Most tests set shared game state directly, such as the world, level, sound levels or
// challenge mode, and read back a count, text or state flag. The paging tests first install a list
// through showLabels, then set the first visible entry, lay the page out and compare the first
// entry, the visible count and the height used. That state is global, so table-driven tests set
// every input again for each case.
class ListModelsTest : public ScreenFlowTest {
protected:
    // The current list: entry i shows labels[i]; a label longer than 28 characters takes two lines
    // in panel type 0 (284 pixels of ten-pixel characters).
    void showLabels(const std::vector<std::string>& shown, std::int32_t selected = 0) {
        // The text hook below reads this member each time it is called, long after this function
        // has returned, so the labels can't stay in the caller's temporary.
        labels = shown;
        // Every entry gets the same element, because the hook picks the text by index alone; only
        // the number of elements matters.
        std::vector<std::int32_t> elements(shown.size(), 40);
        showList(31, elements, selected);
        gameHooks().engine.listElementText = [this](std::int32_t i) {
            const std::string& s = labels[static_cast<std::size_t>(i)];
            return fromUnits(std::u16string(s.begin(), s.end()));
        };
    }
    static std::vector<std::string> oneLine(std::size_t n) { return std::vector<std::string>(n, "short"); }
    // Forty characters, so 400 pixels at ten each, well over the 284 of a line.
    static constexpr const char* kLong = "a label that needs two lines of the list";

    // Indexed by the hook without a range check, so it must hold at least as many labels as the
    // list has entries.
    std::vector<std::string> labels;
};

TEST_F(ListModelsTest, FixedModels) {
    EXPECT_EQ(infoPageCount(), 3);
    EXPECT_EQ(utf8(infoPageText(1)), "t1");
    EXPECT_EQ(topicCount(), 6);
    EXPECT_EQ(utf8(topicTitle(2)), "t151");
    EXPECT_EQ(modeCount(), 2);
    EXPECT_EQ(utf8(modeText(1)), "t126");
    EXPECT_EQ(fixedCountTwo(), 2);
    EXPECT_EQ(categoryCount(), 3);
    for (std::int32_t world = 0; world < 4; ++world) {
        selectedWorld = world;
        EXPECT_EQ(levelCount(), 3) << world;
    }
    // The training yard lists its one level, not two empty slots after it.
    selectedWorld = kTrainingWorld;
    EXPECT_EQ(levelCount(), 1);
    EXPECT_EQ(languageListCount(), 5);
    EXPECT_EQ(utf8(languageListName(2)), "lang2");
}

TEST_F(ListModelsTest, SettingsValuesOnlyForEntriesOfTheList) {
    struct Case {
        std::int32_t entry, music, effects, value;
    } cases[] = {
        {0, 1, 1, 0},                     // element 27: no value
        {1, 1, 1, kSettingsItem | 1},     // music
        {1, 0, 1, kSettingsItem},
        {2, 1, 3, kSettingsItem | 1},     // effects above 1 count as 1
        {2, 1, 0, kSettingsItem},
        {3, 1, 1, 0},                     // another element
        {4, 1, 1, 0},                     // past the list
        {-1, 1, 1, 0},                    // before it
    };
    // Entries 0 to 3 exist, which makes 4 and -1 the nearest indices outside the list.
    showList(31, {27, 28, 29, 30}, 0);
    for (const Case& c : cases) {
        (*soundLevels.get())[1] = c.music;
        (*soundLevels.get())[0] = c.effects;
        // An entry with a setting carries kSettingsItem even when it is off, so off differs from
        // the plain 0 of an entry without a value.
        EXPECT_EQ(settingsItemValue(c.entry), c.value) << c.entry << " " << c.music << " " << c.effects;
    }
}

TEST_F(ListModelsTest, SettingsLabelsShowOnAndOff) {
    showList(31, {28, 29, 30}, 0);
    (*soundLevels.get())[1] = 1;
    (*soundLevels.get())[0] = 1;
    EXPECT_EQ(utf8(listItemText(0)), "element 28: on");
    EXPECT_EQ(utf8(listItemText(1)), "element 29: on");
    EXPECT_EQ(utf8(listItemText(2)), "element 30");
    (*soundLevels.get())[0] = 0;
    EXPECT_EQ(utf8(listItemText(1)), "element 29: off");
    // The goal list shows its model's text as it is.
    currentScreen = 39;
    // The same entry index now gives goal 1 instead of a settings label: the text source follows
    // currentScreen, and no on or off is added.
    EXPECT_EQ(utf8(listItemText(1)), "70 t206");
}

TEST_F(ListModelsTest, GoalTexts) {
    EXPECT_EQ(utf8(goalTextWithProgress(0, 7)), "7/120 t197");
    // Progress -1 leaves out the "done/" part, whereas 0 is real progress and shows as "0/15"
    // below.
    EXPECT_EQ(utf8(goalTextWithProgress(1, -1)), "70 t206");
    EXPECT_EQ(utf8(goalText(35)), "7 t200");
    EXPECT_EQ(utf8(goalTextWithProgress(5, 0)), "0/15 t195");
    selectedWorld = 1;
    selectedLevel = 2;
    // Each world takes nine goal rows and each level three, so world 1, level 2, category 1 is row
    // 16.
    EXPECT_EQ(utf8(categoryGoalText(1)), "26 t195");  // row 9 + 6 + 1
}

TEST_F(ListModelsTest, CompletionRoundsTheShareUp) {
    struct Case {
        std::int32_t got;
        std::u16string language;
        std::int32_t challenge;
        std::string text;
    } cases[] = {
        {14, u"en", 0, "t181: 67%"},  {7, u"en", 0, "t181: 34%"},  {0, u"en", 0, "t181: 0%"},
        {21, u"en", 0, "t181: 100%"}, {22, u"de", 0, "t181: 100%"}, {14, u"fr", 0, "t181 : 67%"},
        {14, u"en", 1, "t181"},
    };
    for (const Case& c : cases) {
        (*levelCollectedCounts.get())[1] = c.got;  // level 1 of world 0 has 21 objects
        languageCode = c.language;
        ChallengeMode = c.challenge;
        // 14 of 21 is 66.7 and gives 67, 7 of 21 is 33.3 and gives 34, and 22 of 21 is held at
        // 100. French puts a space before the colon, and challenge mode drops the share
        // altogether.
        EXPECT_EQ(utf8(completionText(1)), c.text) << c.got;
    }
}

TEST_F(ListModelsTest, EntryStatesMarkClosedLevelsAndOpenGoals) {
    (*worldLevelCounters.get())[0] = 1;
    setObjectCollected(0, 1, kBonusObject);
    EXPECT_EQ(levelState(0), kItemPlain);
    EXPECT_EQ(levelState(1), kItemBonusMarked);
    EXPECT_EQ(levelState(2), kItemMarked);
    // Challenge mode goes by the progress bits: level 1 turns plain through its bit, although its
    // bonus object is still collected.
    ChallengeMode = 1;
    setProgressBit(0, 1, 0);
    EXPECT_EQ(levelState(1), kItemPlain);
    EXPECT_EQ(levelState(2), kItemMarked);
    // The arguments are world, level and category, so this meets category 2 of level 0 and leaves
    // category 1 open.
    setProgressBit(0, 0, 2);
    EXPECT_EQ(categoryState(2), kItemPlain);
    EXPECT_EQ(categoryState(1), kItemMarked);
}

TEST_F(ListModelsTest, TwoLineEntriesTakeTheTallBox) {
    // The paging tests below count on this height: nine one-line entries take 540, and a tenth
    // would need 600.
    ASSERT_EQ(listPageArea[0].height(), 586);
    EXPECT_FALSE(isTwoLineItem(0, fromUnits(u"short")));
    EXPECT_TRUE(isTwoLineItem(0, fromUnits(u"a label that needs two lines of the list")));
    EXPECT_EQ(listItemHeight(0, fromUnits(u"short")), 60);
    EXPECT_EQ(listItemHeight(0, fromUnits(u"a label that needs two lines of the list")), 98);
    // Entry heights depend on the panel type: the same short label is 60 high in type 0.
    EXPECT_EQ(listItemHeight(2, fromUnits(u"short")), 50);
    EXPECT_EQ(listItemTextPair(1, true), listItemTextAreaTall[1]);
    EXPECT_EQ(listItemBoxPair(1, false), listItemBox[1]);
}

TEST_F(ListModelsTest, PagesHoldWhatFits) {
    struct Case {
        const char* what;
        std::vector<std::string> labels;
        std::int32_t first, selected;
        bool keep;
        std::int32_t firstAfter, visible, used;
    } cases[] = {
        {"nine one-line entries", oneLine(12), 0, 0, false, 0, 9, 540},
        {"two two-line among them", {"a", "b", kLong, "c", "d", kLong, "e", "f", "g", "h"}, 0, 0, false, 0, 8, 556},
        {"selection below the page", oneLine(12), 0, 11, true, 3, 9, 540},
        {"selection above the page", oneLine(12), 5, 2, true, 2, 9, 540},
        {"selection below, not kept", oneLine(12), 0, 11, false, 0, 9, 540},
        {"filled up in front", oneLine(12), 10, 0, false, 3, 9, 540},
        {"a list that shrank", oneLine(4), 9, 0, false, 0, 4, 240},
        {"empty", {}, 3, -1, true, 0, 0, 0},
    };
    // Following a selection moves the page no further than needed: entry 11 with nine visible
    // gives first entry 11 - 9 + 1 = 3. A start too near the end is pulled back until the page is
    // full, so 10 of 12 also becomes 3. In the mixed list, six short and two tall entries take 360
    // + 196 = 556, and another 60 would pass 586.
    for (const Case& c : cases) {
        showLabels(c.labels, c.selected);
        firstVisibleItem = c.first;
        keepSelectionVisible = c.keep ? 1 : 0;
        // The return value is the height left over below the entries.
        const std::int32_t free = layoutListPage(0);
        EXPECT_EQ(firstVisibleItem, c.firstAfter) << c.what;
        EXPECT_EQ(visibleItemCount, c.visible) << c.what;
        EXPECT_EQ(usedListHeight, c.used) << c.what;
        EXPECT_EQ(free, 586 - c.used) << c.what;
    }
}

TEST_F(ListModelsTest, ArrowsStepTheFirstEntry) {
    showLabels({"a", kLong, "b", "c", "d", "e", "f", "g", "h", "i"});
    keepSelectionVisible = 1;
    EXPECT_EQ(layoutListPage(0), 8);  // 60 + 98 + 7 × 60
    EXPECT_EQ(visibleItemCount, 9);
    // The next entry is two-line: the page moves on by one.
    scrollListDown(0);
    EXPECT_EQ(firstVisibleItem, 1);
    // Entry 0 is still selected but now lies above the page; with the flag left set, the next
    // layout would pull the page back to it.
    EXPECT_EQ(keepSelectionVisible, 0);
    scrollListUp(0);
    EXPECT_EQ(firstVisibleItem, 0);
    // A step up from the first entry has no effect.
    scrollListUp(0);
    EXPECT_EQ(firstVisibleItem, 0);
}

TEST_F(ListModelsTest, DownArrowOnAnEntryTallerThanThePageEnds) {
    // A page smaller than one entry shows none, so the arrow stays: at the last entry the layout
    // keeps returning to it, and the step gives up after the entry after next.
    listPageArea[0] = LayoutPair::at(86, 104, 308, 50);
    showLabels(oneLine(3));
    layoutListPage(0);
    EXPECT_EQ(visibleItemCount, 0);
    const std::int32_t expected[] = {1, 2, 2, 2};
    for (std::int32_t first : expected) {
        // No entry is placed, so the whole 50 pixels come back as free height.
        EXPECT_EQ(scrollListDown(0), 50);
        EXPECT_EQ(firstVisibleItem, first);
    }
}

TEST_F(ListModelsTest, InfoPagesWrap) {
    struct Case {
        std::int32_t page, key, after;
    } cases[] = {{0, 2, 2}, {2, 5, 0}, {1, 5, 2}, {1, 2, 0}};
    // Key 2 goes back and key 5 forward through the three pages, wrapping at both ends: back from
    // 0 gives 2, forward from 2 gives 0.
    for (const Case& c : cases) {
        pageIndex = c.page;
        // Clears what the previous case pressed, so that only this case's key decides the
        // direction.
        actionsHeld = 0;
        press(c.key);
        flipInfoPage();
        EXPECT_EQ(pageIndex, c.after) << c.page << " " << c.key;
    }
}

}  // namespace
}  // namespace gild::test
