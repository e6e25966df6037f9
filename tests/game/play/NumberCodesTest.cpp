/*
 * Checks the typed number codes: what turns them on, what they change and when a code counts as
 * used. A stored property feeds readCodeSwitch(), which sets numberCodeSwitch; applyNumberCode()
 * then reads and writes global game state. The effect tests therefore set the globals a code
 * depends on, apply it and inspect the globals it touches. The switch has to be read again after
 * the property changes, since the codes go by the switch and not by the property.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/Neighbours.h"
#include "game/play/NumberCodes.h"
#include "game/play/ObjectFields.h"
#include "game/play/PlayState.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

class NumberCodesTest : public RulesTest {
protected:
    // Goes through the property and readCodeSwitch() instead of setting the switch directly. A
    // failed ASSERT here ends only this helper; the calling test carries on.
    void switchOn() {
        neighbourLog.hasCheatProperty = true;
        neighbourLog.cheatProperty = "TRUE";
        readCodeSwitch();
        ASSERT_EQ(numberCodeSwitch, 1);
    }
};

// White space around the value is dropped, but the rest must match exactly: "\tTRUE\n" is on,
// "true" and "TRUE1" are off. An empty value and an absent property both give 0.
TEST_F(NumberCodesTest, SwitchIsOnOnlyForTrueAfterTrimming) {
    struct Case {
        bool present;
        const char* value;
        int on;
    } cases[] = {{true, "TRUE", 1}, {true, " TRUE ", 1}, {true, "\tTRUE\n", 1}, {true, "true", 0},
                 {true, "TRUE1", 0}, {true, "", 0},      {false, "", 0}};
    for (const Case& c : cases) {
        neighbourLog.hasCheatProperty = c.present;
        neighbourLog.cheatProperty = c.value;
        readCodeSwitch();
        EXPECT_EQ(numberCodeSwitch, c.on) << '"' << c.value << '"';
    }
}

TEST_F(NumberCodesTest, SwitchOffIgnoresEveryCode) {
    neighbourLog.hasCheatProperty = true;
    neighbourLog.cheatProperty = "true";
    readCodeSwitch();
    play.selectedTool = 2;
    // Neither clock code would leave 5 behind: 5117 sets 2000 and 5193 sets 0.
    levelClock = 5;
    // Both screens are tried because some codes are tied to one: 5037 works on the level list,
    // 5059 and 5102 on the play screen.
    for (std::int32_t screen : {kPlayScreen, kLevelListScreen}) {
        currentScreen = screen;
        for (std::int32_t code : {0x5037, 0x5041, 0x5043, 0x5053, 0x5059, 0x5061, 0x5071, 0x5091, 0x5102, 0x5117,
                                  0x5119, 0x5137, 0x5139, 0x5190, 0x5193}) {
            applyNumberCode(code);
        }
    }
    EXPECT_FALSE(play.guardsIgnorePlayer);
    EXPECT_EQ(allowedToolMask, 1);
    EXPECT_EQ(play.selectedTool, 2);
    EXPECT_EQ(levelClock, 5);
    EXPECT_EQ(caughtFlag, 0);
    EXPECT_EQ(levelEndFrame, -1);
    EXPECT_EQ(worldBonusBits, 0);
    EXPECT_EQ(campaignStage, 0);
    EXPECT_FALSE(numberCodeUsed);
}

// Each code's effect and whether it counts as used, with the switch on.
TEST_F(NumberCodesTest, CodesTakeEffectByTheirConditions) {
    switchOn();
    struct Case {
        const char* name;
        std::int32_t code;
        std::int32_t screen;
        std::int32_t selectedTool;
        bool used;
        std::function<void()> check;
    };
    // Codes are written as hexadecimal literals whose digits are the ones typed, so 5037 is
    // 0x5037. The last row passes decimal 5037, which is 0x13AD and matches no code.
    const std::vector<Case> cases = {
        {"5037 on the level list", 0x5037, kLevelListScreen, 0, true,
         [] {
             EXPECT_TRUE(isProgressBitSet(1, 2, 2));  // the goal after the current one opens
             EXPECT_EQ(bestValue(1, 2, 1), 100);
         }},
        {"5037 elsewhere", 0x5037, kPlayScreen, 0, false, [] { EXPECT_FALSE(isProgressBitSet(1, 2, 2)); }},
        {"5041", 0x5041, 0, 0, true,
         [] {
             EXPECT_EQ(worldBonusBits & 0xF, 0xF);
             EXPECT_EQ(campaignStage, 3);
             EXPECT_EQ(hintCounter, 3);
             EXPECT_EQ((*worldValues.get())[2], 0);
         }},
        {"5059 off the play screen", 0x5059, kLevelListScreen, 0, false, [] { EXPECT_EQ(caughtFlag, 0); }},
        {"5059 on the play screen", 0x5059, kPlayScreen, 0, true,
         [] {
             EXPECT_EQ(caughtFlag, 1);
             EXPECT_NE(levelEndFrame, -1);
         }},
        {"5061", 0x5061, 0, 0, true,
         [] {
             EXPECT_EQ(worldBonusBits, 1 << 1);
             EXPECT_EQ((*worldValues.get())[1], 0);
         }},
        {"5071 in a regular level", 0x5071, kPlayScreen, 0, true,
         [] {
             EXPECT_EQ(bonusTakenFlag, 1);
             EXPECT_TRUE(testBit(*sessionCollectedBits.get(), 511));
             EXPECT_EQ((*classCounts.get())[7], 1);
             EXPECT_NE(levelEndFrame, -1);
         }},
        {"5071 in a challenge", 0x5071, kPlayScreen, 0, false, [] { EXPECT_EQ(bonusTakenFlag, 0); }},
        {"5102 in a challenge", 0x5102, kPlayScreen, 0, true,
         [] {
             EXPECT_EQ(challengeAmount, challengeTarget);
             EXPECT_NE(levelEndFrame, -1);
         }},
        {"5091", 0x5091, 0, 0, true, [] { EXPECT_TRUE(play.guardsIgnorePlayer); }},
        {"5102 off the play screen", 0x5102, 0, 0, false, [] { EXPECT_EQ(levelEndFrame, -1); }},
        {"5117", 0x5117, 0, 0, true, [] { EXPECT_EQ(levelClock, 2000); }},
        {"5119", 0x5119, 0, 0, true,
         [] {
             // Unpacks 36 bits into four worlds of three levels with three goals each: bit 14 is
             // world 14 / 9 = 1, level 14 / 3 % 3 = 1, goal 14 % 3 = 2.
             for (std::int32_t bit = 0; bit < 36; ++bit) EXPECT_TRUE(isProgressBitSet(bit / 9, bit / 3 % 3, bit % 3));
             EXPECT_EQ(campaignStage, 1);
         }},
        {"5137", 0x5137, 0, 0, true, [] { EXPECT_EQ(allowedToolMask, 0xFF); }},
        {"5139 with tool 7", 0x5139, 0, 7, true, [] { EXPECT_EQ(play.selectedTool, 0); }},
        {"5139 with no tool", 0x5139, 0, -1, false, [] { EXPECT_EQ(play.selectedTool, -1); }},
        {"5190 with tool 0", 0x5190, 0, 0, true, [] { EXPECT_EQ(play.selectedTool, 7); }},
        {"5190 with no tool", 0x5190, 0, -1, false, [] { EXPECT_EQ(play.selectedTool, -1); }},
        {"5193", 0x5193, 0, 0, true, [] { EXPECT_EQ(levelClock, 0); }},
        {"unknown", 0x5000, kPlayScreen, 0, false, [] {}},
        {"not hexadecimal-looking", 5037, kLevelListScreen, 0, false, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one test body, so the fixture is set up again by hand to keep one code's
        // effects out of the next row. The switch follows, because it belongs to the state being
        // reset.
        SetUp();
        switchOn();
        levelClock = 5;
        // World 1, level 2, goal 1 is the current place: 5037 must open goal 2 there, and 5061
        // must set bonus bit 1 and clear the 9 stored for world 1.
        selectedWorld = 1;
        selectedLevel = 2;
        selectedGoal = 1;
        (*worldValues.get())[1] = 9;
        // The row's name decides the mode: the word "challenge" in it turns challenge mode on, so
        // renaming a row can change what it tests.
        ChallengeMode = std::string(c.name).find("challenge") != std::string::npos;
        challengeTarget = 12;
        currentScreen = c.screen;
        play.selectedTool = c.selectedTool;
        applyNumberCode(c.code);
        EXPECT_EQ(numberCodeUsed, c.used ? 1 : 0);
        c.check();
    }
}

// 5091 toggles: the first entry sets guardsIgnorePlayer and the second clears it.
TEST_F(NumberCodesTest, GhostCodeTypedTwiceReturnsToNormalPlay) {
    switchOn();
    applyNumberCode(0x5091);
    applyNumberCode(0x5091);
    EXPECT_FALSE(play.guardsIgnorePlayer);
}

// A stored state of 0 marks a world not in play, and 5043 leaves it at 0. From 1, 5043 raises the
// state to 3 and 5053 brings it back to 1.
TEST_F(NumberCodesTest, StoredWorldStateChangesOnlyForAWorldInPlay) {
    switchOn();
    selectedWorld = 2;
    (*worldStates.get())[2] = 1;
    applyNumberCode(0x5043);
    EXPECT_EQ((*worldStates.get())[2], 3);
    applyNumberCode(0x5053);
    EXPECT_EQ((*worldStates.get())[2], 1);
    (*worldStates.get())[2] = 0;
    applyNumberCode(0x5043);
    EXPECT_EQ((*worldStates.get())[2], 0);
}

}  // namespace
}  // namespace gild
