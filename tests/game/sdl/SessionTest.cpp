// One session of the whole game on the demo pack, as a player meets it: the same script of keys,
// pointer and clock runs once in a real SDL2 window and once on the headless backend. The frames
// both present must be the same at every checkpoint; the real window's pictures of the chosen
// checkpoints go to build/screenshots/ as PNG files.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "game/frame/GameStatics.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/SavedRecords.h"
#include "game/play/LockGame.h"
#include "game/play/ObjectFields.h"
#include "game/play/PlayState.h"
#include "game/sound/SoundTable.h"
#include "graphics/DisplaySurface.h"
#include "platform/Gdi.h"
#include "platform/SdlBackend.h"
#include "platform/WaveOut.h"
#include "sound/AudioDevice.h"
#include "tests/game/GameRig.h"
#include "tests/game/PlayerDriver.h"
#include "tools/DemoBuilder.h"
#include "tools/PngWriter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// SDL's desktop libraries keep blocks until the process ends; the game's own must not. The
// graphics drivers SDL opens are kept loaded (see keepDriversLoaded) so that their blocks are
// named and can be told apart here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus\nleak:swrast_dri\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libd3d12\nleak:libLLVM\n";
}

namespace gild::test {
namespace {

// What a run saw at one checkpoint.
struct Checkpoint {
    std::string name;
    std::int32_t screen = 0;
    int width = 0;
    int height = 0;
    Image frame;
    bool showsDrawn = false;  // the frame shown is the one the game drew (but the marked corner)
};

struct RunResult {
    std::vector<Checkpoint> checkpoints;
    const Checkpoint* find(const std::string& name) const {
        for (const Checkpoint& c : checkpoints)
            if (c.name == name) return &c;
        return nullptr;
    }
    std::vector<std::string> screens;  // every screen passed, in order, repeats dropped
    std::int32_t languageKept = -1;     // the language of the second start at its sound prompt
    std::pair<std::int32_t, std::int32_t> landscape;  // the layout after the turn
    std::pair<std::int32_t, std::int32_t> portrait;   // and after turning back in play
    bool suspendedByTurn = false;
    bool suspendedInMenus = false;
    bool mapLoaded = false;
    bool continued = false;
    bool trainingFinished = false;  // the training level reached its tally
    std::pair<std::int32_t, std::int32_t> campaignLevel{-1, -1};  // world and level played from the worlds
    bool quit = false;              // the game ended itself after its closing picture
    bool trainingKept = false;      // the second start knows the training was played
    std::int32_t musicSwitchedOff = -1;  // the music level right after the settings page switched it off
    std::int32_t stageSaved = -1;        // the campaign stage when the first start quits
    std::int32_t stageKept = -2;         // and as the second start read it back
    std::int32_t musicKept = -1;         // the music level the second start read back
    std::int32_t effectsKept = -1;       // and the effects level
    int soundsKnown = 0;                 // sounds the second start has defined by its sound prompt
};

// The session's script against one backend. `turn` turns the screen as Ctrl+R does; `shoot` takes
// the real window's picture (absent on the headless backend).
class Session : public Player {
public:
    // `pack` holds the demo's built files: every session installs the same ones, even when the
    // content's sources change while the test runs.
    Session(const std::filesystem::path& pack, ce::Backend& backend, std::function<void()> turn,
            std::function<void(const std::string&)> shoot)
        : Player(backend), pack_(pack), turn_(std::move(turn)), shoot_(std::move(shoot)) {}

    RunResult run();

private:
    static constexpr std::int32_t kSettingsEntry = 33;  // list elements of the main menu and the settings
    static constexpr std::int32_t kMusicEntry = 28;

