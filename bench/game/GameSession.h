#pragma once
// The whole game on the headless backend, run by the host's own loop as on the device: the demo
// folder the build makes, the real application object, frame timer, screen engine and every part of
// the game that is wired, and the game rig's stand-ins only where a body is not built yet. A session
// is one run of the program, from WinMain to the player's quit; time is the injected tick count.

#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>

#include "game/GameWiring.h"
#include "game/frame/CampaignProgress.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/LevelTally.h"
#include "game/frame/PresentationStatics.h"
#include "game/screens/ScreenEngine.h"
#include "game/screens/PageLinks.h"
#include "game/play/TileMap.h"
#include "game/sound/SoundQueue.h"
#include "tests/game/GameRig.h"

namespace gild::bench {

// Where a frame's cost is booked: a level in play, the play screen without one (the walk shows it
// without starting a level), the result pages after a level, every other page.
inline const char* sceneOf(std::int32_t screen) {
    if (screen == 26) return mapWidth() > 0 && playState == kPlayRunning ? "level" : "playpage";
    if (screen == 50 || screen == 51 || (screen >= 64 && screen <= 67)) return "tally";
    return "menus";
}

// The headless display, but it keeps no frame: the tests' backend keeps every one for inspection,
// which over a long run would be most of the heap.
class DiscardingBackend : public ce::HeadlessBackend {
public:
    void presentFrame(const std::uint8_t*, int, int, int, int) override {}
};

class GameSession {
public:
    static constexpr std::int32_t kMenu = 31;
    static constexpr std::int32_t kCelebration = 33;
    static constexpr std::int32_t kTally = 50;

    GameSession() {
        device_ = std::make_unique<test::Device>(backend_);
        game_.install();
        wireGame();  // the built parts over the stand-ins
        standInForGameplayPages();
        for (const char* file : {"gild.res", "gild.cfg"})
            std::filesystem::copy_file(std::filesystem::path(GILD_DEMO_DIR) / file, device_->installFolder() / file);
    }
    ~GameSession() { device_.reset(); }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The demo's walk: the start, answering each question of the start-up (the splash's start, the
    // language, the sound prompt) as soon as it is asked, the main menu, its play menu and back, the
    // result pages, the level list, the play screen with a pause in the middle, and the player's quit
    // from the main menu through the saving.
    // True when the program ended by itself with the whole walk done.
    //
    // Under callgrind each frame's instructions go to a dump of their own named by its scene; the
    // first dump, "startup", holds everything from WinMain to the end of the first menu frame.
    bool walk(int playFrames) {
        return run({{Answer, kMenu},
                   {Frames, 30},  // the menu idles: its effects run
                   {Key, kMenu, ce::VK_F1}, {Until, kPlayMenu}, {Frames, 2},
                   {Key, kPlayMenu, ce::VK_F2}, {Until, kMenu},  // back to the menu
                   {Visit, kCelebration}, {Frames, 40},  // fireworks
                   {Visit, kTally}, {Frames, 80},        // the tally counts up
                   {Visit, kLevelList}, {Frames, 3},
                   {Key, kLevelList, 0x28, ce::WM_KEYDOWN}, {Frames, 2},  // the next level
                   {Visit, kPlay}, {Frames, playFrames / 2},
                   {Key, kPlay, ce::VK_F2}, {Until, kPause}, {Frames, 2},  // pause
                   {Visit, kPlay}, {Frames, playFrames - playFrames / 2},
                   {Visit, kMenu}, {Frames, 3},
                   {Key, kMenu, ce::VK_F2}});  // quit, after saving
    }

    // The training level as a new player reaches it, taking the first choice of every page from
    // the main menu on, then the first level of each of the campaign's worlds (the demo's pack
    // holds one a world), each loaded as the level list's choice loads it: its loading page, then
    // its intro with the goal. The player walks each for about `frames` frames, each arrow key held
    // in turn, while its guards go their rounds; the run ends by quitting from the main menu.
    bool playLevels(int frames) {
        std::deque<Step> script = {{Answer, kMenu}, {Frames, 10}, {Through, kPlay}};
        walkLevel(script, frames);
        for (std::int32_t world = 0; world < kChallengeWorlds; ++world) {
            script.push_back({Choose, world * kLevelsPerWorld});
            script.push_back({Until, kPlay});
            walkLevel(script, frames);
        }
        for (const Step& step : {Step{Visit, kMenu}, Step{Frames, 3}, Step{Key, kMenu, ce::VK_F2}}) script.push_back(step);
        return run(std::move(script)) && levelsSeen_ == 1 + kChallengeWorlds;
    }

    long framesRun() const { return frames_; }

private:
    static constexpr std::int32_t kLevelList = 38;
    static constexpr std::int32_t kPlayMenu = 54;
    static constexpr std::int32_t kPlay = 26;
    static constexpr std::int32_t kPause = 1;
    static constexpr std::int32_t kLevelLoading = 96;  // the level loads, then its intro shows the goal
    static constexpr int kPatience = 1000;  // frames a screen may take to come
    static constexpr int kPageFrames = 30;  // frames a page of the way to play is shown

    // Frames: run that many. Until: frames until the screen shows. Answer: until the screen shows,
    // the player takes each question's first choice (left soft key) as soon as it is asked. Key: the
    // key on that screen (released unless told). Visit: go straight to the screen, as the end of a
    // level or the way through the world chooser would. Through: until the screen shows, the
    // left soft key on every page, a page every so many frames. Choose: the campaign level n
    // (world * levels a world + level) with its first goal, from its loading page on.
    enum Kind { Frames, Until, Answer, Key, Visit, Through, Choose };
    struct Step {
        Kind kind;
        std::int32_t n;
        ce::WPARAM key = 0;
        ce::UINT message = ce::WM_KEYUP;
    };

