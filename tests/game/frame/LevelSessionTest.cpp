/*
 * Drives a level session through its life on shared game statics: start or reset, collecting,
 * being caught or escaping, then finishLevel booking the result. Challenge runs begin with
 * startLevelSession and regular ones with resetLevelSession; the tests choose world, level and
 * goal before either call. Further tests cover what the campaign keeps between sessions: world
 * states, bonuses, collected objects and what resetCampaign clears. Values are dirtied before a
 * reset, so that a cleared one proves the reset ran.
 */
#include <gtest/gtest.h>

#include "CampaignFixture.h"

namespace gild {
namespace {

class LevelSessionTest : public test::CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        resetProgressRecord();
    }
    static std::int32_t& at(Static<Ref<IntArray>>& a, int i) { return (*a.get())[i]; }
    // What the play tick would have collected: three classes and two objects.
    static void collectSome() {
        at(classValues, 0) = 100;
        at(classCounts, 0) = 1;
        at(classValues, 2) = 250;
        at(classCounts, 2) = 5;
        at(classValues, 5) = 60;
        at(classCounts, 5) = 2;
        // Bits 3 and 511 fall in the first and the last of the sixteen elements checked after a
        // reset. These two objects are also why a committed level is expected to count 2.
        setBitInArray(sessionCollectedBits.ref(), 3);
        setBitInArray(sessionCollectedBits.ref(), 511);
    }
    // Lists the queued popups oldest first without taking them off. The queue is a ring of four
    // slots, so the walk starts at popupHead and wraps; each entry is packed as type × 1000 +
    // value, which makes type 1 with value 162 read as 1162.
    static std::vector<std::int32_t> popups() {
        std::vector<std::int32_t> out;
        for (int k = 0; k < popupCount; ++k) {
            int slot = (popupHead + k) % 4;
            out.push_back((*popupTypes.get())[slot] * 1000 + (*popupValues.get())[slot]);
        }
        return out;
    }
};

TEST_F(LevelSessionTest, ChallengeRunsTakeTheirTargetFromTheGoalTable) {
    const struct {
        int world, level, goal;
        std::int32_t kind, target;
    } cases[] = {
        {0, 0, 0, 2, 120},  // kind 2: amount 40 × 3
        {0, 0, 1, 11, 70},  // kind 11: amount 2 × 35
        {1, 1, 1, 0, 23},   // row 13, kind 0: the amount as it stands
        {3, 2, 2, 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world * 9 + c.level * 3 + c.goal);
        selectedWorld = c.world;
        selectedLevel = c.level;
        selectedGoal = c.goal;
        // What a new run must clear is dirtied here; the statics could otherwise already hold the
        // expected values and the checks would pass without a reset.
        carriedCount = 4;
        levelClock = 900;
        shownPopup = lockGameState = 3;
        challengeAmount = holdCounter = 8;
        challengeCaughtFlag = escapedFlag = 1;
        setBitInArray(challengeTakenBits.ref(), 77);
        startLevelSession();
        EXPECT_EQ(challengeKind, c.kind);
        EXPECT_EQ(challengeTarget, c.target);
        EXPECT_EQ(carriedCount, 0);
        EXPECT_EQ(levelClock, 1);
        EXPECT_EQ(shownPopup, -1);
        EXPECT_EQ(lockGameState, -1);
        EXPECT_EQ(challengeAmount, 0);
        EXPECT_EQ(holdCounter, 0);
        EXPECT_EQ(challengeCaughtFlag, 0);
        EXPECT_EQ(escapedFlag, 0);
        EXPECT_FALSE(bitInArray(challengeTakenBits.ref(), 77));
    }
}

TEST_F(LevelSessionTest, RegularSessionsStartClean) {
    for (int world : {2, 4}) {
        SCOPED_TRACE(world);
        selectedWorld = world;
        selectedLevel = world == 4 ? 0 : 1;
        levelDoneFlag = caughtFlag = bonusTakenFlag = 1;
        collectSome();
        carriedCount = 3;
        shownPopup = lockGameState = 2;
        resetLevelSession();
        EXPECT_EQ(levelDoneFlag, world == 4 ? 1 : 0);  // the training world keeps it
        EXPECT_EQ(caughtFlag, 0);
        EXPECT_EQ(bonusTakenFlag, 0);
        EXPECT_EQ(sessionWorld, world);
        EXPECT_EQ(sessionLevel, selectedLevel);
        for (int c = 0; c < 8; ++c) EXPECT_EQ(at(classValues, c) | at(classCounts, c), 0);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(at(sessionCollectedBits, k), 0);
        EXPECT_EQ(carriedCount, 0);
        EXPECT_EQ(levelClock, 2000);
        EXPECT_EQ(shownPopup, -1);
        EXPECT_EQ(lockGameState, -1);
    }
    levelClock = 5;
    resetCountdown();
    EXPECT_EQ(levelClock, 2000);
}

