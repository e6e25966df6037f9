/*
 * Sends power broadcasts and reads them back from message queues that were registered for certain
 * kinds. A queue is created, registered with a mask of kinds, read without waiting, and then
 * unregistered and closed; the last test closes before unregistering to show that this order is
 * allowed too.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/Power.h"

namespace {

ce::MSGQUEUEOPTIONS options(ce::DWORD maxMessages) {
    ce::MSGQUEUEOPTIONS o;
    // The five fields set here take four bytes each, which makes 20.
    o.dwSize = 20;
    o.dwFlags = ce::MSGQUEUE_NOPRECOMMIT;
    o.dwMaxMessages = maxMessages;
    o.cbMaxMessage = 536;
    o.bReadAccess = ce::TRUE;
    return o;
}

// Takes one broadcast off the queue and returns its first two fields. The timeout is 0, so an
// empty queue gives false at once, which lets callers loop until nothing is left.
bool readBroadcast(ce::HANDLE queue, ce::DWORD* kind, ce::DWORD* flags) {
    alignas(4) ce::BYTE buffer[536];
    ce::DWORD bytes = 0;
    ce::DWORD readFlags = 0;
    if (!ce::ReadMsgQueue(queue, buffer, sizeof buffer, &bytes, 0, &readFlags)) return false;
    // The message begins with the kind at byte 0 and the flags at byte 4; false is returned for
    // one shorter than these 8 bytes.
    std::memcpy(kind, buffer, 4);
    std::memcpy(flags, buffer + 4, 4);
    return bytes >= 8;
}

TEST(PowerTest, BroadcastsReachOnlyTheQueuesThatAskedForTheirKind) {
    auto o = options(4);
    ce::HANDLE transitions = ce::CreateMsgQueue(nullptr, &o);
    ce::HANDLE resumes = ce::CreateMsgQueue(nullptr, &o);
    ce::HANDLE n1 = ce::RequestPowerNotifications(transitions, ce::PBT_TRANSITION);
    ce::HANDLE n2 = ce::RequestPowerNotifications(resumes, ce::PBT_RESUME);
    ce::broadcastPowerEvent(ce::PBT_TRANSITION, ce::POWER_STATE_SUSPEND);
    // A queue handle is signalled while a message waits in it, so a wait of 0 tells whether one
    // came without reading it.
    EXPECT_EQ(ce::WaitForSingleObject(transitions, 0), ce::WAIT_OBJECT_0);
    EXPECT_EQ(ce::WaitForSingleObject(resumes, 0), ce::WAIT_TIMEOUT);
    ce::DWORD kind = 0;
    ce::DWORD flags = 0;
    ASSERT_TRUE(readBroadcast(transitions, &kind, &flags));
    EXPECT_EQ(kind, ce::PBT_TRANSITION);
    EXPECT_EQ(flags, ce::POWER_STATE_SUSPEND);
    EXPECT_FALSE(readBroadcast(transitions, &kind, &flags));
    EXPECT_EQ(ce::StopPowerNotifications(n1), 0u);
    EXPECT_EQ(ce::StopPowerNotifications(n2), 0u);
    ce::broadcastPowerEvent(ce::PBT_TRANSITION, ce::POWER_STATE_SUSPEND);
    EXPECT_FALSE(readBroadcast(transitions, &kind, &flags)) << "stopped notifications bring nothing";
    ce::CloseMsgQueue(transitions);
    ce::CloseMsgQueue(resumes);
}

TEST(PowerTest, AFullQueueDropsFurtherMessages) {
    auto o = options(2);
    ce::HANDLE queue = ce::CreateMsgQueue(nullptr, &o);
    ce::HANDLE n = ce::RequestPowerNotifications(queue, ce::PBT_TRANSITION | ce::PBT_RESUME);
    // Three broadcasts go to a queue with room for two. The third is lost without holding up the
    // sender, and two are read.
    for (int i = 0; i < 3; ++i) ce::broadcastPowerEvent(ce::PBT_RESUME, 0);
    ce::DWORD kind = 0;
    ce::DWORD flags = 0;
    int read = 0;
    while (readBroadcast(queue, &kind, &flags)) ++read;
    EXPECT_EQ(read, 2);
    ce::StopPowerNotifications(n);
    ce::CloseMsgQueue(queue);
}

TEST(PowerTest, AClosedQueueIsNoLongerWrittenTo) {
    auto o = options(4);
    ce::HANDLE queue = ce::CreateMsgQueue(nullptr, &o);
    ce::HANDLE n = ce::RequestPowerNotifications(queue, ce::PBT_TRANSITION);
    ce::CloseMsgQueue(queue);
    ce::broadcastPowerEvent(ce::PBT_TRANSITION, 0);  // must not touch the closed queue
    // The registration outlives its queue, so its handle can still be given back with success.
    EXPECT_EQ(ce::StopPowerNotifications(n), 0u);
}

}  // namespace