    // The game's back buffer against the last frame shown.
    bool showsDrawn() const {
        if (!gameScreen) return false;
        const int w = gameScreen->getWidth(), h = gameScreen->getHeight();
        const int depth = DisplaySurface::getInstance()->depth;
        const int bytes = DisplaySurface::getInstance()->pixelBytes();
        const auto* back = static_cast<const std::uint8_t*>(gameScreen->backBuffer());
        if (back == nullptr || w != keeper_.lastWidth || h != keeper_.lastHeight) return false;
        const Image shown = keeper_.lastImage();
        for (int y = 0; y < h; ++y)
            for (int x = y == 0 ? 1 : 0; x < w; ++x)
                if (pixelAt(back + static_cast<std::ptrdiff_t>(y) * w * bytes, x, depth) != shown[static_cast<std::size_t>(y) * w + x])
                    return false;
        return true;
    }
    void check(const std::string& name, bool screenshot) {
        result_.checkpoints.push_back({name, currentScreen, keeper_.lastWidth, keeper_.lastHeight, keeper_.lastImage(), showsDrawn()});
        if (screenshot && shoot_) shoot_(name);
    }
    void turn() {
        turn_();
        pump();
        frame();
    }
    // The saved campaign knows the training: its bonus taken, one level played.
    static bool trainingDone() { return isObjectCollected(kTrainingWorld, 0, kBonusObject) && hintCounter == 1; }
    void step() override {
        std::string s = std::to_string(currentScreen);
        if (result_.screens.empty() || result_.screens.back() != s) result_.screens.push_back(s);
    }

