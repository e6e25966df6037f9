/*
 * Checks the rules by which campaign progress opens, counts and unlocks things: goals, best times,
 * tools, world bonuses, worlds and levels. Goals are numbered world × 9 + level × 3 + goal and
 * kept as bits in two-word arrays, one for open and one for completed goals. The tests set the
 * shared statics directly, call one rule and read the statics back, so a loop over cases restores
 * whatever the previous case could have left behind.
 */
#include <gtest/gtest.h>

#include "CampaignFixture.h"

namespace gild {
namespace {

class CampaignProgressTest : public test::CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        resetProgressRecord();
    }
    // Lists the open goals in ascending order, asking for each of the 36 by its coordinates. Bits
    // above goal 35 do not appear here, so tests that care about them read the second word
    // themselves.
    static std::vector<int> openGoals() {
        std::vector<int> open;
        for (int w = 0; w < 4; ++w)
            for (int l = 0; l < 3; ++l)
                for (int g = 0; g < 3; ++g)
                    if (isProgressBitSet(w, l, g)) open.push_back(w * 9 + l * 3 + g);
        return open;
    }
    // Completes the first n goals by splitting the goal number again: 14 gives world 1, level 14 /
    // 3 % 3 = 1, goal 2, and 9 + 3 + 2 is 14.
    static void completeGoals(int n) {
        for (int t = 0; t < n; ++t) setCompletedBit(t / 9, t / 3 % 3, t % 3);
    }
};

TEST_F(CampaignProgressTest, ResetOpensTheFirstGoalOfEachWorld) {
    // Dirty everything the reset is responsible for, so that a value it forgot would show below.
    setProgressBit(1, 1, 1);
    completeGoals(5);
    announcedToolMask = 4;
    extraToolFlag = true;
    allowedToolMask = 0xFF;
    (*worldLevelCounters.get())[2] = 2;
    campaignStage = 3;
    resetProgress();
    EXPECT_EQ(openGoals(), (std::vector<int>{0, 9, 18, 27}));
    EXPECT_EQ(countCompleted(), 0);
    // Tool bit 0 is allowed from the start; a reset takes the mask back to 1, not to 0.
    EXPECT_EQ(allowedToolMask, 1);
    EXPECT_EQ(announcedToolMask, 0);
    EXPECT_FALSE(extraToolFlag);
    EXPECT_EQ((*worldLevelCounters.get())[2], 0);
    EXPECT_EQ(campaignStage, 0);
}

TEST_F(CampaignProgressTest, GoalBitsStayInsideTheirRange) {
    const struct {
        int world, level, goal;
        std::vector<int> open;  // after setProgressBit on a fresh campaign
    } cases[] = {
        {3, 2, 2, {0, 9, 18, 27, 35}}, {4, 0, 0, {0, 9, 18, 27}},  // t = 36: nothing
        {0, 0, -1, {0, 9, 18, 27}},    {1, 0, 1, {0, 9, 10, 18, 27}},
    };
    for (const auto& c : cases) {
        resetProgress();
        setProgressBit(c.world, c.level, c.goal);
        EXPECT_EQ(openGoals(), c.open) << c.world << c.level << c.goal;
    }
    // Reads far outside the two words are false, not out of bounds.
    EXPECT_FALSE(isProgressBitSet(9, 9, 9));
    EXPECT_FALSE(isProgressBitSet(-1, 0, 0));
    setCompletedBit(4, 0, 0);
    setCompletedBit(-1, 0, 0);
    // Goal 36 would have been bit 4 of this word, so zero proves that the write was dropped and
    // not merely left uncounted.
    EXPECT_EQ((*completedBits.get())[1], 0);
    EXPECT_EQ(countCompleted(), 0);

    EXPECT_FALSE(isAllCompletedShown());
    setAllCompletedShown();
    EXPECT_TRUE(isAllCompletedShown());
    // The mark shares the open bits with the goals: 0x20 in word 1 is bit 37, beyond goal 35, so
    // it cannot be mistaken for a goal.
    EXPECT_EQ((*openBits.get())[1], 0x20);
}

