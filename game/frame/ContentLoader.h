#pragma once
// The content loader: brings the images, sounds, texts, game tables and load tasks in memory into
// line with a content mask, a little each frame while a loading screen is shown. Each call works
// for at most one tick (60 ms) and a load completes no earlier than one second after it began, so
// the progress bar (loadProgress: total, done) always has time to fill.

#include <cstdint>

#include "game/frame/GameStatics.h"

namespace gild {

inline constexpr std::int32_t kLoadTaskCount = 10;  // load tasks 0..9
inline constexpr std::int32_t kLoadTaskTable = 9;
inline constexpr std::int32_t kMinimumLoadMillis = 1000;
// Completion of a content load, for the screen engine.
inline constexpr std::int32_t kContentLoadedEvent = 67;
// Completion of a load whose level failed its check: the flow leads back to the menus instead of
// into an empty level.
inline constexpr std::int32_t kLevelRefusedEvent = 69;
// Stop the music (command 5, every sound, volume 0, parameter 1000).
inline constexpr std::int32_t kStopMusicCommand = 0x5FC003E8;

// 0 idle, 1 tables, 2 counting, 3 loading.
inline constexpr std::int32_t kLoaderIdle = 0;
inline constexpr std::int32_t kLoaderTables = 1;
inline constexpr std::int32_t kLoaderCounting = 2;
inline constexpr std::int32_t kLoaderLoading = 3;

extern std::int32_t contentLoadState;
extern std::uint32_t loadStartTime;  // the tick count when the tables state ran
extern std::int32_t loadTaskCount;   // tasks of this load not yet done
extern std::int32_t nextLoadTask;    // where the next scan of the tasks begins
extern std::int8_t preTasksDone;
extern std::int8_t imagesDone;
extern std::int8_t soundsDone;
extern std::int8_t postTasksDone;
// textsDone is shared with the text steps (GameStatics.h).
// Set by the level load task when the level is not played; the load's completion clears it.
extern bool levelRefused;

// Back to idle with nothing counted (class initialisation).
void resetContentLoader();

// One call of a load; 1 once the load of that mask is complete (pendingEvent is then 67, or 69
// when its level was refused). A call with another mask than the load under way abandons that load
// and starts the new one.
std::int32_t updateContentLoad(Ref<ContentMask> mask, Ref<IntArray> extraSprites);
// One step of the loader's states; 1 on completion.
std::int32_t contentLoadStep(Ref<ContentMask> mask, Ref<IntArray> extraSprites);
// One unit of work in the first phase not yet done; 0 when every phase is done.
std::int32_t runLoadSteps();
// Adds the tasks 0..9 that belong to the load to loadTaskCount.
void countLoadTasks();
// Runs the next task of the phase; 1 when the phase is finished.
std::int32_t runLoadTasks(bool pre);
// True when task i belongs to the load under way.
bool isLoadTaskTagged(std::int32_t task);

}  // namespace gild
