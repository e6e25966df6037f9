/*
 * Routes calls on the one application object to the life-cycle functions, the record functions and
 * the hooks held by gameHooks(). Screen code comes in by number: free functions turn a screen,
 * action or condition code into a slot, fetch the object with gameInstance(), and callSlot picks
 * the hook. List calls depend on currentScreen: listRoute gives the operations and selection
 * variable of a list-model screen, or null, and the screen engine's own list state is then used.
 * The list helpers use gameInstance() untested, so initDisplay must have stored the instance
 * first. Timer slots share the TimerSlots array, where a non-empty entry marks a slot as taken.
 */
#include "game/frame/GameMidlet.h"

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameScreen.h"
#include "game/frame/GameStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SavedRecords.h"
#include "graphics/Display.h"
#include "graphics/Graphics.h"

namespace gild {

namespace {

// The screens with a dynamic text, in ScreenTextProvider order.
constexpr std::int32_t kTextScreens[kScreenTextCount] = {2,  3,  6,  8,  15, 20, 27, 28,  42,
                                                         43, 44, 45, 46, 49, 68, 109, 112, 121};

// The ListModel operations of a list-model screen: count, flags, text (0 for none).
struct ListRoute {
    std::int32_t count;
    std::int32_t flags;
    std::int32_t text;
    // Points at the global that holds the selected index, so selectItem can write through it
    // although the route itself is const.
    std::int32_t* selection;
};

// Returns a pointer to a static entry, which stays valid for the program's life, or null for a
// screen without a list model. Screens 38 and 91 share one entry and therefore also one selection,
// selectedLevel.
const ListRoute* listRoute(std::int32_t screen) {
    static const ListRoute pages{2, 1, 3, &pageIndex};
    static const ListRoute topics{4, 1, 5, &topicIndex};
    static const ListRoute languages{9, 1, 10, &languageListSelection};
    static const ListRoute levels{14, 16, 15, &selectedLevel};
    static const ListRoute goals{11, 13, 12, &selectedGoal};
    static const ListRoute modes{6, 8, 7, &ChallengeMode};
    switch (screen) {
        case 5: return &pages;
        case 18: return &topics;
        case 36: return &languages;
        case 38:
        case 91: return &levels;
        case 39: return &goals;
        case 120: return &modes;
        default: return nullptr;
    }
}

// Gives a pointer straight into the listSelections array, so use it at once and do not keep it
// across a change of that array. Null means there is no array yet or currentScreen lies outside
// it.
std::int32_t* screenSelectionSlot() {
    if (!listSelections || currentScreen < 0 || currentScreen >= listSelections->length) return nullptr;
    return &(*listSelections.get())[currentScreen];
}

}  // namespace

// ---- The application object ----

GameMidlet::~GameMidlet() {
    frameTask.clear();
    frameTimer.clear();
}

// Must accept exactly the ids that castTo converts: an id added here alone would pass the type
// test and then cast to null.
bool GameMidlet::isInstance(ClassId id) {
    switch (id) {
        case classid::Object:
        case classid::GameMidlet:
        case classid::InertSink:
        case classid::ScreenTextRouter:
        case classid::MarkerInterface:
        case classid::TimerSlotHandlers:
        case classid::InertHooks:
        case classid::RecordSerializer:
        case classid::InertCallbacks:
        case classid::FrameLoop:
        case classid::AudioFactory:
        case classid::ListModel:
        case classid::InertQueries:
        case classid::ScreenTextProvider:
        case classid::AppHooks:
        case classid::ScreenCallbacks:
        case classid::LanguageService:
        case classid::SplashSteps: return true;
        default: return false;
    }
}

// With several base classes, each interface lies at its own address inside the object. The
// static_cast makes that adjustment before the pointer becomes void*; returning plain this for an
// interface id would hand out the wrong address.
void* GameMidlet::castTo(ClassId id) {
    switch (id) {
        case classid::Object: return static_cast<Object*>(this);
        case classid::GameMidlet: return this;
        case classid::InertSink: return static_cast<InertSink*>(this);
        case classid::ScreenTextRouter: return static_cast<ScreenTextRouter*>(this);
        case classid::MarkerInterface: return static_cast<MarkerInterface*>(this);
        case classid::TimerSlotHandlers: return static_cast<TimerSlotHandlers*>(this);
        case classid::InertHooks: return static_cast<InertHooks*>(this);
        case classid::RecordSerializer: return static_cast<RecordSerializer*>(this);
        case classid::InertCallbacks: return static_cast<InertCallbacks*>(this);
        case classid::FrameLoop: return static_cast<FrameLoop*>(this);
        case classid::AudioFactory: return static_cast<AudioFactory*>(this);
        case classid::ListModel: return static_cast<ListModel*>(this);
        case classid::InertQueries: return static_cast<InertQueries*>(this);
        case classid::ScreenTextProvider: return static_cast<ScreenTextProvider*>(this);
        case classid::AppHooks: return static_cast<AppHooks*>(this);
        case classid::ScreenCallbacks: return static_cast<ScreenCallbacks*>(this);
        case classid::LanguageService: return static_cast<LanguageService*>(this);
        case classid::SplashSteps: return static_cast<SplashSteps*>(this);
        default: return nullptr;
    }
}

void GameMidlet::destroyApp(bool) { shutdownGame(); }
void GameMidlet::pauseApp() { pauseGame(); }
// Has an effect on the first call alone, because firstStart tests the state. A suspended game is
// taken up again through softKeyAction.
void GameMidlet::startApp() { firstStart(Ref<GameMidlet>(this)); }

std::int32_t GameMidlet::runLoadTask(std::int32_t task) { return callHook(gameHooks().loader.runLoadTask, "GameMidlet.runLoadTask", task); }
std::int32_t GameMidlet::runPreLoadTask(std::int32_t task) {
    return callHook(gameHooks().loader.runPreLoadTask, "GameMidlet.runPreLoadTask", task);
}
std::int32_t GameMidlet::isNumberCodeUsed() { return numberCodeUsed ? 1 : 0; }

void GameMidlet::loadSoundTable() { callHook(gameHooks().sound.loadSoundTable, "AudioFactory.loadSoundTable"); }
Ref<Object> GameMidlet::newSoundPlayer() { return callHook(gameHooks().sound.newSoundPlayer, "AudioFactory.newSoundPlayer"); }
Ref<Object> GameMidlet::newSoundResource(std::int32_t id, std::int32_t soundClass, std::int32_t mediaType,
                                         std::int32_t priority, bool repeat, bool flag, std::int32_t dataOwner,
                                         std::int32_t dataOffset) {
    return callHook(gameHooks().sound.newSoundResource, "AudioFactory.newSoundResource", id, soundClass, mediaType, priority,
                    repeat, flag, dataOwner, dataOffset);
}
bool GameMidlet::isAnySoundPlaying() { return callHook(gameHooks().sound.isAnySoundPlaying, "AudioFactory.isAnySoundPlaying"); }

std::int32_t GameMidlet::writeRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position) {
    // The gild:: prefix selects the free function. Without it the name would find this member,
    // which would call itself without end. The same holds for the three record methods below.
    return gild::writeRecord(std::move(suffix), std::move(buffer), position);
}
std::int32_t GameMidlet::readRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position) {
    return gild::readRecord(std::move(suffix), std::move(buffer), position);
}
void GameMidlet::resetRecord(StringRef suffix) { gild::resetRecord(std::move(suffix)); }
void GameMidlet::markRecordStored(StringRef suffix) { gild::markRecordStored(std::move(suffix)); }

