// Result pages: the digits of a number, the count of played levels and the score total with their
// rolls at chosen screen times, the tally page by stage, and the rank reveal's climb, blink and
// hidden names.

#include <gtest/gtest.h>

#include <algorithm>

#include "ResultFixture.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelTally.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/ResultPages.h"
#include "game/screens/ScreenActions.h"
#include "game/ui/TextDrawing.h"

namespace gild::test {
namespace {

using Digits = std::array<std::int32_t, 10>;

TEST(ResultDigits, LowestFirstWithMinusOneBeyond) {
    EXPECT_EQ(toDigits(0), (Digits{0, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(toDigits(10), (Digits{0, 1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(toDigits(2147483647), (Digits{7, 4, 6, 3, 8, 4, 7, 4, 1, 2}));
    EXPECT_EQ(toDigits(-5), (Digits{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

class ResultPagesTest : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        glyphOverlap = 0;
    }
    bool drew(const std::u16string& t) const {
        auto all = drawnTexts();
        return std::find(all.begin(), all.end(), t) != all.end();
    }
};

TEST_F(ResultPagesTest, PlayedLevelsRollFromTheLastCountAndTheFirstPagePostsItsEnd) {
    hintCounter = 1;
    at(0);
    paintScoreCount(false);
    EXPECT_TRUE(drew(u"t291 1"));  // the first level: still at once
    EXPECT_EQ(pendingEvent, kNoEvent);
    at(1201);
    paintScoreCount(false);
    EXPECT_EQ(pendingEvent, 67);
    pendingEvent = kNoEvent;
    paintScoreCount(true);
    EXPECT_EQ(pendingEvent, kNoEvent);

    hintCounter = 10;
    struct Case {
        int t;
        std::vector<std::u16string> digits;
    };
    // Still 9 before the roll, both numbers' digits while it runs (units first), 10 after it.
    const Case cases[] = {{100, {u"9"}}, {425, {u"9", u"0", u"1"}}, {700, {u"0", u"1"}}};
    for (const Case& c : cases) {
        at(c.t);
        rec->draws.clear();
        paintScoreCount(false);
        auto all = drawnTexts();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), u"t291") << c.t;
        all.pop_back();
        EXPECT_EQ(all, c.digits) << c.t;
    }
}

TEST_F(ResultPagesTest, TheScoreTotalRollsOnlyWhenTheLevelScored) {
    campaignTotal = 1500;
    tallyTotal = 0;
    at(600);
    paintScoreTotalPage();
    EXPECT_EQ(drawnTexts(), (std::vector<std::u16string>{u"0", u"0", u"5", u"1", u"t290"}));
    tallyTotal = 700;
    rec->draws.clear();
    paintScoreTotalPage();  // 800 to 1500, half-way through the roll
    auto all = drawnTexts();
    EXPECT_GT(all.size(), 5u);
    EXPECT_TRUE(std::find(all.begin(), all.end(), u"8") != all.end());
    rec->draws.clear();
    at(900);
    paintScoreTotalPage();
    EXPECT_EQ(drawnTexts(), (std::vector<std::u16string>{u"0", u"0", u"5", u"1", u"t290"}));
}

TEST_F(ResultPagesTest, TheTallyShowsTheItemByStageAndRollsTheScoreInStageFive) {
    classCounts->data[2] = 20;
    classValues->data[2] = 400;
    tallyClass = 2;
    tallyShownValue = 400;
    tallyTotal = 100;
    animFrame = -1;
    struct Case {
        int stage, steps;
        std::vector<std::u16string> expected;
    };
    const Case cases[] = {
        {1, 10, {u"10 t210", u"200", u"t288", u"0", u"0", u"1"}},  // half the steps of 20 pieces
        {4, 0, {u"20 t210", u"400", u"t288", u"0", u"0", u"1"}},
        {7, 0, {u"20 t210", u"400", u"t288", u"0", u"0", u"5"}},     // the shown value is banked
        {6, 0, {u"t288", u"0", u"0", u"1"}},
    };
    for (const Case& c : cases) {
        tallyStepType = c.stage;
        playFrame = c.steps;
        rec->draws.clear();
        paintTallyPage();
        EXPECT_EQ(drawnTexts(), c.expected) << c.stage;
    }
    tallyStepType = 5;
    playFrame = 5;
    rec->draws.clear();
    paintTallyPage();
    auto all = drawnTexts();
    EXPECT_GT(all.size(), 6u);  // old and new digits while the score rolls from 100 to 500
    EXPECT_TRUE(std::find(all.begin(), all.end(), u"5") != all.end());
}

TEST_F(ResultPagesTest, TheRankRevealClimbsBlinksAndKeepsBetterRanksHidden) {
    campaignTotal = 3000;  // rank 1: the climb takes 600 ms
    bestRank = 1;
    revealDone = 1;
    at(1000);
    paintRankReveal();
    EXPECT_EQ(revealDone, 0);

    auto lines = [&](int t) {
        at(2500 + t);
        rec->draws.clear();
        paintRankReveal();
        return drawnTexts();
    };
    // Before the climb the highlight stands on the last rank and better ranks are "?".
    EXPECT_EQ(lines(500), (std::vector<std::u16string>{u"????", u"t284", u"t285", u"t286", u"t287"}));
    // After the climb (at 1600 ms) rank 1 is highlighted and rank 0 still hidden.
    EXPECT_EQ(lines(1700)[0], u"????");
    // Blinking between 1800 and 2500 ms: (6 q / 700) odd leaves the highlight out.
    EXPECT_EQ(lines(1800 + 120).size(), 4u);
    EXPECT_EQ(lines(1800 + 10).size(), 5u);
    // After 3800 ms only the reached rank remains, and the soft keys may come.
    EXPECT_EQ(lines(3801), (std::vector<std::u16string>{u"t284"}));
    EXPECT_EQ(revealDone, 1);
}

TEST_F(ResultPagesTest, AScoreBelowEveryThresholdRevealsTheLastRankWithoutClimbing) {
    campaignTotal = 100;
    bestRank = kNoRank;
    at(2500 + 1001);
    paintRankReveal();
    auto all = drawnTexts();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[4], u"t287");
    at(2500 + 3201);
    rec->draws.clear();
    paintRankReveal();
    EXPECT_EQ(drawnTexts(), (std::vector<std::u16string>{u"t287"}));
}

}  // namespace
}  // namespace gild::test
