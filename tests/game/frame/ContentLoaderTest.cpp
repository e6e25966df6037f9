/*
 * Drives the content loader one call at a time on a hand-moved tick count and checks its state
 * after each call. A load goes from idle through the tables and counting states to loading, then
 * back to idle. The first call normally covers the step into counting and the second the step into
 * loading, so most tests make both before they look at totals or timing. A call returns 0 while
 * the load runs and 1 when it ends, and it cannot end before 1000 ms have passed since the tables
 * state.
 */
#include "LoaderFixture.h"

namespace gild::test {
namespace {

using Strings = std::vector<std::string>;


class ContentLoaderTest : public LoaderTest {
protected:
    // Returns the number of the call that ended the load, counted from 1, or -1 when `limit` calls
    // were not enough. The ticks move only after an unfinished call, so call n sees (n - 1) *
    // millisPerCall ms: at 100 ms a step, call 11 is the first to see a full second.
    int runToCompletion(std::int32_t tag, std::uint32_t millisPerCall, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            if (call(tag) == 1) return n;
            ticks.advance(millisPerCall);
        }
        return -1;
    }
};

TEST_F(ContentLoaderTest, AMaskThatCoversNothingFillsTheBarOverTheMinimumSecond) {
    EXPECT_EQ(call(0), 0);  // idle -> tables: stop the music, progress 1 and 0
    EXPECT_EQ(queued, (std::vector<std::int32_t>{kStopMusicCommand}));
    EXPECT_EQ(contentLoadState, kLoaderCounting);
    EXPECT_EQ(call(0), 0);  // counting: nothing anywhere gives the bar 100 units
    EXPECT_EQ(total(), 100);
    EXPECT_EQ(contentLoadState, kLoaderLoading);

    ticks.advance(300);
    EXPECT_EQ(call(0), 0);
    EXPECT_EQ(done(), 30) << "a tenth of the milliseconds since the load began";
    // 300 + 400 ms fill the bar, yet the load goes on: a full bar alone does not end it.
    ticks.advance(400);
    EXPECT_EQ(call(0), 0);
    EXPECT_EQ(done(), 100);
    ticks.advance(299);  // 999 ms since the tables state
    EXPECT_EQ(call(0), 0);
    EXPECT_EQ(pendingEvent, -1);
    ticks.advance(1);
    EXPECT_EQ(call(0), 1);
    EXPECT_EQ(pendingEvent, kContentLoadedEvent);
    EXPECT_EQ(contentLoadState, kLoaderIdle);

    // The next load begins again from idle, with its own stop command.
    call(0);
    EXPECT_EQ(queued.size(), 2u);
}

TEST_F(ContentLoaderTest, NothingMovesWhileASoundPlays) {
    soundPlaying = true;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(call(1), 0);
        ticks.advance(2000);
    }
    // Six seconds of waiting leave the load in the tables state, with the bar at its starting 0 of
    // 1.
    EXPECT_EQ(contentLoadState, kLoaderTables);
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(done(), 0);
    soundPlaying = false;
    call(1);
    EXPECT_EQ(contentLoadState, kLoaderCounting);
    EXPECT_EQ(loadStartTime, ticks.now()) << "the load's second begins when it can work";
}

// Tasks 3 and 6 tagged; 6 works before the data, 3 after.
TEST_F(ContentLoaderTest, TheTasksRunInTheirPhasesOneAStep) {
    // The position in the list is the task number, the value its tag.
    installDatabase({0, 0, 0, 1, 0, 0, 1, 0, 0, 0});
    call(1);
    EXPECT_EQ(loadTaskCount, 2);
    EXPECT_EQ(total(), 2);
    call(1);
    EXPECT_EQ(total(), 2);

    struct Expect {
        Strings ran;
        std::int32_t count, done;
        bool pre, post;
    };
    // Each task takes a whole tick; a scan that runs nothing takes no time.
    gameHooks().loader.runPreLoadTask = [this](std::int32_t task) {
        ticks.advance(60);
        return runTask(task, true);
    };
    gameHooks().loader.runLoadTask = [this](std::int32_t task) {
        ticks.advance(60);
        return runTask(task, false);
    };
    // Task 6 uses up the first call's tick, so that call stops before the scan can find that no
    // early task is left. Each task run takes one off the count and adds one to the bar; the call
    // that brings the count to 0 also closes the late phase.
    const Expect steps[] = {
        {{"pre 6"}, 1, 1, false, false},
        // The scan passes 7..9 and ends the phase; the time left goes to task 3.
        {{"pre 6", "post 3"}, 0, 2, true, true},
    };
    for (const Expect& e : steps) {
        EXPECT_EQ(call(1), 0);
        EXPECT_EQ(ran, e.ran);
        EXPECT_EQ(loadTaskCount, e.count);
        EXPECT_EQ(done(), e.done);
        EXPECT_EQ(preTasksDone != 0, e.pre);
        EXPECT_EQ(postTasksDone != 0, e.post);
    }
    EXPECT_EQ(nextLoadTask, 0);
    // The tasks took only 120 ms, so the ticks are set straight to either side of the minimum
    // second.
    ticks.set(loadStartTime + 999);
    EXPECT_EQ(call(1), 0);
    ticks.set(loadStartTime + 1000);
    EXPECT_EQ(call(1), 1);
}

