#pragma once
// The list models (the ListModel operations: count, state and text of each entry of the lists
// that come from the game's data), the labels the list panels show, the level goal and level
// completion texts, and the paging that decides which entries fit on a list panel.

#include <cstdint>

#include "game/frame/ScreenLayout.h"
#include "runtime/String.h"

namespace gild {

// Item state words.
inline constexpr std::int32_t kItemMarked = 1;        // mark sprite 4 on both sides
inline constexpr std::int32_t kItemPlain = 2;         // no mark
inline constexpr std::int32_t kItemBonusMarked = 3;   // mark sprite 71 on both sides
inline constexpr std::int32_t kSettingsItem = 0x10000000;  // | value: a settings entry

// List paging, shared with the list panels.
extern std::int32_t firstVisibleItem;
extern std::int32_t visibleItemCount;
extern std::int32_t usedListHeight;
extern std::int8_t keepSelectionVisible;
extern std::int32_t lastListScreen;

// The ListModel operations, slots 0 to 15.
std::int32_t settingsItemValue(std::int32_t i);
std::int32_t infoPageCount();
StringRef infoPageText(std::int32_t i);
std::int32_t topicCount();
StringRef topicTitle(std::int32_t i);
std::int32_t modeCount();
StringRef modeText(std::int32_t i);
std::int32_t fixedCountTwo();
std::int32_t languageListCount();
StringRef languageListName(std::int32_t i);
std::int32_t categoryCount();
StringRef categoryGoalText(std::int32_t i);
std::int32_t categoryState(std::int32_t i);
std::int32_t levelCount();
StringRef completionText(std::int32_t i);
std::int32_t levelState(std::int32_t i);

// The label the list panel shows for entry i of the current list (settings entries get their
// on/off value).
StringRef listItemText(std::int32_t i);
// The goal text of a row of the level goal table (world · 9 + level · 3 + category); with done
// other than -1 it starts with "done/".
StringRef goalText(std::int32_t row);
StringRef goalTextWithProgress(std::int32_t row, std::int32_t done);

// Panel type 0, 1 or 2.
bool isTwoLineItem(std::int32_t type, const StringRef& text);
std::int32_t listItemHeight(std::int32_t type, const StringRef& text);
LayoutPair listItemBoxPair(std::int32_t type, bool tall);
LayoutPair listItemTextPair(std::int32_t type, bool tall);
// Lays out the page from firstVisibleItem (keeping the selection on it when asked) and returns the
// height left over.
std::int32_t layoutListPage(std::int32_t type);
// The list panel's arrows: one entry up or down, the page laid out again; the height left over.
// Down moves on by one entry, or by two when the layout pulls the first entry back, never more.
std::int32_t scrollListUp(std::int32_t type);
std::int32_t scrollListDown(std::int32_t type);

// Action 3: left or right (alone) turns the information pages.
void flipInfoPage();

}  // namespace gild
