#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Messages.h"
#include "platform/QuitSignals.h"
#include "platform/SdlBackend.h"
#include "platform/Shell.h"
#include "platform/Threads.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "tests/platform/StandIn.h"

// The desktop's libraries that SDL loads (display drivers, D-Bus) keep blocks until the process
// ends, and some are unloaded before the leak check can name them: leaks are not checked here.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        desktop = ce::SdlBackend::create(&error);
        if (!desktop) GTEST_SKIP() << "no display: " << error;
        ce::installBackend(desktop.get());
        ce::resetWindows();
        window = makeWindow(u"gild", ignoreMessage, u"Gildmoor Run", 480, 800);
        ce::SetWindowPos(window, ce::HWND_TOPMOST, 0, 0, 480, 800, ce::SWP_SHOWWINDOW);
        drain();
    }
    void TearDown() override {
        ce::resetWindows();
        ce::installBackend(nullptr);
        desktop.reset();
    }

    // Everything the desktop has delivered so far, as window messages.
    std::vector<ce::MSG> drain() {
        std::vector<ce::MSG> out;
        ce::MSG msg;
        while (ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE)) out.push_back(msg);
        return out;
    }
    // The messages of the kinds given, focus changes of the desktop left out.
    std::vector<std::pair<ce::UINT, ce::WPARAM>> delivered(std::vector<ce::UINT> kinds) {
        std::vector<std::pair<ce::UINT, ce::WPARAM>> out;
        for (const ce::MSG& m : drain())
            for (ce::UINT k : kinds)
                if (m.message == k) out.push_back({m.message, m.wParam});
        return out;
    }

    std::unique_ptr<ce::SdlBackend> desktop;
    ce::HWND window = nullptr;
};

using Key = std::pair<ce::UINT, ce::WPARAM>;

TEST_F(SdlBackendTest, DesktopKeysBecomeTheDevicesVirtualKeys) {
    struct Case {
        const char* key;
        ce::WPARAM vk;
    };
    const Case cases[] = {
        {"Return", ce::VK_RETURN}, {"Left", ce::VK_LEFT},   {"Up", ce::VK_UP},          {"Right", ce::VK_RIGHT},
        {"Down", ce::VK_DOWN},     {"A", 0x41},             {"Z", 0x5A},                {"F3", 0x72},
        {"F11", ce::VK_F11},       {"End", ce::VK_END},     {"Keypad 5", 0x65},         {"Keypad 0", ce::VK_NUMPAD0},
        {"Delete", ce::VK_DELETE}, {"PrintScreen", ce::VK_SNAPSHOT}, {"Left GUI", ce::VK_LWIN},
    };
    for (const Case& c : cases) {
        desktop->pushKey(c.key, true);
        desktop->pushKey(c.key, false);
        EXPECT_EQ(delivered({ce::WM_KEYDOWN, ce::WM_KEYUP}), (std::vector<Key>{{ce::WM_KEYDOWN, c.vk}, {ce::WM_KEYUP, c.vk}})) << c.key;
    }
    desktop->pushKey("0", true);  // the device has no digit row
    EXPECT_TRUE(delivered({ce::WM_KEYDOWN}).empty());
    // The soft keys arrive as the device sends them, as their release alone.
    for (const char* key : {"F1", "F2"}) {
        desktop->pushKey(key, true);
        desktop->pushKey(key, false);
    }
    EXPECT_EQ(delivered({ce::WM_KEYDOWN, ce::WM_KEYUP}),
              (std::vector<Key>{{ce::WM_KEYUP, ce::VK_F1}, {ce::WM_KEYUP, ce::VK_F2}}));
}

TEST_F(SdlBackendTest, F12AndMenuAreTheApplicationKeyOnceAWindowAskedForIt) {
    desktop->pushKey("F12", false);
    EXPECT_TRUE(delivered({ce::WM_KEYUP}).empty());
    ce::SHSetAppKeyWndAssoc(0xC3, window);
    desktop->pushKey("F12", false);
    desktop->pushKey("Menu", false);
    EXPECT_EQ(delivered({ce::WM_KEYUP}), (std::vector<Key>{{ce::WM_KEYUP, 0xC3}, {ce::WM_KEYUP, 0xC3}}));
    ce::SHSetAppKeyWndAssoc(0xC3, nullptr);
}