TEST_F(ContentLoaderTest, ACallWorksForOneTickAtMostAndAtLeastOneStep) {
    images.items = 10;
    call(2);
    call(2);
    EXPECT_EQ(total(), 10);
    struct Case {
        std::uint32_t millis;
        std::int32_t itemsPerCall;
    };
    // Steps of 25 ms: the third ends past 60. Steps of 100 ms: one, even though it overruns.
    for (const Case c : {Case{25, 3}, Case{100, 1}, Case{0, 1000}}) {
        SCOPED_TRACE(c.millis);
        images.millis = c.millis;
        // The cases share one load: 3 items and then 1 are gone before the last case, which finds
        // 6 left and must load them all.
        std::int32_t before = images.loaded;
        call(2);
        EXPECT_EQ(images.loaded - before, std::min(c.itemsPerCall, images.items - before));
    }
    EXPECT_EQ(imagesDone, 1);
}

TEST_F(ContentLoaderTest, ImagesSoundsAndTextsLoadInThatOrderAndCountOnTheBar) {
    images.items = 2;
    sounds.items = 3;
    texts.items = 1;
    call(1);
    call(1);
    EXPECT_EQ(total(), 6);
    EXPECT_EQ(call(1), 0);  // no time passes: everything in one call
    EXPECT_EQ(images.loaded, 2);
    EXPECT_EQ(sounds.loaded, 3);
    EXPECT_EQ(texts.loaded, 1);
    EXPECT_EQ(done(), 6);
    // All six units were done at 0 ms, so these calls only wait out the second.
    EXPECT_EQ(runToCompletion(1, 100), 11) << "1000 ms after the tables state";
}

TEST_F(ContentLoaderTest, AnotherMaskMidLoadClosesTheStreamAndStartsOver) {
    installDatabase({0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    images.items = 5;
    images.millis = 60;
    call(1);
    call(1);
    call(1);
    ASSERT_EQ(images.loaded, 1);
    // A stream is planted by hand so that the restart has one to let go of.
    Ref<ByteArrayInputStream> bytes(new ByteArrayInputStream(Ref<ByteArray>(new ByteArray(4))));
    loadStream = Ref<DataInputStream>(new DataInputStream(bytes));

    ticks.advance(500);
    EXPECT_EQ(call(2), 0);
    EXPECT_FALSE(loadStream) << "the abandoned load's file is closed";
    EXPECT_EQ(queued.size(), 2u) << "the new load stops the music again";
    EXPECT_EQ(contentLoadState, kLoaderCounting);
    EXPECT_EQ(loadTaskCount, 0) << "task 3 belongs to tag 1 only";
    // Taken after the restarting call, so the last time check measures a full second for the new
    // load alone.
    std::uint32_t restart = ticks.now();
    EXPECT_EQ(loadStartTime, restart);
    EXPECT_GT(runToCompletion(2, 100), 0);
    EXPECT_EQ(images.loaded, 5);
    EXPECT_GE(ticks.now() - restart, 1000u);
    EXPECT_TRUE(ran.empty());
}

TEST_F(ContentLoaderTest, ATaskThatNeverWorksDoesNotHoldTheLoadForever) {
    installDatabase({0, 0, 0, 1, 0, 0, 0, 0, 1, 0});  // task 8 has no operation
    taskSilent[3] = true;
    taskSilent[8] = true;
    // Two counted tasks never report any work, so a load waiting for the count to reach 0 would
    // hang; the call limit turns such a hang into -1.
    EXPECT_GT(runToCompletion(1, 100), 0);
    EXPECT_TRUE(ran.empty());

    // The count left over does not leak into the next load.
    installDatabase({0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    taskSilent[3] = false;
    call(1);
    EXPECT_EQ(loadTaskCount, 1);
    EXPECT_GT(runToCompletion(1, 100), 0);
    EXPECT_EQ(ran, Strings{"post 3"});
}

TEST_F(ContentLoaderTest, TheTickCountWrappingMidLoadChangesNothing) {
    // This is 512 ms before the 32-bit count wraps. At 100 ms a call it passes 0 on the sixth
    // advance, inside the minimum second, and only an unsigned difference still gives the right
    // elapsed time.
    ticks.set(0xFFFFFE00u);
    texts.items = 2;
    EXPECT_EQ(runToCompletion(1, 100), 11);
    EXPECT_EQ(done(), total());
}

TEST_F(ContentLoaderTest, TheLoadMakesItsMaskCurrentAndCopiesTheExtraSprites) {
    Ref<IntArray> extra(new IntArray(2));
    (*extra)[0] = 7;
    (*extra)[1] = 9;
    updateContentLoad(tagMask(4), extra);
    EXPECT_FALSE(currentContentMask) << "not before the counting state";
    updateContentLoad(tagMask(4), extra);
    ASSERT_TRUE(currentContentMask);
    EXPECT_TRUE(maskHasTag(1, getCurrentContentMask()));
    EXPECT_TRUE(maskHasTag(2, getCurrentContentMask()));
    EXPECT_FALSE(maskHasTag(3, getCurrentContentMask()));
    ASSERT_TRUE(extraSpriteIds);
    // The load keeps an array of its own, so a later change to the caller's array cannot reach it.
    EXPECT_NE(extraSpriteIds.get(), extra.get());
    EXPECT_EQ((*extraSpriteIds.get())[1], 9);
}

}  // namespace
}  // namespace gild::test