// A level played to its end: how it ends, then what finishLevel books.
TEST_F(LevelSessionTest, LevelEndsByMode) {
    enum End { Caught, Escaped };
    // A commit needs a regular session outside training that ends in an escape, and world 4 also
    // needs its bonus. In a challenge, reaching the target and then escaping opens the next goal
    // and replaces the best value of 5000 with the clock, 777; being caught after reaching it
    // forfeits both.
    const struct {
        const char* name;
        std::int32_t mode;
        std::int8_t world;  // the session's world; -1 training
        End end;
        bool bonus;          // bonus pickup taken before the end
        bool goalReached;    // challenge amount at the target before the end
        std::vector<std::string> endCalls;
        std::vector<std::int32_t> popups;
        bool committed;      // the level's objects added to the campaign
        std::int8_t doneFlag, stage;
        bool nextGoalOpen;
        std::int32_t best;
    } cases[] = {
        {"regular caught loses the collection", 0, 1, Caught, true, false, {"refresh", "end music"}, {1162}, false, 1, 0, false, 5000},
        {"regular escaped commits", 0, 1, Escaped, false, false, {"refresh", "end music"}, {1163}, true, 1, 0, false, 5000},
        {"training caught still finishes it", 0, -1, Caught, false, false, {"message 348", "refresh", "end music"}, {}, false, 0, 2, false, 5000},
        {"training escaped", 0, -1, Escaped, false, false, {"refresh", "end music"}, {1163}, false, 0, 2, false, 5000},
        {"world 4 without its bonus", 0, 4, Escaped, false, false, {"refresh", "end music"}, {1163}, false, 0, 0, false, 5000},
        {"world 4 with its bonus", 0, 4, Escaped, true, false, {"refresh", "end music"}, {1163}, true, 1, 0, false, 5000},
        {"challenge reached and escaped", 1, 1, Escaped, false, true, {"refresh", "end music"}, {1163}, false, 0, 0, true, 777},
        {"challenge missed", 1, 1, Escaped, false, false, {"refresh", "end music"}, {1165}, false, 0, 0, false, 5000},
        {"challenge caught after reaching", 1, 1, Caught, false, true, {"refresh", "end music"}, {1162}, false, 0, 0, false, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgressRecord();
        ChallengeMode = c.mode;
        selectedWorld = c.world < 0 ? 4 : c.world;
        selectedLevel = c.world == 1 ? 2 : 0;
        selectedGoal = 1;
        if (c.mode == 0) {
            resetLevelSession();
            // Written after the reset, which copies selectedWorld into sessionWorld and would
            // overwrite it. Training is session world -1 while world 4 is the selected one.
            sessionWorld = c.world;
        } else {
            startLevelSession();
        }
        collectSome();
        bonusTakenFlag = c.bonus ? 1 : 0;
        // Must follow startLevelSession, which sets the target and zeroes the amount. One below
        // the target is the closest possible miss.
        challengeAmount = c.goalReached ? challengeTarget : challengeTarget - 1;
        levelClock = 777;
        lockGameState = 4;
        popupHead = 3;
        popupCount = 0;
        playFrame = 4321;
        calls.clear();

        if (c.end == Caught) {
            onPlayerCaught();
            EXPECT_EQ(lockGameState, -1);
            if (c.mode == 0) {
                EXPECT_EQ(bonusTakenFlag, 0);
            }
            EXPECT_EQ(c.mode == 0 ? caughtFlag : challengeCaughtFlag, 1);
        } else {
            queueLevelEndMessage();
            EXPECT_EQ(escapedFlag, 1);
        }
        EXPECT_EQ(calls, c.endCalls);
        EXPECT_EQ(popups(), c.popups);
        EXPECT_EQ(levelEndFrame, 4321);

        // Cleared so that the event seen next can only come from finishLevel, not from the ending
        // above.
        pendingEvent = -1;
        finishLevel();
        EXPECT_EQ(pendingEvent, kLevelEndedEvent);
        const int level = selectedWorld * 3 + selectedLevel;
        EXPECT_EQ(isObjectCollected(selectedWorld, selectedLevel, 3), c.committed);
        EXPECT_EQ((*levelCollectedCounts.get())[level], c.committed ? 2 : 0);
        EXPECT_EQ(levelDoneFlag, c.doneFlag);
        EXPECT_EQ(campaignStage, c.stage);
        EXPECT_EQ(isProgressBitSet(1, 2, 2), c.nextGoalOpen);
        EXPECT_EQ(bestValue(1, 2, 1), c.best);
        if (c.mode == 0 && c.end == Caught) {
            EXPECT_EQ(at(classCounts, 2), 0);  // what was carried is lost
            EXPECT_EQ(at(sessionCollectedBits, 0), 0);
        }
        if (c.world == -1) {
            EXPECT_EQ(selectedLevel, 0);
        }
    }
}

// The training, played again from the main menu later in the campaign, marks the training done
// but never takes back a later stage (3 opens the training yard as a world of its own).
TEST_F(LevelSessionTest, FinishingTheTrainingRaisesTheStageToTwoOnly) {
    for (auto [before, after] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{2, 2}, std::pair{3, 3}}) {
        ChallengeMode = 0;
        sessionWorld = -1;
        campaignStage = static_cast<std::int8_t>(before);
        finishLevel();
        EXPECT_EQ(campaignStage, after) << before;
    }
}

