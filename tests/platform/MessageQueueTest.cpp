/*
 * Drives the message queue from posting through peeking, getting and dispatching to a window
 * procedure that records what it is given. The fixture makes one window for each test and empties
 * the shared record, so a test counts only its own messages. The headless backend stands in for
 * the idle time: its scripted steps, its played audio and its count of waits show what the queue
 * does when it has nothing to hand out.
 */
#include <functional>
#include <thread>
#include <vector>

#include "StandIn.h"
#include "platform/Threads.h"

namespace {

struct Received {
    ce::UINT message;
    ce::WPARAM wParam;
    ce::LPARAM lParam;
};
// Global because the window procedure is a plain function and has no way to reach the fixture.
// Tests must start with it empty, which SetUp sees to.
std::vector<Received> received;

ce::LRESULT recordingProc(ce::HWND, ce::UINT message, ce::WPARAM wParam, ce::LPARAM lParam) {
    received.push_back({message, wParam, lParam});
    // An arbitrary value that DispatchMessageW must hand back unchanged.
    return 7;
}

class MessageQueueTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        received.clear();
        window = makeWindow(u"test", recordingProc, u"Test", 480, 800);
        ASSERT_NE(window, nullptr);
        // Cleared again because making the window may already call the procedure, and the tests
        // expect their own messages from index 0.
        received.clear();
    }

    ce::HWND window = nullptr;
};

TEST_F(MessageQueueTest, PostedMessagesComeOutInOrderAndReachTheWindowProcedure) {
    ce::PostMessageW(window, ce::WM_KEYDOWN, 0x41, 1);
    ce::PostMessageW(window, ce::WM_LBUTTONDOWN, 0, ce::MAKELPARAM(3, 4));
    ce::MSG msg;
    ASSERT_TRUE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
    EXPECT_EQ(msg.message, ce::WM_KEYDOWN);
    EXPECT_EQ(ce::DispatchMessageW(&msg), 7);
    ASSERT_TRUE(ce::GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, ce::WM_LBUTTONDOWN);
    ce::DispatchMessageW(&msg);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].wParam, 0x41u);
    EXPECT_EQ(received[1].lParam, ce::MAKELPARAM(3, 4));
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
}

TEST_F(MessageQueueTest, QuitIsTakenOnlyAfterThePostedMessagesAndOnlyOnce) {
    // The quit is posted first on purpose: it must still wait behind the key message that follows
    // it.
    ce::PostQuitMessage(3);
    ce::PostMessageW(window, ce::WM_KEYUP, 0x41, 0);
    ce::MSG msg;
    ASSERT_TRUE(ce::GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, ce::WM_KEYUP);
    // Taking the quit makes GetMessageW return false, yet msg is filled in, with the exit code 3
    // in wParam.
    EXPECT_FALSE(ce::GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, ce::WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
}

TEST_F(MessageQueueTest, PeekWithoutRemoveLeavesTheMessage) {
    ce::PostMessageW(window, ce::WM_KEYDOWN, 1, 0);
    ce::MSG msg;
    ASSERT_TRUE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_NOREMOVE));
    ASSERT_TRUE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
}

TEST_F(MessageQueueTest, MessagesPostedByOtherThreadsArrive) {
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) ce::PostMessageW(window, 1025, static_cast<ce::WPARAM>(t), i);
        });
    // All posters are joined before the queue is read, so an empty queue means the end and not a
    // thread that is late. The total must then be 4 x 50 = 200.
    for (auto& p : posters) p.join();
    int count = 0;
    // Starts below the first value posted, 0, so that the first message of each thread passes the
    // strict comparison too.
    int last[4] = {-1, -1, -1, -1};
    ce::MSG msg;
    while (ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE)) {
        ++count;
        EXPECT_GT(msg.lParam, last[msg.wParam]) << "one thread's messages keep their order";
        last[msg.wParam] = static_cast<int>(msg.lParam);
    }
    EXPECT_EQ(count, 200);
}

