// The game program itself, on an X server of its own: it ends within a few seconds when its
// display goes away or a quit is asked (also while its message box is open), keeps its saves, and
// leaves no process behind. Every wait has a generous limit that only guards against a hang; the
// times taken are printed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/ChildProcess.h"

// After gtest: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kLimit = std::chrono::seconds(60);
constexpr const char* kGameTitle = "Gildmoor Run";
constexpr const char* kBoxCaption = "An error has occured.";

// Polls `done` until it holds or the limit passes; the seconds it took, or none.
std::optional<double> within(const std::function<bool()>& done) {
    const auto start = Clock::now();
    while (!done()) {
        if (Clock::now() - start > kLimit) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Our own Xvfb on a free display number, which it names through -displayfd.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1024x900x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (pid_ != 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~XServer() { stop(); }

    bool running() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    // Ends the server, as a logout does.
    void stop() {
        if (pid_ == 0) return;
        kill(pid_, SIGTERM);
        ce::test::awaitChild(pid_);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    std::string name_;
};

// A connection of the test's own to the server, to look for windows and send keys. It must be
// closed before the server goes, or Xlib would end the test program.
class XClient {
public:
    explicit XClient(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~XClient() { close(); }
    void close() {
        if (display_ != nullptr) XCloseDisplay(display_);
        display_ = nullptr;
    }

    // A window shown on the screen under this title; 0 when there is none.
    ::Window shown(const char* title) {
        if (display_ == nullptr) return 0;
        ::Window root = DefaultRootWindow(display_);
        ::Window parent;
        ::Window* children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        if (XQueryTree(display_, root, &root, &parent, &children, &count) == 0) return 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes;
            if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
                if (std::string(name) == title && XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable)
                    found = children[i];
                XFree(name);
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    // A press and a release of the key, sent to the window.
    void press(::Window window, KeySym key) {
        for (int type : {KeyPress, KeyRelease}) {
            XKeyEvent e{};
            e.type = type;
            e.display = display_;
            e.window = window;
            e.root = DefaultRootWindow(display_);
            e.time = ++time_;
            e.same_screen = True;
            e.keycode = XKeysymToKeycode(display_, key);
            XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
        }
        XFlush(display_);
    }

private:
    Display* display_;
    Time time_ = 1;
};

// The game program on a folder of its own, in a process group of its own.
class Game {
public:
    Game(const std::string& display, const fs::path& folder, const fs::path& log) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("GILD_", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
                entry.rfind("ASAN_OPTIONS=", 0) != 0)
                env.push_back(entry);
        }
        // No leak check in the game under the sanitizers: the desktop's libraries that SDL loads
        // (D-Bus, the GL drivers) keep blocks whose stacks cannot be told apart from the game's
        // here. The session test checks the game's own.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0");
        env.push_back("DISPLAY=" + display);
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("GILD_INSTALL_DIR=" + folder.string());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = GILD_GAME_PROGRAM;
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, envp.data()) != 0) pid_ = 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Game() {
        if (pid_ != 0 && !ended_) {
            kill(-pid_, SIGKILL);
            ce::test::awaitChild(pid_);
        }
    }

    pid_t pid() const { return pid_; }
    ce::test::ChildEnd awaitEnd() {
        ce::test::ChildEnd end = ce::test::awaitChild(pid_, kLimit);
        ended_ = end.ended;
        return end;
    }
    // Whether any process of the game's group is still there (a helper it started, say).
    bool groupGone() const { return kill(-pid_, 0) != 0 && errno == ESRCH; }

private:
    pid_t pid_ = 0;
    bool ended_ = false;
};

class GameEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.running()) GTEST_SKIP() << "no Xvfb to start";
        folder = fs::temp_directory_path() /
                 ("gild-end-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        log = folder.string() + ".log";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::remove(log, ignored);
    }
    void installDemo() { fs::copy(GILD_DEMO_DIR, folder, fs::copy_options::recursive); }
    std::string said() const { return readFile(log); }

    XServer server;
    fs::path folder;
    fs::path log;
};

TEST_F(GameEndTest, TheGameEndsWhenItsDisplayGoesAndItsSavesStay) {
    installDemo();
    Game game(server.name(), folder, log);
    ASSERT_NE(game.pid(), 0);
    XClient client(server.name());
    ::Window window = 0;
    ASSERT_TRUE(within([&] { return (window = client.shown(kGameTitle)) != 0; })) << said();
    // The soft key through the splash, the language and the sound prompt: the menus save the
    // language and the settings.
    const fs::path language = folder / "gildla.rs";
    const fs::path settings = folder / "gildgd.rs";
    ASSERT_TRUE(within([&] {
        client.press(window, XK_F1);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return fs::exists(settings) && fs::exists(language);
    })) << said();
    const std::string languageSaved = readFile(language);
    const std::string settingsSaved = readFile(settings);
    client.close();

    const auto gone = Clock::now();
    server.stop();
    ce::test::ChildEnd end = game.awaitEnd();
    const double seconds = std::chrono::duration<double>(Clock::now() - gone).count();
    ASSERT_TRUE(end.ended) << "still running " << seconds << " s after the display went\n" << said();
    std::printf("the game ended %.3f s after its display was told to go\n", seconds);
    EXPECT_TRUE(end.exitedWith(1)) << said();
    EXPECT_NE(said().find("the display is gone"), std::string::npos) << said();
    EXPECT_TRUE(game.groupGone());
    EXPECT_EQ(readFile(language), languageSaved);
    EXPECT_EQ(readFile(settings), settingsSaved);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".new") << "a save was left half written: " << entry.path();
}

// A request to end from outside ends the game as its own quit does, with a box open too (the
// start-up failure box of a folder without the game's pack), and nothing of it stays behind.
TEST_F(GameEndTest, AQuitSignalEndsTheGameAlsoWhileItsBoxIsOpen) {
    struct Case {
        const char* what;
        int signal;
        bool withPack;  // without it the game waits in its box
        const char* shows;
        int exitCode;
    };
    const Case cases[] = {
        {"SIGTERM in the menus", SIGTERM, true, kGameTitle, 0},
        {"SIGHUP in the menus", SIGHUP, true, kGameTitle, 0},
        {"SIGINT in the menus", SIGINT, true, kGameTitle, 0},
        {"SIGTERM with the box open", SIGTERM, false, kBoxCaption, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.withPack) installDemo();
        Game game(server.name(), folder, log);
        ASSERT_NE(game.pid(), 0);
        {
            XClient client(server.name());
            ASSERT_TRUE(within([&] { return client.shown(c.shows) != 0; })) << said();
        }
        kill(game.pid(), c.signal);
        ce::test::ChildEnd end = game.awaitEnd();
        ASSERT_TRUE(end.ended) << "still running " << end.seconds << " s after the signal\n" << said();
        std::printf("%s: the game ended %.3f s after the signal\n", c.what, end.seconds);
        EXPECT_TRUE(end.exitedWith(c.exitCode)) << said();
        EXPECT_TRUE(game.groupGone()) << "a process of the game outlived it";
    }
}

}  // namespace
