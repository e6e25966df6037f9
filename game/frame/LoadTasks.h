#pragma once
// The load tasks the content loader runs when the database tags them for the content being
// loaded: saving and loading the records, loading the level, resetting, applying the language
// chosen on the language list, loading the closing image. Task 8 has no operation.

#include <cstdint>

namespace gild {

// The phase after the content's data: tasks 0..5, 7 and 9 run and give 1; others give 0.
std::int32_t loadTaskAfterData(std::int32_t task);
// The phase before the data: task 6 runs and gives 1; others give 0.
std::int32_t loadTaskBeforeData(std::int32_t task);

void saveSettingsStore();
void loadSettingsStore();
void saveAllStores();
void loadProgressStore();
void loadLevelTask();
void resetAndSaveStores();
void applySelectedLanguage();
void loadOutroSplash();
void resetCampaignTask();

}  // namespace gild