    std::filesystem::path pack_;
    std::function<void()> turn_;
    std::function<void(const std::string&)> shoot_;
    RunResult result_;
};

RunResult Session::run() {
    Device device(keeper_);
    resetGameHooks();
    wireGame();
    device.installFiles(pack_);

    Device::start();
    frames(20);
    check("loading", false);
    runTo(124, 300);
    frames(30);
    check("splash", true);
    runTo(35, 300);
    soft(ce::VK_F1);  // splash: Start
    runTo(35);
    check("language", false);
    tap(0x28);  // down to the second language
    soft(ce::VK_F1);
    runTo(47);
    check("sound prompt", false);
    soft(ce::VK_F1);  // sound: yes
    runTo(31);
    frames(10);
    check("main-menu", true);
    toScreen(26);
    frames(30);
    result_.mapLoaded = level.mapWidth > 0 && level.mapHeight > 0;
    check("level start", false);
    walk({0x27, 0x27, 0x28, 0x28, 0x25, 0x26});
    touch(300, 500);
    frames(20);
    check("level-in-play", true);
    soft(ce::VK_F2);  // pause
    runTo(1, 60);
    frames(10);
    check("pause", true);
    soft(ce::VK_F1);  // its first entry: resume
    runTo(26, 120);
    frames(4);
    check("resumed", false);
    finishTraining();
    frames(30);
    result_.trainingFinished = currentScreen == 50;
    check("tally", true);
    // The results, the saving, the campaign's introduction and the worlds' notes, to the worlds.
    toScreen(9);
    frames(40);
    check("world-page", true);
    toScreen(26);  // the first world's first level, through its list, goal and loading
    frames(30);
    result_.campaignLevel = {level.run.world, level.run.level};
    check("campaign level", false);
    // Out of it through the pause menu's fourth entry, back through the worlds to the main menu.
    soft(ce::VK_F2);
    runTo(1, 60);
    tap(0x28);
    tap(0x28);
    tap(0x28);
    soft(ce::VK_F1);
    runTo(38, 300);
    frames(10);
    soft(ce::VK_F2);
    runTo(9, 300);
    frames(40);
    soft(ce::VK_F2);
    runTo(31, 300);
    frames(10);
    check("main menu again", false);
    // The settings: the music switched off, then back, which saves the settings record.
    if (choose(kSettingsEntry)) runTo(12, 120);
    frames(10);
    if (currentScreen == 12 && choose(kMusicEntry)) frames(10);
    result_.musicSwitchedOff = (*soundLevels.get())[1];
    soft(ce::VK_F2);
    runTo(106, 300);  // saved: the notice waits for its key
    soft(ce::VK_F1);
    runTo(31, 300);
    frames(10);
    result_.stageSaved = campaignStage;
    // Quit: the saving and the closing picture, then the game ends itself.
    soft(ce::VK_F2);
    runTo(94, 300);
    frames(40);
    bool quitPosted = false;
    ce::MSG m;
    while (ce::PeekMessageW(&m, nullptr, 0, 0, ce::PM_REMOVE)) quitPosted = quitPosted || m.message == ce::WM_QUIT;
    result_.quit = currentScreen == 0 && quitPosted;
    stop();

    // The second start: the language chosen in the first is kept, so the splash leads straight to
    // the sound prompt; the campaign goes on at the worlds; then a level in landscape.
    result_.screens.push_back("restart");
    Device::start();
    runTo(35, 300);
    soft(ce::VK_F1);
    runTo(47);
    result_.languageKept = languageIndex;
    // The start-up loading has read the settings back before the prompt.
    result_.stageKept = campaignStage;
    result_.musicKept = (*soundLevels.get())[1];
    result_.effectsKept = (*soundLevels.get())[0];
    for (std::int32_t n = 0; n < kSoundCount; ++n) result_.soundsKnown += soundDefinition(n) != nullptr ? 1 : 0;
    soft(ce::VK_F2);  // sound: no
    runTo(31);
    frames(10);
    // A turn interrupts the game as on the device, in the menus too: the left soft key continues.
    turn();
    frames(4);
    result_.suspendedInMenus = gameState == kSuspended;
    check("suspended-landscape", false);
    soft(ce::VK_F1);
    frames(10);
    result_.landscape = {layoutWidth, layoutHeight};
    check("main-menu-landscape", true);
    toScreen(9);
    frames(40);
    result_.trainingKept = trainingDone();
    check("world-page-landscape", true);
    toScreen(26);
    frames(30);
    walk({0x27, 0x28});
    touch(600, 300);
    frames(10);
    check("level-in-play-landscape", true);
    // Turning back during play interrupts the game as on the device: it waits suspended until
    // the left soft key continues it, in the new layout.
    turn();
    frames(4);
    result_.portrait = {layoutWidth, layoutHeight};
    result_.suspendedByTurn = gameState == kSuspended;
    soft(ce::VK_F1);
    frames(10);
    result_.continued = gameState != kSuspended && currentScreen == 26;
    check("level in play portrait", false);
    stop();
    return result_;
}

// A driver that SDL unloads at its end leaves its blocks without a name to suppress them by.
void keepDriversLoaded() {
    for (const char* name : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libd3d12.so"})
        (void)dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) s += e + " ";
    return s;
}

TEST(SessionTest, TheSameSessionOnTheRealWindowAndTheHeadlessBackend) {
    ce::gdi::startup();
    // The demo is built once: the three sessions below must play the same files.
    const std::filesystem::path pack =
        std::filesystem::temp_directory_path() / ("gild-session-pack-" + std::to_string(::getpid()));
    std::filesystem::remove_all(pack);
    std::string error;
    ASSERT_TRUE(tools::buildDemo(GILD_CONTENT_DIR, pack, error)) << error;
    struct Remove {
        std::filesystem::path path;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removePack{pack};
    ce::HeadlessBackend headless;
    RunResult quiet = Session(pack, headless, [&] { headless.rotate(); }, nullptr).run();
    AudioDevice::deleteInstance();
    // Every checkpoint shows what the game drew, in the screen's size: also a level entered after
    // the screen was turned in the menus.
    for (const Checkpoint& c : quiet.checkpoints) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.showsDrawn);
    }
    const Checkpoint* menuTurned = quiet.find("main-menu-landscape");
    const Checkpoint* levelTurned = quiet.find("level-in-play-landscape");
    ASSERT_TRUE(menuTurned && levelTurned);
    EXPECT_EQ(menuTurned->screen, 31);
    EXPECT_EQ(menuTurned->width, 800);
    EXPECT_EQ(menuTurned->height, 480);
    EXPECT_EQ(levelTurned->screen, 26);
    EXPECT_EQ(levelTurned->width, 800);
    EXPECT_EQ(levelTurned->height, 480);
    EXPECT_FALSE(levelTurned->frame == menuTurned->frame) << "the level was not drawn";
#if defined(__SANITIZE_ADDRESS__)
    // The game alone, before SDL has loaded anything: the whole session leaves nothing behind.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the headless session leaked";
#endif