TEST_F(SdlBackendTest, TheLeftButtonIsTheTouchScreen) {
    desktop->pushPointer(40, 60, 0);  // hovering: a touch screen sees nothing
    desktop->pushPointer(40, 60, 1);
    desktop->pushPointer(100, 200, 0);
    desktop->pushPointer(100, 200, -1);
    desktop->pushPointer(120, 220, 0);
    std::vector<ce::MSG> got;
    for (const ce::MSG& m : drain())
        if (m.message >= ce::WM_MOUSEMOVE && m.message <= ce::WM_LBUTTONUP) got.push_back(m);
    ASSERT_EQ(got.size(), 3u);
    const ce::UINT kinds[] = {ce::WM_LBUTTONDOWN, ce::WM_MOUSEMOVE, ce::WM_LBUTTONUP};
    const int xs[] = {40, 100, 100};
    const int ys[] = {60, 200, 200};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].message, kinds[i]);
        EXPECT_NEAR(got[i].lParam & 0xFFFF, xs[i], 1);
        EXPECT_NEAR(got[i].lParam >> 16, ys[i], 1);
    }
}

TEST_F(SdlBackendTest, FocusChangesBecomeActivationAndFocusMessages) {
    desktop->pushFocus(false);
    desktop->pushFocus(true);
    auto got = delivered({ce::WM_ACTIVATE, ce::WM_SETFOCUS, ce::WM_KILLFOCUS});
    // The desktop may add focus changes of its own around ours: look for ours in order.
    auto lost = std::find(got.begin(), got.end(), Key{ce::WM_KILLFOCUS, 0});
    ASSERT_NE(lost, got.end());
    const Key regained[] = {{ce::WM_ACTIVATE, ce::WA_ACTIVE}, {ce::WM_SETFOCUS, 0}};
    EXPECT_NE(std::search(lost, got.end(), std::begin(regained), std::end(regained)), got.end());
}

TEST_F(SdlBackendTest, CtrlRTurnsTheScreen) {
    desktop->pushKey("R", true, true);
    auto got = drain();
    bool sized = false;
    for (const ce::MSG& m : got) {
        EXPECT_NE(m.message, ce::WM_KEYDOWN) << "the turn key is not a game key";
        if (m.message == ce::WM_SIZE) sized = m.lParam == ce::MAKELPARAM(800, 480);
    }
    EXPECT_TRUE(sized);
    EXPECT_EQ(ce::GetSystemMetrics(ce::SM_CXSCREEN), 800);
    desktop->rotate();
    EXPECT_EQ(ce::GetSystemMetrics(ce::SM_CXSCREEN), 480);
}

TEST_F(SdlBackendTest, FramesOfBothDepthsReachTheWindow) {
    std::vector<std::uint16_t> frame16(480 * 800, 0xF800);  // red in RGB565
    desktop->presentFrame(reinterpret_cast<const std::uint8_t*>(frame16.data()), 480, 800, 480 * 2, 16);
    EXPECT_EQ(desktop->windowPixel(10, 10), 0xFF0000u);
    std::vector<std::uint32_t> frame24(480 * 800, 0x00123456);
    frame24[0] = 0x00FFFFFF;
    desktop->presentFrame(reinterpret_cast<const std::uint8_t*>(frame24.data()), 480, 800, 480 * 4, 24);
    EXPECT_EQ(desktop->windowPixel(240, 400), 0x123456u);
}

// A frame like the one shown is not drawn again; one that differs in its last row only is.
TEST_F(SdlBackendTest, AFrameDifferingOnlyInItsLastRowStillReachesTheWindow) {
    std::vector<std::uint16_t> red(480 * 800, 0xF800);
    std::vector<std::uint16_t> blueFoot = red;
    std::fill(blueFoot.end() - 480, blueFoot.end(), std::uint16_t{0x001F});
    for (const auto* frame : {&red, &red, &blueFoot, &blueFoot, &red}) {
        desktop->presentFrame(reinterpret_cast<const std::uint8_t*>(frame->data()), 480, 800, 480 * 2, 16);
        EXPECT_EQ(desktop->windowPixel(240, 799), frame == &red ? 0xFF0000u : 0x0000FFu);
        EXPECT_EQ(desktop->windowPixel(240, 0), 0xFF0000u);
    }
}