std::int32_t GameMidlet::languageCount() { return callHook(gameHooks().language.count, "LanguageService.languageCount"); }
StringRef GameMidlet::languageCode() { return callHook(gameHooks().language.currentCode, "LanguageService.languageCode"); }
std::int32_t GameMidlet::languageIndex() { return callHook(gameHooks().language.currentIndex, "LanguageService.languageIndex"); }
void GameMidlet::setLanguage(std::int32_t index) { callHook(gameHooks().language.setLanguage, "LanguageService.setLanguage", index); }
bool GameMidlet::isLanguageScreen() { return callHook(gameHooks().language.isLanguageScreen, "LanguageService.isLanguageScreen"); }
void GameMidlet::selectLanguage(std::int32_t n) { callHook(gameHooks().language.selectLanguage, "LanguageService.selectLanguage", n); }

void GameMidlet::splashStep(std::int32_t slot) {
    // Ten slots exist, 0 to 9; any other number is ignored, while an empty hook within the range
    // is reported with its number.
    if (slot < 0 || slot > 9) return;
    if (!gameHooks().loader.splashSteps[slot]) missingNumbered("SplashSteps.step", slot);
    gameHooks().loader.splashSteps[slot]();
}

// ---- The key soft-key hook ----

std::int32_t GameMidlet::softKeyAction(std::int32_t k) {
    // The suspended state is handled first, so that key 112 resumes the game here instead of
    // triggering the current screen's element.
    if (gameState == kSuspended) {
        if (k == 112) resumeGame();
        return 1;  // while suspended no key reaches the rest of the game
    }
    // Key 112 looks up its element with (0, 5) and key 113 with (1, 3). Any other key, or a lookup
    // that finds no element, returns 0, which leaves the key to the caller; 1 reports it as
    // consumed.
    std::int32_t element = kNoElement;
    if (k == 112) {
        element = fixedSlotElement(0, 5);
    } else if (k == 113) {
        element = fixedSlotElement(1, 3);
    } else {
        return 0;
    }
    if (element == kNoElement) return 0;
    callHook(gameHooks().engine.handleScreenEvent, "ScreenEngine.handleScreenEvent", element);
    return 1;
}

