#include "game/play/Neighbours.h"

#include "game/frame/GameMidlet.h"
#include "game/play/PlayRoutines.h"
#include "runtime/Missing.h"

namespace gild {

std::int32_t playState = 0;
std::int8_t levelMusicChoice = 0;
std::int8_t musicRunning = 0;

Neighbours missingNeighbours() {
    // The application's properties come from the running game, none without one.
    Neighbours n{};
    n.playRandomSound = [](std::int32_t) { missing("MusicSettings.playRandomSound"); };
    n.playWorldMusic = [] { missing("MusicSettings.playWorldMusic"); };
    n.getText = [](std::int32_t) -> StringRef { missing("TextTable.getText"); };
    n.getAppProperty = [](StringRef key) -> StringRef {
        Ref<GameMidlet> app = gameInstance();
        return app ? app->getAppProperty(key) : StringRef();
    };
    n.tileLetterFrame = [](std::int32_t) -> std::int32_t { missing("PlayView.tileLetterFrame"); };
    return n;
}

Neighbours neighbours = missingNeighbours();

void queueEffect(std::int32_t sound) { layerHooks().queueEffect(sound, 100); }

void installPlayHooks() { layerHooks().showMessage.install([](std::int32_t text) { showMessage(text); }); }

}  // namespace gild
