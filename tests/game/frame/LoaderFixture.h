#pragma once
// The content loader's tests: fresh statics, a database whose load-task tags a test chooses, the
// injected tick count, and recorders for everything the loader calls above the frame. Each step
// loader holds a number of items and takes a chosen number of milliseconds per item.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TestResources.h"
#include "game/frame/ContentLoader.h"
#include "game/frame/ContentMasks.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameHooks.h"
#include "platform/TickCount.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::test {

// Tags: 0 nothing, 1 bit 0, 2 bit 1, 3 bit 2 (byte 4), 4 bits 0 and 1.
inline std::string loaderDatabase(const std::array<int, 10>& taskTags) {
    std::string db;
    for (int t = 0; t < 9; ++t) db += "table t" + std::to_string(t) + " base\ncolumns 1\nrow 0\n";
    db += "table tasks base\ncolumns 1\n";
    for (int tag : taskTags) db += "row " + std::to_string(tag) + "\n";
    for (int t = 10; t < 17; ++t) db += "table t" + std::to_string(t) + " base\ncolumns 1\nrow 0\n";
    db += "table masks base\ncolumns 5\nrow 0x0000000000\nrow 0x0100000000\nrow 0x0200000000\nrow 0x0000000004\n"
          "row 0x0300000000\n";
    return db;
}

// A step loader: items to load, and milliseconds of tick count each item takes.
struct StandInSteps {
    std::int32_t items = 0;
    std::int32_t loaded = 0;
    std::uint32_t millis = 0;
};

class LoaderTest : public GameStaticsFixture {
protected:
    void SetUp() override {
        GameStaticsFixture::SetUp();
        resetGameHooks();
        installDatabase({});
        GameHooks& h = gameHooks();
        h.sound.isAnySoundPlaying = [this] { return soundPlaying; };
        h.sound.queueSoundCommand = [this](std::int32_t c) { queued.push_back(c); };
        h.loader.runLoadTask = [this](std::int32_t task) { return runTask(task, false); };
        h.loader.runPreLoadTask = [this](std::int32_t task) { return runTask(task, true); };
        gameHooks().presentation.countImagesToLoad = [this] { return count(images); };
        gameHooks().presentation.imageLoadStep = [this] { return step(images); };
        gameHooks().sound.countSoundsToLoad = [this] { return count(sounds); };
        gameHooks().sound.openAudioPack = [] {};
        gameHooks().sound.loadNextSound = [this] { return step(sounds); };
        gameHooks().presentation.countTextsToLoad = [this] { return count(texts); };
        gameHooks().presentation.openTextFile = [] {};
        gameHooks().presentation.loadNextText = [this] { return step(texts); };
    }
    void TearDown() override {
        resetGameHooks();
        pack.reset();
        GameStaticsFixture::TearDown();
    }

    void installDatabase(const std::array<int, 10>& taskTags) {
        pack.emplace();
        std::vector<tools::DatabaseTable> tables;
        tools::DatabaseFiles files;
        std::string error;
        ASSERT_TRUE(tools::parseDatabaseSource(loaderDatabase(taskTags), tables, error)) << error;
        ASSERT_TRUE(tools::writeDatabase(tables, files, error)) << error;
        pack->files["/dbmeta"] = files.schema;
        pack->files["/db"] = files.base;
        loadDatabase();
    }

    std::int32_t count(StandInSteps& s) {
        s.loaded = 0;
        return s.items;
    }
    std::int32_t step(StandInSteps& s) {
        if (s.loaded < s.items) {
            ++s.loaded;
            ++(*loadProgress.get())[1];
            ticks.advance(s.millis);
        }
        return s.loaded >= s.items ? 1 : 0;
    }

    // A task runs in the phase taskPhase names (true: before the data) and reports 1 there.
    std::int32_t runTask(std::int32_t task, bool pre) {
        if (taskPre[task] != pre || taskSilent[task]) return 0;
        ran.push_back(std::string(pre ? "pre " : "post ") + std::to_string(task));
        return 1;
    }

    std::int32_t call(std::int32_t tag) { return updateContentLoad(tagMask(tag), nullptr); }
    std::int32_t total() const { return (*loadProgress.get())[0]; }
    std::int32_t done() const { return (*loadProgress.get())[1]; }

    ce::ManualTicks ticks{5000};
    std::optional<FakePack> pack;
    bool soundPlaying = false;
    std::vector<std::int32_t> queued;
    std::vector<std::string> ran;
    std::array<bool, 10> taskPre{false, false, false, false, false, false, true, false, false, false};
    std::array<bool, 10> taskSilent{};
    StandInSteps images, sounds, texts;
};

}  // namespace gild::test