    // Runs the program with the script from WinMain to its end.
    bool run(std::deque<Step> script) {
        script_ = std::move(script);
        backend_.addStep([this] { next(); });
        backend_.setQuitWhenIdle(true);
        CALLGRIND_ZERO_STATS;
        const int code = WinMain(nullptr, nullptr, nullptr, 1);
        return code == 0 && script_.empty() && !lost_ && sawMenu_;
    }

    // One pass of the host's loop: the script's next key or frame.
    void next() {
        while (!script_.empty()) {
            Step& step = script_.front();
            if (step.kind == Key) {
                ce::PostMessageW(mainWindow, step.message, step.key, 0);
                script_.pop_front();
                break;
            }
            if (step.kind == Choose) {
                ChallengeMode = 0;
                selectedWorld = step.n / kLevelsPerWorld;
                selectedLevel = step.n % kLevelsPerWorld;
                selectedGoal = 0;
                resetLevelSession();  // as the level list's choice does
                stopAllSounds();  // the loading waits for quiet
                goToScreen(kLevelLoading, false);
                script_.pop_front();
                break;
            }
            if (step.kind == Visit) {
                goToScreen(step.n, false);
                tally_ = step.n == kTally;
                script_.pop_front();
                break;
            }
            const bool done = step.kind == Frames ? step.n-- <= 0 : currentScreen == step.n;
            if (done) {
                script_.pop_front();
                continue;
            }
            if (step.kind != Frames && ++waited_ > kPatience) {
                std::fprintf(stderr, "the walk waited in vain for screen %d on screen %d\n", step.n, currentScreen);
                lost_ = true;
                script_.clear();
                return;
            }
            if (step.kind == Answer && isQuestion(currentScreen)) ce::PostMessageW(mainWindow, ce::WM_KEYUP, ce::VK_F1, 0);
            if (step.kind == Through && waited_ % kPageFrames == 1) ce::PostMessageW(mainWindow, ce::WM_KEYUP, ce::VK_F1, 0);
            frame();
            break;
        }
        if (script_.empty()) return;  // the loop ends when idle
        const Kind kind = script_.front().kind;
        if (kind == Frames || kind == Key || kind == Visit || kind == Choose) waited_ = 0;
        backend_.addStep([this] { next(); });
    }

    // About `frames` frames of play: each arrow key held in turn, the left soft key before each
    // (it closes the messages, which hold the game while they are open).
    static void walkLevel(std::deque<Step>& script, int frames) {
        constexpr int kStride = 12;  // frames an arrow key is held
        const ce::WPARAM arrows[] = {0x27, 0x28, 0x25, 0x26};  // right, down, left, up
        for (int i = 0; i * kStride < frames; ++i) {
            const ce::WPARAM arrow = arrows[i % 4];
            script.push_back({Key, kPlay, ce::VK_F1});
            script.push_back({Key, kPlay, arrow, ce::WM_KEYDOWN});
            script.push_back({Frames, kStride});
            script.push_back({Key, kPlay, arrow, ce::WM_KEYUP});
        }
    }

    // The start-up's screens that wait for the player: the splash's start, the language, the sound prompt.
    static bool isQuestion(std::int32_t screen) { return screen == 124 || screen == 35 || screen == 47; }

    void frame() {
        book();
        if (tally_) runTallyStep(false);
        ticks_.advance(61);
    }

    // What the pages draw of gameplay, where the play view has not installed it.
    static void standInForGameplayPages() {
        PageLinks& links = pageLinks();
        if (!links.paintPlayScreen.installed()) links.paintPlayScreen.install([] {});
        if (!links.paintPauseFade.installed()) links.paintPauseFade.install([] {});
        if (!links.hudShown.installed()) links.hudShown.install([] { return true; });
        if (!links.formatTime.installed()) links.formatTime.install([](std::int32_t) { return String::fromLiteral(u"00:00.00"); });
        if (!links.paintToolActor.installed()) links.paintToolActor.install([](std::int32_t, std::int32_t, std::int32_t) {});
    }

    // The loop's passes since the last frame step ran the frame that is due: their cost goes to
    // the scene now shown.
    void book() {
        game_.log.clear();  // the stand-ins' notes would grow without end
        if (sawMenu_) {
            const char* scene = sceneOf(currentScreen);
            const bool inLevel = std::strcmp(scene, "level") == 0;
            if (inLevel && !inLevel_) ++levelsSeen_;
            inLevel_ = inLevel;
            char dump[32];  // the scene and the screen shown, so that the heaviest frame's screen can be named
            std::snprintf(dump, sizeof dump, "%s@%d", scene, static_cast<int>(currentScreen));
            CALLGRIND_DUMP_STATS_AT(dump);
            ++frames_;
        } else if (currentScreen == kMenu) {
            CALLGRIND_DUMP_STATS_AT("startup");
            sawMenu_ = true;
        } else {
            return;  // still starting
        }
        CALLGRIND_ZERO_STATS;
    }

    std::deque<Step> script_;
    bool tally_ = false;
    bool lost_ = false;
    int waited_ = 0;
    ce::ManualTicks ticks_{10000};
    DiscardingBackend backend_;
    std::unique_ptr<test::Device> device_;
    test::StandInGame game_;
    bool sawMenu_ = false;
    bool inLevel_ = false;
    int levelsSeen_ = 0;  // times play started
    long frames_ = 0;
};

}  // namespace gild::bench
