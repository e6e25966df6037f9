/*
 * Checks the platform's events, waits and threads with real threads and real, short times. Most
 * tests create handles through a Handles object, which closes them when the test ends. The last
 * test forks instead, because what it checks is the end of a whole process: the child exits while
 * one of its threads is still waiting, and the parent watches for that end.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Threads.h"
#include "tests/platform/ChildProcess.h"

namespace {

// Closes its handles in the order they were added, also when a failed ASSERT leaves the test
// early.
struct Handles {
    ~Handles() {
        for (ce::HANDLE h : list) ce::CloseHandle(h);
    }
    ce::HANDLE add(ce::HANDLE h) {
        list.push_back(h);
        return h;
    }
    std::vector<ce::HANDLE> list;
};

TEST(ThreadsTest, AnAutoResetEventLetsOneWaitThroughAManualOneStaysSet) {
    Handles h;
    // The second argument chooses manual reset and the third the starting state, so both events
    // begin set. A wait of 0 ms only polls: the first poll uses up the automatic event, the second
    // finds it unset.
    ce::HANDLE autoEvent = h.add(ce::CreateEventW(nullptr, ce::FALSE, ce::TRUE, nullptr));
    ce::HANDLE manualEvent = h.add(ce::CreateEventW(nullptr, ce::TRUE, ce::TRUE, nullptr));
    EXPECT_EQ(ce::WaitForSingleObject(autoEvent, 0), ce::WAIT_OBJECT_0);
    EXPECT_EQ(ce::WaitForSingleObject(autoEvent, 0), ce::WAIT_TIMEOUT);
    EXPECT_EQ(ce::WaitForSingleObject(manualEvent, 0), ce::WAIT_OBJECT_0);
    EXPECT_EQ(ce::WaitForSingleObject(manualEvent, 0), ce::WAIT_OBJECT_0);
    ce::ResetEvent(manualEvent);
    EXPECT_EQ(ce::WaitForSingleObject(manualEvent, 10), ce::WAIT_TIMEOUT);
}

TEST(ThreadsTest, WaitingOnSeveralAnswersTheFirstSignalled) {
    Handles h;
    ce::HANDLE a = h.add(ce::CreateEventW(nullptr, ce::FALSE, ce::FALSE, nullptr));
    ce::HANDLE b = h.add(ce::CreateEventW(nullptr, ce::FALSE, ce::TRUE, nullptr));
    ce::HANDLE both[2] = {a, b};
    EXPECT_EQ(ce::WaitForMultipleObjects(2, both, ce::FALSE, 0), ce::WAIT_OBJECT_0 + 1);
    // The wait before this one has used up b's signal, so ignoring the null here would wait
    // without end instead of failing.
    ce::HANDLE withNull[2] = {nullptr, b};
    EXPECT_EQ(ce::WaitForMultipleObjects(2, withNull, ce::FALSE, ce::INFINITE), ce::WAIT_FAILED);
}

// The pause gives the caller time to be waiting before the event is set; the 42 is read back as
// the thread's exit code.
ce::DWORD setAfterAWhile(void* event) {
    ce::Sleep(20);
    ce::EventModify(static_cast<ce::HANDLE>(event), ce::EVENT_SET);
    return 42;
}

TEST(ThreadsTest, AThreadWakesAWaiterAndItsHandleIsSignalledWhenItEnds) {
    Handles h;
    ce::HANDLE event = h.add(ce::CreateEventW(nullptr, ce::FALSE, ce::FALSE, nullptr));
    ce::HANDLE thread = h.add(ce::CreateThread(nullptr, 0, setAfterAWhile, event, 0, nullptr));
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(ce::WaitForSingleObject(event, ce::INFINITE), ce::WAIT_OBJECT_0);
    // The exit code is settled once the thread's handle is signalled, so this wait comes before
    // reading it.
    EXPECT_EQ(ce::WaitForSingleObject(thread, ce::INFINITE), ce::WAIT_OBJECT_0);
    ce::DWORD code = 0;
    EXPECT_TRUE(ce::GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
}

TEST(ThreadsTest, ATimedWaitComesBackAfterItsTime) {
    Handles h;
    ce::HANDLE event = h.add(ce::CreateEventW(nullptr, ce::FALSE, ce::FALSE, nullptr));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ce::WaitForSingleObject(event, 30), ce::WAIT_TIMEOUT);
    // Only the lower bound is checked, since a busy machine may wake the thread late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

// The thread's own id, then a wait for an event that never comes.
std::atomic<pid_t> waiterId{0};
ce::DWORD waitForEver(void* event) {
    // The kernel's thread id is what names the folder under /proc/self/task that sleeping() reads.
    waiterId = static_cast<pid_t>(syscall(SYS_gettid));
    ce::WaitForSingleObject(static_cast<ce::HANDLE>(event), ce::INFINITE);
    return 0;
}

// True once the thread sleeps in the kernel (its wait has begun).
bool sleeping(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state letter stands two places after the bracket closing the thread's name. The name may
    // hold brackets itself, so the last one counts: in "41 (a) b) S" it is at 8 and the S at 10. A
    // missing file gives an empty line and so false.
    std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

// The program may end (exit from a fatal error, Xlib's exit on a lost display) while another thread
// waits: the exit handlers must not wait for that thread.
TEST(ThreadsTest, TheProcessEndsWhileAThreadStillWaits) {
    // Output still buffered at the fork would be copied into the child and written a second time
    // by its exit.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ce::HANDLE never = ce::CreateEventW(nullptr, ce::FALSE, ce::FALSE, nullptr);
        ce::HANDLE thread = ce::CreateThread(nullptr, 0, waitForEver, never, 0, nullptr);
        while (waiterId == 0 || !sleeping(waiterId)) ce::Sleep(1);
        ce::CloseHandle(thread);  // the thread runs on by itself
        // std::exit runs the exit handlers, which are what is tested here; _exit would skip them.
        std::exit(0);
    }
    ce::test::ChildEnd end = ce::test::awaitChild(child);
    ASSERT_TRUE(end.ended) << "still running after " << end.seconds << " s";
    EXPECT_TRUE(end.exitedWith(0)) << "status " << end.status;
    std::printf("the process ended %.3f s after its start\n", end.seconds);
}

}  // namespace
