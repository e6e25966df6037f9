#pragma once
// The game on the headless backend: its real application object, frame timer and screen engine,
// a database written by the tool from a readable flow, and recording stand-ins for every part of
// the game that is not built here (painters, drawing kit, sounds, loader). Time is the injected
// tick count; a frame runs when the timer walk finds the frame task due.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/GameWiring.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/FrameStatics.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameMidlet.h"
#include "game/frame/GameScreen.h"
#include "game/frame/GameStatics.h"
#include "game/frame/KeyInput.h"
#include "game/frame/PresentationStatics.h"
#include "game/frame/ScreenLayout.h"
#include "game/screens/ScreenEngine.h"
#include "graphics/Display.h"
#include "graphics/DisplaySurface.h"
#include "graphics/Graphics.h"
#include "host/AppDirectory.h"
#include "host/MIDletEnvironment.h"
#include "host/WinMain.h"
#include "platform/HeadlessBackend.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TickCount.h"
#include "platform/Window.h"
#include "runtime/Timer.h"
#include "tools/PackWriter.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::test {

inline std::string utf8(const StringRef& s) { return s ? ce::toUtf8(s->view()) : std::string("null"); }

// The five flow tables of a database: screens, elements, branch heads, branch rows, transitions.
// Screen records are plain (no actions, no timer slot) unless given; element slots 0 unless given.
struct FlowSource {
    std::map<int, std::string> screens;   // screen -> "c0 c1 c2"
    std::map<int, int> elementSlots;      // element -> slot
    std::string heads;
    std::string branchRows;
    std::string transitions;

    std::string text() const {
        std::string s = "table screens base\ncolumns 4 4 4\n";
        for (int r = 0; r < 126; ++r) {
            auto found = screens.find(r);
            s += "row " + (found != screens.end() ? found->second : std::string("0 255<<8 0")) + "\n";
        }
        s += "table elements base\ncolumns 1\n";
        for (int e = 0; e < 64; ++e) {
            auto found = elementSlots.find(e);
            s += "row " + std::to_string(found != elementSlots.end() ? found->second : 0) + "\n";
        }
        s += "table branchHeads base\ncolumns 2\n" + heads;
        s += "table branchRows base\ncolumns 4\n" + branchRows;
        s += "table transitions base\ncolumns 4 4\n" + transitions;
        return s;
    }
};

// The demo flow: start 107 -> splash 124 -> menu 31 -> level list 38 -> play 26 <-> pause 27.
inline FlowSource demoFlow() {
    FlowSource f;
    f.screens[26] = "0 1|255<<8 0";
    f.screens[38] = "0 255<<8 2";
    f.screens[107] = "0 255<<8|1000<<16 0";
    f.screens[124] = "0 255<<8|2000<<16 0";
    f.elementSlots = {{8, 1}, {10, 1}, {13, 1}, {30, 2}, {31, 2}, {32, 2}, {33, 2}, {38, 2}, {39, 2}, {44, 2}};
    f.heads = "row 0\n";
    f.branchRows = "row 128|1<<16\nrow 0|31<<16\n";
    f.transitions =
        "row 107|59<<16 124<<16\n"
        "row 124|59<<16 126<<16\n"
        "row 124|56<<16 31<<16\n"
        "row 31|6<<16 -2<<16\n"
        "row 31|10<<16 -1<<16\n"
        "row 31|30<<16 38<<16\n"
        "row 31|31<<16 -1<<16\n"
        "row 31|32<<16 128\nrow 31|33<<16 128\nrow 31|38<<16 128\nrow 31|39<<16 128\nrow 31|44<<16 128\n"
        "row 38|6<<16 26<<16\n"
        "row 38|8<<16 -4<<16\n"
        "row 26|0<<16 27<<16\n"
        "row 26|13<<16 -1<<16\n"
        "row 26|22<<16 128\n"
        "row 27|0<<16 -4<<16\n";
    return f;
}

