#include <thread>
#include <vector>

#include "StandIn.h"

namespace {

struct Received {
    ce::UINT message;
    ce::WPARAM wParam;
    ce::LPARAM lParam;
};
std::vector<Received> received;

ce::LRESULT recordingProc(ce::HWND, ce::UINT message, ce::WPARAM wParam, ce::LPARAM lParam) {
    received.push_back({message, wParam, lParam});
    return 7;
}

class MessageQueueTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        received.clear();
        window = makeWindow(u"test", recordingProc, u"Test", 480, 800);
        ASSERT_NE(window, nullptr);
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
    ce::PostQuitMessage(3);
    ce::PostMessageW(window, ce::WM_KEYUP, 0x41, 0);
    ce::MSG msg;
    ASSERT_TRUE(ce::GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, ce::WM_KEYUP);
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
    for (auto& p : posters) p.join();
    int count = 0;
    int last[4] = {-1, -1, -1, -1};
    ce::MSG msg;
    while (ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE)) {
        ++count;
        EXPECT_GT(msg.lParam, last[msg.wParam]) << "one thread's messages keep their order";
        last[msg.wParam] = static_cast<int>(msg.lParam);
    }
    EXPECT_EQ(count, 200);
}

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

TEST_F(MessageQueueTest, DestroyingAWindowDropsItsMessagesAndRefusesNewOnes) {
    ce::PostMessageW(window, ce::WM_KEYDOWN, 1, 0);
    ASSERT_TRUE(ce::DestroyWindow(window));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, ce::WM_DESTROY);
    ce::MSG msg;
    EXPECT_FALSE(ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE));
    EXPECT_FALSE(ce::PostMessageW(window, ce::WM_KEYDOWN, 1, 0));
    EXPECT_FALSE(ce::DestroyWindow(window));
}

}  // namespace
