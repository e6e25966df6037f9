/*
 * Runs the end-of-level tally tick by tick and records which steps it passes through and how long
 * each lasts. A scenario is loaded into the shared statics, runTallyStep is called until an event
 * is posted, and steps, total and sound effects are compared. The remaining tests cover the moment
 * a hinted class is tripled, skipping from different points, and the step lengths themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CampaignFixture.h"
#include "game/frame/PresentationStatics.h"

namespace gild {
namespace {

struct Scenario {
    const char* name;
    std::vector<std::pair<int, std::pair<std::int32_t, std::int32_t>>> classes;  // class → (value, pieces)
    std::int32_t hintCounter;
    std::int8_t world;
    bool bonus;
    std::string steps;  // "type x ticks" of every step until the finishing event
    std::int32_t total;
    int effects;
};

// Step 1 lasts one tick per piece, up to 30. The hinted class counts three times, so counter 7
// gives 10 × 3 + 20 = 50, and the bonus doubles the sum: (700 + 500) × 2 = 2400. One effect plays
// for each class with pieces and one for the bonus.
const Scenario kScenarios[] = {
    {"no class with pieces", {}, 0, 0, false, "0x10 6x10", 0, 0},
    {"one class, counted at most 30 ticks", {{3, {900, 45}}}, 0, 0, false, "0x10 1x30 4x1 5x10 7x10 6x10", 900, 1},
    {"the hinted class is tripled", {{3, {500, 5}}}, 2, 1, false, "0x10 1x5 2x2 8x13 3x10 4x1 5x10 7x10 6x10", 1500, 1},
    {"the training level has hints", {{3, {500, 5}}}, 8, -1, false, "0x10 1x5 2x2 8x13 3x10 4x1 5x10 7x10 6x10", 1500, 1},
    {"world 4 has none", {{3, {500, 5}}}, 2, 4, false, "0x10 1x5 4x1 5x10 7x10 6x10", 500, 1},
    {"the first tallies have none", {{2, {500, 5}}}, 1, 0, false, "0x10 1x5 4x1 5x10 7x10 6x10", 500, 1},
    {"counter 7 hints class 2", {{2, {10, 1}}, {3, {20, 1}}}, 7, 0, false,
     "0x10 1x1 2x2 8x13 3x10 4x1 5x10 7x10 1x1 4x1 5x10 7x10 6x10", 50, 2},
    {"the bonus doubles the total", {{1, {700, 2}}, {6, {500, 40}}}, 0, 2, true,
     "0x10 1x2 4x1 5x10 7x10 1x30 4x1 5x10 7x10 10x5 4x1 5x10 7x10 6x10", 2400, 3},
    {"bonus without pieces", {}, 0, 2, true, "0x10 10x5 4x1 5x10 7x10 6x10", 0, 1},
};

class LevelTallyTest : public test::CampaignTest {
protected:
    void start(const Scenario& s) {
        std::fill(classValues->data, classValues->data + 8, 0);
        std::fill(classCounts->data, classCounts->data + 8, 0);
        for (const auto& [c, vp] : s.classes) {
            (*classValues.get())[c] = vp.first;
            (*classCounts.get())[c] = vp.second;
        }
        hintCounter = s.hintCounter;
        sessionWorld = s.world;
        bonusTakenFlag = s.bonus ? 1 : 0;
        // Total, class, step and tick count must all be back at their start, because runTallyStep
        // resumes from these statics.
        tallyShownValue = tallyTotal = 0;
        tallyClass = -1;
        tallyStepType = 0;
        playFrame = 0;
        animFrame = animLength = -1;
        pendingEvent = -1;
        calls.clear();
    }
    int effects() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "effect 9")); }

    // Ticks the tally until it posts its event, naming each step and how many ticks it lasted.
    std::string run() {
        std::string steps;
        // The type is kept from before the tick, since runTallyStep has already moved
        // tallyStepType on when a step's last tick returns.
        std::int32_t type = tallyStepType;
        int ticks = 0;
        for (int n = 0; n < 2000 && pendingEvent == -1; ++n) {
            runTallyStep(false);
            ++ticks;
            // A new step starts its tick count at 0.
            if (playFrame == 0 || pendingEvent != -1) {
                steps += (steps.empty() ? "" : " ") + std::to_string(type) + "x" + std::to_string(ticks);
                type = tallyStepType;
                ticks = 0;
            }
        }
        return steps;
    }
};

TEST_F(LevelTallyTest, StepsByScenario) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        start(s);
        EXPECT_EQ(run(), s.steps);
        EXPECT_EQ(pendingEvent, kTallyDoneEvent);
        EXPECT_EQ(tallyStepType, kTallyFinished);
        EXPECT_EQ(tallyTotal, s.total);
        EXPECT_EQ(effects(), s.effects);
        EXPECT_EQ(calls.back(), "refresh");  // the screen shows the finished tally

        // Step 6 posts its event again on every later tick.
        pendingEvent = -1;
        runTallyStep(false);
        EXPECT_EQ(pendingEvent, kTallyDoneEvent);
    }
}

TEST_F(LevelTallyTest, TheHintedClassShowsTripleFromTheEndOfItsFlash) {
    // This scenario changes step after ticks 10, 15, 17 and 30: 10 ticks, then 5 for the pieces,
    // then 2, then 13. The value stays 500 through the flash and becomes 500 × 3 = 1500 on the
    // tick that ends it.
    start(kScenarios[2]);
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        // after tick n: (step, shown value)
        {10, 1}, {15, 2}, {17, 8}, {30, 3},
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;
    std::vector<std::int32_t> shown;
    for (int n = 1; n <= 30; ++n) {
        runTallyStep(false);
        if (n == 10 || n == 15 || n == 17 || n == 30) {
            seen.push_back({n, tallyStepType});
            shown.push_back(tallyShownValue);
        }
        if (n == 17) {
            EXPECT_EQ(animLength, 40);
            EXPECT_EQ(animFrame, 0);
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(shown, (std::vector<std::int32_t>{500, 500, 500, 1500}));
}

// Skipping from any point books the same total and plays no step sound.
TEST_F(LevelTallyTest, SkippingGivesTheSameTotal) {
    for (const Scenario& s : kScenarios) {
        for (int before : {0, 1, 10, 11, 27, 45, 60}) {
            SCOPED_TRACE(std::string(s.name) + " after " + std::to_string(before));
            start(s);
            // Short scenarios finish before the larger points are reached: the empty one takes 20
            // ticks, so from 27 on nothing is left to skip.
            for (int n = 0; n < before && tallyStepType != kTallyFinished; ++n) runTallyStep(false);
            // Effects from the normally played ticks are the baseline; skipping must add none.
            const int played = effects();
            for (int n = 0; n < 200 && tallyStepType != kTallyFinished; ++n) runTallyStep(true);
            EXPECT_EQ(tallyStepType, kTallyFinished);
            EXPECT_EQ(tallyTotal, s.total);
            EXPECT_EQ(effects(), played);
        }
    }
}

TEST_F(LevelTallyTest, StepLengths) {
    (*classCounts.get())[2] = 12;
    tallyClass = 2;
    // Type 1 takes its length from the current class, here 12 pieces for 12 ticks. Types 9, 11 and
    // 12 have no length and give -1.
    const std::int32_t expected[] = {10, 12, 2, 10, 1, 10, 10, 10, 13, -1, 5, -1, -1};
    for (int type = 0; type <= 12; ++type) EXPECT_EQ(tallyStepCount(type), expected[type]) << type;
    tallyClass = -1;
    // A class outside the array counts as having no pieces, so step 1 gets length 0 for -1 and 9
    // alike.
    EXPECT_EQ(tallyStepCount(1), 0);
    tallyClass = 9;
    EXPECT_EQ(tallyStepCount(1), 0);

    hintCounter = -7;
    EXPECT_EQ(hintIndex(), -1);  // the signed remainder
    hintCounter = 13;
    EXPECT_EQ(hintIndex(), 1);
}

}  // namespace
}  // namespace gild
