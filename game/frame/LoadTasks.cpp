/*
 * Turns task numbers into record saves and loads, level loading, resets and the language change.
 * Two dispatchers split the numbers between two phases, so a number handled in one gives 0 in the
 * other and a caller can offer a task to both without running it twice.
 */
#include "game/frame/LoadTasks.h"

#include "game/frame/CampaignRecord.h"
#include "game/frame/ContentLoader.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/SavedRecords.h"
#include "game/frame/SplashSequence.h"

namespace gild {

void saveSettingsStore() { saveRecord(settingsStoreSuffix.ref()); }
void loadSettingsStore() { loadRecord(settingsStoreSuffix.ref()); }

void saveAllStores() {
    saveRecord(progressStoreSuffix.ref());
    saveRecord(settingsStoreSuffix.ref());
}

void loadProgressStore() { loadRecord(progressStoreSuffix.ref()); }
void loadLevelTask() {
    // A refusal is passed on only by raising levelRefused; the task itself still reports 1, and
    // the flag is not lowered here on success.
    if (!callHook(gameHooks().gameplay.loadLevel, "Gameplay.loadLevel")) levelRefused = true;
}

// Both records are reset before either is written, so the stores receive the reset contents.
void resetAndSaveStores() {
    resetProgressRecord();
    resetSettingsRecord();
    saveRecord(progressStoreSuffix.ref());
    saveRecord(settingsStoreSuffix.ref());
}

void applySelectedLanguage() {
    callHook(gameHooks().language.setLanguage, "LanguageService.setLanguage", languageListSelection);
}

void loadOutroSplash() { showSplashImage(outroSplashName.ref()); }
void resetCampaignTask() { resetCampaign(); }

std::int32_t loadTaskAfterData(std::int32_t task) {
    switch (task) {
        case 0: saveSettingsStore(); return 1;
        case 1: loadSettingsStore(); return 1;
        case 2: saveAllStores(); return 1;
        case 3: loadProgressStore(); return 1;
        case 4: loadLevelTask(); return 1;
        case 5: resetAndSaveStores(); return 1;
        case 7: loadOutroSplash(); return 1;
        case 9: resetCampaignTask(); return 1;
        default: return 0;
    }
}

std::int32_t loadTaskBeforeData(std::int32_t task) {
    if (task != 6) return 0;
    applySelectedLanguage();
    return 1;
}

}  // namespace gild
