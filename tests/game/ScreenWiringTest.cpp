// The wiring gives the screen engine a body for every action, condition, page text and list query
// the database may name, so no number of the flow reaches an empty slot.

#include <gtest/gtest.h>

#include "game/GameWiring.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameStatics.h"
#include "game/frame/SavedRecords.h"
#include "game/sound/MusicSettings.h"
#include "game/sound/SoundQueue.h"
#include "host/AppDirectory.h"
#include "game/screens/ScreenActions.h"

namespace gild::test {
namespace {

// Checks the hook tables that wireGame fills, first that each slot holds a body, then what some of
// those bodies return or change. Each test starts from hooks that were reset and wired again, and
// the reset afterwards leaves none behind for the next test. The hooks act on global game state,
// so the sound test also sets up and puts back the globals it uses.
class ScreenWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameHooks();
        wireGame();
    }
    void TearDown() override { resetGameHooks(); }
};

TEST_F(ScreenWiringTest, EveryNumberHasABody) {
    // Actions, conditions and list queries count from 1 up to and including their count, while
    // screen texts count from 0 and stop one short of it.
    for (std::int32_t n = 1; n <= kActionCount; ++n) EXPECT_TRUE(static_cast<bool>(gameHooks().actions[n])) << "action " << n;
    for (std::int32_t n = 1; n <= kConditionCount; ++n)
        EXPECT_TRUE(static_cast<bool>(gameHooks().conditions[n])) << "condition " << n;
    for (std::int32_t i = 0; i < kScreenTextCount; ++i)
        EXPECT_TRUE(static_cast<bool>(gameHooks().screenTexts[i])) << "screen text " << i;
    for (std::int32_t n = 1; n <= kListQueryCount; ++n) {
        const ListQuery& q = gameHooks().listQueries[n];
        // A list query answers through either its text or its number body, so only the one its
        // kind uses is checked: query 3 needs text, query 4 number.
        const bool isText = n == 3 || n == 5 || n == 7 || n == 10 || n == 12 || n == 15;
        EXPECT_TRUE(isText ? static_cast<bool>(q.text) : static_cast<bool>(q.number)) << "list query " << n;
    }
}

TEST_F(ScreenWiringTest, NumbersWithoutMeaningDoNothing) {
    for (std::int32_t n : {2, 7, 15, 16, 41, 44, 45, 72, 76, 77, 78, 79}) EXPECT_EQ(gameHooks().actions[n](), 0) << n;
    for (std::int32_t n : {12, 13, 14, 48, 49, 52}) EXPECT_FALSE(gameHooks().conditions[n]()) << n;
    for (std::int32_t n : {1, 11, 18, 47, 50, 53}) EXPECT_TRUE(gameHooks().conditions[n]()) << n;
}

TEST_F(ScreenWiringTest, SoundCuesReachTheSound) {
    initGameStatics();
    soundQueueCount = 0;
    musicRunning = 0;
    gameHooks().actions[26]();
    EXPECT_EQ(musicRunning, 1);
    gameHooks().actions[1]();  // stop music: queued whether or not a track plays
    EXPECT_EQ(musicRunning, 0);
    // Counted from 0 over both cues, so starting and then stopping the music leaves one entry in
    // all.
    EXPECT_EQ(soundQueueCount, 1);
    // Changed after the wiring, so the link has to read the variable when asked, not a value kept
    // from SetUp.
    playState = kPlayPaused;
    EXPECT_EQ(soundGameLinks().playState(), kPlayPaused);
    playState = kPlayStopped;
    soundQueueCount = 0;
    releaseGameStatics();
}

TEST_F(ScreenWiringTest, NumberCodeFlagIsTheSavedOne) {
    setAppDirectory(String::fromLiteral(u"/nonexistent"));
    setAppCodeName(String::fromLiteral(u"gild"));
    Ref<GameMidlet> app(new GameMidlet());
    numberCodeUsed = true;
    EXPECT_EQ(app->isNumberCodeUsed(), 1);
    // Flipped on the same object, so an answer stored at construction would fail one of the two
    // checks.
    numberCodeUsed = false;
    EXPECT_EQ(app->isNumberCodeUsed(), 0);
}

}  // namespace
}  // namespace gild::test