// Stand-ins for the parts of the game built elsewhere: each writes what it was asked into log.
class StandInGame {
public:
    std::vector<std::string> log;
    std::map<int, bool> conditions;  // a condition not given holds
    std::int32_t levelCount = 3;
    std::int32_t languages = 5;
    std::int32_t language = 0;

    void install() {
        resetGameHooks();
        // Every painter writes its screen, but the language page, which the frame draws itself;
        // the menu pages draw through the toolkit that this rig stands in for.
        wireGame();
        for (std::int32_t screen = 1; screen <= kPaintedScreens - 1; ++screen)
            if (screen != 35) registerPainter(screen, [this, screen] { note("paint " + std::to_string(screen)); });
        GameHooks& h = gameHooks();
        PresentationHooks& p = h.presentation;
        p.initTextPanelStatics = [] {};
        p.releaseTextPanelStatics = [] {};
        p.beginPaint = [this](Ref<Graphics> g) {
            frameGraphics = std::move(g);
            stack_.assign(1, {0, 0, layoutWidth, layoutHeight});
            note("begin paint");
        };
        p.endPaint = [this] {
            frameGraphics.ref().clear();
            note("end paint");
        };
        p.pushViewport = [this](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t ht, std::int32_t ox, std::int32_t oy) {
            if (stack_.empty()) stack_.push_back({0, 0, layoutWidth, layoutHeight});
            stack_.push_back({x, y, w, ht, ox, oy});
            originX_ += ox;
            originY_ += oy;
            pointerX -= x;
            pointerY -= y;
            if (frameGraphics) frameGraphics->translate(x, y);
        };
        p.popViewport = [this] {
            View top = stack_.back();
            stack_.pop_back();
            originX_ -= top.ox;
            originY_ -= top.oy;
            pointerX += top.x;
            pointerY += top.y;
            if (frameGraphics) frameGraphics->translate(-top.x, -top.y);
        };
        p.clearViewport = [this](std::int32_t rgb) {
            if (frameGraphics) {
                frameGraphics->setColor(rgb);
                frameGraphics->fillRect(0, 0, top().w, top().h);
            }
        };
        p.viewportWidth = [this] { return top().w; };
        p.viewportHeight = [this] { return top().h; };
        p.viewportOriginX = [this] { return originX_; };
        p.viewportOriginY = [this] { return originY_; };
        p.builtInText = [](std::int32_t n) { return String::fromLiteral(n == 0 ? u"Game suspended" : n == 5 ? u"Continue" : u"?"); };
        p.getUiText = [](std::int32_t e) {
            std::string t = "e" + std::to_string(e);
            return String::fromUnits(std::u16string(t.begin(), t.end()).c_str(), static_cast<std::int32_t>(t.size()));
        };
        p.drawTextAnchored = [this](std::int32_t font, StringRef text, std::int32_t) {
            note("text " + utf8(text) + " font " + std::to_string(font));
            return 100;
        };
        p.textWidth = [](std::int32_t, StringRef) { return 100; };
        p.fontHeight = [](std::int32_t) { return 20; };
        p.drawTextPanel = [this](Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t, StringRef text, std::int32_t, std::int32_t,
                                 std::int32_t) { note("panel " + utf8(text)); };
        p.languageName = [](std::int32_t) { return String::fromLiteral(u"English"); };
        p.refreshPlayView = [this] { note("play view"); };
        p.createTextPanels = [this] { note("text panels"); };
        p.toggleTestBanner = [this] { note("test banner"); };
        p.runTextCheck = [this] { note("text check run"); };
        p.hasTextCheckReport = [] { return false; };
        p.dropTextCheckReport = [] {};
        p.stepFontViewer = [this] { note("font viewer step"); };
        p.paintFontViewer = [this](Ref<Graphics>, std::int32_t, std::int32_t) { note("font viewer"); };
        p.paintTextCheck = [this](Ref<Graphics>, std::int32_t, std::int32_t) { note("text check"); };
        TextPanelHooks& panel = h.panel;
        panel.screenHasPanel = [] { return false; };
        panel.updateScreenText = [this] { note("screen text"); };
        panel.clearText = [] {};
        SoundHooks& s = h.sound;
        s.runSoundQueue = [this] { note("sounds"); };
        s.pauseSounds = [this] { note("pause sounds"); };
        s.resumeSounds = [this] { note("resume sounds"); };
        s.stopAllSounds = [this] { note("stop sounds"); };
        s.queueSoundCommand = [this](std::int32_t c) { note("queue " + std::to_string(c)); };
        s.setSoundClassEnabled = [this](bool on, std::int32_t c) { note("sound class " + std::to_string(c) + (on ? " on" : " off")); };
        h.loader.prepareBuiltInTexts = [this] { note("built-in texts"); };
        h.language.currentCode = [] { return String::fromLiteral(u"en"); };
        h.language.count = [this] { return languages; };
        h.language.currentIndex = [this] { return language; };
        h.language.selectLanguage = [this](std::int32_t n) {
            language = n;
            note("language " + std::to_string(n));
        };
        for (std::int32_t c = 1; c <= kConditionCount; ++c)
            registerCondition(c, [this, c] {
                auto found = conditions.find(c);
                return found == conditions.end() || found->second;
            });
        h.applyNumberCode = [this](std::int32_t code) { note("number code " + std::to_string(code)); };
        h.listQueries[14].number = [this](std::int32_t) { return levelCount; };
        h.listQueries[16].number = [](std::int32_t) { return 0; };
        h.listQueries[15].text = [](std::int32_t i) { return String::fromLiteral(i == 0 ? u"level 0" : u"level n"); };
        h.listQueries[1].number = [](std::int32_t) { return 0; };
        // The pack this rig writes holds only the database: everything else is read by stand-ins.
        MIDletEnvironment::install({initClassesOnce, releaseClasses, [] { return Ref<MIDlet>(new GameMidlet()); },
                                    [] { return codeName.ref(); }, [] {
                                        return std::vector<StringRef>{schemaResourceName.ref(), baseTablesResourceName.ref(),
                                                                      gameTablesResourceName.ref()};
                                    }});
    }

