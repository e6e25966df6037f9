/*
 * Turns events into screen changes and drives the current screen's tick and paint from words
 * packed in the database. handleScreenEvent splits a transition into condition, action and
 * navigation code; navigate resolves that code, through branch lists if need be, to goToScreen,
 * which runs leaveScreen and then enterScreen. Field reads use the row of currentScreen, so it
 * must change between those two calls. paintScreen sets frameTime and screenPainted, and
 * tickScreen relies on them for the deadline, the first-paint action and the timer slot.
 */
#include "game/screens/ScreenEngine.h"

#include <algorithm>
#include <limits>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/LevelSession.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/TextPanel.h"
#include "graphics/Graphics.h"
#include "platform/TickCount.h"
#include "platform/Window.h"

namespace gild {

namespace {
// Stands for "no deadline": tickScreen fires when frameTime reaches the deadline, so this has to
// be the largest value.
constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kPageScreen = 1;
constexpr std::int32_t kListScreen = 2;
constexpr std::int32_t kLoadingScreen = 3;
constexpr std::int32_t kWorldLoadingScreen = 96;

// Shared by handleScreenEvent and navigate, so an event that navigates uses two levels; at the
// limit of 16, the seventeenth nested call returns 0.
std::int32_t nesting = 0;

// Counts one level of nested event handling or navigation.
class Nest {
public:
    Nest() { ++nesting; }
    ~Nest() { --nesting; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    static bool tooDeep() { return nesting >= kMaxNesting; }
};

// Zero passes too: it is the value currentScreen takes on quitting.
bool isScreen(std::int32_t s) { return s >= 0 && s <= kLastScreen; }

std::int32_t screenField(std::int32_t column) { return dbValue(kScreenTable, currentScreen, column); }

// Entry s holds the screen that s was reached from, or 0 when none is recorded.
std::int32_t& history(std::int32_t s) { return (*ScreenHistory.get())[s]; }

std::int32_t* selectionOf(std::int32_t s) {
    if (!listSelections || !isScreen(s)) return nullptr;
    return &(*listSelections.get())[s];
}

std::int32_t fixedSlot(std::int32_t slot) { return (*fixedElementSlots.get())[slot]; }

StringRef labelOf(std::int32_t element) {
    if (element == kNoElement) return nullptr;
    return callHook(gameHooks().presentation.getUiText, "Presentation.getUiText", element);
}
}  // namespace

std::int32_t findTransition(std::int32_t event) {
    // The screen fills the low half and the event the high half: screen 12 with event 59 gives 59
    // * 65536 + 12 = 3866636. Negative soft key events work as well, since the shift is done
    // unsigned.
    std::int32_t key = static_cast<std::int32_t>(static_cast<std::uint32_t>(currentScreen) | (static_cast<std::uint32_t>(event) << 16));
    std::int32_t rows = tableRowCount(kTransitionTable);
    // The first matching row wins, so a second row with the same key is unreachable.
    for (std::int32_t r = 0; r < rows; ++r)
        if (dbValue(kTransitionTable, r, 0) == key) return dbValue(kTransitionTable, r, 1);
    return 0;
}

bool evaluateCondition(std::int32_t code) { return evaluateConditionCode(code & 0xFF); }

std::int32_t runAction(std::int32_t code) { return runActionCode(code); }

std::int32_t handleScreenEvent(std::int32_t e) {
    if (Nest::tooDeep()) return 0;
    Nest nest;
    // Cleared before the action runs, so an event posted by that action is kept.
    pendingEvent = kNoEvent;
    if (listItemCount > 0 && isListModelScreen(currentScreen)) {
        std::int32_t n = stepIndex(listCursor, listItemCount);
        std::int32_t old = listCursor;
        listCursor = n;
        if (n != old) {
            repaintRequested = 1;
            selectItem(n);
        }
    }
    if (screenWidget) {
        TextPanel* widget = screenWidget.get();
        // The widget's page element scrolls the text and never reaches the transition table.
        if (e == widget->pageElement()) {
            widget->scrollForward();
            refreshWidgetElements();
            return 1;
        }
    }
    std::int32_t s = currentScreen;
    // Bits 0-7 are the condition, bits 8-15 the action, and the high half is a signed navigation
    // code. 0x000C0500 runs action 5 and goes to screen 12; a high half of 0xFFFC shifts down to
    // -4, which is kNavBack.
    std::int32_t t = findTransition(e);
    if (!evaluateCondition(t & 0xFF)) return 0;
    runAction((t >> 8) & 0xFF);
    // The action has already moved to another screen, so this transition's own navigation must not
    // move on from there.
    if (currentScreen != s) return 0;
    return navigate(t >> 16);
}

std::int32_t navigate(std::int32_t n) {
    if (Nest::tooDeep()) return 0;
    Nest nest;
    if (n == 0) return 0;
    if (n == kNavStay) return 1;
    if (n == kNavActivateSelection) {
        std::int32_t* selection = selectionOf(currentScreen);
        // A selection outside the shown list activates nothing.
        if (selection != nullptr && *selection >= 0 && *selection < listElementCount && *selection < listElements->length)
            handleScreenEvent((*listElements.get())[*selection]);
        return 1;
    }
    // Quitting skips leaveScreen, so the screen's leave action does not run. PostQuitMessage only
    // posts the quit message; control still returns to the caller.
    if (n == kNavQuit) {
        currentScreen = 0;
        clearScreenElements();
        if (Ref<GameMidlet> app = gameInstance()) app->destroyed = 1;
        ce::PostQuitMessage(0);
        return 1;
    }
    if (n == kNavBack) {
        goToScreen(history(currentScreen), true);
        return 1;
    }
    if (n >= 1 && n <= kLastScreen) {
        goToScreen(n, false);
        return 1;
    }
    if (n < kFirstBranchList) return 0;  // codes below -4: nothing
    // Codes from 126 up number the branch lists: 128 is list 2, whose head row gives the first
    // branch row to test.
    std::int32_t head = n - kFirstBranchList;
    if (head >= tableRowCount(kBranchHeadTable)) return 0;
    std::int32_t r = dbValue(kBranchHeadTable, head, 0);
    std::int32_t rows = tableRowCount(kBranchRowTable);
    if (r < 0) return 0;
    while (r < rows && !evaluateCondition(dbValue(kBranchRowTable, r, 0) & 0xFF)) ++r;
    // A list has no end marker: the walk continues into the rows of later lists until some
    // condition holds. A list that must not spill over needs a last row that always passes.
    if (r >= rows) return 0;  // the walk ran off the table: nothing
    std::int32_t v = dbValue(kBranchRowTable, r, 0);
    runAction((v >> 8) & 0xFF);
    // The mask makes this code non-negative, unlike a transition's, so a branch row can name a
    // screen or another list but not one of the negative codes.
    navigate((v >> 16) & 0xFFFF);
    return 1;
}

void goToScreen(std::int32_t t, bool back) {
    if (!isScreen(t) || !ScreenHistory) return;
    std::int32_t p = currentScreen;
    if (!back) {
        if (history(t) == 0) {
            history(t) = p;
        } else if (t != p) {
            // The target already has a way back, so the links from the current screen down to it
            // are cut to avoid a loop. With 8 reached from 5, 5 from 12 and 12 from 31, going from
            // 8 to 12 clears the entries of 8 and 5, and 12 still leads back to 31.
            std::int32_t k = p;
            while (k != 0) {
                std::int32_t next = history(k);
                history(k) = 0;
                if (next == t) break;
                k = next;
            }
        }
    } else {
        // Going back uses up the link, so a later forward visit records a fresh one.
        history(p) = 0;
    }
    screenChanging = 1;
    leaveScreen();
    currentScreen = t;
    enterScreen();
    screenChanging = 0;
    if (Ref<GameMidlet> app = gameInstance()) app->onChange();
    repaintRequested = 1;
    if (t != p) fullRepaintRequested = 1;
}

void leaveScreen() {
    std::int32_t c0 = screenField(0);
    // Column 0 holds four action bytes: tick, leave, enter and first paint, from low to high. A
    // screen left before tickScreen ran its first-paint action runs it here, ahead of its leave
    // action.
    if (firstPaintDone == 0) {
        runAction((c0 >> 24) & 0xFF);
        firstPaintDone = 1;
    }
    runAction((c0 >> 8) & 0xFF);
    if (screenWidget) callHook(gameHooks().panel.clearText, "TextPanel.clearText");
    screenWidget.ref().clear();
    listItemCount = 0;
    listCursor = 0;
    clearScreenElements();
    lastKeyPressTime = 0;
    lastKeyReleaseTime = 0;
}

void enterScreen() {
    // These flags restart the once-per-visit steps in tickScreen and must be reset before the
    // enter action, which may itself change screens.
    firstPaintDone = 0;
    screenPainted = 0;
    timerSlotDone = 0;
    runAction((screenField(0) >> 16) & 0xFF);
    std::int32_t type = screenField(2) & 0xFF;
    if (type == kPageScreen) {
        callHook(gameHooks().panel.updateScreenText, "TextPanel.updateScreenText");
    } else if (type == kListScreen) {
        listItemCount = itemCount();
        listCursor = selectedItem();
        // A stored selection may lie past a list that has shrunk: item 7 of 5 becomes 4. An empty
        // list gives -1.
        if (listCursor >= listItemCount) {
            listCursor = listItemCount - 1;
            selectItem(listItemCount - 1);
        }
    }
    rebuildScreenElements();
    armScreenTimeout();
}

void armScreenTimeout() {
    // The clock is brought up to date first, so that the entry time is not taken from a stale
    // reading.
    if (gameClock && gameClock->state == GameClock::kRunning) updateGameClock(0);
    screenEntryTime = gameNow();
    if (!evaluateCondition(findTransition(kTimeoutEvent) & 0xFF)) return;  // the old deadline stays
    // The high half of column 1 is the limit in milliseconds: entered at 10000 with 3000, the
    // screen times out at 13000. Zero means no limit.
    std::int32_t t = (screenField(1) >> 16) & 0xFFFF;
    screenTimeout = t > 0 ? screenEntryTime + t : kNever;
}

void tickScreen() {
    // Compares with the time of the latest paintScreen call, not with the live clock. If the event
    // leaves the deadline in place, it fires again on the next tick.
    if (frameTime >= screenTimeout) handleScreenEvent(kTimeoutEvent);
    // Read after the time-out, which may have changed the screen.
    std::int32_t c0 = screenField(0);
    runAction(c0 & 0xFF);
    // If the tick action changed screens, enterScreen has reset this flag, so the old screen's
    // word in c0 is not used for the new one.
    if (screenPainted != 0) {
        if (firstPaintDone == 0) {
            firstPaintDone = 1;
            runAction((c0 >> 24) & 0xFF);
        }
        if (timerSlotDone == 0) {
            timerSlotDone = 1;
            std::int32_t slot = (screenField(1) >> 8) & 0xFF;
            // 255 marks a screen without a timer slot.
            if (slot != 255) scheduleTimerSlot(slot);
        }
    }
    std::int32_t c2 = screenField(2);
    if ((c2 & 0xFF) == kLoadingScreen) {
        LoaderHooks& loader = gameHooks().loader;
        // A loading screen advances its load by one call per tick; the second byte of column 2
        // names the content tag.
        Ref<ByteArray> mask = callHook(loader.tagMask, "ContentLoader.tagMask", (c2 >> 8) & 0xFF);
        mask = loadingScreenMask(std::move(mask));
        callHook(loader.updateContentLoad, "ContentLoader.updateContentLoad", mask, Ref<IntArray>());
    }
    if (screenWidget) {
        screenWidget->tick();
        refreshWidgetElements();
    }
}

Ref<ByteArray> loadingScreenMask(Ref<ByteArray> mask) {
    if (currentScreen == kWorldLoadingScreen) return addWorldContentTags(std::move(mask));
    return mask;
}

Ref<ByteArray> addWorldContentTags(Ref<ByteArray> mask) {
    LoaderHooks& loader = gameHooks().loader;
    std::int32_t world = selectedWorld;
    mask = callHook(loader.addTagToMask, "ContentLoader.addTagToMask", mask, 6);
    // The world picks its own two tags: world 2 adds 31 and 36 besides the common 6.
    mask = callHook(loader.addTagToMask, "ContentLoader.addTagToMask", mask, world + 29);
    mask = callHook(loader.addTagToMask, "ContentLoader.addTagToMask", mask, world + 34);
    if (isTrainingLevel())
        mask = callHook(loader.addTagToMask, "ContentLoader.addTagToMask", mask, 10);
    return mask;
}

// Hands the value back unchanged while the clock is absent or not running, so a caller can pass in
// its previous time.
std::int32_t updateGameClock(std::int32_t value) {
    if (!gameClock || gameClock->state != GameClock::kRunning) return value;
    gameClock->update();
    if (gameClock->timeSource) return gameClock->timeSource->elapsed;
    return static_cast<std::int32_t>(ce::GetTickCount());
}

void paintScreen(Ref<Graphics> g) {
    // Set even when nothing is painted, because tickScreen measures the deadline against it.
    frameTime = gameNow();
    bool always = (screenField(1) & 0xFF) != 0;
    if (!always && repaintRequested == 0 && gameState != kSuspended) return;
    // Both requests are taken before painting, so one made by a painter is kept for the next
    // frame.
    repaintRequested = 0;
    fullRepaintInProgress = fullRepaintRequested;
    fullRepaintRequested = 0;
    callHook(gameHooks().presentation.beginPaint, "Presentation.beginPaint", std::move(g));
    paintScreenNumber(currentScreen);
    callHook(gameHooks().presentation.endPaint, "Presentation.endPaint");
    fullRepaintInProgress = 0;
    screenPainted = 1;
}

std::int32_t screenElapsed() {
    std::int64_t now = gameNow();
    // Time stops at the deadline: entered at 10000 with a deadline of 13000, a clock of 15000
    // gives 3000. An old deadline from before the entry gives 0. The 64-bit subtraction keeps
    // kNever from overflowing.
    std::int64_t shown = std::min(now - screenEntryTime, std::int64_t{screenTimeout} - screenEntryTime);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(shown, 0, kNever));
}

// An element in the matching fixed slot takes precedence over the raw key event: slot 5 for action
// 8, slot 4 for action 0. An occupied slot reports 1 whatever its event returned; the other
// actions go straight to the table as negative events.
std::int32_t handleSoftKey(std::int32_t a) {
    if (a == 8) {
        std::int32_t e = fixedSlot(5);
        if (e != kNoElement) {
            handleScreenEvent(e);
            clearPressedKeys();
            return 1;
        }
        return handleScreenEvent(-8) != 0 ? 1 : 0;
    }
    if (a == 0) {
        if (activateFixedSlot(4) != 0) return 1;
        return handleScreenEvent(0) != 0 ? 1 : 0;
    }
    return handleScreenEvent(-a) != 0 ? 1 : 0;
}

std::int32_t activateFixedSlot(std::int32_t n) {
    if (n < 0 || n > 5) return 0;
    std::int32_t e = fixedSlot(n);
    if (e == kNoElement) return 0;
    handleScreenEvent(e);
    clearPressedKeys();
    return 1;
}

StringRef leftSoftKeyLabel() { return labelOf(fixedSlotElement(0, 5)); }
StringRef rightSoftKeyLabel() { return labelOf(fixedSlotElement(1, 3)); }
std::int32_t leftSoftKeyElement() { return fixedSlotElement(0, 5); }

StringRef listElementText(std::int32_t i) {
    // The count and the array length are separate values, so both are checked before the read.
    if (i < 0 || i >= listElementCount || i >= listElements->length) return nullptr;
    return labelOf((*listElements.get())[i]);
}

// Stores the index unchecked; navigate and listElementText test the range when they use it.
std::int32_t setScreenSelection(std::int32_t i) {
    if (std::int32_t* selection = selectionOf(currentScreen)) *selection = i;
    repaintRequested = 1;
    return i;
}

std::int32_t cycleScreenSelection() {
    switch (currentScreen) {
        case 1:
        case 12:
        case 31:
        case 54: break;
        default: return 0;
    }
    std::int32_t* selection = selectionOf(currentScreen);
    std::int32_t n = stepIndex(*selection, listElementCount);
    // An unchanged index reports 0 and asks for no repaint.
    if (n == *selection) return 0;
    repaintRequested = 1;
    *selection = n;
    return 1;
}

void setScreenWidget(Ref<TextPanel> widget) { screenWidget = std::move(widget); }

void refreshWidgetElements() {
    if (!screenWidget) return;
    std::int32_t r = screenWidget->pageElement();
    // Called on every tick, so it stops here unless the widget's page element has changed.
    if (r == rememberedElement) return;
    // The elements in slots 0 and 5 go before the new page element is added; without a page
    // element, the general refresh decides what is shown.
    removeScreenElement(fixedSlot(0));
    removeScreenElement(fixedSlot(5));
    if (r == kNoElement) {
        rememberedElement = kNoElement;
        refreshScreenElements(0);
    } else {
        rememberedElement = r;
        addScreenElement(r);
    }
    if (Ref<GameMidlet> app = gameInstance()) app->onChange();
    requestRepaint(1);
}

void installScreenEngine() {
    // Another operation offered to the frame needs a hook and a line here.
    EngineHooks& e = gameHooks().engine;
    e.handleScreenEvent = handleScreenEvent;
    e.handleSoftKey = handleSoftKey;
    e.cycleScreenSelection = cycleScreenSelection;
    e.tickScreen = tickScreen;
    e.paintScreen = paintScreen;
    e.updateGameClock = updateGameClock;
    e.buildScreenElementSets = buildScreenElementSets;
    e.refreshScreenElements = refreshScreenElements;
    e.setScreenSelection = setScreenSelection;
    e.listElementText = listElementText;
    e.leftSoftKeyLabel = leftSoftKeyLabel;
    e.rightSoftKeyLabel = rightSoftKeyLabel;
}

}  // namespace gild