// With no steps scripted nothing could ever arrive, so a blocking get would hang the test run. It
// ends as if PostQuitMessage(0) had been called, and the trace shows that call.
TEST_F(MessageQueueTest, AnEmptyHeadlessQueueEndsAWaitingGetAsAQuit) {
    ce::MSG msg;
    EXPECT_FALSE(ce::GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, ce::WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(backend.trace().back(), "PostQuitMessage(0)");
}

TEST_F(MessageQueueTest, ScriptedStepsRunWhileTheQueueIsEmpty) {
    backend.addStep([] {});  // a step that posts nothing: the wait goes on
    backend.addStep([&] { ce::PostMessageW(window, ce::WM_KEYDOWN, 0x25, 0); });
    ce::MSG msg;
    ASSERT_TRUE(ce::GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 0x25u);
    EXPECT_EQ(backend.stepsLeft(), 0u);
}

void ignoreWave(ce::HWAVEOUT, ce::UINT, ce::DWORD_PTR, ce::DWORD_PTR, ce::DWORD_PTR) {}

// The main loop's wait: it hands the backend the time it was given when there is nothing to do, and
// does not wait at all while something is there: a message, the quit, or a
// sound buffer the driver handed back since the last wait (the loop must refill it at once).
TEST_F(MessageQueueTest, TheLoopsWaitEndsAtOnceWhenSomethingIsThere) {
    // An open wave device is needed for the third case, where a buffer comes back without any
    // message being posted to the queue.
    ce::HWAVEOUT wave = nullptr;
    const ce::WAVEFORMATEX format = mono16();
    ASSERT_EQ(ce::waveOutOpen(&wave, ce::WAVE_MAPPER, &format, reinterpret_cast<ce::DWORD_PTR>(&ignoreWave), 0,
                              ce::CALLBACK_FUNCTION),
              ce::MMSYSERR_NOERROR);
    std::vector<std::int16_t> samples(64, 1);
    ce::WAVEHDR header;
    header.lpData = reinterpret_cast<char*>(samples.data());
    // In bytes: 64 samples of two bytes each. Playing 64 samples therefore finishes the buffer
    // exactly and hands it back.
    header.dwBufferLength = 128;
    ce::MSG msg;
    struct Case {
        const char* what;
        std::function<void()> happen;
    };
    const Case cases[] = {
        {"a posted message", [&] { ce::PostMessageW(window, ce::WM_KEYDOWN, 1, 0); }},
        {"the quit", [] { ce::PostQuitMessage(0); }},
        {"a buffer played and handed back", [&] {
             ce::waveOutPrepareHeader(wave, &header, sizeof header);
             ce::waveOutWrite(wave, &header, sizeof header);
             backend.playAudio(64);
         }},
    };
    for (const Case& c : cases) {
        c.happen();
        // Read after the event and before the wait, so the comparison covers waitMessage alone.
        const std::size_t asked = backend.waitsAsked();
        EXPECT_EQ(ce::waitMessage(500), ce::WAIT_OBJECT_0) << c.what;
        EXPECT_EQ(backend.waitsAsked(), asked) << c.what << ": the backend was asked to wait";
        // Empties the queue, the quit included; anything left would end the next wait at once as
        // well. The returned buffer leaves nothing here, as the first wait has already used it up.
        while (ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE)) {
        }
        // Taken: the next wait waits, as long as it is told.
        EXPECT_EQ(ce::waitMessage(500), ce::WAIT_TIMEOUT) << c.what;
        EXPECT_EQ(backend.waitsAsked(), asked + 1) << c.what;
        EXPECT_EQ(backend.lastWait(), 500u) << c.what;
    }
    // The headless backend does not block even on an endless wait: it notes the time asked for and
    // reports a timeout.
    EXPECT_EQ(ce::waitMessage(ce::INFINITE), ce::WAIT_TIMEOUT);
    EXPECT_EQ(backend.lastWait(), ce::INFINITE);
    ce::waveOutUnprepareHeader(wave, &header, sizeof header);
    ce::waveOutClose(wave);
}

TEST_F(MessageQueueTest, DestroyingAWindowDropsItsMessagesAndRefusesNewOnes) {
    ce::PostMessageW(window, ce::WM_KEYDOWN, 1, 0);
    ASSERT_TRUE(ce::DestroyWindow(window));
    // Only WM_DESTROY has reached the procedure, called directly by DestroyWindow; the key message
    // was still queued and goes with the window.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, ce::WM_DESTROY);
    ce::MSG msg;
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
    EXPECT_FALSE(ce::PostMessageW(window, ce::WM_KEYDOWN, 1, 0));
    EXPECT_FALSE(ce::DestroyWindow(window));
}

}  // namespace