// Only the rows that differ from the frame shown are put into the window: every row of it must then
// be the newest frame's, those between and around the changed bands included.
TEST_F(SdlBackendTest, FramesChangedInBandsOfRowsReachTheWindowWhole) {
    const std::uint16_t colours[] = {0xF800, 0x001F, 0x0000};  // red, blue, black in RGB565
    std::vector<std::uint16_t> striped(480 * 800);
    for (int y = 0; y < 800; ++y) std::fill_n(striped.begin() + y * 480, 480, colours[y % 3]);
    auto withRows = [&](std::initializer_list<std::pair<int, int>> bands, std::uint16_t colour) {
        std::vector<std::uint16_t> frame = striped;
        for (auto [first, end] : bands) std::fill(frame.begin() + first * 480, frame.begin() + end * 480, colour);
        return frame;
    };
    const std::vector<std::uint16_t> frames[] = {
        striped,
        withRows({{100, 110}, {799, 800}}, 0xF81F),
        withRows({{0, 1}, {100, 105}, {400, 402}}, 0x001F),
        withRows({{0, 800}}, 0xF81F),
        withRows({{300, 500}}, 0xF800),
        striped,
    };
    for (std::size_t f = 0; f < std::size(frames); ++f) {
        desktop->presentFrame(reinterpret_cast<const std::uint8_t*>(frames[f].data()), 480, 800, 480 * 2, 16);
        const std::vector<std::uint32_t> image = desktop->windowImage();
        ASSERT_EQ(image.size(), 480u * 800u);
        int wrongRows = 0;
        for (int y = 0; y < 800; ++y) {
            const std::uint16_t c = frames[f][y * 480];
            const std::uint32_t want = (c & 0xF800 ? 0xFF0000u : 0u) | (c & 0x001F ? 0x0000FFu : 0u);
            if (std::any_of(image.begin() + y * 480, image.begin() + (y + 1) * 480, [&](std::uint32_t p) { return p != want; }))
                ++wrongRows;
        }
        EXPECT_EQ(wrongRows, 0) << "frame " << f;
    }
}

void countDone(ce::HWAVEOUT, ce::UINT message, ce::DWORD_PTR instance, ce::DWORD_PTR, ce::DWORD_PTR) {
    if (message == ce::WOM_DONE) ++*reinterpret_cast<std::atomic<int>*>(instance);
}

TEST_F(SdlBackendTest, TheSoundCardTakesTheWaveBuffers) {
    ce::WAVEFORMATEX format = mono16();
    std::atomic<int> done{0};
    ce::HWAVEOUT device = nullptr;
    if (ce::waveOutOpen(&device, ce::WAVE_MAPPER, &format, reinterpret_cast<ce::DWORD_PTR>(&countDone),
                        reinterpret_cast<ce::DWORD_PTR>(&done), ce::CALLBACK_FUNCTION) != ce::MMSYSERR_NOERROR)
        GTEST_SKIP() << "no sound output (set SDL_AUDIODRIVER=dummy)";
    std::vector<std::int16_t> samples(2048, 100);
    ce::WAVEHDR header;
    header.lpData = reinterpret_cast<char*>(samples.data());
    header.dwBufferLength = 4096;
    ce::waveOutPrepareHeader(device, &header, sizeof header);
    ce::waveOutWrite(device, &header, sizeof header);
    // The card takes the buffer on its own time; the bound only ends a hang, even on a busy machine.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (done.load() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(done.load(), 1);
    ce::waveOutReset(device);
    EXPECT_EQ(ce::waveOutClose(device), ce::MMSYSERR_NOERROR);
}

// SIGTERM (a logout, kill), SIGINT (Ctrl+C) and SIGHUP (the terminal closed) each close the
// window once, as the desktop's close button does: the game then quits its own way.
TEST_F(SdlBackendTest, AQuitSignalClosesTheWindow) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        raise(signal);
        EXPECT_EQ(delivered({ce::WM_CLOSE}), (std::vector<Key>{{ce::WM_CLOSE, 0}})) << signal;
    }
}

// The box stands centred over the game's window, takes the keys while it is open (the game gets
// none of them) and closes on the release of Enter.
TEST_F(SdlBackendTest, AMessageBoxStandsOverTheWindowAndTakesItsKeys) {
    std::vector<ce::SdlBackend::MessageBoxShown> shown;
    desktop->watchMessageBoxes([&](const ce::SdlBackend::MessageBoxShown& box) {
        shown.push_back(box);
        desktop->pushKey("Return", true);
        desktop->pushKey("Return", false);
    });
    ce::MessageBoxW(nullptr, u"Level 12 cannot be played: a marker is not defined.", u"An error has occured.",
                    ce::MB_ICONWARNING);
    ASSERT_EQ(shown.size(), 1u);
    const ce::SdlBackend::Place& box = shown[0].box;
    const ce::SdlBackend::Place& game = shown[0].over;
    EXPECT_GT(box.width, 0);
    EXPECT_LE(std::abs((box.x * 2 + box.width) - (game.x * 2 + game.width)), 2) << "centred across";
    EXPECT_LE(std::abs((box.y * 2 + box.height) - (game.y * 2 + game.height)), 2) << "centred down";
    EXPECT_GE(box.x, game.x);
    EXPECT_LE(box.x + box.width, game.x + game.width);
    EXPECT_TRUE(delivered({ce::WM_KEYDOWN, ce::WM_KEYUP, ce::WM_CLOSE}).empty());
}

