// What a player sees in play, read from the frames the whole game gives the headless screen on the
// demo pack: the lock game's pins, flash and pulse.

#include "game/frame/FrameStatics.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/play/LockGame.h"
#include "game/play/PlayState.h"
#include "game/play/PlayTick.h"
#include "game/play/TileMap.h"
#include "game/ui/Viewport.h"
#include "tests/game/DemoRig.h"

namespace gild::test {
namespace {

constexpr ce::WPARAM kFire = 0x0D;
constexpr std::uint32_t kPinGold = 0xD0A030;  // the pin head's body in the demo's art
constexpr std::uint32_t kSlotIdle = 0x111203;

// A colour as the screen shows it: 5, 6 and 5 bits at depth 16.
std::uint32_t shown(std::uint32_t c) { return DisplaySurface::getInstance()->depth == 16 ? c & 0xF8FCF8 : c; }
std::uint32_t red(std::uint32_t c) { return c >> 16 & 0xFF; }
std::uint32_t green(std::uint32_t c) { return c >> 8 & 0xFF; }

class PlaySightsTest : public DemoGameTest {
protected:
    // The training with its guide quiet, and the lock game of its locked door open.
    void toLockGame(std::int32_t pins) {
        toMainMenu();
        soft(ce::VK_F1);  // play
        ASSERT_EQ(runTo(54, 60).back(), "54");
        soft(ce::VK_F1);  // the mode: a new campaign
        toTraining();
        enterTutorialState(5);  // the guide's lesson on the lock: its words, then quiet
        for (int i = 0; i < 60; ++i) play.playMessage != -1 ? soft(ce::VK_F1) : frame();
        ASSERT_EQ(play.playMessage, -1);
        std::int32_t door = -1;
        for (std::int32_t n = 0; n < 256 && door == -1; ++n)
            if (lockLevelOf(n) > 0) door = n;
        ASSERT_NE(door, -1) << "the training has a locked door";
        lockGameState = door;
        startLockGame(pins);
    }
    // A frame with fire pressed and released before it.
    void fireFrame() {
        ce::SendMessageW(mainWindow, ce::WM_KEYDOWN, kFire, 0);
        ce::SendMessageW(mainWindow, ce::WM_KEYUP, kFire, 0);
        frame();
    }
    // Where pin i is drawn: its slot's left edge and the middle line of the lock.
    std::int32_t slotX(std::int32_t i) const {
        return layoutWidth / 2 - (lockGame.lockPins * 54 + 20) / 2 + 20 + 54 * i;
    }
    std::int32_t middle() const { return layoutHeight / 2; }
    // The slot's own colour, below the lowest head and beside the shaft.
    std::uint32_t slotColour(std::int32_t i) const { return backend.at(slotX(i) + 8, middle() - 5); }
    std::vector<std::uint32_t> slotPixels(std::int32_t i) const {
        std::vector<std::uint32_t> out;
        for (int y = middle() - 100; y < middle() + 2; ++y)
            for (int x = slotX(i); x < slotX(i) + 34; ++x) out.push_back(backend.at(x, y));
        return out;
    }
};

// The active pin's whole rise and fall shows in its slot, frame by frame: the middle of its gold
// head is where the pin stands, and the slot's pixels differ between two different heights.
TEST_F(PlaySightsTest, TheActivePinIsSeenThroughItsWholeRiseAndFall) {
    toLockGame(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(viewportWidth, layoutWidth) << "the lock is drawn on the whole screen";
    for (int i = 0; i < 40 && lockGame.pinPhase != 0; ++i) frame();
    ASSERT_EQ(lockGame.pinPhase, 0);
    EXPECT_EQ(slotColour(0), shown(kSlotIdle));
    std::map<std::int32_t, std::vector<std::uint32_t>> byLift;
    for (std::int32_t phase = 0; phase <= 16; ++phase) {
        ASSERT_EQ(lockGame.pinPhase, phase);
        const std::int32_t lift = pinLift(phase);
        const std::int32_t head = middle() - 35 - lift;
        EXPECT_EQ(backend.at(slotX(0) + 17, head + 8), shown(kPinGold)) << "phase " << phase << ", the head " << lift << " up";
        byLift[lift] = slotPixels(0);
        backend.shoot("lock-phase-" + std::to_string(phase));
        frame();
    }
    ASSERT_EQ(byLift.size(), 9u) << "0, 9, 19, 34, 49, 52, 56, 58, 61 pixels up";
    for (auto a = byLift.begin(); a != byLift.end(); ++a)
        for (auto b = std::next(a); b != byLift.end(); ++b)
            EXPECT_NE(a->second, b->second) << "lifts " << a->first << " and " << b->first << " look the same";
}

// A set pin flashes its slot green and stands at the top; a miss pulses the active pin's slot red.
TEST_F(PlaySightsTest, ASetPinFlashesGreenAndAMissPulsesRed) {
    toLockGame(2);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 40 && lockGame.pinPhase != 7; ++i) frame();
    ASSERT_EQ(lockGame.pinPhase, 7);
    fireFrame();  // the frame moves the pin to 8, the top, and sets it
    ASSERT_EQ(lockGame.pinsSet, 1);
    std::uint32_t greenest = 0;
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t c = slotColour(0);
        EXPECT_GE(green(c), red(c)) << "frame " << i << " of the flash: " << std::hex << c;
        greenest = std::max(greenest, green(c));
        EXPECT_EQ(backend.at(slotX(0) + 17, middle() - 96 + 8), shown(kPinGold)) << "the set pin stands at the top";
        if (i == 2) backend.shoot("lock-flash");
        frame();
    }
    EXPECT_GE(greenest, 0x80u) << "the flash is bright";
    EXPECT_EQ(slotColour(0), shown(kSlotIdle)) << "and over";

    ASSERT_LT(lockGame.pinPhase, 0) << "the next pin waits";
    fireFrame();  // a miss
    ASSERT_EQ(lockGame.pinDelay, -1);
    std::uint32_t reddest = 0;
    for (int i = 0; i < 12 && lockGameState != -1; ++i) {
        const std::uint32_t c = slotColour(1);
        EXPECT_GE(red(c), green(c)) << "frame " << i << " of the pulse: " << std::hex << c;
        reddest = std::max(reddest, red(c));
        if (i == 2) backend.shoot("lock-miss");
        frame();
    }
    EXPECT_GE(reddest, 0x80u) << "the pulse is bright";
}

}  // namespace
}  // namespace gild::test
