/*
 * Feeds small hand-written flow tables to the screen engine and checks where its events lead. A
 * test fills a FlowSource, start() sets the game going on it, and then events, keys or frames move
 * currentScreen, which is read beside the history, the lists and the clock. A transition row packs
 * screen | element<<16 into its first word and condition | target<<16 into its second. Targets
 * below 0 are moves: -2 activates the list's selected entry, -3 stays, -4 goes back. Targets from
 * 126 up name branch lists, 126 being list 0 and 127 list 1.
 */
#include "tests/game/GameRig.h"

namespace gild::test {
namespace {

using Log = std::vector<std::string>;

// Screens 1..6 in a row of forward moves: element 7 goes on, element 8 goes back; the game starts
// on 107, which moves on to screen 1 through element 7.
FlowSource chain() {
    FlowSource f;
    f.transitions = "row 107|7<<16 1<<16\n";
    for (int s = 1; s <= 5; ++s)
        f.transitions += "row " + std::to_string(s) + "|7<<16 " + std::to_string(s + 1) + "<<16\n";
    // Back rows stop at screen 6: 107 gets none, so element 8 is refused there.
    for (int s = 1; s <= 6; ++s) f.transitions += "row " + std::to_string(s) + "|8<<16 -4<<16\n";
    return f;
}

class ScreenEngineTest : public GameHarness {
protected:
    // The screen that s goes back to, 0 once the entry is cleared.
    std::int32_t history(std::int32_t s) const { return ScreenHistory->data[s]; }
};

TEST_F(ScreenEngineTest, ForwardAndBackKeepTheHistory) {
    FlowSource flow = chain();
    // A forward move that lands on a screen already passed, unlike the back rows.
    flow.transitions += "row 4|9<<16 2<<16\n";
    start(flow);
    // 107 to 1, 2, 3 and 4, so the entries read 4 from 3, 3 from 2, 2 from 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(handleScreenEvent(7), 1);
    ASSERT_EQ(currentScreen, 4);
    EXPECT_EQ(history(4), 3);
    // Forward to a screen already in the history clears the chain back to it.
    EXPECT_EQ(handleScreenEvent(9), 1);
    EXPECT_EQ(currentScreen, 2);
    EXPECT_EQ(history(4), 0);
    EXPECT_EQ(history(3), 0);
    EXPECT_EQ(history(2), 1) << "the screen keeps its own entry";
    handleScreenEvent(8);
    EXPECT_EQ(currentScreen, 1);
    handleScreenEvent(8);
    EXPECT_EQ(currentScreen, 107);
    // Back with an empty history goes to screen 0, as the data says.
    EXPECT_EQ(handleScreenEvent(8), 0) << "107 has no back transition";
    EXPECT_EQ(currentScreen, 107);
}

TEST_F(ScreenEngineTest, BackFromAScreenWithoutHistoryGoesToScreenZero) {
    FlowSource flow;
    // 107 is where the game starts, so nothing stands in its history when the back move reads it.
    flow.transitions = "row 107|8<<16 -4<<16\n";
    start(flow);
    EXPECT_EQ(handleScreenEvent(8), 1);
    EXPECT_EQ(currentScreen, 0);
}

TEST_F(ScreenEngineTest, EventsWithoutATransitionOrWithAFailingConditionAreNotHandled) {
    FlowSource flow;
    // Three ways to answer an event: a condition the test switches, a condition numbered 0x80 that
    // must refuse, and the move -3, which is handled without leaving the screen. Element 11 has no
    // row at all.
    flow.transitions = "row 107|7<<16 5|1<<16\nrow 107|8<<16 0x80|1<<16\nrow 107|9<<16 -3<<16\n";
    start(flow);
    game.conditions[5] = false;
    EXPECT_EQ(handleScreenEvent(7), 0);
    EXPECT_EQ(handleScreenEvent(8), 0);
    EXPECT_EQ(handleScreenEvent(11), 0);
    EXPECT_EQ(handleScreenEvent(9), 1) << "stay counts as handled";
    EXPECT_EQ(currentScreen, 107);
    game.conditions[5] = true;
    EXPECT_EQ(handleScreenEvent(7), 1);
    EXPECT_EQ(currentScreen, 1);
}

TEST_F(ScreenEngineTest, BranchListsTakeTheirFirstRowThatHolds) {
    FlowSource flow;
    // The heads give the row at which a list starts: list 0 at row 0, list 1 at row 2. A walk
    // tries the rows from there on.
    flow.heads = "row 0\nrow 2\n";
    // List 0: condition 5 -> screen 3, else list 1; list 1: condition 6 -> 4, else 5.
    flow.branchRows = "row 5|3<<16\nrow 0|127<<16\nrow 6|4<<16\nrow 0|5<<16\n";
    flow.transitions = "row 107|7<<16 126<<16\n";
    struct Case {
        bool c5, c6;
        std::int32_t screen;
    } cases[] = {{true, true, 3}, {false, true, 4}, {false, false, 5}};
    start(flow);
    for (const Case& c : cases) {
        game.conditions[5] = c.c5;
        game.conditions[6] = c.c6;
        // The case before left 107, and only 107 has the row for element 7. With c5 false and c6
        // true the walk fails row 0, takes row 1 to list 1, and row 2 gives screen 4.
        goToScreen(107, false);
        EXPECT_EQ(handleScreenEvent(7), 1);
        EXPECT_EQ(currentScreen, c.screen);
    }
}

TEST_F(ScreenEngineTest, DataThatNamesNothingIsNoSuchThing) {
    FlowSource flow;
    flow.heads = "row 0\nrow 9\n";
    flow.branchRows = "row 5|3<<16\n";
    flow.transitions =
        "row 107|1<<16 200<<16\n"    // a branch list past the heads
        "row 107|2<<16 127<<16\n"    // a list that starts past table 3
        "row 107|3<<16 126<<16\n"    // a walk that runs off table 3
        "row 107|4<<16 -9<<16\n";    // a navigation below -4
    start(flow);
    // Must be false for element 3: its list has the one row, and if that held the walk would end
    // at screen 3 instead of running off the table.
    game.conditions[5] = false;
    for (std::int32_t e = 1; e <= 4; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(handleScreenEvent(e), 0);
        EXPECT_EQ(currentScreen, 107);
    }
    goToScreen(130, false);
    EXPECT_EQ(currentScreen, 107) << "a screen past the screen arrays is no screen";
}

TEST_F(ScreenEngineTest, NestingStopsAtItsDepth) {
    FlowSource flow;
    flow.heads = "row 0\n";
    flow.branchRows = "row 0|126<<16\n";  // a list that names itself
    flow.elementSlots = {{30, 2}};
    flow.transitions = "row 107|7<<16 126<<16\nrow 107|30<<16 -2<<16\nrow 107|6<<16 -2<<16\n";
    start(flow);
    // The list leads to itself without end, so only the depth limit lets this call return. The
    // event still counts as handled, though no screen was found.
    EXPECT_EQ(handleScreenEvent(7), 1);
    EXPECT_EQ(currentScreen, 107);
    // Navigation -2 that activates an element whose own transition is -2 again.
    buildScreenElementSets();
    // The list's entry 30 leads to -2, which activates the selected entry again: the same endless
    // loop, this time through the elements.
    EXPECT_EQ(handleScreenEvent(6), 1);
}

TEST_F(ScreenEngineTest, ActivatingASelectionOutsideTheListDoesNothing) {
    FlowSource flow = demoFlow();
    start(flow);
    for (int i = 0; i < 100 && currentScreen != 31; ++i) frame();
    ASSERT_EQ(currentScreen, 31);
    listSelections->data[31] = 5;
    // The answer is 1 whether or not an entry was activated, so the screen has to be checked as
    // well.
    EXPECT_EQ(navigate(-2), 1);
    EXPECT_EQ(currentScreen, 31);
    listSelections->data[31] = -1;
    EXPECT_EQ(navigate(-2), 1);
    EXPECT_EQ(currentScreen, 31);
    listSelections->data[31] = 1;
    EXPECT_EQ(navigate(-2), 1);
    EXPECT_EQ(currentScreen, 0) << "entry 1 is quit";
}

TEST_F(ScreenEngineTest, TimeOutsFireFromTheFrameThatReachesTheDeadline) {
    FlowSource flow;
    // The high half of the second word is the time-out in milliseconds; running out sends element
    // 59.
    flow.screens[107] = "0 255<<8|500<<16 0";
    flow.screens[1] = "0 255<<8|500<<16 0";
    flow.transitions = "row 107|59<<16 1<<16\nrow 1|59<<16 5|-3<<16\n";
    start(flow);
    std::int32_t entered = screenEntryTime;
    EXPECT_EQ(screenTimeout, entered + 500);
    int n = 0;
    // Eight frames of 61 ms make 488, short of 500, and nine make 549. The bound of 20 ends the
    // loop if the time-out never fires.
    while (currentScreen == 107 && n < 20) {
        frame();
        ++n;
    }
    EXPECT_EQ(currentScreen, 1);
    // 500 ms is the 9th frame's paint (61 ms apart); the next frame's tick fires.
    EXPECT_EQ(n, 10);
    // Screen 1's time-out stays and fires every frame; the screen time stops at its deadline.
    std::int32_t deadline = screenTimeout;
    frames(12);
    EXPECT_EQ(screenTimeout, deadline);
    // Twelve frames are 732 ms, yet the time read is held at 500.
    EXPECT_EQ(screenElapsed(), 500);
}

TEST_F(ScreenEngineTest, AFailingTimeOutConditionKeepsTheOldDeadlineAndTheScreenTimeNeverNegative) {
    FlowSource flow;
    flow.screens[107] = "0 255<<8|500<<16 0";
    flow.screens[1] = "0 255<<8|9000<<16 0";
    // The condition of the row for 59 is tested on entering too: while it fails, screen 1's own
    // 9000 ms are not set.
    flow.transitions = "row 107|7<<16 1<<16\nrow 1|59<<16 5|2<<16\n";
    game.conditions[5] = false;
    start(flow);
    std::int32_t deadline = screenTimeout;
    // 732 ms pass, beyond the 500 ms deadline. 107 has no row for 59, so it stays until element 7
    // is sent.
    frames(12);
    handleScreenEvent(7);
    ASSERT_EQ(currentScreen, 1);
    EXPECT_EQ(screenTimeout, deadline) << "the deadline of 107 is inherited";
    EXPECT_GT(screenEntryTime, screenTimeout);
    // The entry lies after the inherited deadline, so the plain difference would be below 0.
    EXPECT_EQ(screenElapsed(), 0);
    game.conditions[5] = true;
    frame();
    EXPECT_EQ(currentScreen, 2) << "the inherited deadline still fires";
}

TEST_F(ScreenEngineTest, ElementsAreShownByTheirTransitionsCondition) {
    FlowSource flow;
    // Maps an element to its slot. Slot 2 is the list, which can show several elements; the others
    // hold one. 30, 31 and 32 are not in screen 1's set, so they stay out of its list.
    flow.elementSlots = {{30, 2}, {31, 2}, {32, 2}, {6, 0}, {17, 0}, {10, 1}};
    // Screen 1's set holds 6, 17, 18, 25, 26, 28, 29, 38 and 43; move 6, 17 and 18 to the test.
    flow.elementSlots[18] = 2;
    flow.elementSlots[25] = 5;
    for (int e : {26, 28, 29, 38, 43}) flow.elementSlots[e] = 4;
    flow.transitions = "row 107|7<<16 1<<16\nrow 1|17<<16 5|1<<16\nrow 1|18<<16 6|1<<16\n";
    game.conditions[5] = false;
    start(flow);
    handleScreenEvent(7);
    ASSERT_EQ(currentScreen, 1);
    // 6 has no transition on screen 1 and is shown without a test, so it has slot 0 while 17 is
    // hidden.
    EXPECT_EQ(fixed(0), 6) << "17 is hidden by its condition";
    EXPECT_EQ(fixed(5), 25);
    EXPECT_EQ(listShown(), (std::vector<std::int32_t>{18}));
    game.conditions[5] = true;
    game.conditions[6] = false;
    EXPECT_EQ(refreshScreenElements(0), 0) << "the hook's own answer";
    EXPECT_EQ(fixed(0), 17) << "two elements in one slot: the higher stays";
    EXPECT_TRUE(listShown().empty());
    // Refreshes once more with the list already empty.
    EXPECT_EQ(refreshScreenElements(0), 0);
}

TEST_F(ScreenEngineTest, AShrinkingListClampsItsSelection) {
    FlowSource flow;
    flow.elementSlots = {{18, 2}, {28, 2}, {29, 2}};
    flow.transitions = "row 107|7<<16 1<<16\nrow 1|29<<16 5|1<<16\n";
    start(flow);
    handleScreenEvent(7);
    ASSERT_EQ(listShown(), (std::vector<std::int32_t>{18, 28, 29}));
    // Screen 1 is stepped by the up and down keys.
    keyDown(0x28);
    keyDown(0x28);
    EXPECT_EQ(listSelections->data[1], 2);
    keyDown(0x28);
    EXPECT_EQ(listSelections->data[1], 0) << "down on the last entry wraps";
    keyDown(0x26);
    EXPECT_EQ(listSelections->data[1], 2) << "up on the first entry wraps";
    // Takes 29 away while it is selected: two entries are left, so selection 2 falls to 1, the
    // entry of 28.
    game.conditions[5] = false;
    refreshScreenElements(0);
    EXPECT_EQ(listSelections->data[1], 1);
}

TEST_F(ScreenEngineTest, AListModelScreenStepsItsOwnSelection) {
    start();
    goToScreen(38, false);
    EXPECT_EQ(listItemCount, 3);
    EXPECT_EQ(listCursor, 0);
    keyDown(0x28);
    EXPECT_EQ(selectedLevel, 1);
    keyDown(0x26);
    keyDown(0x26);
    // From 1 the first up gives 0 and the second wraps to the last of the three levels.
    EXPECT_EQ(selectedLevel, 2);
    // An empty list selects -1.
    game.levelCount = 0;
    // Entering the screen sets the count and the cursor, so it is entered again after the levels
    // are gone.
    goToScreen(38, false);
    EXPECT_EQ(listCursor, -1);
    EXPECT_EQ(selectedLevel, -1);
}

TEST_F(ScreenEngineTest, TheFirstPaintActionRunsOncePerVisit) {
    FlowSource flow;
    // The top byte of the first word names the action of the first paint, here 21.
    flow.screens[1] = "21<<24 255<<8 0";
    flow.transitions = "row 107|7<<16 1<<16\nrow 1|7<<16 2<<16\nrow 2|8<<16 -4<<16\n";
    game.install();
    int runs = 0;
    registerAction(21, [&] {
        ++runs;
        return std::int32_t{0};
    });
    start(flow);
    handleScreenEvent(7);
    frames(3);
    EXPECT_EQ(runs, 1);
    // Left before its first paint: the action runs on leaving.
    handleScreenEvent(7);
    handleScreenEvent(8);
    ASSERT_EQ(currentScreen, 1);
    // No frame has run since the return to screen 1, so its paint is still owed and leaving makes
    // it the second run.
    handleScreenEvent(7);
    EXPECT_EQ(runs, 2);
    handleScreenEvent(8);
    frames(3);
    // The return is a new visit: three frames add one run, not three.
    EXPECT_EQ(runs, 3);
}

TEST_F(ScreenEngineTest, GoingToTheCurrentScreenEntersItAgainWithoutAFullRepaint) {
    FlowSource flow;
    // The byte at bit 16 of the first word names the action run on entering, here 23.
    flow.screens[107] = "23<<16 255<<8 0";
    game.install();
    int entries = 0;
    registerAction(23, [&] {
        ++entries;
        return std::int32_t{0};
    });
    start(flow);
    frame();
    // Cleared by hand so that a request seen afterwards can only come from goToScreen.
    fullRepaintRequested = 0;
    goToScreen(107, false);
    // One entry from start() and one from going to the screen again.
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(fullRepaintRequested, 0);
    EXPECT_EQ(repaintRequested, 1);
}

TEST_F(ScreenEngineTest, TimerSlotsOnlyLeaveMarkers) {
    FlowSource flow;
    // The byte at bit 8 of the second word names the timer slot the screen marks, here 2.
    flow.screens[107] = "0 2<<8 0";
    start(flow);
    frames(2);
    EXPECT_TRUE(TimerSlots->data[2]);
    // The search gives the lowest free slot, so the mark on 2 does not matter yet.
    EXPECT_EQ(firstFreeTimerSlot(), 0);
    for (std::int32_t n = 0; n < 4; ++n) scheduleTimerSlot(n);
    EXPECT_EQ(firstFreeTimerSlot(), -1);
    scheduleTimerSlot(9);  // outside the four: nothing
    clearTimerSlot(1);
    EXPECT_EQ(firstFreeTimerSlot(), 1);
}

TEST_F(ScreenEngineTest, ScreenTextsAndListsAreRoutedByScreen) {
    start();
    // Providers have their own numbering: index 2 serves screen 6.
    gameHooks().screenTexts[2] = [] { return String::fromLiteral(u"page six"); };
    currentScreen = 6;
    EXPECT_EQ(utf8(gameInstance()->screenText()), "page six");
    currentScreen = 4;
    EXPECT_FALSE(gameInstance()->screenText()) << "a screen without a provider has no text";
    currentScreen = 91;
    // Chosen on 91 and read on 38. Setting currentScreen directly skips the entry, so only the
    // routing is tested.
    selectItem(1);
    currentScreen = 38;
    EXPECT_EQ(selectedItem(), 1) << "38 and 91 share one selection";
    EXPECT_EQ(itemCount(), 3);
    EXPECT_EQ(utf8(itemText(0)), "level 0");
}

}  // namespace
}  // namespace gild::test