TEST_F(CampaignProgressTest, PlayingAGoalOpensTheNextOne) {
    const struct {
        int world, level, goal;
        int opened;  // -1 none
    } cases[] = {{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 0, 2, 3}, {0, 2, 2, 9}, {2, 1, 2, 24}, {3, 2, 1, 35}, {3, 2, 2, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world * 9 + c.level * 3 + c.goal);
        (*openBits.get())[0] = (*openBits.get())[1] = 0;
        selectedWorld = c.world;
        selectedLevel = c.level;
        selectedGoal = c.goal;
        setCurrentProgressBit();
        EXPECT_EQ(openGoals(), c.opened < 0 ? std::vector<int>{} : std::vector<int>{c.opened});
        // Goal 35 is bit 3 of the second word, hence 8. After goal 35 itself the word stays 0, so
        // no bit 36 appears.
        EXPECT_EQ((*openBits.get())[1], c.opened >= 32 ? 1 << (c.opened - 32) : 0);
    }
}

TEST_F(CampaignProgressTest, BestValuesKeepTheLowestTime) {
    const struct {
        const char* name;
        std::int32_t before, submitted;
        bool improved;
        std::int32_t after, last;
    } cases[] = {
        {"no time yet, too slow", 5000, 5000, false, 5000, -1}, {"no time yet, slower still", 5000, 9000, false, 5000, -1},
        {"just under", 5000, 4999, true, 4999, 5000},           {"equal keeps", 300, 300, false, 300, -1},
        {"better", 300, 120, true, 120, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgressRecord();
        setBestValue(2, 1, 0, c.before);
        // 42 is a value no case expects, so a submit that leaves lastBestValue alone is caught.
        lastBestValue = 42;
        EXPECT_EQ(submitBestValue(2, 1, 0, c.submitted), c.improved);
        EXPECT_EQ(bestValue(2, 1, 0), c.after);
        EXPECT_EQ(lastBestValue, c.last);
        EXPECT_EQ(countCompleted(), 1);  // completed either way
        // World 2, level 1, goal 0 is 18 + 3 = 21, and a slow time completes the goal just as a
        // fast one does.
        EXPECT_EQ((*completedBits.get())[0], 1 << 21);
    }
}

TEST_F(CampaignProgressTest, BestValuesOutsideTheChallengeWorldsAreNone) {
    std::vector<std::int32_t> before(bestValues->data, bestValues->data + 36);
    // Each coordinate needs its own check, as the combined number can look valid: 0, 3, 0 gives 9
    // and 2, 0, -1 gives 17, both of which belong to other goals.
    const int outside[][3] = {{4, 0, 0}, {-1, 2, 2}, {0, 3, 0}, {1, 0, 3}, {0, -1, 0}, {2, 0, -1}};
    for (const auto& o : outside) {
        SCOPED_TRACE(o[0] * 100 + o[1] * 10 + o[2]);
        EXPECT_EQ(bestValue(o[0], o[1], o[2]), kNoBestValue);
        setBestValue(o[0], o[1], o[2], 1);
        lastBestValue = 42;
        EXPECT_FALSE(submitBestValue(o[0], o[1], o[2], 1));
        // A submit outside the range does not touch lastBestValue at all, unlike a slow time,
        // which sets it to -1.
        EXPECT_EQ(lastBestValue, 42);
    }
    EXPECT_EQ(std::vector<std::int32_t>(bestValues->data, bestValues->data + 36), before);
    EXPECT_EQ(countCompleted(), 0);
    EXPECT_EQ((*completedBits.get())[1], 0);
}

TEST_F(CampaignProgressTest, ToolsUnlockByTheirConditions) {
    const struct {
        const char* name;
        std::int32_t total;
        int completed;
        std::int32_t bonuses;
        bool extra;
        // The first case sits one step below the lowest total, the full goal count and the fourth
        // bonus. Totals add up: 400000 also passes 10000 and 100000, so it grants 0x04 + 0x02 +
        // 0x08 = 0x0E.
        std::int32_t granted;
    } cases[] = {
        {"nothing", 9999, 35, 0x7, false, 0},
        {"10000", 10000, 0, 0, false, 0x04},
        {"100000", 100000, 0, 0, false, 0x06},
        {"400000 gives 1, 2 and 3", 400000, 0, 0, false, 0x0E},
        {"700000", 700000, 0, 0, false, 0x2E},
        {"every goal", 0, 36, 0, false, 0x10},
        {"four world bonuses", 0, 0, 0x0F, false, 0x40},
        {"extra flag", 0, 0, 0, true, 0x80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgressRecord();
        toolUnlockFlags = 0;
        campaignTotal = c.total;
        completeGoals(c.completed);
        worldBonusBits = c.bonuses;
        extraToolFlag = c.extra;
        checkToolUnlocks();
        EXPECT_EQ(newToolMask, c.granted);
        EXPECT_EQ(allowedToolMask, 1 | c.granted);
        EXPECT_EQ(toolUnlockFlags, c.granted ? 1 : 0);
        // A second check grants nothing new: newToolMask holds only what the latest call added,
        // while allowedToolMask keeps the sum.
        checkToolUnlocks();
        EXPECT_EQ(newToolMask, 0);
        EXPECT_EQ(allowedToolMask, 1 | c.granted);
    }
    // A tool once allowed stays so when its condition no longer holds.
    campaignTotal = 0;
    checkToolUnlocks();
    EXPECT_EQ(allowedToolMask, 0x81);
}

TEST_F(CampaignProgressTest, WorldBonusesCountOnlyInRegularModeBeforeTheEnding) {
    worldBonusBits = 0x1B;  // worlds 0, 1, 3 and 4
    EXPECT_EQ(countWorldBonuses(), 4);
    ChallengeMode = 1;
    EXPECT_EQ(countWorldBonuses(), 0);
    ChallengeMode = 0;
    // This object makes the fixture's ending condition true, and from then on the bonuses count as
    // 0 although worldBonusBits is unchanged.
    setObjectCollected(4, 0, kBonusObject);
    EXPECT_EQ(countWorldBonuses(), 0);
    endingPages = true;  // the ending's own pages still show the bonuses
    EXPECT_EQ(countWorldBonuses(), 4);
}

TEST_F(CampaignProgressTest, BonusLevelsCountTheTrainingLevelToo) {
    EXPECT_EQ(countBonusLevels(), 0);
    // Thirteen levels, three to a world: number 12 becomes world 4, level 0.
    for (int i = 0; i < 13; ++i) setObjectCollected(i / 3, i % 3, kBonusObject);
    // A further object in a level that already has its bonus must not raise the count.
    setObjectCollected(0, 0, 510);
    EXPECT_EQ(countBonusLevels(), 13);
}

TEST_F(CampaignProgressTest, WorldsAndLevelsOpenByMode) {
    const struct {
        const char* name;
        std::int32_t mode;
        std::int8_t stage;
        std::int32_t from, step, next;
        bool world4Open;
    } cases[] = {
        {"regular, forward wraps", 0, 0, 3, 1, 0, false},   {"regular, back wraps", 0, 0, 0, -1, 3, false},
        {"regular ending reaches 4", 0, 3, 3, 1, 4, true},  {"regular ending back to 4", 0, 3, 0, -1, 4, true},
        {"regular from 4", 0, 3, 4, 1, 0, true},            {"stage 2 is not the ending", 0, 2, 3, 1, 0, false},
        {"challenge wraps over four", 1, 3, 3, 1, 0, false}, {"challenge back", 1, 0, 0, -1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChallengeMode = c.mode;
        campaignStage = c.stage;
        selectedWorld = c.from;
        EXPECT_EQ(nextOpenWorld(c.step), c.next);
        EXPECT_EQ(isWorldOpen(4), c.world4Open);
        EXPECT_TRUE(isWorldOpen(0));
        EXPECT_TRUE(isWorldOpen(3));
    }
}

TEST_F(CampaignProgressTest, RegularLevelsOpenOneAfterAnother) {
    selectedWorld = 1;
    EXPECT_TRUE(isLevelOpen(0));
    EXPECT_FALSE(isLevelOpen(1));
    // The counter holds the highest open level of the world, so finishing level 0 raises it from 0
    // to 1.
    openNextLevel(1, 0);
    EXPECT_EQ((*worldLevelCounters.get())[1], 1);
    openNextLevel(1, 0);  // replaying an older level changes nothing
    EXPECT_EQ((*worldLevelCounters.get())[1], 1);
    EXPECT_TRUE(isLevelOpen(1));
    EXPECT_FALSE(isLevelOpen(2));
    openNextLevel(1, 1);
    // Level 2 is the last of the world, so finishing it leaves the counter at 2.
    openNextLevel(1, 2);
    EXPECT_EQ((*worldLevelCounters.get())[1], 2);
    EXPECT_TRUE(isLevelOpen(2));
    // Worlds outside the table are ignored when opening and closed when asked.
    openNextLevel(5, 0);
    openNextLevel(-1, 0);
    selectedWorld = 7;
    EXPECT_FALSE(isLevelOpen(0));

    // Challenge mode goes by the open goals instead of the counters: world 2 has level 1 closed
    // until goal 0 of that level is opened.
    ChallengeMode = 1;
    selectedWorld = 2;
    EXPECT_TRUE(isLevelOpen(0));
    EXPECT_FALSE(isLevelOpen(1));
    setProgressBit(2, 1, 0);
    EXPECT_TRUE(isLevelOpen(1));
    EXPECT_EQ(levelNumber(4, 0), 12);
}

TEST_F(CampaignProgressTest, CreatingTheArraysStartsThemOver) {
    setProgressBit(1, 1, 1);
    allowedToolMask = 0x0F;
    extraToolFlag = true;
    setBestValue(0, 0, 0, 10);
    // Creating differs from resetting: the new arrays have no goal open at all, where
    // resetProgress would open four. The tool values start over with them.
    createProgressBits();
    createBestValues();
    EXPECT_EQ(openBits->length, 2);
    EXPECT_EQ(completedBits->length, 2);
    EXPECT_EQ(openGoals(), std::vector<int>{});
    EXPECT_EQ(allowedToolMask, 1);
    EXPECT_FALSE(extraToolFlag);
    EXPECT_EQ(bestValues->length, 36);
    EXPECT_EQ(bestValue(0, 0, 0), kNoBestValue);
}

TEST_F(CampaignProgressTest, BitsOfAnIntArray) {
    Ref<IntArray> bits(new IntArray(2));
    // Bit i lives in word i / 32. Bit 31 is the sign bit of its word, so the expected words are
    // written as unsigned and cast. Bit 64, bit -1 and a null array must have no effect.
    setBitInArray(bits, 0);
    setBitInArray(bits, 31);
    setBitInArray(bits, 63);
    setBitInArray(bits, 64);
    setBitInArray(bits, -1);
    setBitInArray(nullptr, 3);
    EXPECT_EQ((*bits)[0], static_cast<std::int32_t>(0x80000001u));
    EXPECT_EQ((*bits)[1], static_cast<std::int32_t>(0x80000000u));
    EXPECT_TRUE(bitInArray(bits, 63));
    EXPECT_FALSE(bitInArray(bits, 64));
    EXPECT_FALSE(bitInArray(bits, 1));
}

}  // namespace
}  // namespace gild
