/*
 * Fills the table of calls play makes to music, texts and application properties, and gives the
 * sound code readers of play's state. The sound links are functions, not copied values, so each
 * call sees the state of that moment. installPlayHooks must run before the frame or the sound
 * relies on these links.
 */
#include "game/play/Neighbours.h"

#include "game/frame/GameMidlet.h"
#include "game/play/PlayRoutines.h"
#include "game/play/PlayState.h"
#include "game/ui/TextTable.h"
#include "runtime/Missing.h"

namespace gild {


Neighbours missingNeighbours() {
    Neighbours n{};
    n.playRandomSound = [](std::int32_t set) { playRandomSound(set != 0); };
    n.playWorldMusic = [] { playWorldMusic(); };
    n.getText = [](std::int32_t id) { return getText(id); };
    // The application's properties come from the running game, none without one.
    n.getAppProperty = [](StringRef key) -> StringRef {
        Ref<GameMidlet> app = gameInstance();
        return app ? app->getAppProperty(key) : StringRef();
    };
    n.tileLetterFrame = [](std::int32_t) -> std::int32_t { missing("PlayView.tileLetterFrame"); };
    return n;
}

// The table is filled during static initialisation; the lambdas touch other globals only when they
// are called, so the order of initialisation does not matter to them.
Neighbours neighbours = missingNeighbours();

void soundEffect(std::int32_t sound) { callHook(gameHooks().sound.queueEffect, "Sound.queueEffect", sound); }

void refreshShownElements() {
    callHook(gameHooks().engine.refreshScreenElements, "ScreenEngine.refreshScreenElements", 0);
}

void installPlayHooks() {
    gameHooks().gameplay.showMessage = [](std::int32_t text) { showMessage(text); };
    SoundGameLinks links;
    links.timeUp = [] { return play.timeUp; };
    links.chaseFlag = [] { return objectTable.chaseFlag; };
    links.swingAngle = [] { return play.swingAngle; };
    links.playState = [] { return playState; };
    installSoundGameLinks(std::move(links));
}

}  // namespace gild
