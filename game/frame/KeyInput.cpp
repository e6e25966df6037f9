/*
 * Keys and the pointer arrive as events and are turned into per-frame state that the rest of the
 * game polls. handleKeyPressed enters a key in the key maps and action sets, then offers it to one
 * handler after another until one returns non-zero. A release in the same frame as its press is
 * only noted, and keyFrameEnd applies it, so a short tap stays visible until that frame ends. The
 * direction queries and stepIndex read this state. The on-screen keypad runs on the pointer state
 * and feeds its characters back through handleKeyPressed, so updatePointerState has to run before
 * it is drawn.
 */
#include "game/frame/FixedTexts.h"
#include "game/frame/ScreenLayout.h"
#include "game/frame/KeyInput.h"

#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameScreen.h"
#include "game/frame/GameStatics.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "graphics/Graphics.h"

namespace gild {

std::int64_t actionsHeld = 0;

namespace {
constexpr std::int32_t kDirectionActions[5] = {1, 6, 2, 5, 8};
constexpr std::int32_t kUnclaimedKeyEvent = 60;
constexpr std::int32_t kKeypadOpen = 4;

// A negative d counts as fire too, the same as one above 4: d = -1 takes index 4 and gives action
// 8.
std::int32_t directionAction(std::int32_t d) { return kDirectionActions[d < 0 ? 4 : d > 4 ? 4 : d]; }

bool inKeyMaps(std::int32_t code) { return code >= -255 && code <= 255; }

// Codes 0 to 255 use bytes 0 to 31 and negative codes wrap into bytes 32 to 63, so a map needs 64
// bytes. Code 53 is byte 6, bit 5; code -6 shifts to -1, which masks to byte 63, bit 2.
std::int32_t keyByte(std::int32_t code) { return (code >> 3) & 63; }
std::int8_t keyBit(std::int32_t code) { return static_cast<std::int8_t>(1 << (code & 7)); }

// A map not yet created, or a code outside the maps, reads as not held.
bool testKey(Static<Ref<ByteArray>>& map, std::int32_t code) {
    if (!map || !inKeyMaps(code)) return false;
    return ((*map.get())[keyByte(code)] & keyBit(code)) != 0;
}

void setKey(Static<Ref<ByteArray>>& map, std::int32_t code, bool on) {
    if (!map || !inKeyMaps(code)) return;
    std::int8_t& byte = (*map.get())[keyByte(code)];
    byte = static_cast<std::int8_t>(on ? (byte | keyBit(code)) : (byte & ~keyBit(code)));
}

void clearMap(Static<Ref<ByteArray>>& map) {
    if (!map) return;
    for (std::int32_t i = 0; i < map->length; ++i) (*map.get())[i] = 0;
}

// An action outside 0 to 63 has no bit: testing it gives false, and setting or clearing it changes
// nothing.
std::int64_t actionBit(std::int32_t a) { return a >= 0 && a < 64 ? std::int64_t{1} << a : 0; }

// Shared by pressedDirections and keyDirections, which differ only in the predicate. The bits run
// clockwise from up while d runs up, down, left, right, hence the order 0, 3, 1, 2 in the calls:
// with down and right held the result is 4 | 2 = 6.
std::int32_t directionBits(bool (*held)(std::int32_t, std::int32_t), std::int32_t code, std::int32_t mode) {
    if (mode != 0 && mode != 2) return held(code, 4) ? 1 : 0;
    std::int32_t bits = 0;
    if (held(code, 0)) bits |= 1;
    if (held(code, 3)) bits |= 2;
    if (held(code, 1)) bits |= 4;
    if (held(code, 2)) bits |= 8;
    return bits;
}

std::int32_t engineEvent(std::int32_t event) {
    return callHook(gameHooks().engine.handleScreenEvent, "ScreenEngine.handleScreenEvent", event);
}
}  // namespace

bool isKeyHeld(std::int32_t code) { return testKey(keysHeld, code); }
bool isKeyPressed(std::int32_t code) { return testKey(keysPressed, code); }
bool isActionHeld(std::int32_t action) { return (actionsHeld & actionBit(action)) != 0; }

std::int32_t gameActionOf(std::int32_t code) {
    if (code == 0) return 8;
    // The soft keys have no game action, so they never set a bit in the action sets;
    // handleKeyPressed offers them to softKeyAction by key code instead.
    if (code == 112 || code == 113) return 0;
    if (gameScreen) return gameScreen->getGameAction(code);
    return 0;
}

// The order of the handlers decides who gets a key: the soft keys, then a pending event, the list
// selection, the action's soft key handler and last the unclaimed key event. The first non-zero
// result ends the search, but the key maps are already updated by then.
std::int32_t handleKeyPressed(std::int32_t k) {
    if (k == 0) return 0;
    lastKeyPressTime = gameNow();
    if (inKeyMaps(k)) {
        setKey(keysPressed, k, true);
        setKey(keysHeld, k, true);
        // A key released and pressed again within one frame is down once more, so the earlier
        // release must not take effect at the frame's end.
        setKey(keysReleasePending, k, false);
    }
    Ref<GameMidlet> app = gameInstance();
    if (app) {
        std::int32_t r = app->softKeyAction(k);
        // A key claimed here never reaches the action sets or the typed number code.
        if (r != 0) return r;
    }
    std::int32_t a = gameActionOf(k);
    if (a != 0) {
        actionsHeld |= actionBit(a);
        actionsPressed |= actionBit(a);
        actionsReleasePending &= ~actionBit(a);
    }
    // The typed code only listens: it never consumes the key, so digits still reach the handlers
    // below.
    enterCode(k);
    if (pendingEvent != kNoEvent) {
        std::int32_t r = engineEvent(pendingEvent);
        if (r != 0) return r;
    }
    if (listElementCount != 0) {
        std::int32_t r = callHook(gameHooks().engine.cycleScreenSelection, "ScreenEngine.cycleScreenSelection");
        if (r != 0) return r;
    }
    if (a != 0) {
        std::int32_t r = callHook(gameHooks().engine.handleSoftKey, "ScreenEngine.handleSoftKey", a);
        if (r != 0) return r;
    }
    return engineEvent(kUnclaimedKeyEvent);
}

void handleKeyReleased(std::int32_t k) {
    if (k == 0) return;
    lastKeyReleaseTime = gameNow();
    if (inKeyMaps(k)) {
        // The pressed map is emptied at the frame's end, so a set bit means the press belongs to
        // this frame. Clearing the held bit now would hide the tap from code that polls later in
        // the frame.
        if (isKeyPressed(k)) {
            setKey(keysReleasePending, k, true);
        } else {
            setKey(keysHeld, k, false);
        }
    }
    std::int32_t a = gameActionOf(k);
    if (a != 0) {
        // The same deferral for the action, kept apart because a key outside the maps can still
        // have one.
        if ((actionsPressed & actionBit(a)) != 0) {
            actionsReleasePending |= actionBit(a);
        } else {
            actionsHeld &= ~actionBit(a);
        }
    }
}

// Must run after the frame's polling. The pending releases are taken out of the held set before
// they are emptied themselves; the other way round a tapped key would stay held.
void keyFrameEnd() {
    actionsHeld &= ~actionsReleasePending;
    actionsReleasePending = 0;
    actionsPressed = 0;
    // The actions are finished by this point, so they work even while the maps do not exist.
    if (!keysHeld || !keysPressed || !keysReleasePending) return;
    // One index serves all three maps, so the other two must be at least as long as keysHeld.
    for (std::int32_t i = 0; i < keysHeld->length; ++i) {
        (*keysHeld.get())[i] = static_cast<std::int8_t>((*keysHeld.get())[i] & ~(*keysReleasePending.get())[i]);
        (*keysReleasePending.get())[i] = 0;
        (*keysPressed.get())[i] = 0;
    }
}

// A direction is held through its game action or through a key whose code equals the action
// number: up answers to action 1 and to key code 1.
bool isDirectionHeld(std::int32_t d) {
    std::int32_t action = directionAction(d);
    return isActionHeld(action) || isKeyHeld(action);
}

bool isKeyDirection(std::int32_t code, std::int32_t d) {
    std::int32_t action = directionAction(d);
    return gameActionOf(code) == action || code == action;
}

// Only the held state goes. The press stays recorded for this frame, and a pending release is
// harmless later because it just clears the bit again.
void releaseDirection(std::int32_t d) {
    std::int32_t action = directionAction(d);
    actionsHeld &= ~actionBit(action);
    setKey(keysHeld, action, false);
}

std::int32_t pressedDirections(std::int32_t mode) {
    // The predicate has no use for a key code, so the 0 is only a placeholder.
    return directionBits([](std::int32_t, std::int32_t d) { return isDirectionHeld(d); }, 0, mode);
}

std::int32_t keyDirections(std::int32_t code, std::int32_t mode) { return directionBits(isKeyDirection, code, mode); }

void releaseDirections(std::int32_t mode) {
    if (mode != 0 && mode != 2) {
        releaseDirection(4);
        return;
    }
    for (std::int32_t d = 0; d < 4; ++d) releaseDirection(d);
}

void clearKeyState() {
    actionsHeld = 0;
    clearMap(keysHeld);
}

void clearPressedKeys() { clearMap(keysPressed); }

// Up and down held together cancel out and leave the index and the keys alone. With count 5, down
// from 4 gives 5 and wraps to 0, and up from 0 gives -1 and wraps to 4.
std::int32_t stepIndex(std::int32_t index, std::int32_t count) {
    if (count <= 0) return index;
    std::int32_t dirs = pressedDirections(0);
    std::int32_t delta = ((dirs & 4) != 0 ? 1 : 0) - ((dirs & 1) != 0 ? 1 : 0);
    if (delta == 0) return index;
    // Widened so that a step from the largest or smallest 32-bit index cannot overflow before the
    // range check.
    std::int64_t n = static_cast<std::int64_t>(index) + delta;
    if (n < 0) {
        n = count - 1;
    } else if (n > count - 1) {
        n = 0;
    }
    // Reached only after a real step. Without it the index would move again on each call while the
    // key is down.
    clearKeyState();
    return static_cast<std::int32_t>(n);
}

// Typing *147# runs typedCode through 0, 0x1, 0x14 and 0x147, which is then handed on.
void enterCode(std::int32_t k) {
    if (k == '*') {
        typedCode = 0;
        return;
    }
    if (k == '#') {
        // A '#' straight after '*', or after nothing but zeros, hands nothing on.
        if (typedCode != 0) {
            // The copy keeps the switch on the number that was typed even if the slot's code
            // changes typedCode.
            std::int32_t code = typedCode;
            if (Ref<GameMidlet> app = gameInstance()) app->callSlot(ScreenCallbacks::kNumberCodeSlot, code);
            PresentationHooks& p = gameHooks().presentation;
            switch (code) {
                case kTestBannerCode: callHook(p.toggleTestBanner, "Presentation.toggleTestBanner"); break;
                case kTextCheckCode: {
                    Ref<GameMidlet> app = gameInstance();
                    StringRef language = app ? app->languageCode() : StringRef();
                    if (language && language->length() > 0) callHook(p.runTextCheck, "Presentation.runTextCheck");
                    break;
                }
                case kFontViewerCode: callHook(p.stepFontViewer, "Presentation.stepFontViewer"); break;
                case kFontViewerUpCode: ++fontViewerOffset; break;
                case kFontViewerDownCode: --fontViewerOffset; break;
                default: break;
            }
        }
        // All bits set marks that no code was started. Up to seven digits typed without a '*'
        // leave the top nibble at F, so the number is negative and matches none of the codes
        // above.
        typedCode = -1;
        return;
    }
    // Shifted as unsigned, so a long entry just drops its earliest digits off the top instead of
    // overflowing.
    if (k >= '0' && k <= '9') typedCode = static_cast<std::int32_t>((static_cast<std::uint32_t>(typedCode) << 4) | (k - '0'));
}

// The states are 0 idle, 1 just pressed, 2 held and 3 just released. A press held for a while
// gives 1, 2, 2, 3, 0. A tap whose press and release are both latched before one call still gives
// 1, 3, 0, because a single latch is used up per call and the press goes first.
void updatePointerState() {
    std::int32_t old = pointerState;
    if (old != 1 && pointerPressLatch != 0) {
        pointerPressLatch = 0;
        pointerState = 1;
    } else if (old == 3) {
        pointerState = 0;
    } else if (pointerReleaseLatch != 0) {
        pointerReleaseLatch = 0;
        pointerState = 3;
    } else if (old != 0) {
        pointerState = 2;
    }
    PresentationHooks& p = gameHooks().presentation;
    pointerX = rawPointerX - callHook(p.viewportOriginX, "Presentation.viewportOriginX");
    pointerY = rawPointerY - callHook(p.viewportOriginY, "Presentation.viewportOriginY");
    // The old state is tested too, so the change back to idle gets one last repaint.
    if (pointerState != 0 || old != 0) requestRepaint(1);
}

bool pointerJustPressed() { return pointerState == 1; }

namespace {
// The keypad's keys by index 3j + i: 12 and 14 have none.
const char16_t* const kKeypadLabels[15] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7",   u"8",
                                           u"9", u"*", u"0", u"#", nullptr, u"ok", nullptr};
// Indexed like the labels but without the bottom row: 12 and 14 are skipped for lack of a label
// and 13 is handled as the close key before the lookup.
constexpr char16_t kKeypadChars[12] = {u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'*', u'0', u'#'};
constexpr std::int32_t kCloseKey = 13;

// The gesture is a press, a release at least 3000 later, a second press within 1000 and its
// release within 1000, all in the corner. Pressed at 1000, it may be released from 4000 on;
// released at 4200, the next press must come by 5200. Each accepted event restarts the clock and
// moves one step on, and four steps open the keypad. A press that does not fit starts over and is
// not itself counted as the first.
void advanceKeypadGesture(std::int32_t width, std::int32_t height) {
    std::int32_t s = pointerState;
    std::int32_t t = gameNow();
    std::int32_t T = keypadStepTime;
    bool event = false;
    switch (keypadStep) {
        case 0: event = s == 1; break;
        case 1: event = s == 3 && t >= T + 3000; break;
        case 2: event = s == 1 && t <= T + 1000; break;
        case 3: event = s == 3 && t <= T + 1000; break;
        default: break;
    }
    bool inCorner = pointerX < width / 8 && pointerY < height / 8;
    if (event && inCorner) {
        keypadStepTime = t;
        ++keypadStep;
    } else if (s == 1) {
        keypadStep = 0;
        keypadStepTime = 0;
    }
}

// Drawing and hit testing share one pass, so a key reacts while it is being painted. The keypad
// takes the middle three quarters of the screen.
void drawKeypad(std::int32_t width, std::int32_t height) {
    PresentationHooks& p = gameHooks().presentation;
    callHook(p.pushViewport, "Presentation.pushViewport", width / 8, height / 8, 3 * width / 4, 3 * height / 4, width / 8,
             height / 8);
    callHook(p.clearViewport, "Presentation.clearViewport", 0x000000);
    std::int32_t w = callHook(p.viewportWidth, "Presentation.viewportWidth");
    std::int32_t h = callHook(p.viewportHeight, "Presentation.viewportHeight");
    for (std::int32_t i = 0; i < 3; ++i) {
        for (std::int32_t j = 0; j < 5; ++j) {
            std::int32_t n = 3 * j + i;
            // Keys without a label are skipped before their viewport is pushed, which keeps pushes
            // and pops paired.
            if (kKeypadLabels[n] == nullptr) continue;
            // Three keys of 4/16 and four gaps of 1/16 fill the width; five keys of 6/36 and six
            // gaps of 1/36 fill the height. With w = 160 the columns start at 10, 60 and 110 and
            // are 40 wide.
            std::int32_t x = i * (5 * w / 16) + w / 16;
            std::int32_t y = j * (7 * h / 36) + h / 36;
            std::int32_t kw = w / 4;
            std::int32_t kh = h / 6;
            callHook(p.pushViewport, "Presentation.pushViewport", x, y, kw, kh, x, y);
            // The position is compared as measured from this key's own corner, not from the
            // screen's.
            if (pointerState == 1 && pointerX >= 0 && pointerX <= kw && pointerY >= 0 && pointerY <= kh) {
                callHook(p.clearViewport, "Presentation.clearViewport", 0x000000);
                if (n == kCloseKey) {
                    // Back at the first step the keypad is closed from the next frame on; the rest
                    // of this pass still draws.
                    keypadStep = 0;
                    keypadStepTime = 0;
                } else {
                    handleKeyPressed(kKeypadChars[n]);
                    // The press is used up, so nothing later in the frame sees it as a fresh one.
                    pointerState = 0;
                }
                requestRepaint(1);
            } else {
                callHook(p.clearViewport, "Presentation.clearViewport", 0xFFFFFF);
                callHook(p.drawTextAnchored, "Presentation.drawTextAnchored", buttonFont(true, true),
                         String::fromLiteral(kKeypadLabels[n]), 3);
            }
            callHook(p.popViewport, "Presentation.popViewport");
        }
    }
    callHook(p.popViewport, "Presentation.popViewport");
}
}  // namespace

// frameGraphics is lent to the keypad's drawing and restored at the end, so the caller's target
// survives.
void drawTouchKeypad(Ref<Graphics> g) {
    Ref<Graphics> previous = frameGraphics.ref();
    frameGraphics = g;
    g.clear();
    std::int32_t width = layoutWidth;
    std::int32_t height = layoutHeight;
    // The gesture goes first, so the release that completes it shows the keypad in the same call.
    if (keypadStep < kKeypadOpen) advanceKeypadGesture(width, height);
    if (keypadStep == kKeypadOpen) drawKeypad(width, height);
    frameGraphics = std::move(previous);
}

}  // namespace gild