    void note(const std::string& what) { log.push_back(what); }
    // The log from the first entry equal to from on, or all of it.
    std::vector<std::string> take() { return std::exchange(log, {}); }

private:
    struct View {
        std::int32_t x, y, w, h, ox = 0, oy = 0;
    };
    const View& top() {
        if (stack_.empty()) stack_.push_back({0, 0, layoutWidth, layoutHeight});
        return stack_.back();
    }
    std::vector<View> stack_;
    std::int32_t originX_ = 0;
    std::int32_t originY_ = 0;
};

// gild.cfg and gild.res, with the database of the source (the database writer's text), in the folder.
inline void writeInstallFolder(const std::filesystem::path& folder, const std::string& databaseSource) {
    std::vector<tools::DatabaseTable> tables;
    tools::DatabaseFiles files;
    std::string error;
    ASSERT_TRUE(tools::parseDatabaseSource(databaseSource, tables, error)) << error;
    ASSERT_TRUE(tools::writeDatabase(tables, files, error)) << error;
    tools::ResourcePackWriter pack;
    pack.add("dbmeta", files.schema);
    pack.add("db", files.base);
    pack.add("dbgame", files.game);
    ASSERT_TRUE(tools::writeFile(folder / "gild.res", pack.bytes()));
    ASSERT_TRUE(tools::writeFile(folder / "gild.cfg", tools::writeProperties({{"MIDlet-Name", "Gildmoor Run"}})));
}

inline void writeInstallFolder(const std::filesystem::path& folder, const FlowSource& flow) {
    writeInstallFolder(folder, flow.text());
}

inline int& rigCounter() {
    static int n = 0;
    return n;
}

