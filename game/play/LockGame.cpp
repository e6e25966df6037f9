/*
 * Runs the lock picking from inside its own painting: each paintLockGame call first takes one step
 * in lockTick, then draws the result. startLockGame resets the shared lockGame fields; lockTick
 * advances the phase, lets pickPin judge a press, and counts the feedback that times both the
 * flashes and the closing. lockGameState holds the lock's object number while the game is open and
 * -1 once it is closed, and a pinDelay of -1 marks a missed attempt.
 */
#include "game/play/LockGame.h"

#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/MathRoutines.h"
#include "game/frame/PresentationStatics.h"
#include "game/play/Neighbours.h"
#include "game/play/PlayRoutines.h"
#include "game/play/TileMap.h"
#include "game/ui/Sprites.h"
#include "game/ui/Viewport.h"
#include "graphics/Graphics.h"
#include "runtime/Missing.h"

namespace gild {

namespace {

constexpr std::int32_t kLockScreen = 26;
constexpr std::int32_t kSoundPinSet = 10;
constexpr std::int32_t kSoundLockOpen = 11;
constexpr std::int32_t kLockFailedMessage = 342;

// The phase starts below zero to make the pin wait: a delay of 3 gives phase -12, so twelve steps
// pass before the rise begins at 0.
void drawDelay() {
    std::int32_t ms = gameClock ? gameClock->elapsed : 0;
    lockGame.pinDelay = pinDelayFromClock(ms);
    lockGame.pinPhase = -4 * lockGame.pinDelay;
}

// The flash colours of a slot: green once a pin is set, red after a miss.
std::int32_t flashColour(std::int32_t s, std::int32_t rb, std::int32_t g) {
    // Red and blue are scaled in one packed product and green apart; the masks drop what spills
    // between channels. At s = 0 the result is the resting colour 0x111203, and at s = 256 the
    // green flash reaches 0x299E00.
    return ((((s * rb) >> 8) + 0x110003) & 0xFF00FF) | ((((s * g) >> 8) + 0x1200) & 0xFF00);
}

}  // namespace

std::int32_t pinDelayFromClock(std::int32_t elapsedMs) {
    std::uint32_t s = (static_cast<std::uint32_t>(elapsedMs) + 10935403u) ^ 0x36728AE2u;
    std::uint32_t v = (s * 612124363u + 11u) & 0x7FFFFFFFu;
    return static_cast<std::int32_t>(v % 4) + 2;
}

// From phase 0 the lift follows four straight pieces, steep first and flat near the top, mirrored
// around phase 8. Phase 4 gives t = 512 and a lift of 49, phase 8 gives 61, and phase 12 folds
// back to 49.
std::int32_t pinLift(std::int32_t phase) {
    if (phase < 0) return mulSin(((-phase) % 4) * 128, 3);
    std::int32_t t = phase * 128;
    if (t > 1024) t = 2048 - t;
    if (t < 256) return (19 * t) >> 8;
    if (t < 512) return ((30 * (t - 256)) >> 8) + 19;
    if (t < 768) return ((7 * (t - 512)) >> 8) + 49;
    return ((5 * (t - 768)) >> 8) + 56;
}

// lockGameState is not touched here: it must already hold the lock's object number, which pickPin
// uses to open it.
void startLockGame(std::int32_t pins) {
    lockGame.lockPins = pins;
    lockGame.pinsSet = 0;
    lockGame.lockFeedback = 0;
    drawDelay();
    pointerState = 0;  // a tap that opened this goes no further
    refreshShownElements();
}

void newPinCycle() { drawDelay(); }

void closeLockGame() {
    lockGameState = -1;
    if (level.run.training) {
        play.TutorialState = 6;
        play.tutorialFrame = playFrame;
        showMessage(kLockFailedMessage);
    }
}

void pickPin() {
    // Phases 4 to 12 count as a hit, which is where the pin is lifted by 49 pixels or more. A miss
    // stops the phase and starts a countdown of 13 steps to the closing.
    if (lockGame.pinPhase < 4 || lockGame.pinPhase > 12) {
        lockGame.pinDelay = -1;
        lockGame.lockFeedback = -13;
    } else {
        drawDelay();
        lockGame.pinsSet += 1;
        lockGame.lockFeedback = 1;
        if (lockGame.pinsSet == lockGame.lockPins) {
            setObjectState(lockGameState);
            setLockLevel(lockGameState, 0);
            soundEffect(kSoundLockOpen);
        } else {
            soundEffect(kSoundPinSet);
        }
    }
    // One press counts once.
    clearKeyState();
}

void lockTick() {
    if (lockGame.pinDelay != -1) lockGame.pinPhase += 1;
    if (lockGame.lockFeedback != 0) {
        std::int32_t before = lockGame.lockFeedback;
        lockGame.lockFeedback += 1;
        // The old value is tested so that closing happens on the step from -1 to 0, after the red
        // flashes have run. After the last pin, feedback climbs from 1 to 8 in seven steps before
        // the game closes.
        if (before == -1 && lockGame.pinDelay == -1) closeLockGame();
        if (lockGame.pinsSet >= lockGame.lockPins && lockGame.lockFeedback >= 8) lockGameState = -1;
    }
    if (lockGame.pinDelay == -1 || lockGame.pinsSet >= lockGame.lockPins) return;
    if (lockGame.pinPhase > 16) newPinCycle();
    if (isDirectionHeld(4)) pickPin();
}

void paintLockButton(Ref<Graphics>) { missing("InterfaceKit.paintTextButton"); }

void paintLockGame(Ref<Graphics> g) {
    // The step comes before the check for a null g, so the game advances even when nothing can be
    // drawn, and a step that closes the game draws no more.
    lockTick();
    if (!g || lockGameState == -1) return;
    std::int32_t width = viewportWidth, height = viewportHeight;
    if (lockGame.pinsSet < lockGame.lockPins && play.playMessage == -1 && currentScreen == kLockScreen) paintLockButton(g);
    std::int32_t cy = height / 2;
    // Each pin takes 54 pixels, a 34-pixel chamber and a 20-pixel divider, plus one more divider
    // at the left: three pins make 182.
    std::int32_t left = width / 2 - (lockGame.lockPins * 54 + 20) / 2;
    std::int32_t top = cy - 109;
    drawSprite(g, 56, left, top, 0);
    std::int32_t wobble = mulSin((playStopwatch ? playStopwatch->elapsed : 0) / 2, 10);
    drawSprite(g, 39, left - wobble - 40, cy - 75, 19);
    std::int32_t m = left + 20, shaftX = left + 21;
    for (std::int32_t i = 0; i < lockGame.lockPins; ++i, m += 54, shaftX += 54) {
        std::int32_t h;
        if (lockGame.pinDelay == -1 && lockGame.lockFeedback >= -2 && lockGame.lockFeedback <= 0) h = cy - 35;
        else if (i < lockGame.pinsSet) h = cy - 96;
        else if (i == lockGame.pinsSet) h = cy - 35 - pinLift(lockGame.pinPhase);
        else h = cy - 35;

        std::int32_t colour = 0x111203;
        if (i == lockGame.pinsSet - 1 && lockGame.lockFeedback >= 1 && lockGame.lockFeedback <= 5) {
            std::int32_t s = lockGame.lockFeedback * 512 / 10;
            if (s > 255) s = 512 - s;
            colour = flashColour(s, 0x17FFFD, 0x8C00);
        } else if (i == lockGame.pinsSet && lockGame.lockFeedback < 0) {
            // Gives two pulses: s is 0 at feedback -13, -8 and -3, and peaks at 205 between them.
            std::int32_t s = (((lockGame.lockFeedback + 3) * 1024) / -10) % 512;
            if (s > 255) s = 512 - s;
            colour = flashColour(s, 0x8CFFFD, -3584);
        }
        g->setColor(colour);
        g->fillRect(m, cy - 87, 34, 102);
        drawSprite(g, 59, m, cy + 1, 2);
        for (std::int32_t y = h - 16; y >= top; y -= 16) drawSprite(g, 58, shaftX, y, 1);
        drawSprite(g, 57, shaftX, h, 0);
        drawSprite(g, 59, m, cy + 1, 3);
        drawSprite(g, 60, m, top, 0);
        drawSprite(g, 59, m, cy - 87, 0);
        for (std::int32_t k = 14; k <= 98; k += 14) drawSprite(g, 59, m, cy - 87 + k, 1);
        drawSprite(g, 59, m, cy + 15, 4);
        drawSprite(g, 56, m + 34, top, i + 1 < lockGame.lockPins ? 1 : 2);
    }
}

}  // namespace gild