TEST_F(LevelSessionTest, PopupsQueueInFourSlots) {
    popupHead = 2;
    popupCount = 0;
    ChallengeMode = 0;
    // The session must not be training, where being caught sends a message and queues no popup.
    sessionWorld = 0;
    // From head 2 the calls fill slots 2, 3, 0, 1 and then 2 again; the last one moves the head on
    // to 3 instead of raising the count.
    for (int k = 0; k < 5; ++k) onPlayerCaught();
    // The fifth went to the head's slot, over the oldest, which is dropped: four stay queued.
    EXPECT_EQ(popupCount, 4);
    EXPECT_EQ(popupHead, 3);
    EXPECT_EQ((*popupValues.get())[2], 162);
    EXPECT_EQ((*popupTypes.get())[1], 1);
}

TEST_F(LevelSessionTest, TrainingAndDifficulty) {
    // Training needs both mode 0 and session world -1. It has difficulty 0 even with 2 stored, and
    // a challenge has 1 even with 2 or 3 stored. A regular level takes the stored state of the
    // selected world: 2 gives 2, 0 gives 0.
    const struct {
        std::int32_t mode;
        std::int8_t world;
        std::int32_t stored;  // worldStates of the selected world
        bool training;
        std::int32_t difficulty;
    } cases[] = {{0, -1, 2, true, 0}, {1, -1, 2, false, 1}, {0, 1, 2, false, 2}, {0, 1, 0, false, 0}, {1, 1, 3, false, 1}};
    for (const auto& c : cases) {
        ChallengeMode = c.mode;
        sessionWorld = c.world;
        selectedWorld = 1;
        at(worldStates, 1) = c.stored;
        EXPECT_EQ(isTrainingLevel(), c.training);
        EXPECT_EQ(levelDifficulty(), c.difficulty);
    }
    EXPECT_EQ(levelParameter(2, 1), 27);
    EXPECT_EQ(levelParameter(4, 0), 32);
}

TEST_F(LevelSessionTest, WorldStatesFollowModeBonusAndEnding) {
    at(worldStates, 0) = 2;
    at(worldStates, 1) = 0;
    worldBonusBits = 0x01;
    const struct {
        const char* name;
        std::int32_t mode;
        bool ending;  // bonus of the training level taken
        bool pages;   // the ending's pages on show
        std::int32_t state0, for0, for1;
        bool bonus0, all;
    } cases[] = {
        {"regular", 0, false, false, 2, 0, 0, true, false},
        {"challenge reads 1", 1, false, false, 1, 1, 1, false, false},
        {"after the ending 3", 0, true, false, 3, 3, 3, false, false},
        {"the ending's pages", 0, true, true, 2, 0, 0, true, false},
    };
    // Element 207 with its top bit set is bit 207 × 32 + 31 = 6655, which equals 12 × 512 + 511:
    // the last object of world 4, level 0. While it is set, both worlds read as state 3 and the
    // bonus is hidden, unless endingPages is on, which brings the stored values back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChallengeMode = c.mode;
        (*collectedBits.get())[207] = c.ending ? static_cast<std::int32_t>(0x80000000u) : 0;
        endingPages = c.pages;
        EXPECT_EQ(worldState(0), c.state0);
        EXPECT_EQ(worldStateFor(0), c.for0);
        EXPECT_EQ(worldStateFor(1), c.for1);
        EXPECT_EQ(hasWorldBonus(0), c.bonus0);
        EXPECT_EQ(hasAllWorldBonuses(), c.all);
    }
    ChallengeMode = 0;
    (*collectedBits.get())[207] = 0;
    endingPages = false;
    // Four bits, one each for worlds 0 to 3, are enough for all bonuses. World 4 has no bonus of
    // this kind, and the out-of-range world 9 reads as state 1.
    worldBonusBits = 0x0F;
    EXPECT_TRUE(hasAllWorldBonuses());
    EXPECT_FALSE(hasWorldBonus(4));
    EXPECT_FALSE(hasWorldBonus(-1));
    EXPECT_EQ(worldState(9), 1);
}