// A device on the given backend: an empty window list and registry, a root folder of its own and
// the install folder named in the registry. Leaving it ends the application and cleans up.
class Device {
public:
    explicit Device(ce::Backend& backend) {
        ce::resetWindows();
        ce::resetRegistry();
        ce::installBackend(&backend);
        root = std::filesystem::temp_directory_path() /
               ("gild-game-" + std::to_string(::getpid()) + "-" + std::to_string(rigCounter()++));
        std::filesystem::create_directories(root / "inst");
        ce::setRootFolder(root.string());
        ce::setRegistryString(ce::HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zelthawave Gildmoor Run", u"InstallDir",
                              ce::fromUtf8((root / "inst").string()));
    }
    ~Device() {
        exitApplication();
        DisplaySurface::destroyInstance();
        MIDletEnvironment::install({});
        resetGameHooks();
        setAppDirectory(StringRef());
        setAppCodeName(nullptr);
        mainWindow = nullptr;
        phoneStatusNotification = nullptr;
        ce::resetWindows();
        ce::resetRegistry();
        ce::setRootFolder("");
        ce::installBackend(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::filesystem::path installFolder() const { return root / "inst"; }

    // Copies the files of a built demo folder into the install folder.
    void installFiles(const std::filesystem::path& pack) const {
        std::error_code copied;
        std::filesystem::copy(pack, installFolder(), std::filesystem::copy_options::recursive, copied);
        EXPECT_FALSE(copied) << copied.message();
    }

    // The window, the application and its first start, as WinMain does them.
    static void start() {
        ASSERT_EQ(initWindow(nullptr, 1), ce::S_OK);
        ce::SetWindowPos(mainWindow, ce::HWND_TOPMOST, 0, 0, 480, 800, ce::SWP_SHOWWINDOW);
        createApplication();
        application()->startApp();
    }

    std::filesystem::path root;
};

// The whole game in the headless backend's window, started by the host as on the device.
class GameHarness : public ::testing::Test {
protected:
    static constexpr ce::DWORD kStart = 10000;

    void SetUp() override {
        device = std::make_unique<Device>(backend);
        game.install();
    }
    void TearDown() override { device.reset(); }

    // Writes gild.cfg and gild.res (the database of the flow) into the install folder.
    void install(const FlowSource& flow) { writeInstallFolder(device->installFolder(), flow); }

    void start(const FlowSource& flow = demoFlow()) {
        install(flow);
        Device::start();
    }

    // Time passes to the frame task's next run, and the timer walk runs it.
    void frame() {
        ticks.advance(61);
        runDueTimerTasks();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Time passes without the timer walk.
    void wait(ce::DWORD ms) { ticks.advance(ms); }

    void send(ce::UINT message, ce::WPARAM wParam, ce::LPARAM lParam = 0) { ce::SendMessageW(mainWindow, message, wParam, lParam); }
    void keyDown(ce::WPARAM key) { send(ce::WM_KEYDOWN, key); }
    void keyUp(ce::WPARAM key) { send(ce::WM_KEYUP, key); }
    void press(int x, int y) { send(ce::WM_LBUTTONDOWN, ce::MK_LBUTTON, ce::MAKELPARAM(x, y)); }
    void release(int x, int y) { send(ce::WM_LBUTTONUP, 0, ce::MAKELPARAM(x, y)); }
    void drag(int x, int y) { send(ce::WM_MOUSEMOVE, ce::MK_LBUTTON, ce::MAKELPARAM(x, y)); }
    // A soft key as the device sends it: the window procedure makes the press and the release.
    void softKey(ce::WPARAM key) { keyUp(key); }

    std::int32_t fixed(int slot) const { return (*fixedElementSlots.get())[slot]; }
    std::vector<std::int32_t> listShown() const {
        return std::vector<std::int32_t>(listElements->data, listElements->data + listElementCount);
    }

    ce::ManualTicks ticks{kStart};
    ce::HeadlessBackend backend;
    std::unique_ptr<Device> device;
    StandInGame game;
};

}  // namespace gild::test