    keepDriversLoaded();
    std::unique_ptr<ce::SdlBackend> desktop = ce::SdlBackend::create(&error);
    if (!desktop) GTEST_SKIP() << "no display: " << error;
    std::filesystem::path shots = std::filesystem::path(GILD_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    ce::SdlBackend& window = *desktop;
    RunResult real = Session(
                         pack, window,
                         [&] {
                             // Ctrl+R as the desktop delivers it.
                             window.pushKey("R", true, true);
                             window.pushKey("R", false, true);
                             window.pollEvents(false);
                         },
                         [&](const std::string& name) {
                             Image image = window.windowImage();
                             ASSERT_FALSE(image.empty()) << "the window could not be read";
                             int w = window.screenWidth();
                             int h = window.screenHeight();
                             EXPECT_TRUE(tools::writeFile(shots / (name + ".png"), tools::encodeRgbPng(w, h, image)));
                         })
                         .run();
    AudioDevice::deleteInstance();
    // The game's statics outlive a session in one process (the tool in hand is kept across levels):
    // the real run is compared with a headless one that follows a session as it did.
    quiet = Session(pack, headless, [&] { headless.rotate(); }, nullptr).run();
    AudioDevice::deleteInstance();

    // Both starts reach play with a level loaded, its pause and back; only the first asks for the language.
    std::string flow = joined(quiet.screens);
    std::size_t restart = flow.find("restart");
    ASSERT_NE(restart, std::string::npos);
    EXPECT_NE(flow.find(" 35 "), std::string::npos);
    EXPECT_EQ(flow.find(" 35 ", restart), std::string::npos) << "the second start asked for the language again";
    EXPECT_NE(flow.find(" 26 1 26 "), std::string::npos) << flow;
    EXPECT_NE(flow.find(" 26 ", restart), std::string::npos) << flow;
    EXPECT_TRUE(quiet.mapLoaded);
    // The first start plays the training to its tally, goes on through the results to the worlds,
    // plays the first world's first level, leaves it for the menus and quits: the saving, the
    // closing picture, and the game ends itself.
    EXPECT_TRUE(quiet.trainingFinished);
    EXPECT_NE(flow.find(" 50 42 "), std::string::npos) << "the tally and the rating";
    EXPECT_EQ(quiet.campaignLevel, (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_NE(flow.find(" 95 38 "), std::string::npos) << "quitting the level loads the menus: " << flow;
    EXPECT_NE(flow.find(" 31 117 118 94 "), std::string::npos) << "quit through the saving";
    EXPECT_TRUE(quiet.quit) << flow;
    // The second start keeps the campaign: play leads to the worlds, not to the training again.
    EXPECT_TRUE(quiet.trainingKept);
    EXPECT_NE(flow.find(" 121 11 9 10 38 ", restart), std::string::npos) << flow;
    EXPECT_EQ(flow.find(" 105 ", restart), std::string::npos) << "the training offered again";
    EXPECT_EQ(quiet.languageKept, 1) << "the language chosen in the first start";
    // The settings record keeps the campaign's stage (the training played) and the sound levels:
    // the music switched off on the settings page stays off at the second start until its sound
    // prompt answers, the effects stay on.
    EXPECT_EQ(quiet.musicSwitchedOff, 0) << "the settings page did not switch the music off";
    EXPECT_NE(flow.find(" 12 101 106 "), std::string::npos) << "the settings were not saved: " << flow;
    EXPECT_EQ(quiet.stageSaved, 2);
    EXPECT_EQ(quiet.stageKept, quiet.stageSaved);
    EXPECT_EQ(quiet.musicKept, 0);
    EXPECT_NE(quiet.effectsKept, 0);
    EXPECT_EQ(real.musicKept, quiet.musicKept);
    EXPECT_GT(quiet.soundsKnown, 0) << "the second start read no sound table";
    EXPECT_EQ(real.stageKept, quiet.stageKept);
    EXPECT_EQ(quiet.landscape, (std::pair<std::int32_t, std::int32_t>{800, 480}));
    EXPECT_EQ(real.screens, quiet.screens);
    EXPECT_EQ(real.languageKept, quiet.languageKept);
    EXPECT_EQ(quiet.portrait, (std::pair<std::int32_t, std::int32_t>{480, 800}));
    EXPECT_TRUE(quiet.suspendedByTurn);
    EXPECT_TRUE(quiet.suspendedInMenus);
    EXPECT_TRUE(quiet.continued);
    EXPECT_EQ(real.landscape, quiet.landscape);
    EXPECT_EQ(real.portrait, quiet.portrait);
    EXPECT_EQ(real.suspendedByTurn, quiet.suspendedByTurn);
    EXPECT_EQ(real.continued, quiet.continued);
    ASSERT_EQ(real.checkpoints.size(), quiet.checkpoints.size());
    for (std::size_t i = 0; i < real.checkpoints.size(); ++i) {
        const Checkpoint& a = real.checkpoints[i];
        const Checkpoint& b = quiet.checkpoints[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.screen, b.screen);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_FALSE(a.frame.empty());
        EXPECT_TRUE(a.frame == b.frame) << "the two backends presented different frames";
    }
}

}  // namespace
}  // namespace gild::test
