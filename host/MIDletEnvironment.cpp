/*
 * Keeps the game's callbacks and a heap-held reference to the application, and runs both ends of
 * its life. The callbacks must be installed before the application is created. Shut-down releases
 * the game's classes while the application object still exists, and drops the references to it
 * afterwards.
 */
#include "host/MIDletEnvironment.h"

#include "graphics/Display.h"
#include "host/AppDirectory.h"
#include "host/ResourceLocator.h"
#include "runtime/Missing.h"

namespace gild {

namespace {
// A local static is built on first use, so install() works even while other globals are still
// being initialised.
GameClasses& game() {
    static GameClasses installed;
    return installed;
}

std::function<void()>& audioRelease() {
    static std::function<void()> release;
    return release;
}
}  // namespace

Ref<MIDlet>* midletHolder = nullptr;

void MIDletEnvironment::install(GameClasses classes) { game() = std::move(classes); }

Ref<MIDlet> MIDletEnvironment::construct() {
    if (!game().initClassesOnce) missing("GameMidlet.initClassesOnce");
    game().initClassesOnce();
    // The MIDlet constructor forms its properties file name from this, so it must come before
    // newApplication.
    if (game().codeName) setAppCodeName(game().codeName());
    if (!game().newApplication) missing("GameMidlet.construct");
    return game().newApplication();
}

void MIDletEnvironment::destroy(Ref<MIDlet> application) {
    if (!game().releaseClasses) missing("GameMidlet.releaseClasses");
    game().releaseClasses();
    application.clear();
}

std::vector<StringRef> MIDletEnvironment::packResources() {
    return game().packResources ? game().packResources() : std::vector<StringRef>();
}

Ref<MIDlet> application() { return midletHolder != nullptr ? *midletHolder : Ref<MIDlet>(); }

void createApplication() {
    // The game opens its resources from its first class initialisation on.
    installResourceLocator();
    if (midletHolder == nullptr) midletHolder = new Ref<MIDlet>();
    *midletHolder = MIDletEnvironment::construct();
}

void exitApplication() {
    if (midletHolder == nullptr || !*midletHolder) return;
    // midletHolder stays set until the delete below, so application() still answers while
    // destroyApp and the class release run.
    Ref<MIDlet> app = *midletHolder;
    if (!app->destroyed) app->destroyApp(true);
    MIDletEnvironment::destroy(app);
    // Without this the local reference would keep the application alive past the delete and the
    // release of the display.
    app.clear();
    delete midletHolder;  // the last reference: the application is destroyed
    midletHolder = nullptr;
    // The display was the application's; the screens it still holds go with it.
    Display::releaseSingleton();
    if (audioRelease()) audioRelease()();
}

void setAudioDeviceRelease(std::function<void()> release) { audioRelease() = std::move(release); }

}  // namespace gild
