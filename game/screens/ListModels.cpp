/*
 * Turns game data into list entries and works out which of them fit on a list panel. The count,
 * state and text functions read the text table, the goal table, the progress records and the
 * chosen world and level. layoutListPage measures entries as listItemText words them, starts from
 * the shared firstVisibleItem, and leaves the page's extent in visibleItemCount and usedListHeight
 * for the painter. The scroll functions only move the first entry and lay the page out again, so
 * the layout has the last word on where a page starts.
 */
#include "game/screens/ListModels.h"

#include <algorithm>
#include <climits>

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/GameHooks.h"
#include "game/frame/LevelSession.h"
#include "game/frame/PresentationStatics.h"
#include "game/screens/ScreenActions.h"
#include "game/ui/Markup.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextHelpers.h"
#include "game/ui/TextTable.h"
#include "runtime/StringBuffer.h"

namespace gild {

std::int32_t firstVisibleItem = 0;
std::int32_t visibleItemCount = 0;
std::int32_t usedListHeight = 0;
// Nonzero makes layoutListPage move the page until it holds the selected entry. The scroll
// functions clear it so that the arrows can move the selection out of view.
std::int8_t keepSelectionVisible = 0;
// The list painter compares this with the current screen and returns to the first entry when they
// differ.
std::int32_t lastListScreen = -1;

namespace {

constexpr std::int32_t kSettingsLabelText = 297;
constexpr std::int32_t kOnText = 298;
constexpr std::int32_t kOffText = 299;
constexpr std::int32_t kFirstGoalKindText = 195;
constexpr std::int32_t kFirstLevelNameText = 180;
constexpr std::int32_t kGoalListScreen = 39;
constexpr std::int32_t kItemFont = 1;
constexpr std::int32_t kPageChangedEvent = 61;

// Nine rows per world, three per level: world 1, level 2, category 0 is row 9 + 6 + 0 = 15.
std::int32_t goalRow(std::int32_t category) { return selectedWorld * 9 + selectedLevel * 3 + category; }

// An unknown panel type falls back to 0, so the result can index the layout tables directly.
std::int32_t panelType(std::int32_t type) { return type >= 0 && type < kListPanelTypes ? type : 0; }

// A place outside the table counts as nothing collected.
std::int32_t levelCollected(std::int32_t world, std::int32_t level) {
    const std::int32_t i = world * kLevelsPerWorld + level;
    if (world < 0 || level < 0 || i >= levelCollectedCounts->length) return 0;
    return (*levelCollectedCounts.get())[i];
}

std::int32_t itemHeight(std::int32_t type, std::int32_t i) { return listItemHeight(type, listItemText(i)); }

}  // namespace

std::int32_t settingsItemValue(std::int32_t i) {
    if (i < 0 || i >= listElementCount) return 0;
    switch ((*listElements.get())[i]) {
        case kMusicEntry: return (*soundLevels.get())[1] | kSettingsItem;
        // listItemText reads only the lowest bit as on or off. Without the cap a level of 2, whose
        // lowest bit is clear, would be shown as off.
        case kEffectsEntry: return std::min((*soundLevels.get())[0], 1) | kSettingsItem;
        default: return 0;
    }
}

std::int32_t infoPageCount() { return 3; }
StringRef infoPageText(std::int32_t i) { return getText(i); }
std::int32_t topicCount() { return 6; }
StringRef topicTitle(std::int32_t i) { return getText(149 + i); }
std::int32_t modeCount() { return 2; }
StringRef modeText(std::int32_t i) { return getText(125 + i); }
std::int32_t fixedCountTwo() { return 2; }
std::int32_t languageListCount() {
    Ref<GameMidlet> app = gameInstance();
    return app ? app->languageCount() : 0;
}
StringRef languageListName(std::int32_t i) {
    // The offered languages' display names, which the presentation toolkit keeps.
    return callHook(gameHooks().presentation.languageName, "Languages.languageName", i);
}
std::int32_t categoryCount() { return 3; }
StringRef categoryGoalText(std::int32_t i) { return goalText(goalRow(i)); }
std::int32_t categoryState(std::int32_t i) {
    return isProgressBitSet(selectedWorld, selectedLevel, i) ? kItemPlain : kItemMarked;
}
// The training yard, the fifth world, has one level: its other two slots hold no map, and their
// name texts serve as hints.
std::int32_t levelCount() { return selectedWorld == kTrainingWorld ? 1 : kLevelsPerWorld; }

StringRef completionText(std::int32_t i) {
    StringRef name = getText(selectedWorld * kLevelsPerWorld + i + kFirstLevelNameText);
    if (ChallengeMode != 0) return name;
    StringBufferRef buffer = startTextFormat(name);
    if (!buffer) return name;
    Ref<GameMidlet> app = gameInstance();
    StringRef code = app ? app->languageCode() : StringRef();
    const bool french = code && code->view() == u"fr";
    buffer->appendLiteral(french ? u" : " : u": ");
    // Both amounts are 64-bit so that the multiplication by 100 below cannot overflow.
    const std::int64_t total = levelParameter(selectedWorld, i);
    const std::int64_t got = levelCollected(selectedWorld, i);
    // 1 collected of 3 gives 100 + (-200 / 3) = 100 - 66 = 34 percent. A total of 0 with nothing
    // collected takes the other branch, which also avoids a division by zero.
    if (got < total) {
        // Truncating towards zero rounds the missing share down, so the shown share rounds up.
        buffer->appendInt(static_cast<std::int32_t>(100 + ((got - total) * 100) / total));
        buffer->appendChar(u'%');
    } else {
        buffer->appendLiteral(u"100%");
    }
    return buffer->toString();
}

// The order matters: a closed level is marked whatever was collected in it, and challenge mode
// hides the bonus mark.
std::int32_t levelState(std::int32_t i) {
    if (!isLevelOpen(i)) return kItemMarked;
    if (ChallengeMode != 0) return kItemPlain;
    return isObjectCollected(selectedWorld, i, kBonusObject) ? kItemBonusMarked : kItemPlain;
}

StringRef listItemText(std::int32_t i) {
    if (currentScreen == kGoalListScreen) return itemText(i);
    const std::int32_t flags = listItemFlags(i);
    StringRef label = itemText(i);
    // Only flags from 0x10000000 to 0x1FFFFFFF belong to a settings entry; 0x10000001 shows the on
    // text and 0x10000000 the off text.
    if (flags < kSettingsItem || flags > 0x1FFFFFFF) return label;
    StringRef value = getText((flags & 1) != 0 ? kOnText : kOffText);
    StringBufferRef buffer = startTextFormat(getText(kSettingsLabelText));
    if (!buffer) return label;
    insertPlaceholder(buffer, 0, label);
    insertPlaceholder(buffer, 1, value);
    return buffer->toString();
}

StringRef goalText(std::int32_t row) { return goalTextWithProgress(row, -1); }

StringRef goalTextWithProgress(std::int32_t row, std::int32_t done) {
    const std::int32_t kind = dbValue(kGoalTable, row, 1);
    std::int32_t amount = dbValue(kGoalTable, row, 0);
    // Two kinds are stored in larger units: a stored 4 of kind 2 is shown as 12, and a stored 2 of
    // kind 11 as 70.
    if (kind == 2) amount *= 3;
    if (kind == 11) amount *= 35;
    StringRef kindText = getText(kFirstGoalKindText + kind);
    StringBufferRef buffer = startTextFormat(StringRef());
    if (!buffer) return StringRef();
    if (done != -1) buffer->appendInt(done)->appendChar(u'/');
    buffer->appendInt(amount)->appendChar(u' ')->append(kindText);
    return buffer->toString();
}

// The text is broken at the width of the ordinary text area, and a result higher than one line
// selects the tall layout. Box, text area and height must all use this same answer, or entries
// would overlap.
bool isTwoLineItem(std::int32_t type, const StringRef& text) {
    const std::int32_t width = listItemTextArea[panelType(type)].width();
    return breakLines(width, INT_MAX, text, kItemFont, kItemFont) > fontHeight(kItemFont);
}

LayoutPair listItemBoxPair(std::int32_t type, bool tall) {
    return tall ? listItemBoxTall[panelType(type)] : listItemBox[panelType(type)];
}

LayoutPair listItemTextPair(std::int32_t type, bool tall) {
    return tall ? listItemTextAreaTall[panelType(type)] : listItemTextArea[panelType(type)];
}

std::int32_t listItemHeight(std::int32_t type, const StringRef& text) {
    return listItemBoxPair(type, isTwoLineItem(type, text)).height();
}

// Works in three passes: add entries downwards from the first, drop some from the top if the
// selection forced too many in, then fill the space left over.
std::int32_t layoutListPage(std::int32_t type) {
    const std::int32_t area = listPageArea[panelType(type)].height();
    const std::int32_t n = itemCount();
    const std::int32_t selected = selectedItem();
    const bool keep = keepSelectionVisible != 0;
    // A list that shrank, or a selection of -1, never names an entry outside the list.
    firstVisibleItem = std::clamp(firstVisibleItem, 0, std::max(n - 1, 0));
    if (keep && selected >= 0 && selected < firstVisibleItem) firstVisibleItem = selected;

    visibleItemCount = 0;
    std::int32_t used = 0;
    for (std::int32_t i = firstVisibleItem; i < n; ++i) {
        const std::int32_t end = used + itemHeight(type, i);
        // With the selection kept, entries up to it are added even beyond the area. For an area of
        // 100, entries 30 high and entry 4 selected, 0 to 4 make 150; dropping 0 and 1 leaves 90,
        // so the page starts at 2 and 10 is returned.
        if (end > area && (!keep || i > selected)) break;
        visibleItemCount += 1;
        used = end;
    }
    // With the selection kept, drop entries from the top until the selected one fits.
    while (used > area && visibleItemCount > 0) {
        used -= itemHeight(type, firstVisibleItem);
        firstVisibleItem += 1;
        visibleItemCount -= 1;
    }
    // Fill the page up, in front first, then at the end.
    for (bool added = true; used < area && added;) {
        added = false;
        // Taking entries in front matters near the end of the list, where the page would otherwise
        // stay half empty. It also means that the first entry can move back from where the caller
        // put it.
        if (firstVisibleItem >= 1) {
            const std::int32_t h = itemHeight(type, firstVisibleItem - 1);
            if (used + h <= area) {
                firstVisibleItem -= 1;
                visibleItemCount += 1;
                used += h;
                added = true;
            }
        }
        const std::int32_t next = firstVisibleItem + visibleItemCount;
        if (next < n) {
            const std::int32_t h = itemHeight(type, next);
            if (used + h <= area) {
                visibleItemCount += 1;
                used += h;
                added = true;
            }
        }
    }
    usedListHeight = used;
    return area - used;
}

std::int32_t scrollListUp(std::int32_t type) {
    firstVisibleItem = std::max(firstVisibleItem - 1, 0);
    // Must be cleared before the layout, which would otherwise drop entries from the top again to
    // reach a selection further down.
    keepSelectionVisible = 0;
    return layoutListPage(type);
}

std::int32_t scrollListDown(std::int32_t type) {
    const std::int32_t last = std::max(itemCount() - 1, 0);
    const std::int32_t old = firstVisibleItem;
    keepSelectionVisible = 0;
    firstVisibleItem = std::min(old + 1, last);
    std::int32_t free = layoutListPage(type);
    // A taller entry can pull the page back to where it was; the one after is tried once.
    if (firstVisibleItem == old) {
        // With heights 20, 30 and 40 in an area of 60, starting at entry 1 leaves room for entry 0
        // again, so the page would never move. Starting at entry 2 leaves no room for entry 1, and
        // the page advances.
        firstVisibleItem = std::min(old + 2, last);
        free = layoutListPage(type);
    }
    return free;
}

void flipInfoPage() {
    const std::int32_t step = sidewaysStep(pressedDirections(0));
    if (step == 0) return;
    const std::int32_t n = infoPageCount();
    // Wraps at both ends. With three pages, a step of -1 from page 0 gives 2 and a step of 1 from
    // page 2 gives 0; the second addition of n keeps a negative remainder in range.
    pageIndex = ((n + pageIndex + step) % n + n) % n;
    // The key is used up: a held key turns one page.
    clearKeyState();
    pendingEvent = kPageChangedEvent;
    if (playState != kPlayPaused) callHook(gameHooks().sound.queueEffect, "Sound.queueEffect", 0);
}

}  // namespace gild