// A quit asked while the box is open ends the box, and the window is closed once it has gone.
TEST_F(SdlBackendTest, AQuitSignalEndsAnOpenMessageBox) {
    int boxes = 0;
    desktop->watchMessageBoxes([&](const ce::SdlBackend::MessageBoxShown&) {
        ++boxes;
        raise(SIGTERM);
    });
    ce::MessageBoxW(nullptr, u"text", u"caption", ce::MB_ICONWARNING);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(delivered({ce::WM_CLOSE}), (std::vector<Key>{{ce::WM_CLOSE, 0}}));
}


// The main loop's wait in the real window: without a time limit it lasts until something comes,
// from whichever thread. Each cause starts on a thread of its own, a little after the wait begins
// (or before: either way the wait must end). A minute's bound only ends a hang, and fails.
TEST_F(SdlBackendTest, TheLoopsWaitEndsWhenAMessageInputOrASoundBufferComes) {
    // Without the quit signals the wait has no quarter-second bound of its own, so each wake shows.
    ce::removeQuitSignals();
    std::atomic<int> done{0};
    ce::HWAVEOUT wave = nullptr;
    ce::WAVEFORMATEX format = mono16();
    const bool sound = ce::waveOutOpen(&wave, ce::WAVE_MAPPER, &format, reinterpret_cast<ce::DWORD_PTR>(&countDone),
                                       reinterpret_cast<ce::DWORD_PTR>(&done), ce::CALLBACK_FUNCTION) == ce::MMSYSERR_NOERROR;
    std::vector<std::int16_t> samples(2048, 100);
    ce::WAVEHDR header;
    header.lpData = reinterpret_cast<char*>(samples.data());
    header.dwBufferLength = 4096;
    constexpr ce::UINT kRescue = 0x7FFF;
    auto queued = [](ce::UINT message) {
        ce::MSG m;
        return ce::PeekMessageW(&m, nullptr, message, message, ce::PM_NOREMOVE) != 0;
    };
    struct Case {
        const char* what;
        bool needsSound;
        std::function<void()> cause;
        std::function<bool()> came;
    };
    const Case cases[] = {
        {"a message posted by another thread", false, [&] { ce::PostMessageW(window, 1025, 0, 0); },
         [&] { return queued(1025); }},
        {"a key from the desktop", false, [&] { desktop->pushKey("A", true); }, [&] { return queued(ce::WM_KEYDOWN); }},
        {"a sound buffer handed back", true,
         [&] {
             ce::waveOutPrepareHeader(wave, &header, sizeof header);
             ce::waveOutWrite(wave, &header, sizeof header);
         },
         [&] { return done.load() == 1; }},
    };
    for (const Case& c : cases) {
        if (c.needsSound && !sound) continue;
        std::mutex lock;
        std::condition_variable over;
        bool ended = false;
        std::thread cause([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            c.cause();
            std::unique_lock<std::mutex> hold(lock);
            if (!over.wait_for(hold, std::chrono::seconds(60), [&] { return ended; })) ce::PostMessageW(window, kRescue, 0, 0);
        });
        // Desktop events that bring no message (the window's own) may end a wait as well: wait again then.
        while (!c.came() && !queued(kRescue)) ce::waitMessage(ce::INFINITE);
        {
            std::lock_guard<std::mutex> hold(lock);
            ended = true;
        }
        over.notify_all();
        cause.join();
        EXPECT_FALSE(queued(kRescue)) << c.what << ": the wait did not end by itself";
        drain();
    }
    desktop->pushKey("A", false);
    drain();
    ce::waitMessage(0);  // takes the wake the sound buffer may have left
    // Under a tick source that stands still no real moment belongs to a tick: a limited wait does not wait.
    EXPECT_EQ(ce::waitMessage(3600 * 1000), ce::WAIT_TIMEOUT);
    if (sound) {
        ce::waveOutReset(wave);
        ce::waveOutClose(wave);
    }
    ce::installQuitSignals();
}

}  // namespace
