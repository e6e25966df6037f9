#include "game/GameWiring.h"

#include "game/StartupWiring.h"

#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/MenuWidgets.h"
#include "game/screens/ScreenEngine.h"
#include "host/MIDletEnvironment.h"

namespace gild {

namespace {
// Sound classes: 0 effects, 1 music.
void switchSound(bool on) {
    callHook(gameHooks().sound.setSoundClassEnabled, "Sound.setSoundClassEnabled", 1, on);
    callHook(gameHooks().sound.setSoundClassEnabled, "Sound.setSoundClassEnabled", 0, on);
}

void wireFrameActions() {
    registerAction(13, [] {
        noAutoPause = 1;
        return std::int32_t{0};
    });
    registerAction(14, [] {
        noAutoPause = 0;
        return std::int32_t{0};
    });
    registerAction(36, [] {
        switchSound(true);
        return std::int32_t{0};
    });
    registerAction(37, [] {
        switchSound(false);
        return std::int32_t{0};
    });
}
}  // namespace

void wireGame() {
    installScreenEngine();
    wireFrameActions();
    registerPainter(35, paintLanguageScreen);
    // The start of the game last, so that its bodies replace any stand-in registered before.
    wirePresentation();
    wireSound();
    wireLanguages();
    wireStartup();
    MIDletEnvironment::install({initClassesOnce, releaseClasses, [] { return Ref<MIDlet>(new GameMidlet()); },
                                [] { return codeName.ref(); }});
}

}  // namespace gild
