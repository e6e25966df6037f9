#include "game/screens/ScreenTexts.h"

#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/LevelTally.h"
#include "game/frame/PresentationStatics.h"
#include "game/screens/ListModels.h"
#include "game/screens/PopupPages.h"
#include "game/screens/ScreenLinks.h"
#include "game/frame/GameMidlet.h"
#include "game/ui/TextHelpers.h"
#include "game/ui/TextPanel.h"
#include "game/ui/TextTable.h"
#include "runtime/Missing.h"
#include "runtime/StringBuffer.h"

namespace gild {

namespace {

constexpr std::int32_t kNoSequence = -1;
constexpr std::int32_t kStoryScreen = 5;  // shares its painter with the about pages (6)
// The six hints by hint index. Texts 208..215 name the value classes that the level-end tally
// lists, so the hints stand in texts no screen reads otherwise: the names of the training world's
// two unused level slots and of their level bonuses, and two spare play messages.
constexpr std::int32_t kHintTexts[6] = {193, 194, 260, 261, 368, 369};

// Texts of the provider operations that show one fixed text.
constexpr std::int32_t kAllToolsText = 105;
constexpr std::int32_t kRestartText = 117;
constexpr std::int32_t kChallengeDoneText = 59;
constexpr std::int32_t kCampaignDoneText = 57;

struct Sequence {
    std::int32_t action;
    std::int32_t firstText;
    std::int32_t pages;
    std::int32_t music;  // -1 none, else the menu music variant
    // Bit p set: page p is centred; every other page uses the side layout.
    std::int32_t centredPages;
};

constexpr Sequence kSequences[] = {
    {56, 89, 7, 1, 0b1001010},
    {57, 84, 5, 1, 0b101},
    {58, 96, 3, -1, 0b10},
    {59, 99, 6, 1, 0b1001},
    {60, 106, 6, 1, 0b1010},
    {61, 112, 5, 0, 0b1010},
};

StringRef text(std::int32_t id) { return getText(id); }

StringRef finish(const StringBufferRef& buffer) { return buffer ? buffer->toString() : StringRef(); }

// The text with placeholder 0 replaced.
StringRef withPlaceholder(std::int32_t id, const StringRef& value) {
    StringBufferRef buffer = startTextFormat(text(id));
    if (!buffer) return StringRef();
    insertPlaceholder(buffer, 0, value);
    return finish(buffer);
}

StringRef hintText() {
    // A counter read from a damaged save may be negative: its remainder is too.
    const std::int32_t i = (hintIndex() % 6 + 6) % 6;
    return text(kHintTexts[i]);
}

StringRef appPropertyOrNotAvailable(const char16_t* key) {
    Ref<GameMidlet> app = gameInstance();
    if (!app) missing("GameMidlet.gameInstance");
    StringRef value = app->getAppProperty(String::fromLiteral(key));
    return value ? value : String::fromLiteral(u"Not available");
}

std::int32_t collectedPieces() {
    std::int32_t n = 0;
    for (std::int32_t c = 0; c < classCounts->length; ++c) n += (*classCounts.get())[c];
    return n;
}

}  // namespace

StringRef hintScreenText() { return withPlaceholder(166, hintText()); }

StringRef goalScreenText() {
    // The goal goes through the shared builder too, so it is made first.
    StringRef goal = goalTextWithProgress(selectedWorld * 9 + selectedLevel * 3 + selectedGoal, challengeAmount);
    StringBufferRef buffer = startTextFormat(text(167));
    if (!buffer) return StringRef();
    insertPlaceholder(buffer, 0, String::fromLiteral(u"|{h}"));
    buffer->append(goal);
    return finish(buffer);
}

StringRef aboutScreenText() {
    if (pageIndex != 0) return text(pageIndex + 3);
    StringRef version = appPropertyOrNotAvailable(u"MIDlet-Version");
    StringRef name = appPropertyOrNotAvailable(u"MIDlet-Name");
    StringBufferRef buffer = startTextFormat(text(3));
    if (!buffer) return StringRef();
    insertPlaceholder(buffer, 0, version);
    insertPlaceholder(buffer, 1, name);
    return finish(buffer);
}

StringRef awardsScreenText() {
    StringRef count = StringBuffer::construct(8)->appendInt(countCompleted())->appendChar(u'/')->appendInt(kGoalCount)->toString();
    return withPlaceholder(295, count);
}

std::int32_t nextUnannouncedUnlock() {
    const std::uint32_t waiting = static_cast<std::uint32_t>(allowedToolMask) & ~static_cast<std::uint32_t>(announcedToolMask);
    if (waiting == 0) return -1;
    std::int32_t t = 0;
    while (((waiting >> t) & 1u) == 0) ++t;
    return t;
}

StringRef unlockScreenText() {
    const std::int32_t t = nextUnannouncedUnlock();
    StringBufferRef buffer = startTextFormat(String::fromLiteral(u"{h}{c}"));
    if (!buffer) return StringRef();
    buffer->append(text(312 + t));
    buffer->appendChar(u'|');
    buffer->append(text(329 + t));
    return finish(buffer);
}

StringRef topicScreenText() { return text(155 + topicIndex); }

StringRef tutorialScreenText() { return text(screenLinks().hintText()); }

StringRef ratingText() {
    const std::int32_t s = hintCounter;
    const std::int32_t w = selectedWorld;
    if (caughtFlag != 0) return text(64 + s % 3);
    if (hasWorldBonus(w)) return text(118 + w);
    if (bonusTakenFlag != 0) return text(79 + s % 3);
    const std::int32_t n = collectedPieces();
    if (n < 30) return text(67 + s % 2);
    if (s == 1) return text(71);
    return text(69 + hintIndex() + (n % 2 != 0 ? 5 : 0));
}

StringRef sequencePageText() {
    if (sequenceFirstText == kNoSequence) return StringRef();
    return text(sequenceFirstText + sequencePage);
}

StringRef hintNoteText() {
    StringBufferRef buffer = startTextFormat(hintCounter == 2 ? text(82) : StringRef());
    if (!buffer) return StringRef();
    buffer->append(text(83));
    insertPlaceholder(buffer, 0, hintText());
    return finish(buffer);
}

StringRef modeScreenText() { return text(127 + ChallengeMode); }

// The paged text is the story's: the about pages (screen 6) carry their own text in the screen's
// panel, and the story's lines above it would be read as part of them.
StringRef pageText() { return currentScreen == kStoryScreen ? infoPageText(pageIndex) : StringRef(); }

StringRef providedScreenText(std::int32_t operation) {
    switch (operation) {
        case 0: return hintScreenText();
        case 1: return goalScreenText();
        case 2: return aboutScreenText();
        case 3: return awardsScreenText();
        case 4: return unlockScreenText();
        case 5: return topicScreenText();
        case 6: return tutorialScreenText();
        case 7: return text(kToolTipText);
        case 8: return ratingText();
        case 9: return sequencePageText();
        case 10: return hintNoteText();
        case 11: return text(kAllToolsText);
        case 12: return text(kRestartText);
        case 14: return String::fromLiteral(u"TODO: GameEndScreen");
        case 15: return text(kChallengeDoneText);
        case 16: return text(kCampaignDoneText);
        case 17: return modeScreenText();
        default: return StringRef();
    }
}

void openPageSequence(std::int32_t action) {
    for (const Sequence& s : kSequences) {
        if (s.action != action) continue;
        if (s.music >= 0) screenLinks().playMenuMusic(s.music != 0);
        sequencePage = 0;
        sequenceFirstText = s.firstText;
        sequencePageCount = s.pages;
        if (action == 57) selectedWorld = 0;
        return;
    }
}

void nextSequencePage() {
    sequencePage += 1;
    sequencePageTime = gameClock ? gameClock->elapsed : 0;
}

void endPageSequence() { sequenceFirstText = kNoSequence; }

bool sequenceHasMore() { return sequencePage + 1 < sequencePageCount || panelMore; }

bool sequencePageInRange() { return sequencePage < sequencePageCount; }

bool topicPageLayout(std::int32_t page) {
    for (const Sequence& s : kSequences) {
        if (s.firstText != sequenceFirstText) continue;
        if (page < 0 || page > 30) return true;
        return ((s.centredPages >> page) & 1) == 0;
    }
    return false;
}

}  // namespace gild
