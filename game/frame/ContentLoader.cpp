/*
 * Runs a content load as a small state machine that is called again and again until it returns 1.
 * updateContentLoad starts or restarts a load and reports its end; contentLoadStep loads the
 * tables, counts the work, then repeats runLoadSteps within the tick's time budget. The steps go
 * through early tasks, images, sounds, texts and late tasks in that order, and the done flags
 * remember the position between calls. The state is global, so one load can be under way at a
 * time.
 */
#include "game/frame/ContentLoader.h"

#include "game/frame/ContentMasks.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "platform/TickCount.h"

namespace gild {

std::int32_t contentLoadState = kLoaderIdle;
std::uint32_t loadStartTime = 0;
std::int32_t loadTaskCount = 0;
std::int32_t nextLoadTask = 0;
std::int8_t preTasksDone = 0;
std::int8_t imagesDone = 0;
std::int8_t soundsDone = 0;
std::int8_t postTasksDone = 0;
bool levelRefused = false;

namespace {

std::int32_t& progressTotal() { return (*loadProgress.get())[0]; }
std::int32_t& progressDone() { return (*loadProgress.get())[1]; }

// Milliseconds between two tick counts; the count wraps after 2^32 ms.
std::uint32_t since(std::uint32_t start, std::uint32_t now) { return now - start; }

// A null mask counts as length 0 and so equals an empty one. This matches copyOf, which turns null
// into an empty mask; otherwise a load with a null mask would restart on every call.
bool sameMask(const Ref<ContentMask>& a, const Ref<ContentMask>& b) {
    std::int32_t la = a ? a->length : 0;
    std::int32_t lb = b ? b->length : 0;
    if (la != lb) return false;
    for (std::int32_t i = 0; i < la; ++i)
        if ((*a)[i] != (*b)[i]) return false;
    return true;
}

Ref<ContentMask> copyOf(const Ref<ContentMask>& mask) {
    Ref<ContentMask> copy(new ContentMask(mask ? mask->length : 0));
    for (std::int32_t i = 0; i < copy->length; ++i) (*copy)[i] = (*mask)[i];
    return copy;
}

// Drops whatever a step loader had open, so that a new load never reads on in another's file.
void closeLoadStream() {
    if (Ref<DataInputStream> stream = loadStream.ref()) stream->close();
    loadStream.ref().clear();
}

// Must come before countLoadTasks, which adds to loadTaskCount without clearing it first.
void clearPhases() {
    loadTaskCount = 0;
    nextLoadTask = 0;
    preTasksDone = 0;
    imagesDone = 0;
    soundsDone = 0;
    textsDone = 0;
    postTasksDone = 0;
}

bool anySoundPlaying() { return callHook(gameHooks().sound.isAnySoundPlaying, "AudioFactory.isAnySoundPlaying"); }

// Keeps the ids in an array of the loader's own, so the caller may reuse its array afterwards. An
// array of the same length is overwritten in place; null drops the stored ids.
void keepExtraSprites(const Ref<IntArray>& extra) {
    if (!extra) {
        extraSpriteIds.ref().clear();
        return;
    }
    Ref<IntArray> kept = extraSpriteIds.ref();
    if (!kept || kept->length != extra->length) kept = Ref<IntArray>(new IntArray(extra->length));
    for (std::int32_t i = 0; i < extra->length; ++i) (*kept)[i] = (*extra)[i];
    extraSpriteIds = std::move(kept);
}

}  // namespace

void resetContentLoader() {
    contentLoadState = kLoaderIdle;
    loadStartTime = 0;
    levelRefused = false;
    clearPhases();
}

// Column 0 of the task's row is its content tag, tested against the mask of the load under way. A
// missing table or row means the task does not belong to the load.
bool isLoadTaskTagged(std::int32_t task) {
    if (task < 0 || kLoadTaskTable >= tableCount() || task >= tableRowCount(kLoadTaskTable)) return false;
    if (!tableData || !(*tableData.get())[kLoadTaskTable]) return false;
    return maskHasTag(dbValue(kLoadTaskTable, task, 0), loadingContentMask.ref());
}

void countLoadTasks() {
    for (std::int32_t i = 0; i < kLoadTaskCount; ++i)
        if (isLoadTaskTagged(i)) ++loadTaskCount;
}

// Calls the hook for tagged tasks until one returns 1; that one counts as done and the next call
// goes on after it. A task returning anything else is passed over for this phase. With tasks 2 and
// 5 tagged and only 2 accepting the early hook, the first call runs 2 and returns 0, the second
// finds nothing and returns 1, and the late phase scans again from 0.
std::int32_t runLoadTasks(bool pre) {
    bool ran = false;
    for (std::int32_t i = nextLoadTask; i < kLoadTaskCount; ++i) {
        nextLoadTask = i;
        if (!isLoadTaskTagged(i)) continue;
        LoaderHooks& tasks = gameHooks().loader;
        std::int32_t r = pre ? callHook(tasks.runPreLoadTask, "GameMidlet.runPreLoadTask", i)
                             : callHook(tasks.runLoadTask, "GameMidlet.runLoadTask", i);
        if (r == 1) {
            nextLoadTask = i + 1;
            --loadTaskCount;
            ++progressDone();
            ran = true;
            break;
        }
    }
    // A scan that ran nothing has nothing left for this phase, whatever the count says.
    bool finished = loadTaskCount <= 0 || !ran;
    if (finished) nextLoadTask = 0;
    return finished ? 1 : 0;
}

std::int32_t runLoadSteps() {
    if (preTasksDone == 0) {
        preTasksDone = static_cast<std::int8_t>(runLoadTasks(true));
        // With no task left over from the early phase, the late phase is skipped.
        if (loadTaskCount <= 0) postTasksDone = 1;
        return 1;
    }
    if (imagesDone == 0) {
        imagesDone = static_cast<std::int8_t>(callHook(gameHooks().presentation.imageLoadStep, "ImagePack.imageLoadStep") != 0);
        return 1;
    }
    if (soundsDone == 0) {
        callHook(gameHooks().sound.openAudioPack, "Sound.openAudioPack");
        soundsDone = static_cast<std::int8_t>(callHook(gameHooks().sound.loadNextSound, "Sound.loadNextSound") != 0);
        return 1;
    }
    if (textsDone == 0) {
        callHook(gameHooks().presentation.openTextFile, "TextTable.openTextFile");
        textsDone = static_cast<std::int8_t>(callHook(gameHooks().presentation.loadNextText, "TextTable.loadNextText") != 0);
        return 1;
    }
    if (postTasksDone == 0) {
        postTasksDone = static_cast<std::int8_t>(runLoadTasks(false));
        return 1;
    }
    return 0;
}

std::int32_t contentLoadStep(Ref<ContentMask> mask, Ref<IntArray> extraSprites) {
    // While a sound still plays nothing advances, not even the load's clock, which starts in the
    // tables state.
    if (anySoundPlaying()) return 0;
    std::uint32_t now = ce::GetTickCount();
    switch (contentLoadState) {
        case kLoaderTables: {
            loadStartTime = now;
            loadGameTables(mask);
            clearPhases();
            countLoadTasks();
            if (loadTaskCount == 0) {
                preTasksDone = 1;
                postTasksDone = 1;
            } else {
                progressTotal() = loadTaskCount;
            }
            contentLoadState = kLoaderCounting;
            return 0;
        }
        case kLoaderCounting: {
            currentContentMask = mask;
            keepExtraSprites(extraSprites);
            // Without tasks the total still holds the placeholder 1 set at the start; it is
            // dropped so that only real work is counted.
            if (postTasksDone != 0) progressTotal() = 0;
            std::int32_t images = callHook(gameHooks().presentation.countImagesToLoad, "ImagePack.countImagesToLoad");
            std::int32_t sounds = callHook(gameHooks().sound.countSoundsToLoad, "Sound.countSoundsToLoad");
            std::int32_t texts = callHook(gameHooks().presentation.countTextsToLoad, "TextTable.countTextsToLoad");
            imagesDone = static_cast<std::int8_t>(images == 0);
            soundsDone = static_cast<std::int8_t>(sounds == 0);
            textsDone = static_cast<std::int8_t>(texts == 0);
            progressTotal() += images + sounds + texts;
            // A load with nothing to do gets a total of 100, which elapsed time then fills, so the
            // bar still moves and the total is not zero.
            if (progressTotal() == 0) progressTotal() = 100;
            contentLoadState = kLoaderLoading;
            return 0;
        }
        case kLoaderLoading: {
            if (textsDone != 0 && imagesDone != 0 && soundsDone != 0 && postTasksDone != 0) {
                std::uint32_t elapsed = since(loadStartTime, now);
                if (progressDone() < progressTotal()) {
                    // All work is done but the bar is behind, so each call adds a hundredth of the
                    // load's age in milliseconds: 12 at 120 ms, 18 at 180 ms. The steps grow, and
                    // the bar catches up faster the longer the load has run.
                    progressDone() += static_cast<std::int32_t>(elapsed / 10);
                    return 0;
                }
                return elapsed >= static_cast<std::uint32_t>(kMinimumLoadMillis) ? 1 : 0;
            }
            // At least one step, then more while the tick's budget lasts.
            while (runLoadSteps() != 0 && since(now, ce::GetTickCount()) < static_cast<std::uint32_t>(tickLength)) {
            }
            // Even if the last phase has just finished, completion waits for a later call, which
            // checks the bar and the minimum time first.
            return 0;
        }
        default: return 0;
    }
}

std::int32_t updateContentLoad(Ref<ContentMask> mask, Ref<IntArray> extraSprites) {
    if (contentLoadState != kLoaderIdle && !sameMask(mask, loadingContentMask.ref())) {
        // Another mask than the load under way: that load is given up and this one starts.
        closeLoadStream();
        resetContentLoader();
    }
    if (contentLoadState == kLoaderIdle) {
        callHook(gameHooks().sound.queueSoundCommand, "Sound.queueSoundCommand", kStopMusicCommand);
        contentLoadState = kLoaderTables;
        progressTotal() = 1;
        progressDone() = 0;
    }
    // Stored before the step because the task scan reads it. It is a copy, so a caller that later
    // changes its mask in place is noticed by sameMask as asking for another load.
    loadingContentMask = copyOf(mask);
    std::int32_t r = contentLoadStep(std::move(mask), std::move(extraSprites));
    if (r == 1) {
        pendingEvent = levelRefused ? kLevelRefusedEvent : kContentLoadedEvent;
        levelRefused = false;
        // Back to idle, so another call, even with the same mask, begins a new load.
        contentLoadState = kLoaderIdle;
        return 1;
    }
    return 0;
}

}  // namespace gild
