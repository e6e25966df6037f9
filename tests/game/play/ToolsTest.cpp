/*
 * Drives the player's tools through their states: ready, in use, cooling and, for the disguise,
 * blocked. Most tests load a small walled room, select a tool, call useSelectedTool and then look
 * at the tool object's state and at the effects on the map, the player or the fake neighbours'
 * log. The state lives in the object at level.toolSlot, which exists only after a level is loaded,
 * so startRoom or startLevel must come before toolState.
 */
#include <gtest/gtest.h>

#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/play/ActorRoutines.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/TileMap.h"
#include "game/play/Tools.h"
#include "tests/game/play/RulesFixture.h"

namespace gild {
namespace {

const std::vector<std::string> kRoom = {
    "##########",
    "#........#",
    "#........#",
    "#...P....#",
    "#........#",
    "#........#",
    "######## #",
};

// The player starts at column 4, row 3 of kRoom, and the distances expected in the sweep test are
// counted from there.
class ToolsTest : public RulesTest {
protected:
    void startRoom() {
        startLevel(chunkFromRows(kRoom));
        // One bit for each tool number, so this allows tools 0 to 7.
        allowedToolMask = 0xFF;
    }
    std::int32_t toolState() { return objState(level.toolSlot); }
    // Ticks until the tool object leaves `state`; the play frames that took.
    std::int32_t framesIn(std::int32_t state, std::int32_t limit = 2000) {
        // The result is the change in playFrame, not the number of passes. If the limit runs out
        // first the loop just ends, so callers check the state afterwards to know that the tool
        // really moved on.
        const std::int32_t start = playFrame;
        for (std::int32_t i = 0; i < limit && toolState() == state; ++i) {
            play.playMessage = -1;
            playTick();
        }
        return playFrame - start;
    }
};

TEST_F(ToolsTest, CycleSkipsToolsNotAllowedAndWraps) {
    // With bits 1 and 3 set, a step up from 1 passes over 2 to reach 3, the next wraps round to 1,
    // and a step down from 1 passes over 0 and wraps to 3. A step of 0 changes nothing and makes
    // no click, hence three sounds for four calls.
    allowedToolMask = (1 << 1) | (1 << 3);
    play.selectedTool = 1;
    EXPECT_EQ(cycleTool(1), 3);
    EXPECT_EQ(cycleTool(1), 1);
    EXPECT_EQ(cycleTool(-1), 3);
    EXPECT_EQ(cycleTool(0), 3);
    EXPECT_EQ(neighbourLog.effects, (std::vector<std::int32_t>{0, 0, 0}));
    playState = 2;  // paused: no click
    cycleTool(1);
    EXPECT_EQ(neighbourLog.effects.size(), 3u);
}

TEST_F(ToolsTest, TimedToolsRunTheirDurationThenCoolDown) {
    struct Case {
        std::int32_t tool, duration, cooldown;
    } cases[] = {{kToolSweep, 17, 17}, {kToolSlowTime, 136, 170}, {kToolJump, 21, 255}, {kToolFreeze, 170, 170},
                 {kToolHide, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Each case needs fresh statics, since the cooldown, popups and sound log of the previous
        // tool would otherwise carry over within this one test.
        SetUp();
        startRoom();
        play.selectedTool = c.tool;
        ASSERT_TRUE(useSelectedTool());
        EXPECT_EQ(toolState(), kToolInUse);
        EXPECT_EQ(neighbourLog.effects.back(), 7);
        // The popups form a ring, so the newest entry sits count - 1 places after the head, modulo
        // the ring's size.
        EXPECT_EQ((*popupValues.get())[(popupHead + popupCount - 1) % kPopupSlots], 320 + c.tool);
        EXPECT_FALSE(useSelectedTool());  // not a toggle
        const std::int32_t used = framesIn(kToolInUse);
        // One extra frame is accepted at each change of state: the sweep may last 17 or 18 frames.
        EXPECT_GE(used, c.duration);
        EXPECT_LE(used, c.duration + 1);
        EXPECT_EQ(toolState(), kToolCooling);
        const std::int32_t cooled = framesIn(kToolCooling);
        EXPECT_GE(cooled, c.cooldown);
        EXPECT_LE(cooled, c.cooldown + 1);
        EXPECT_EQ(toolState(), kToolReady);
    }
}

TEST_F(ToolsTest, DisguiseTogglesAndIsBlockedWhileSeen) {
    startRoom();
    play.selectedTool = kToolDisguise;
    play.seenLastTick = true;
    EXPECT_FALSE(useSelectedTool());
    EXPECT_FALSE(canOfferToolUse());
    // Being seen refuses the use at once, but the tool's state becomes blocked, and later ready
    // again, only when its actor is updated.
    updateToolActor(level.toolSlot);
    EXPECT_EQ(toolState(), kToolBlocked);
    play.seenLastTick = false;
    updateToolActor(level.toolSlot);
    EXPECT_EQ(toolState(), kToolReady);
    ASSERT_TRUE(useSelectedTool());
    EXPECT_TRUE(isDisguised());
    EXPECT_TRUE(useSelectedTool());  // a second use takes it off
    EXPECT_EQ(toolState(), kToolCooling);
    EXPECT_FALSE(isDisguised());
}

TEST_F(ToolsTest, NoToolIsActiveOnceTheGoalIsMet) {
    startRoom();
    play.selectedTool = kToolDisguise;
    ASSERT_TRUE(useSelectedTool());
    // No tick runs after this, so the answers below must come from the goal being tested at each
    // query, not from the tool object having been stopped.
    levelClock = 0;
    EXPECT_FALSE(isToolActive());
    EXPECT_FALSE(isDisguised());
    EXPECT_FALSE(useSelectedTool());
}

TEST_F(ToolsTest, SlowTimeHalvesSpeeds) {
    startRoom();
    EXPECT_EQ(slowTimeScale(5898), 5898);
    play.selectedTool = kToolSlowTime;
    ASSERT_TRUE(useSelectedTool());
    EXPECT_EQ(slowTimeScale(5898), 2949);
    // Half of 10485 is 5242.5; the fraction is dropped.
    EXPECT_EQ(slowTimeScale(10485), 5242);
}

TEST_F(ToolsTest, LockOpenerAndNoToolAreNeverUsed) {
    startRoom();
    for (std::int32_t t : {kToolLockOpener, -1}) {
        play.selectedTool = t;
        EXPECT_FALSE(useSelectedTool());
        EXPECT_EQ(toolState(), kToolReady);
    }
}

TEST_F(ToolsTest, SweepReachStopsAtWallsAndThreeCells) {
    startRoom();
    play.selectedTool = kToolSweep;
    ASSERT_TRUE(useSelectedTool());
    const ByteArray& reach = *swingArea.get();
    EXPECT_EQ(reach[0], 2);  // up: rows 2 and 1
    EXPECT_EQ(reach[1], 3);  // right: capped at three
    EXPECT_EQ(reach[2], 2);  // down
    EXPECT_EQ(reach[3], 3);  // left: columns 3, 2, 1
    EXPECT_NE(play.swingAngle, kNoSwing);
}

TEST_F(ToolsTest, SweepGathersValuablesCoinsAndTheBonus) {
    std::vector<std::string> rows = kRoom;
    // Rows come first in the strings but second in cell calls: rows[3][6] is cellAt(6, 3). The
    // three items lie on different sides of the player at (4, 3), and one use must gather them
    // without a tick.
    rows[3][6] = 'w';
    rows[2][3] = 'M';
    rows[4][5] = 'b';
    startLevel(chunkFromRows(rows));
    spawnObject(kTypeCoin, toFixed16(5), toFixed16(3), 0, 0, 1, 0);
    play.selectedTool = kToolSweep;
    ASSERT_TRUE(useSelectedTool());
    EXPECT_EQ(cellObjectNumber(cellAt(6, 3)), 0);
    EXPECT_EQ(cellObjectNumber(cellAt(3, 2)), 0);
    EXPECT_EQ((*classCounts.get())[0], 2 * 100);
    EXPECT_FALSE(level.bonusPending);
    for (std::int32_t s = 0; s < kObjectSlots; ++s) EXPECT_NE(objectType(s), kTypeCoin);
}

TEST_F(ToolsTest, JumpLandsOnAFreeCellAwayFromGuardsAndClearsAlerts) {
    std::vector<std::string> rows = kRoom;
    startLevel(chunkFromRows(rows));
    allowedToolMask = 0xFF;
    (*guardAlertMemory.get())[0] = 7;
    play.selectedTool = kToolJump;
    ASSERT_TRUE(useSelectedTool());
    const std::int32_t x = objX(level.playerSlot);
    const std::int32_t y = objY(level.playerSlot);
    // In 16.16 fixed point a fraction of 0x8000 is one half, so the player lands on the centre of
    // a cell.
    EXPECT_EQ(x & 0xFFFF, 0x8000);
    EXPECT_EQ(y & 0xFFFF, 0x8000);
    EXPECT_EQ(cellCollisionClass(cellAt(x >> 16, y >> 16)), 0);
    // Collision class 0 is not enough, because a gap in the map is a zero word and would also read
    // as class 0.
    EXPECT_NE(cellAt(x >> 16, y >> 16), 0);
    EXPECT_EQ((*guardAlertMemory.get())[0], 0);
}

TEST_F(ToolsTest, LookAroundStandsThePlayerAndEndsOnFire) {
    startRoom();
    play.selectedTool = kToolLook;
    ASSERT_TRUE(useSelectedTool());
    EXPECT_TRUE(play.lookMode);
    EXPECT_EQ(objState(level.playerSlot), 0);
    EXPECT_EQ(player.lookTargetX, objX(level.playerSlot));
    // Action 8 is fire; a single tick with it held must leave look mode and start the cooldown.
    holdActions({8});
    playTick();
    EXPECT_FALSE(play.lookMode);
    EXPECT_EQ(toolState(), kToolCooling);
}

}  // namespace
}  // namespace gild
