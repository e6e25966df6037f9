// The screen flow's conditions on prepared statics: each branch once, and the way the engine
// reads them (negation, numbers without a test).

#include <gtest/gtest.h>

#include <functional>

#include "ScreenFlowFixture.h"

namespace gild::test {
namespace {

// Checks evaluateConditionCode against prepared statics, row by row from a table, and then its
// treatment of codes outside the table. The flow for a row is reset, prepare, evaluate: the loop
// returns the statics and the fixture's fields to known values, the row's function changes the few
// that matter, and the result is compared with the row's expectation. Two smaller tests cover the
// 128 flag, numbers without a condition, and which numbers answersScreenCondition claims. The
// conditions are reached through the registrations that ScreenFlowTest makes in SetUp, so the
// fixture has to be set up first.
class ScreenConditionsTest : public ScreenFlowTest {};

// One row of the table. Several rows share a condition number, so what is needed to tell them
// apart in a failure message.
struct Case {
    std::int32_t condition;
    const char* what;
    // Gets the fixture as an argument because message, hint, guideCaught and the language fields
    // are members of it, while the other inputs are process-wide statics. Runs after the resets,
    // so it needs to set just what differs from them.
    std::function<void(ScreenConditionsTest&)> prepare;
    bool holds;
};

// All rows run inside one test, so SetUp runs once for the whole table and the loop itself has to
// separate the rows.
TEST_F(ScreenConditionsTest, EachConditionByBranch) {
    auto nothing = [](ScreenConditionsTest&) {};
    // Rows lean on the reset values. With selectedWorld at 0, worldBonusBits = 1 is the bonus of
    // the selected world and makes condition 4 fail, while 2 belongs to another world and leaves
    // it true. Rows expecting false often satisfy the other inputs, so that one input decides:
    // condition 19 has amount 9 against target 5 and fails through challengeCaughtFlag alone.
    const Case cases[] = {
        {1, "always", nothing, true},
        {11, "always", nothing, true},
        {18, "always", nothing, true},
        {47, "always", nothing, true},
        {50, "always", nothing, true},
        {53, "always", nothing, true},
        {12, "never", nothing, false},
        {52, "never", nothing, false},
        {13, "no test", nothing, false},
        {48, "no test", nothing, false},
        {2, "regular, two levels played", [](auto&) { hintCounter = 2; }, true},
        {2, "one level played", [](auto&) { hintCounter = 1; }, false},
        {2, "challenge", [](auto&) { hintCounter = 2, ChallengeMode = 1; }, false},
        {2, "training world run", [](auto&) { hintCounter = 2, sessionWorld = 4; }, false},
        {3, "challenge", [](auto&) { ChallengeMode = 1; }, true},
        {3, "regular", nothing, false},
        {51, "challenge", [](auto&) { ChallengeMode = 1; }, true},
        {4, "no slide, no bonus", nothing, true},
        {4, "sliding", [](auto&) { worldPageSlide = 1; }, false},
        {4, "world's bonus", [](auto&) { worldBonusBits = 1; }, false},
        {4, "bonus of another world", [](auto&) { worldBonusBits = 2; }, true},
        {5, "no slide", nothing, true},
        {5, "sliding back", [](auto&) { worldPageSlide = -1; }, false},
        {6, "music entry", [](auto& t) { t.showList(31, {30, 28}, 1); }, true},
        {6, "apply entry", [](auto& t) { t.showList(31, {27}, 0); }, true},
        {6, "effects entry", [](auto& t) { t.showList(31, {29}, 0); }, true},
        {6, "other entry", [](auto& t) { t.showList(31, {30, 28}, 0); }, false},
        {6, "selection past the list", [](auto& t) { t.showList(31, {28}, 1); }, false},
        {6, "selection -1", [](auto& t) { t.showList(31, {28}, -1); }, false},
        {7, "training", [](auto&) { sessionWorld = -1; }, true},
        {7, "campaign", nothing, false},
        {8, "regular", nothing, true},
        {8, "challenge", [](auto&) { ChallengeMode = 1; }, false},
        {15, "instruction shown", [](auto& t) { sessionWorld = -1, t.hint = 200; }, true},
        {15, "no instruction", [](auto&) { sessionWorld = -1; }, false},
        {15, "not training", [](auto& t) { t.hint = 200; }, false},
        {15, "level ended", [](auto& t) { sessionWorld = -1, t.hint = 200, levelEndFrame = 10; }, false},
        {15, "message holds", [](auto& t) { sessionWorld = -1, t.hint = 200, t.message = 5; }, false},
        {16, "running", nothing, true},
        {16, "message holds", [](auto& t) { t.message = 5; }, false},
        {16, "message over a caught guide", [](auto& t) { t.message = 5, t.guideCaught = true; }, true},
        {16, "level ended", [](auto&) { levelEndFrame = 3; }, false},
        {17, "message holds", [](auto& t) { t.message = 5; }, true},
        {17, "guide caught", [](auto& t) { t.message = 5, t.guideCaught = true; }, false},
        {17, "no message", nothing, false},
        {19, "goal reached", [](auto&) { challengeTarget = 5, challengeAmount = 5; }, true},
        {19, "short", [](auto&) { challengeTarget = 5, challengeAmount = 4; }, false},
        {19, "caught", [](auto&) { challengeTarget = 5, challengeAmount = 9, challengeCaughtFlag = 1; }, false},
        {20, "all goals, not shown",
         [](auto&) {
             // Splits one counter into world, level and goal indices, 4 x 3 x 3 = 36 combinations.
             // For t = 17 this is 17 / 9 = 1, 17 / 3 % 3 = 2 and 17 % 3 = 2. The row with 35 goals
             // stops one short and leaves (3, 2, 2) open.
             for (int t = 0; t < 36; ++t) setCompletedBit(t / 9, t / 3 % 3, t % 3);
         },
         true},
        {20, "all goals, shown",
         [](auto&) {
             // Same full set as in the row before, so the shown mark set next is what turns the
             // result to false.
             for (int t = 0; t < 36; ++t) setCompletedBit(t / 9, t / 3 % 3, t % 3);
             setAllCompletedShown();
         },
         false},
        {20, "35 goals", [](auto&) { for (int t = 0; t < 35; ++t) setCompletedBit(t / 9, t / 3 % 3, t % 3); }, false},
        {21, "five languages", nothing, true},
        {21, "one language", [](auto& t) { t.languages = 1; }, false},
        {22, "moved off", [](auto& t) { currentScreen = 36, languageListSelection = 2, t.language = 1; }, true},
        {22, "on the current one", [](auto& t) { currentScreen = 36, languageListSelection = 1, t.language = 1; }, false},
        {23, "first goal done", [](auto&) { selectedGoal = 2, setProgressBit(0, 0, 0); }, true},
        {23, "other goal", [](auto&) { selectedLevel = 1, setProgressBit(0, 1, 1); }, false},
        {24, "chosen goal done", [](auto&) { selectedGoal = 1, setProgressBit(0, 0, 1); }, true},
        {24, "chosen goal open", [](auto&) { selectedGoal = 2, setProgressBit(0, 0, 1); }, false},
        {25, "regular, two played", [](auto&) { hintCounter = 2; }, true},
        {25, "one played", [](auto&) { hintCounter = 1; }, false},
        {25, "challenge", [](auto&) { hintCounter = 2, ChallengeMode = 1; }, false},
        {26, "nothing played", nothing, true},
        {26, "level completed", [](auto&) { hintCounter = 3, levelDoneFlag = 1; }, true},
        {26, "played, not completed", [](auto&) { hintCounter = 1; }, false},
        {27, "notices", [](auto&) { toolUnlockFlags = 4; }, true},
        {27, "none", nothing, false},
        {28, "stage 1", [](auto&) { campaignStage = 1; }, true},
        {28, "stage 2", [](auto&) { campaignStage = 2; }, false},
        {30, "training world", [](auto&) { selectedWorld = 4; }, true},
        {30, "world 3", [](auto&) { selectedWorld = 3; }, false},
        {31, "first level", nothing, true},
        {31, "unopened level", [](auto&) { selectedLevel = 2; }, false},
        {32, "one piece", [](auto&) { (*classCounts.get())[7] = 1; }, true},
        {32, "none", nothing, false},
        {33, "nothing played", nothing, true},
        {33, "one played", [](auto&) { hintCounter = 1; }, false},
        {34, "one played", [](auto&) { hintCounter = 1; }, true},
        {34, "two played", [](auto&) { hintCounter = 2; }, false},
        {35, "every bonus", [](auto&) { worldBonusBits = 0b1111; }, true},
        {35, "game completed", [](auto&) { worldBonusBits = 0b1111, campaignStage = 3; }, false},
        {35, "three bonuses", [](auto&) { worldBonusBits = 0b111; }, false},
        {36, "completed", [](auto&) { campaignStage = 3; }, true},
        {36, "ending reached", [](auto&) { campaignStage = 3, setObjectCollected(4, 0, kBonusObject); }, false},
        {36, "ending pages", [](auto&) { campaignStage = 3, sequenceFirstText = 112; }, false},
        {36, "stage 2", [](auto&) { campaignStage = 2; }, false},
        {37, "training bonus", [](auto&) { setObjectCollected(4, 0, kBonusObject); }, true},
        {37, "during the ending pages", [](auto&) { setObjectCollected(4, 0, kBonusObject), sequenceFirstText = 112; }, false},
        {37, "no bonus", nothing, false},
        {38, "ending pages", [](auto&) { sequenceFirstText = 112; }, true},
        {38, "other pages", [](auto&) { sequenceFirstText = 106; }, false},
        {41, "another page", [](auto&) { sequenceFirstText = 96, sequencePage = 1, sequencePageCount = 3; }, true},
        {41, "last page, panel has more", [](auto&) { sequencePage = 2, sequencePageCount = 3, panelMore = true; }, true},
        {41, "last page", [](auto&) { sequencePage = 2, sequencePageCount = 3; }, false},
        {42, "last page", [](auto&) { sequencePage = 2, sequencePageCount = 3; }, true},
        {42, "past the last", [](auto&) { sequencePage = 3, sequencePageCount = 3; }, false},
        {43, "stage 1", [](auto&) { campaignStage = 1; }, true},
        {43, "new game", nothing, false},
        {44, "tally finished", [](auto&) { tallyStepType = kTallyFinished; }, true},
        {44, "tally running", [](auto&) { tallyStepType = 5; }, false},
        {46, "settings changed", [](auto&) { settingsChanged = true; }, true},
        {46, "unchanged", nothing, false},
    };
    // A new row that touches a static or field not restored below would leak into the rows after
    // it; add the reset together with the row.
    for (const Case& c : cases) {
        resetNumbers();
        resetCampaign();
        resetProgress();
        // resetNumbers leaves these three sequence values alone. The ending-pages row of condition
        // 36 sets sequenceFirstText to 112, and the first row of condition 37 expects true, which
        // needs the value gone again.
        sequenceFirstText = -1;
        sequencePage = 0;
        sequencePageCount = -1;
        // Clears slots 0 to 7. The one-piece row of condition 32 fills slot 7, and the row after
        // it expects no piece at all.
        for (std::int32_t k = 0; k < 8; ++k) (*classCounts.get())[k] = 0;
        // The default initializers of these fields apply once, when the fixture is constructed, so
        // they are repeated here. The fields tool and levels are left out because no row changes
        // them.
        languages = 5;
        language = 0;
        message = -1;
        guideCaught = false;
        hint = -1;
        // Has to come after all resets, which would otherwise wipe what the row prepares.
        c.prepare(*this);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
        // number and text name the row.
        EXPECT_EQ(evaluateConditionCode(c.condition), c.holds) << c.condition << ": " << c.what;
    }
}

// Adding 128 to a number inverts its result. A number without a condition counts as true, so 0, 55
// and 127 hold and their inverted forms, 128 and 255, do not. This differs from 13 and 48 in the
// table, which are claimed by answersScreenCondition and give false.
TEST_F(ScreenConditionsTest, NegationAndNumbersWithoutATest) {
    // Fixes the input of the next two lines: in a regular game condition 8 is true and 3 is false,
    // so 136 must give false and 131 true.
    ChallengeMode = 0;
    EXPECT_FALSE(evaluateConditionCode(128 + 8));
    EXPECT_TRUE(evaluateConditionCode(128 + 3));
    EXPECT_FALSE(evaluateConditionCode(128));
    EXPECT_TRUE(evaluateConditionCode(0));
    EXPECT_TRUE(evaluateConditionCode(55));
    EXPECT_TRUE(evaluateConditionCode(127));
    EXPECT_FALSE(evaluateConditionCode(128 + 127));
    // Condition 12 never holds, so its inverted code, 140, holds without any preparation.
    EXPECT_TRUE(evaluateConditionCode(128 + 12));
}

TEST_F(ScreenConditionsTest, TheOtherPartsKeepTheirOwnConditions) {
    // These seven lie inside the numbering but are not claimed here, so installHooks registers
    // nothing for them and the table has no rows for them.
    for (std::int32_t n : {9, 10, 29, 39, 40, 45, 54}) EXPECT_FALSE(answersScreenCondition(n)) << n;
    // Values outside the numbering, on both sides, must be refused as well.
    for (std::int32_t n : {0, 55, -1}) EXPECT_FALSE(answersScreenCondition(n)) << n;
    std::int32_t answered = 0;
    // Numbering starts at 1, so the upper bound is inclusive.
    for (std::int32_t n = 1; n <= kConditionCount; ++n) answered += answersScreenCondition(n) ? 1 : 0;
    // Catches a number that stops being answered without being in the list above. If a condition
    // moves in or out of this part, the list and the 7 have to change together.
    EXPECT_EQ(answered, kConditionCount - 7);
}

}  // namespace
}  // namespace gild::test
