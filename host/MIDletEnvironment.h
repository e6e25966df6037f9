#pragma once
// Creates and destroys the application around the game's class initialisation, and holds it
// while the program runs.

#include <functional>
#include <vector>

#include "host/MIDlet.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

// What the game supplies: its class initialisation and release, its application object, the
// code name its files bear (asked once its classes are initialised, before the application is
// made, whose properties file is named after it), and the names of every resource it reads from
// its pack (asked once the application and its properties are there).
struct GameClasses {
    std::function<void()> initClassesOnce;
    std::function<void()> releaseClasses;
    std::function<Ref<MIDlet>()> newApplication;
    std::function<StringRef()> codeName;
    std::function<std::vector<StringRef>()> packResources;
};

namespace MIDletEnvironment {
// The game registers itself here before start-up creates the application.
void install(GameClasses game);
// Class initialisation, then the application object (whose MIDlet part reads the properties).
Ref<MIDlet> construct();
// Class release, then the reference is let go.
void destroy(Ref<MIDlet> application);
// The resources the game reads from its pack; none when it names none.
std::vector<StringRef> packResources();
}  // namespace MIDletEnvironment

// The running application; null before createApplication and after exitApplication.
extern Ref<MIDlet>* midletHolder;
// A new reference to the running application, or empty.
Ref<MIDlet> application();

// Installs the resource locator, then makes the application.
void createApplication();
// destroyApp unless the game quit by itself, class release, the application dropped, the display
// released, then the audio device closed and deleted.
void exitApplication();

// The sound code registers how the audio device is deleted at shut-down; without it no device
// was ever made.
void setAudioDeviceRelease(std::function<void()> release);

}  // namespace gild