// ---- ScreenCallbacks ----

std::int32_t GameMidlet::callSlot(std::int32_t slot, std::int32_t argument) {
    // The ranges are tested in rising order and each is turned into a table index. The painters
    // table counts from 0, so slot 0 paints screen 1. Actions and conditions count from 1: slot
    // 125 gives 125 - 124 = action 1, and slot 207 gives 207 - 206 = condition 1.
    GameHooks& h = gameHooks();
    if (slot >= 0 && slot < kFirstAction) {
        if (!h.painters[slot]) missingNumbered("ScreenCallbacks.paint screen", slot + 1);
        h.painters[slot]();
        return 0;
    }
    // Slot 124 sits between the painters and the actions and has no entry in either table; its
    // painting goes through the last splash slot.
    if (slot == kFirstAction) {
        splashStep(9);
        return 0;
    }
    if (slot > kFirstAction && slot <= kFirstAction + kActionCount) {
        std::int32_t n = slot - kFirstAction;
        if (!h.actions[n]) missingNumbered("ScreenCallbacks.action", n);
        return h.actions[n]();
    }
    if (slot > kFirstCondition && slot <= kFirstCondition + kConditionCount) {
        std::int32_t n = slot - kFirstCondition;
        if (!h.conditions[n]) missingNumbered("ScreenCallbacks.condition", n);
        return h.conditions[n]() ? 1 : 0;
    }
    // Of all the slots, this one alone uses the argument. Numbers outside every range fall through
    // to 0.
    if (slot == kNumberCodeSlot) callHook(h.applyNumberCode, "ScreenCallbacks.applyNumberCode", argument);
    return 0;
}

void paintScreenNumber(std::int32_t screen) {
    // Screens count from 1 and slots from 0, hence the subtraction below. Without an instance
    // nothing is painted, whereas actions and conditions report the missing instance.
    if (screen < 1 || screen > kPaintedScreens) return;
    Ref<GameMidlet> app = gameInstance();
    if (app) app->callSlot(screen - 1, 0);
}

std::int32_t runActionCode(std::int32_t code) {
    // Codes that name no action are already results and go back unchanged. Code 5, in contrast,
    // becomes slot 124 + 5 = 129, which callSlot turns back into action 5.
    if (code < 1 || code > kActionCount) return code;
    Ref<GameMidlet> app = gameInstance();
    if (!app) missing("GameMidlet.gameInstance");
    return app->callSlot(ScreenCallbacks::kFirstAction + code, 0);
}

bool evaluateConditionCode(std::int32_t code) {
    // Code 0x83 splits into condition 3 and the invert bit: slot 209 is called, and a result of 1
    // becomes false. Code 0x80 has number 0, so r keeps its starting value 1 and the inverted
    // result is false without a call.
    std::int32_t n = code & 0x7F;
    std::int32_t r = 1;
    if (n >= 1 && n <= kConditionCount) {
        Ref<GameMidlet> app = gameInstance();
        if (!app) missing("GameMidlet.gameInstance");
        r = app->callSlot(ScreenCallbacks::kFirstCondition + n, 0);
    }
    if ((code & 0x80) != 0) return r == 0;
    return (r & 0xFF) != 0;
}

// ---- Screen texts and lists ----

StringRef GameMidlet::providedText(std::int32_t operation) {
    // The operation is a zero-based index shared by kTextScreens and the screenTexts hooks, so the
    // two tables must keep the same order.
    if (operation < 0 || operation >= kScreenTextCount) return nullptr;
    if (!gameHooks().screenTexts[operation]) missingNumbered("ScreenTextProvider.text of screen", kTextScreens[operation]);
    return gameHooks().screenTexts[operation]();
}

StringRef GameMidlet::screenText() {
    // The position found is the operation number: screen 8 stands at index 3 and so asks for text
    // 3. A screen that is not in the table has no dynamic text and gives null.
    for (std::int32_t i = 0; i < kScreenTextCount; ++i)
        if (kTextScreens[i] == currentScreen) return providedText(i);
    return nullptr;
}

