#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "WindowProcRig.h"
#include "host/PowerNotify.h"
#include "platform/Power.h"
#include "platform/Threads.h"
#include "tests/platform/StandIn.h"

namespace {

using hostrig::Rig;

// How long a wait for the power thread may take before the test calls it a hang.
constexpr ce::DWORD kHangBoundMs = 60000;
constexpr std::chrono::milliseconds kHangBound{kHangBoundMs};

// The power thread running against a window of its own.
class PowerNotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        gild::mainWindow = makeWindow(u"power");
        gild::stopEvent = ce::CreateEventW(nullptr, ce::FALSE, ce::FALSE, nullptr);
        thread = ce::CreateThread(nullptr, 0, gild::powerNotificationThread, nullptr, 0, nullptr);
        // Broadcasts count only once the thread listens. The thread runs on the machine's time, not the
        // test's: the bound is only there to end a hang, far above what a busy machine takes.
        auto until = std::chrono::steady_clock::now() + kHangBound;
        while (rig.traceOf({"RequestPowerNotifications(3)"}).empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_FALSE(rig.traceOf({"RequestPowerNotifications(3)"}).empty());
    }
    void TearDown() override {
        stop();
        ce::CloseHandle(gild::stopEvent);
        gild::stopEvent = nullptr;
    }

    bool stop() {
        if (thread == nullptr) return true;
        ce::EventModify(gild::stopEvent, ce::EVENT_SET);
        bool ended = ce::WaitForSingleObject(thread, kHangBoundMs) == ce::WAIT_OBJECT_0;
        ce::CloseHandle(thread);
        thread = nullptr;
        return ended;
    }

    // The power messages posted for one broadcast. A suspend follows it as a marker: once the
    // marker's message and the `expected` ones are there, a short wait catches any extra one.
    int powerMessagesAfter(ce::DWORD kind, ce::DWORD flags, int expected) {
        ce::broadcastPowerEvent(kind, flags);
        ce::broadcastPowerEvent(ce::PBT_TRANSITION, ce::POWER_STATE_SUSPEND);
        int count = 0;
        auto take = [&] {
            ce::MSG msg;
            while (ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE)) {
                EXPECT_EQ(msg.message, gild::powerChangeMessage);
                EXPECT_EQ(msg.hwnd, gild::mainWindow);
                EXPECT_EQ(msg.wParam, 0u);
                EXPECT_EQ(msg.lParam, 0);
                ++count;
            }
        };
        auto until = std::chrono::steady_clock::now() + kHangBound;
        while (count < expected + 1 && std::chrono::steady_clock::now() < until) {
            take();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        take();
        return count - 1;
    }

    Rig rig;
    ce::HANDLE thread = nullptr;
};

TEST_F(PowerNotifyTest, OnlyATransitionIntoAStateNeitherOnNorIdleIsPassedOn) {
    struct Case {
        ce::DWORD kind;
        ce::DWORD flags;
        int messages;
    };
    const Case cases[] = {
        {ce::PBT_TRANSITION, ce::POWER_STATE_SUSPEND, 1},
        {ce::PBT_TRANSITION, ce::POWER_STATE_OFF, 1},
        {ce::PBT_TRANSITION, 0, 1},
        {ce::PBT_TRANSITION, ce::POWER_STATE_ON, 0},
        {ce::PBT_TRANSITION, ce::POWER_STATE_IDLE, 0},
        {ce::PBT_TRANSITION, ce::POWER_STATE_ON | ce::POWER_STATE_SUSPEND, 0},
        {ce::PBT_RESUME, ce::POWER_STATE_SUSPEND, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(powerMessagesAfter(c.kind, c.flags, c.messages), c.messages) << c.kind << " " << std::hex << c.flags;
}

TEST_F(PowerNotifyTest, TheStopEventEndsTheThreadAfterItStoppedItsNotifications) {
    ASSERT_TRUE(stop());
    EXPECT_EQ(rig.traceOf({"EventModify(3)", "StopPowerNotifications"}),
              (std::vector<std::string>{"EventModify(3)", "StopPowerNotifications"}));
    ce::broadcastPowerEvent(ce::PBT_TRANSITION, ce::POWER_STATE_SUSPEND);
    ce::MSG msg;
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
}

// A backend on which the power thread lingers on its way out: a shut-down that did not wait for
// it would return while it still runs.
class LingeringBackend : public ce::HeadlessBackend {
public:
    void note(const std::string& event) override {
        if (event == "StopPowerNotifications") std::this_thread::sleep_for(std::chrono::milliseconds(200));
        HeadlessBackend::note(event);
    }
};

std::size_t threadCount() {
    std::error_code ec;
    auto tasks = std::filesystem::directory_iterator("/proc/self/task", ec);
    return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}

TEST(PowerThreadShutDownTest, WinMainReturnsOnlyOnceThePowerThreadHasEnded) {
    Rig rig;
    LingeringBackend backend;
    backend.setQuitWhenIdle(true);
    ce::installBackend(&backend);
    const std::string installDir = (rig.root / "inst").string();
    std::filesystem::create_directories(installDir);
    hostrig::writeEmptyPack(installDir);  // start-up only checks the pack
    ce::setRegistryString(ce::HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zelthawave Gildmoor Run", u"InstallDir",
                          ce::fromUtf8(installDir));

    const std::size_t before = threadCount();
    ASSERT_GT(before, 0u);
    EXPECT_EQ(gild::WinMain(nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(threadCount(), before);
    EXPECT_EQ(gild::stopEvent, nullptr);
    ASSERT_EQ(backend.trace().back(), "RegistryCloseNotification");
    auto trace = backend.trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "StopPowerNotifications"), trace.end());
}

}  // namespace