TEST_F(LevelSessionTest, CollectedObjectsStayInsideTheirLevels) {
    // Several rejected cases would land in another level's bits if only a combined index were
    // checked: object 512 of level 0 would be object 0 of the next level, object -1 the last of
    // the level before, and world -1 with level 3 gives -1 × 3 + 3 = 0. World, level and object
    // therefore each need their own range. World 4 has only level 0.
    const struct {
        int world, level, n;
        bool stored;
    } cases[] = {{0, 0, 0, true}, {3, 2, 511, true}, {4, 0, 511, true}, {4, 1, 0, false},
                 {4, 2, 5, false}, {0, 0, 512, false}, {1, 0, -1, false}, {-1, 3, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world * 10000 + c.level * 1000 + c.n);
        std::fill(collectedBits->data, collectedBits->data + collectedBits->length, 0);
        setObjectCollected(c.world, c.level, c.n);
        EXPECT_EQ(isObjectCollected(c.world, c.level, c.n), c.stored);
        int set = 0;
        // Counts the elements touched over the whole array, so a rejected write that landed in
        // another level would show as well.
        for (int k = 0; k < collectedBits->length; ++k) set += at(collectedBits, k) != 0;
        EXPECT_EQ(set, c.stored ? 1 : 0);
    }
    // A level without collected bits commits nothing.
    std::fill(collectedBits->data, collectedBits->data + collectedBits->length, 0);
    selectedWorld = 4;
    selectedLevel = 1;
    setBitInArray(sessionCollectedBits.ref(), 9);
    commitCollectedObjects();
    for (int k = 0; k < collectedBits->length; ++k) ASSERT_EQ(at(collectedBits, k), 0);

    // All three levels need their bonus object; the check before each store shows that none, one
    // or two are not enough.
    for (int level = 0; level < 3; ++level) {
        EXPECT_FALSE(isWorldFullyCollected(2));
        setObjectCollected(2, level, kBonusObject);
    }
    EXPECT_TRUE(isWorldFullyCollected(2));
    // The counts are derived from the bits, so they are recounted before being read. Index 7 is 2
    // × 3 + 1, a level holding just its bonus object.
    recountCollected();
    EXPECT_EQ(at(levelCollectedCounts, 7), 1);
}

TEST_F(LevelSessionTest, ResettingTheCampaign) {
    for (std::int8_t stage : {0, 1, 2, 3}) {
        SCOPED_TRACE(stage);
        campaignStage = stage;
        setObjectCollected(1, 1, 1);
        // Without this recount the level's count could already be 0, and the check after the reset
        // would prove nothing.
        recountCollected();
        at(worldLevelCounters, 3) = 2;
        at(worldStates, 3) = 0;
        at(worldValues, 3) = 5;
        at(classCounts, 4) = 6;
        hintCounter = worldBonusBits = 3;
        campaignTotal = 9000;
        allowedToolMask = 0x0F;
        setBestValue(0, 0, 0, 12);
        setCompletedBit(0, 0, 0);

        resetCampaign();
        // Stages above 1 fall back to 1 and lower ones stay, so 0, 1, 2, 3 become 0, 1, 1, 1.
        EXPECT_EQ(campaignStage, stage > 1 ? 1 : stage);
        EXPECT_FALSE(isObjectCollected(1, 1, 1));
        EXPECT_EQ(at(levelCollectedCounts, 4), 0);
        EXPECT_EQ(at(classCounts, 4), 0);
        EXPECT_EQ(at(worldLevelCounters, 3), 0);
        EXPECT_EQ(at(worldStates, 3), 1);
        EXPECT_EQ(at(worldValues, 3), 4000);
        EXPECT_EQ(hintCounter, 0);
        EXPECT_EQ(worldBonusBits, 0);
        EXPECT_EQ(campaignTotal, 0);
        // The tools and the challenge results stay.
        EXPECT_EQ(allowedToolMask, 0x0F);
        EXPECT_EQ(bestValue(0, 0, 0), 12);
        EXPECT_EQ(countCompleted(), 1);
    }
    selectedWorld = 2;
    selectedLevel = 1;
    selectedGoal = 2;
    setBestValue(2, 1, 2, 345);
    EXPECT_EQ(currentBestValue(), 345);
}

}  // namespace
}  // namespace gild
