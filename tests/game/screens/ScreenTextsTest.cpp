// The page screens' texts and the page sequences.

#include <gtest/gtest.h>

#include "ScreenFlowFixture.h"

namespace gild::test {
namespace {

using Calls = std::vector<std::string>;

// Checks which text the game's globals select and how a page sequence moves through its pages.
// Each test writes the globals directly, calls a text function and compares the result as UTF-8,
// where "t96" is text number 96 and "null" means no text. The sequence tests depend on order: a
// sequence must be opened before its pages are stepped or read, and ending it takes the page text
// away again.
class ScreenTextsTest : public ScreenFlowTest {};

TEST_F(ScreenTextsTest, EachProviderOperation) {
    struct Case {
        std::int32_t operation;
        std::string text;
    } cases[] = {
        {0, "hint: t193"},
        {1, "goal|{h}7/120 t197"},
        {2, "version 1.2 of Gildmoor Run"},
        {3, "awards 0/36"},
        {4, "{h}{c}t314|t331"},
        {5, "t158"},
        {6, "t200"},
        {7, "t169"},
        {9, "t96"},
        {10, "hint t193"},
        {11, "t105"},
        {12, "t117"},
        {13, "null"},  // the world page's own
        {14, "TODO: GameEndScreen"},
        {15, "t59"},
        {16, "t57"},
        {17, "t128"},
        {18, "null"},
        {-1, "null"},
    };
    challengeAmount = 7;  // row 0: 40 of kind 2 counts three times
    // Bit 2 is allowed but not announced, so tool 2 is the new one and operation 4 gives t314 and
    // t331.
    allowedToolMask = 0b101;
    announcedToolMask = 0b001;
    topicIndex = 3;
    hint = 200;
    // Opens at page 0 with first text 96, which operation 9 then reads as t96.
    openPageSequence(58);
    ChallengeMode = 1;
    for (const Case& c : cases) EXPECT_EQ(utf8(providedScreenText(c.operation)), c.text) << c.operation;
}

TEST_F(ScreenTextsTest, TextsThatFollowTheCampaign) {
    pageIndex = 2;
    EXPECT_EQ(utf8(aboutScreenText()), "t5");
    // Equal masks leave nothing to announce. The index is then -1, and the texts are one below
    // tool 0's place: 311 and 328, against 314 and 331 for tool 2.
    allowedToolMask = announcedToolMask = 0b11;
    EXPECT_EQ(nextUnannouncedUnlock(), -1);
    EXPECT_EQ(utf8(unlockScreenText()), "{h}{c}t311|t328");
    hint = -1;
    EXPECT_EQ(utf8(tutorialScreenText()), "null");
    // At counter 2 the note puts an extra sentence before the hint; at 9 it gives the hint alone.
    hintCounter = 2;
    EXPECT_EQ(utf8(hintNoteText()), "first t260. hint t260");
    EXPECT_EQ(utf8(hintScreenText()), "hint: t260");
    hintCounter = 9;
    EXPECT_EQ(utf8(hintNoteText()), "hint t261");
    // The hints never come from the value classes' names (208..215), which the tally shows.
    for (hintCounter = -7; hintCounter < 12; ++hintCounter) {
        // The counter runs from -7 to 11, so negative values must also pick a valid hint.
        std::string hint = utf8(hintScreenText());
        for (int c = 208; c <= 215; ++c) EXPECT_EQ(hint.find("t" + std::to_string(c)), std::string::npos) << hintCounter;
    }
    // Seven different goals, three to a level and nine to a world: t = 5 is world 0, level 1, goal
    // 2.
    for (int t = 0; t < 7; ++t) setCompletedBit(t / 9, t / 3 % 3, t % 3);
    EXPECT_EQ(utf8(awardsScreenText()), "awards 7/36");
    // The paged text is the story's; the about pages carry theirs in the panel alone.
    pageIndex = 1;
    currentScreen = 5;
    EXPECT_EQ(utf8(pageText()), "t1");
    currentScreen = 6;
    EXPECT_EQ(utf8(pageText()), "null");
    currentScreen = 0;
}

TEST_F(ScreenTextsTest, MissingPropertiesAreNotAvailable) {
    // Each property falls back by itself: the name still shows when only the version is missing.
    makeApp({{"MIDlet-Name", "Gildmoor Run"}});
    EXPECT_EQ(utf8(aboutScreenText()), "version Not available of Gildmoor Run");
    makeApp({});
    EXPECT_EQ(utf8(aboutScreenText()), "version Not available of Not available");
}

// Rows stand in order of precedence. The first also meets the world bonus rule, yet caught wins;
// 12 pieces is even, yet the few-pieces text comes before t72.
TEST_F(ScreenTextsTest, RatingByFirstRuleThatApplies) {
    struct Case {
        const char* what;
        std::int32_t played, pieces;
        std::int8_t caught, bonus;
        std::int32_t bonusBits;
        std::string text;
    } cases[] = {
        {"caught", 4, 31, 1, 1, 0b10, "t65"},
        {"world bonus", 4, 31, 0, 1, 0b10, "t119"},
        {"bonus item", 5, 31, 0, 1, 0b01, "t81"},
        {"few pieces", 3, 12, 0, 0, 0, "t68"},
        {"second level", 1, 30, 0, 0, 0, "t71"},
        {"odd count", 4, 31, 0, 0, 0, "t78"},
        {"even count", 9, 30, 0, 0, 0, "t72"},
    };
    for (const Case& c : cases) {
        // World 1 owns bit 1 of the bonus bits, so 0b10 gives the world bonus and 0b01 falls
        // through to the bonus item.
        selectedWorld = 1;
        hintCounter = c.played;
        // Clears every class so that the piece total is exactly the count put in class 3.
        for (std::int32_t k = 0; k < 8; ++k) (*classCounts.get())[k] = 0;
        (*classCounts.get())[3] = c.pieces;
        caughtFlag = c.caught;
        bonusTakenFlag = c.bonus;
        worldBonusBits = c.bonusBits;
        EXPECT_EQ(utf8(ratingText()), c.text) << c.what;
    }
}

TEST_F(ScreenTextsTest, SequencesOpenStepAndClose) {
    struct Case {
        std::int32_t action, firstText, pages;
        Calls calls;
    } cases[] = {
        {56, 89, 7, {"menu music 1"}}, {57, 84, 5, {"menu music 1"}}, {58, 96, 3, {}},
        {59, 99, 6, {"menu music 1"}}, {60, 106, 6, {"menu music 1"}}, {61, 112, 5, {"menu music 0"}},
    };
    for (const Case& c : cases) {
        // Start values other than zero make the resets visible: opening returns to page 0, and
        // only action 57 changes the world.
        selectedWorld = 3;
        sequencePage = 4;
        openPageSequence(c.action);
        EXPECT_EQ(sequenceFirstText, c.firstText);
        EXPECT_EQ(sequencePageCount, c.pages);
        EXPECT_EQ(sequencePage, 0);
        EXPECT_EQ(selectedWorld, c.action == 57 ? 0 : 3);
        EXPECT_EQ(take(), c.calls) << c.action;
    }

    // Three pages from text 96: two steps reach page 2, text 98, and a third leaves the range.
    openPageSequence(58);
    gameClock->elapsed = 4321;
    nextSequencePage();
    nextSequencePage();
    EXPECT_EQ(sequencePageTime, 4321);
    EXPECT_EQ(utf8(sequencePageText()), "t98");
    EXPECT_FALSE(sequenceHasMore());
    // Even on the last page, text left in the panel counts as more to show.
    panelMore = true;
    EXPECT_TRUE(sequenceHasMore());
    EXPECT_TRUE(sequencePageInRange());
    nextSequencePage();
    EXPECT_FALSE(sequencePageInRange());
    endPageSequence();
    EXPECT_EQ(sequenceFirstText, -1);
    // No sequence is open: no page text, even where first text + page would name one.
    EXPECT_EQ(utf8(sequencePageText()), "null");
}

TEST_F(ScreenTextsTest, SideOrCentredLayoutByPage) {
    struct Case {
        std::int32_t action;
        std::string side;  // one letter a page, one past the last: s side, c centred
    } cases[] = {
        {57, "cscsss"}, {56, "scscssc" "s"}, {58, "scss"}, {59, "cssc" "sss"}, {60, "scsc" "sss"}, {61, "scsc" "ss"},
    };
    for (const Case& c : cases) {
        openPageSequence(c.action);
        for (std::size_t p = 0; p < c.side.size(); ++p)
            EXPECT_EQ(topicPageLayout(static_cast<std::int32_t>(p)), c.side[p] == 's') << c.action << " page " << p;
    }
    // With no sequence open, every page number gives the centred layout.
    endPageSequence();
    for (std::int32_t p = 0; p < 8; ++p) EXPECT_FALSE(topicPageLayout(p));
}

}  // namespace
}  // namespace gild::test
