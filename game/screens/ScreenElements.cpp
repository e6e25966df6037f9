// Which elements each screen offers, and which of them it shows: an element of the screen's set
// is shown while the condition of the screen's transition for that element holds.

#include <initializer_list>

#include "game/frame/FrameStatics.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/screens/ScreenEngine.h"
#include "graphics/Graphics.h"

namespace gild {

namespace {
// Slot 2 is the list and can hold many elements; each other slot from 0 to 5 holds a single one.
constexpr std::int32_t kListSlot = 2;
constexpr std::int32_t kElementCount = 64;

// A row gives every one of its elements to every one of its screens: {0, 7} with {16} puts
// elements 0 and 7 on screen 16.
struct SetRow {
    std::initializer_list<std::int32_t> elements;
    std::initializer_list<std::int32_t> screens;
};

// The element sets written at first start; every other screen has none.
const SetRow kElementSets[] = {
    {{0}, {15, 17, 22, 27, 32, 33, 40, 41, 42, 45, 46, 51, 53, 57, 59, 60, 63, 66, 92, 100, 102, 103, 105, 121}},
    // The story (5) has its back key too: without it a player with only the pointer cannot leave.
    {{8}, {2, 3, 5, 6, 20}},
    {{11}, {50}},
    {{16}, {68}},
    {{56}, {124}},
    {{0, 7}, {16}},
    {{0, 8}, {44}},
    {{0, 11}, {43}},
    {{0, 16}, {8, 65, 67, 90}},
    {{3, 4}, {4, 21, 23, 28, 49, 55, 106, 116}},
    {{6, 8}, {36, 38, 39, 91, 120}},
    {{7, 8}, {9, 89}},
    {{8, 19}, {18}},
    {{16, 20}, {112}},
    {{16, 21}, {109}},
    {{48, 49}, {35}},
    {{51, 52}, {47}},
    {{0, 13, 22}, {26}},
    {{6, 8, 46, 47}, {54}},
    {{6, 8, 18, 28, 29, 41, 42}, {12}},
    {{6, 10, 30, 31, 32, 33, 38, 39, 44}, {31}},
    {{6, 17, 18, 25, 26, 28, 29, 38, 43}, {1}},
};

std::int32_t* fixedSlots() { return fixedElementSlots->data; }
std::int32_t* shownList() { return listElements->data; }

// The low byte of the transition found for the element is the number of the condition to ask.
bool isVisible(std::int32_t e) { return evaluateCondition(findTransition(e) & 0xFF); }

ByteArray* setOf(std::int32_t screen) {
    // A screen without a set yields null, which the callers treat as an empty set.
    if (!screenElementSets || screen < 0 || screen >= screenElementSets->length) return nullptr;
    return (*screenElementSets.get())[screen].get();
}

void appendToList(std::int32_t e) {
    // The list holds sixteen entries; more is a data error and is left out.
    if (listElementCount < listElements->length) shownList()[listElementCount++] = e;
}
}  // namespace

std::int32_t elementSlot(std::int32_t e) {
    if (e < 0 || e >= kElementCount) return -1;
    // The slot comes from the database, so a value outside 0 to 5 becomes -1 and cannot be used as
    // an index into the six fixed slots.
    std::int32_t slot = dbValue(kElementTable, e, 0);
    return slot >= 0 && slot <= 5 ? slot : -1;
}

bool isInElementSet(std::int32_t screen, std::int32_t e) {
    ByteArray* set = setOf(screen);
    if (set == nullptr || e < 0 || e >= kElementCount) return false;
    // One bit per element, eight to a byte: element 42 is bit 2 of byte 5. The bytes are signed,
    // but the mask looks at the low eight bits, so bit 7 reads correctly too.
    return ((*set)[e >> 3] & (1 << (e & 7))) != 0;
}

void clearScreenElements() {
    listElementCount = 0;
    for (std::int32_t i = 0; i < 6; ++i) fixedSlots()[i] = kNoElement;
}

void buildScreenElementSets() {
    clearScreenElements();
    for (const SetRow& row : kElementSets)
        for (std::int32_t screen : row.screens)
            if (ByteArray* set = setOf(screen))
                for (std::int32_t e : row.elements) (*set)[e >> 3] = static_cast<std::int8_t>((*set)[e >> 3] | (1 << (e & 7)));
    // Comes last because the first screen's elements are looked up in the sets filled above.
    goToScreen(kFirstScreen, false);
}

void rebuildScreenElements() {
    // Appends to whatever the list holds, so clearScreenElements has to run first or entries would
    // double. Going up by number also fixes the list's order.
    for (std::int32_t e = 0; e < kElementCount; ++e)
        if (isInElementSet(currentScreen, e) && elementSlot(e) == kListSlot && isVisible(e)) appendToList(e);
    if (listSelections && currentScreen >= 0 && currentScreen < listSelections->length) {
        std::int32_t& selection = (*listSelections.get())[currentScreen];
        // Keeps the selection on the list when it shrinks: with 3 entries left, 4 becomes 2. If
        // the list is empty a selection above 0 becomes -1, which readers such as
        // applySettingsItem reject.
        if (selection > 0 && selection > listElementCount - 1) selection = listElementCount - 1;
    }
    for (std::int32_t e = 0; e < kElementCount; ++e) {
        if (!isInElementSet(currentScreen, e)) continue;
        std::int32_t slot = elementSlot(e);
        // If two visible elements share a fixed slot, the one with the higher number is kept, as
        // it is written later.
        if (slot >= 0 && slot != kListSlot && isVisible(e)) fixedSlots()[slot] = e;
    }
    rememberedElement = kNoElement;
    refreshWidgetElements();
}

std::int32_t refreshScreenElements(std::int32_t value) {
    // During a screen change nothing is touched and the caller's value is handed back. Otherwise
    // the result is 0 when nothing differs, or what the app's onChange returns after the rebuild.
    if (screenChanging != 0) return value;
    // The comparison spares the rebuild and the full repaint when the elements already match, so
    // callers may ask for a refresh freely.
    if (screenElementsChanged() == 0) return 0;
    clearScreenElements();
    rebuildScreenElements();
    std::int32_t result = 0;
    if (Ref<GameMidlet> app = gameInstance()) result = app->onChange();
    repaintRequested = 1;
    fullRepaintRequested = 1;
    return result;
}

std::int32_t screenElementsChanged() {
    // Finds differences both ways: an element that should appear and one that should go. It looks
    // just at the current screen's set.
    for (std::int32_t e = 0; e < kElementCount; ++e)
        if (isInElementSet(currentScreen, e) && isVisible(e) != isElementShown(e)) return 1;
    return 0;
}

bool isElementShown(std::int32_t e) {
    std::int32_t slot = elementSlot(e);
    if (slot < 0) return false;
    if (slot != kListSlot) return fixedSlots()[slot] == e;
    for (std::int32_t i = 0; i < listElementCount; ++i)
        if (shownList()[i] == e) return true;
    return false;
}

std::int32_t addScreenElement(std::int32_t e) {
    std::int32_t slot = elementSlot(e);
    if (slot == kListSlot) {
        appendToList(e);
    } else if (slot >= 0) {
        // Replaces whatever element held the slot before. An element without a valid slot is not
        // placed, and the caller gets -1.
        fixedSlots()[slot] = e;
    }
    return slot;
}

void removeScreenElement(std::int32_t e) {
    if (e == kNoElement) return;
    std::int32_t slot = elementSlot(e);
    if (slot < 0) return;
    if (slot != kListSlot) {
        fixedSlots()[slot] = kNoElement;
        return;
    }
    for (std::int32_t i = 0; i < listElementCount; ++i) {
        if (shownList()[i] != e) continue;
        // Closes the gap so that the order stays the same. The last place keeps its old value,
        // which does no harm because readers stop at listElementCount.
        for (std::int32_t j = i; j + 1 < listElements->length; ++j) shownList()[j] = shownList()[j + 1];
        --listElementCount;
        return;
    }
}

}  // namespace gild
