#include <algorithm>
#include <cstring>

#include "platform/TickCount.h"

#include "WindowProcRig.h"
#include "host/MainLoop.h"
#include "platform/Files.h"
#include "tests/platform/StandIn.h"

namespace {

using hostrig::Rig;
using Trace = std::vector<std::string>;

constexpr const char16_t* kAppKey = u"Software\\Apps\\Zelthawave Gildmoor Run";

// A running start: the install folder is a folder of the test, given through the registry.
class MainLoopTest : public ::testing::Test {
public:
    void SetUp() override {
        installDir = (rig.root / "inst").string();
        std::filesystem::create_directories(installDir);
        hostrig::writeEmptyPack(installDir);  // start-up only checks the pack
        ce::setRegistryString(ce::HKEY_LOCAL_MACHINE, kAppKey, u"InstallDir", ce::fromUtf8(installDir));
        rig.backend.setQuitWhenIdle(true);
    }
    void post(ce::UINT message, ce::WPARAM wParam) {
        rig.backend.addStep([=] { ce::PostMessageW(gild::mainWindow, message, wParam, 0); });
    }
    int run() { return gild::WinMain(nullptr, nullptr, nullptr, 1); }

    Rig rig;
    std::string installDir;
};

TEST_F(MainLoopTest, StartsAndShutsDownInOrder) {
    ce::ManualTicks ticks(1000);
    rig.backend.addStep([&] { ticks.advance(60); });  // the timer task is due from the next tick on
    post(ce::WM_KEYDOWN, 0x41);
    EXPECT_EQ(run(), 0);
    const Trace kept = {"CreateWindowExW", "RegistryNotifyWindow", "initClasses", "application made", "startApp",
                        "CreateThread", "SHSetAppKeyWndAssoc(0xC3)", "SHFullScreen(10)", "timer task", "audio opened",
                        "rawKeyDown(65)", "script ended", "destroyApp", "releaseClasses", "application deleted",
                        "audio closed", "EventModify(3)", "StopPowerNotifications", "RegistryCloseNotification"};
    Trace got = rig.traceOf(kept);
    // Full screen is entered once by start-up and again by the activation it causes.
    got.erase(std::unique(got.begin(), got.end()), got.end());
    EXPECT_EQ(got, kept);
    EXPECT_EQ(gild::appDirectory()->view(), ce::fromUtf8(installDir));
    EXPECT_EQ(gild::AudioDevice::existingInstance(), nullptr);
    EXPECT_EQ(gild::stopEvent, nullptr);
    EXPECT_EQ(gild::phoneStatusNotification, nullptr);
}

TEST_F(MainLoopTest, ReleasingEndQuitsThoughTheWindowIsNoLongerInFront) {
    post(ce::WM_KEYUP, ce::VK_END);
    EXPECT_EQ(run(), 0);
    Trace got = rig.traceOf({"DestroyWindow", "script ended", "destroyApp", "application deleted"});
    EXPECT_EQ(got, (Trace{"DestroyWindow", "destroyApp", "application deleted"}));
}

TEST_F(MainLoopTest, TheGamesOwnQuitIsNotFollowedByDestroyApp) {
    rig.backend.addStep([] {
        gild::application()->destroyed = 1;
        ce::PostQuitMessage(0);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rig.traceOf({"destroyApp", "releaseClasses", "application deleted"}), (Trace{"releaseClasses", "application deleted"}));
}

TEST_F(MainLoopTest, BehindOtherWindowsTheLoopWaitsAndTimersStandStill) {
    // The focus goes elsewhere; the loop then only runs when a message comes.
    rig.backend.addStep([] { ce::hostFocusChanged(false); });
    rig.backend.setQuitWhenIdle(false);
    EXPECT_EQ(run(), 0);
    Trace got = rig.traceOf({"pauseApp", "script ended"});
    EXPECT_EQ(got, (Trace{"pauseApp", "script ended"})) << "the empty queue ended a waiting GetMessageW";
}

// In front, a pass with nothing to do waits rather than spins: exactly until the tick count passes
// the next timer task's due tick, and not at all while a message is queued or a sound buffer came back.
// The scripted steps run as each pass finds the queue empty, so each sees what the pass before asked.
TEST_F(MainLoopTest, InFrontTheLoopWaitsForTheNextTimerTaskAndNoLonger) {
    ce::ManualTicks ticks(1000);
    gild::mainWindow = makeWindow(u"loop", ignoreMessage, u"", 480, 800);
    ce::SetForegroundWindow(gild::mainWindow);
    struct Frame : gild::TimerTask {
        int runs = 0;
        void run() override { ++runs; }
    };
    gild::Ref<gild::Timer> timer(new gild::Timer());
    gild::Ref<Frame> frame(new Frame());
    timer->schedule(frame, 60, 60);

    struct Seen {
        std::size_t waits;
        ce::DWORD lastWait;
        int runs;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    auto look = [&] { seen.push_back({rig.backend.waitsAsked(), rig.backend.lastWait(), frame->runs}); };
    rig.backend.addStep(look);
    rig.backend.addStep([&] { look(), ticks.advance(60); });  // a tick short of due
    rig.backend.addStep([&] { look(), ticks.advance(1); });
    rig.backend.addStep([&] {
        look();
        ce::PostMessageW(gild::mainWindow, ce::WM_KEYDOWN, 0x41, 0);
        ce::PostMessageW(gild::mainWindow, ce::WM_KEYUP, 0x41, 0);
    });
    rig.backend.addStep([&] { look(), rig.backend.playAudio(gild::AudioDevice::kBufferSamples); });
    rig.backend.addStep(look);
    EXPECT_EQ(gild::runMainLoop(), 0);
    const std::vector<Seen> expected = {
        {0, 0, 0},
        {1, 61, 0},  // due at 1060: runs once the count reads 1061
        {2, 1, 0},   // woken a tick early, nothing ran: one more
        {3, 61, 1},  // ran on time; the next run counts from it
        {4, 61, 1},  // two messages, a pass each: only the second pass waited
        {4, 61, 1},  // the buffer played was refilled, and the pass did not wait
    };
    EXPECT_EQ(seen, expected);
    gild::AudioDevice* device = gild::AudioDevice::existingInstance();
    ASSERT_NE(device, nullptr);
    for (int i = 0; i < gild::AudioDevice::kBufferCount; ++i) EXPECT_EQ(device->bufferState(i), gild::AudioDevice::kQueued);
    timer->cancel();
}

TEST_F(MainLoopTest, ASecondCopyBringsTheFirstForwardAndEnds) {
    ce::HWND first = makeWindow(gild::kWindowClass, ignoreMessage, gild::kWindowTitle, 480, 800);
    rig.backend.clearTrace();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ce::GetForegroundWindow(), first);
    EXPECT_EQ(rig.backend.trace(), Trace{"SetForegroundWindow"});
}

// The device's box stays; the desktop also learns on standard error where the game looked and how
// to point it at a pack, and the program ends with a failure.
void expectFailedStart(Rig& rig, int code, const std::string& said, const std::string& where) {
    EXPECT_EQ(code, 1);
    ASSERT_EQ(rig.backend.messages().size(), 1u);
    EXPECT_EQ(rig.backend.messages()[0].caption, "An error has occured.");
    EXPECT_EQ(rig.backend.messages()[0].text, "");
    EXPECT_EQ(rig.backend.messages()[0].type, 0x30u);
    EXPECT_NE(said.find(where), std::string::npos) << said;
    EXPECT_NE(said.find("GILD_INSTALL_DIR"), std::string::npos) << said;
    EXPECT_FALSE(gild::application());
}

TEST_F(MainLoopTest, WithoutAnInstallFolderStartUpFailsWithABoxAndAFailedExit) {
    ce::resetRegistry();
    testing::internal::CaptureStderr();
    int code = run();
    expectFailedStart(rig, code, testing::internal::GetCapturedStderr(), "\\Program Files\\Zelthawave\\Gildmoor Run");
    EXPECT_TRUE(rig.traceOf({"initClasses", "CreateThread"}).empty());
    EXPECT_FALSE(gild::appDirectory());
}

TEST_F(MainLoopTest, AnInstallFolderWithoutItsPackFailsAsAMissingFolderDoes) {
    std::filesystem::remove(std::filesystem::path(installDir) / "gild.res");
    testing::internal::CaptureStderr();
    int code = run();
    expectFailedStart(rig, code, testing::internal::GetCapturedStderr(), installDir + ".");
    EXPECT_EQ(rig.traceOf({"startApp", "CreateThread", "releaseClasses", "application deleted"}),
              (std::vector<std::string>{"releaseClasses", "application deleted"}));
}

// A pack cut short, or without a resource the game names, fails as a missing one does; standard
// error names the file and what is damaged.
void expectDamagedPackRefused(MainLoopTest& test, Rig& rig, const gild::tools::Bytes& bytes, const std::u16string& wanted,
                              const std::string& damage) {
    const std::filesystem::path pack = std::filesystem::path(test.installDir) / "gild.res";
    hostrig::notingGameResources() = {wanted};
    ASSERT_TRUE(gild::tools::writeFile(pack, bytes));
    testing::internal::CaptureStderr();
    int code = test.run();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    ASSERT_EQ(rig.backend.messages().size(), 1u);
    EXPECT_EQ(rig.backend.messages()[0].caption, "An error has occured.");
    EXPECT_NE(said.find("the game pack " + pack.string() + " is damaged: " + damage), std::string::npos) << said;
    EXPECT_FALSE(gild::application());
    EXPECT_EQ(rig.traceOf({"startApp", "CreateThread", "releaseClasses", "application deleted"}),
              (std::vector<std::string>{"releaseClasses", "application deleted"}));
}

gild::tools::Bytes packOfOneEntry() {
    gild::tools::ResourcePackWriter pack;
    pack.add("dbmeta", gild::tools::Bytes(100, 7));
    return pack.bytes();
}

TEST_F(MainLoopTest, APackCutShortFailsAsAMissingOneDoes) {
    const gild::tools::Bytes whole = packOfOneEntry();
    expectDamagedPackRefused(*this, rig, gild::tools::Bytes(whole.begin(), whole.end() - 50), u"/dbmeta",
                             "entry 1 (\"dbmeta\") runs past the end of the file");
}

TEST_F(MainLoopTest, APackWithoutAResourceTheGameReadsFailsAsAMissingOneDoes) {
    expectDamagedPackRefused(*this, rig, packOfOneEntry(), u"/levels4", "resources the game reads are not in it: \"levels4\"");
}

// A damaged entry is named by its number and, when its name is whole, short and printable, by the
// name; otherwise by the name's length, since a damaged count makes a "name" of zeros, line breaks
// or a long run of the pack. Standard error gets the whole message, reason and advice, either way.
TEST_F(MainLoopTest, ADamagedPacksMessageIsWholeWhateverItsNamesHold) {
    using gild::tools::Bytes;
    const std::string text = "Gildmoor\nRun: a stealth game.\nPress F1 to start.\n";
    gild::tools::ResourcePackWriter pack;
    pack.add("dbmeta", Bytes(100, 7));
    pack.add("readme", Bytes(text.begin(), text.end()));
    const Bytes whole = pack.bytes();
    // Entry 2 begins at 5 + (2 + 6 + 4 + 100): its name's count, "readme", its size, the text.
    constexpr std::size_t kSecond = 117;
    const std::string left2 = std::to_string(whole.size() - kSecond);
    auto cut = [&](std::size_t n) { return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)); };
    auto flipped = [&](std::size_t at, std::uint8_t bits) {
        Bytes b = whole;
        b[at] ^= bits;
        return b;
    };
    auto rawEntry = [](std::u16string_view name) {
        gild::tools::ResourcePackWriter p;
        p.add("dbmeta", Bytes(4, 1));
        p.addRaw(name, 1000, {'x'});
        return p.bytes();
    };
    // The header, then a name of 4 bytes holding the two-byte form of unit 0, and a size past the end.
    const Bytes modifiedZero = {'G', 'R', 'E', 'S', 1, 0, 4, 'a', 0xC0, 0x80, 'b', 0, 0, 0x10, 0, 'x'};
    const struct {
        const char* name;
        Bytes bytes;
        std::string fault;
    } cases[] = {
        {"cut inside the first name", cut(5 + 2 + 3), "entry 1 (a name of 6 bytes) runs past the end of the file, which holds only 5"},
        {"cut inside the second name", cut(kSecond + 2 + 3), "entry 2 (a name of 6 bytes) runs past the end of the file, which holds only 5"},
        {"cut after the second name", cut(kSecond + 2 + 6 + 2), "entry 2 (\"readme\") runs past the end of the file, which holds only 10"},
        {"a name's count flipped past the end", flipped(kSecond, 0x80),
         "entry 2 (a name of 32774 bytes) runs past the end of the file, which holds only " + left2},
        // 22 bytes: "readme", the size's zeros and the text up to its first line break and on.
        {"a name's count flipped over the size and text", flipped(kSecond + 1, 0x10),
         "entry 2 (a name of 22 bytes) runs past the end of the file, which holds only " + left2},
        // "re": the size is then read from "adme".
        {"a name's count flipped shorter", flipped(kSecond + 1, 0x04),
         "entry 2 (\"re\") runs past the end of the file, which holds only " + left2},
        {"a zero byte in a name", rawEntry(std::u16string_view(u"rea\0dme", 7)),
         "entry 2 (a name of 7 bytes) runs past the end of the file, which holds only 14"},
        {"a two-byte zero in a name", modifiedZero, "entry 1 (a name of 4 bytes) runs past the end of the file, which holds only 11"},
        {"a line break in a name", rawEntry(u"read\nme"), "entry 2 (a name of 7 bytes) runs past the end of the file"},
        {"a long name", rawEntry(std::u16string(60, u'a')), "entry 2 (a name of 60 bytes) runs past the end of the file"},
    };
    const std::filesystem::path packFile = std::filesystem::path(installDir) / "gild.res";
    hostrig::notingGameResources() = {u"/dbmeta"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t boxes = rig.backend.messages().size();
        // The refused start leaves its window, which the next start would take for a running copy.
        if (gild::mainWindow != nullptr) ce::DestroyWindow(gild::mainWindow);
        ASSERT_TRUE(gild::tools::writeFile(packFile, c.bytes));
        testing::internal::CaptureStderr();
        const int code = run();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        EXPECT_EQ(rig.backend.messages().size(), boxes + 1);
        const std::string head = "Gildmoor Run: the game pack " + packFile.string() + " is damaged: " + c.fault;
        const std::string tail = " more bytes: the pack is cut short or damaged. Build or copy it again.\n";
        EXPECT_EQ(said.rfind(head, 0), 0u) << said;
        EXPECT_TRUE(said.size() >= tail.size() && said.compare(said.size() - tail.size(), tail.size(), tail) == 0) << said;
        EXPECT_EQ(said.find('\0'), std::string::npos);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// The registry's install-folder value: only a string counts, it is cut at the length the registry
// gave (the buffer still holds the key's name behind a shorter value), and an empty one is none.
TEST_F(MainLoopTest, TheInstallFolderValueIsTakenOnlyAsAStringOfItsOwnLength) {
    auto bytes = [](const std::u16string& text, bool terminated) {
        std::vector<ce::BYTE> out((text.size() + (terminated ? 1 : 0)) * 2, 0);
        std::memcpy(out.data(), text.data(), text.size() * 2);
        return out;
    };
    const std::u16string dir = u"/gd";
    const std::u16string fallback = ce::kDefaultInstallDir;
    struct Case {
        const char* what;
        ce::DWORD type;
        std::vector<ce::BYTE> value;
        bool defaultExists;
        std::u16string directory;  // empty: start-up fails
    };
    const Case cases[] = {
        {"string", ce::REG_SZ, bytes(dir, true), false, dir},
        {"string without its zero", ce::REG_SZ, bytes(dir, false), false, dir},
        {"string with an odd byte count", ce::REG_SZ, [&] { auto b = bytes(dir, false); b.push_back('x'); return b; }(), false, dir},
        {"empty string", ce::REG_SZ, bytes(u"", true), true, fallback},
        {"empty string without default folder", ce::REG_SZ, bytes(u"", true), false, u""},
        {"no bytes at all", ce::REG_SZ, {}, true, fallback},
        {"number", ce::REG_DWORD, {1, 0, 0, 0}, true, fallback},
        {"bytes", ce::REG_BINARY, bytes(dir, true), true, fallback},
        {"text longer than the buffer", ce::REG_SZ, bytes(std::u16string(130, u'a'), true), true, fallback},
    };
    for (const Case& c : cases) {
        Rig caseRig;
        if (c.defaultExists) caseRig.makeDefaultFolder();
        ce::setRegistryRaw(ce::HKEY_LOCAL_MACHINE, kAppKey, u"InstallDir", c.type, c.value);
        ce::HRESULT result = gild::initWindow(nullptr, 1);
        if (c.directory.empty()) {
            EXPECT_EQ(result, ce::E_FAIL) << c.what;
            EXPECT_FALSE(gild::appDirectory()) << c.what;
        } else {
            EXPECT_EQ(result, ce::S_OK) << c.what;
            ASSERT_TRUE(gild::appDirectory()) << c.what;
            EXPECT_EQ(gild::appDirectory()->view(), c.directory) << c.what;
        }
    }
}

TEST_F(MainLoopTest, AKeyWithoutTheValueFallsBackToTheDefaultFolder) {
    ce::deleteRegistryValue(ce::HKEY_LOCAL_MACHINE, kAppKey, u"InstallDir");
    ce::setRegistryString(ce::HKEY_LOCAL_MACHINE, kAppKey, u"Other", u"x");
    EXPECT_EQ(gild::initWindow(nullptr, 1), ce::E_FAIL);
    rig.makeDefaultFolder();
    ce::resetWindows();
    EXPECT_EQ(gild::initWindow(nullptr, 1), ce::S_OK);
    EXPECT_EQ(gild::appDirectory()->view(), std::u16string(ce::kDefaultInstallDir));
}

}  // namespace