std::int32_t GameMidlet::listNumber(std::int32_t operation, std::int32_t i) {
    // Operations count from 1, so a route that holds 0 for "none" gets 0 here and a null text from
    // listText, with no hook called.
    if (operation < 1 || operation > kListQueryCount) return 0;
    if (!gameHooks().listQueries[operation].number) missingNumbered("ListModel.operation", operation);
    return gameHooks().listQueries[operation].number(i);
}

StringRef GameMidlet::listText(std::int32_t operation, std::int32_t i) {
    if (operation < 1 || operation > kListQueryCount) return nullptr;
    if (!gameHooks().listQueries[operation].text) missingNumbered("ListModel.operation", operation);
    return gameHooks().listQueries[operation].text(i);
}

bool isListModelScreen(std::int32_t screen) { return listRoute(screen) != nullptr; }

std::int32_t selectedItem() {
    // The route is looked up first, so a list-model screen reads its own variable even if
    // listSelections has an entry for that screen. With neither source the answer is 0.
    if (const ListRoute* route = listRoute(currentScreen)) return *route->selection;
    std::int32_t* slot = screenSelectionSlot();
    return slot != nullptr ? *slot : 0;
}

void selectItem(std::int32_t i) {
    // Read before the new value is stored; afterwards the comparison below would find no change on
    // a list-model screen and skip the refresh.
    std::int32_t previous = selectedItem();
    if (const ListRoute* route = listRoute(currentScreen)) {
        *route->selection = i;
    } else {
        callHook(gameHooks().engine.setScreenSelection, "ScreenEngine.setScreenSelection", i);
    }
    // Selecting the same item again costs no refresh, and none is made while the screen is
    // changing.
    if (i != previous && screenChanging == 0)
        callHook(gameHooks().engine.refreshScreenElements, "ScreenEngine.refreshScreenElements", 0);
}

std::int32_t itemCount() {
    // The count operation takes no item, so 0 is passed as a filler. On screen 5 this asks
    // operation 2.
    if (const ListRoute* route = listRoute(currentScreen)) return gameInstance()->listNumber(route->count, 0);
    return listElementCount;
}

std::int32_t listItemFlags(std::int32_t i) {
    const ListRoute* route = listRoute(currentScreen);
    // Screens without a route use operation 1, the same one that the page, topic and language
    // lists name for their flags.
    return gameInstance()->listNumber(route != nullptr ? route->flags : 1, i);
}

StringRef itemText(std::int32_t i) {
    if (const ListRoute* route = listRoute(currentScreen)) return gameInstance()->listText(route->text, i);
    return callHook(gameHooks().engine.listElementText, "ScreenEngine.listElementText", i);
}

// ---- Timer slots ----

void scheduleTimerSlot(std::int32_t n) {
    // Only four entries exist; other numbers leave nothing behind.
    if (!TimerSlots || n < 0 || n >= TimerSlots->length) return;
    Ref<GameMidlet> app = gameInstance();
    Ref<Runnable> runnable(app ? static_cast<Runnable*>(app.get()) : nullptr);
    (*TimerSlots.get())[n] = Ref<Object>(new Object());
    runnable.clear();
}

// Gives the lowest empty slot, or -1 when all are taken or the array does not exist.
std::int32_t firstFreeTimerSlot() {
    if (!TimerSlots) return -1;
    for (std::int32_t i = 0; i < TimerSlots->length; ++i)
        if (!(*TimerSlots.get())[i]) return i;
    return -1;
}

// A missing array counts as re-armed, which tells the caller there is nothing to clear; a number
// outside the array does not.
bool isTimerSlotRearmed(std::int32_t n) {
    if (!TimerSlots) return true;
    if (n < 0 || n >= TimerSlots->length) return false;
    return static_cast<bool>((*TimerSlots.get())[n]);
}

void clearTimerSlot(std::int32_t n) {
    if (TimerSlots && n >= 0 && n < TimerSlots->length) (*TimerSlots.get())[n].clear();
}

void GameMidlet::run() {
    if (!TimerSlots) return;
    // The lowest empty slot is the one handled: with slots 0 and 1 marked, n is 2. With every slot
    // marked, no handler runs.
    std::int32_t n = firstFreeTimerSlot();
    if (n < 0) return;
    timerSlotHandler(n);
    // Tested after the handler, so that a marker the handler has put into its own slot survives.
    if (!isTimerSlotRearmed(n)) clearTimerSlot(n);
}

// ---- Instance ----

Ref<GameMidlet> gameInstance() { return appInstance.ref(); }

}  // namespace gild
