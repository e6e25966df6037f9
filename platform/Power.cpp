/*
 * Keeps message queues in memory and delivers power events through them. RequestPowerNotifications
 * ties a queue to a mask of event kinds, broadcastPowerEvent writes a record to the queues whose
 * mask matches, and ReadMsgQueue takes records out in order. The queues and the list of
 * notifications change inside changeSignals, since a write or a read can also change whether a
 * queue is signalled.
 */
#include "platform/Power.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace ce {

namespace {

class MessageQueue final : public Waitable {
public:
    explicit MessageQueue(const MSGQUEUEOPTIONS& options) : options_(options) {}
    bool signalled() const override { return !messages_.empty(); }

    // Under the kernel lock.
    bool write(const void* data, DWORD size) {
        // A limit of 0 means no limit here as well; a message of exactly cbMaxMessage bytes is
        // accepted.
        if (options_.cbMaxMessage != 0 && size > options_.cbMaxMessage) return false;
        if (options_.dwMaxMessages != 0 && messages_.size() >= options_.dwMaxMessages) return false;
        const auto* bytes = static_cast<const BYTE*>(data);
        messages_.emplace_back(bytes, bytes + size);
        return true;
    }
    bool read(void* buffer, DWORD size, DWORD* bytesRead) {
        if (messages_.empty()) return false;
        std::vector<BYTE>& first = messages_.front();
        // A message too long for the buffer stays at the front, so a later call with a larger
        // buffer can still get it. bytesRead is then left unset.
        if (first.size() > size) return false;
        std::memcpy(buffer, first.data(), first.size());
        if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(first.size());
        messages_.pop_front();
        return true;
    }

private:
    MSGQUEUEOPTIONS options_;
    std::deque<std::vector<BYTE>> messages_;
};

// Links a queue to the kinds it asked for. It can outlive the queue: queue is null once that has
// been closed.
class Notification final : public KernelObject {
public:
    Notification(MessageQueue* queue, DWORD kinds) : queue(queue), kinds(kinds) {}
    MessageQueue* queue;
    DWORD kinds;
};

// Guarded by the kernel lock.
std::vector<Notification*>& notifications() {
    static std::vector<Notification*> list;
    return list;
}

}  // namespace

// The name is ignored, so two calls with the same name give two separate queues. CloseMsgQueue
// deletes the object.
HANDLE CreateMsgQueue(LPCWSTR, const MSGQUEUEOPTIONS* options) {
    if (options == nullptr) return nullptr;
    return new MessageQueue(*options);
}

BOOL ReadMsgQueue(HANDLE handle, void* buffer, DWORD bufferSize, DWORD* bytesRead, DWORD timeout, DWORD* flags) {
    MessageQueue* queue = handleAs<MessageQueue>(handle);
    if (queue == nullptr || buffer == nullptr) return FALSE;
    if (timeout != 0 && WaitForSingleObject(handle, timeout) != WAIT_OBJECT_0) return FALSE;
    if (flags != nullptr) *flags = 0;
    bool read = false;
    // Another reader may take the message between the wait and this step, so read checks again for
    // an empty queue and the call can fail even after a successful wait.
    changeSignals([&] { read = queue->read(buffer, bufferSize, bytesRead); });
    return read ? TRUE : FALSE;
}

BOOL WriteMsgQueue(HANDLE handle, const void* buffer, DWORD size, DWORD, DWORD) {
    MessageQueue* queue = handleAs<MessageQueue>(handle);
    if (queue == nullptr || buffer == nullptr) return FALSE;
    bool written = false;
    changeSignals([&] { written = queue->write(buffer, size); });
    return written ? TRUE : FALSE;
}

BOOL CloseMsgQueue(HANDLE handle) {
    MessageQueue* queue = handleAs<MessageQueue>(handle);
    if (queue == nullptr) return FALSE;
    // Detach the notifications before the delete, or the next broadcast would write to a freed
    // queue. The notifications themselves stay until StopPowerNotifications.
    changeSignals([&] {
        for (Notification* n : notifications())
            if (n->queue == queue) n->queue = nullptr;
    });
    delete queue;
    return TRUE;
}

HANDLE RequestPowerNotifications(HANDLE handle, DWORD kinds) {
    MessageQueue* queue = handleAs<MessageQueue>(handle);
    if (queue == nullptr) return nullptr;
    backend().note("RequestPowerNotifications(" + std::to_string(kinds) + ")");
    auto* notification = new Notification(queue, kinds);
    changeSignals([&] { notifications().push_back(notification); });
    return notification;
}

DWORD StopPowerNotifications(HANDLE handle) {
    auto* notification = handleAs<Notification>(handle);
    if (notification == nullptr) return ERROR_INVALID_HANDLE;
    bool known = false;
    changeSignals([&] {
        auto& list = notifications();
        // Looked up before the erase, in the same locked step, so only a call that found the entry
        // goes on to delete it.
        known = std::find(list.begin(), list.end(), notification) != list.end();
        std::erase(list, notification);
    });
    if (!known) return ERROR_INVALID_HANDLE;
    backend().note("StopPowerNotifications");
    delete notification;
    return ERROR_SUCCESS;
}

// Kinds are bits: a queue registered with kinds 3 gets messages 1 and 2 but not 4. Length and the
// state name stay zero, and the whole structure is sent, so a queue with a smaller nonzero
// cbMaxMessage refuses it. A refusal does not stop delivery to the others.
void broadcastPowerEvent(DWORD message, DWORD flags) {
    POWER_BROADCAST broadcast;
    broadcast.Message = message;
    broadcast.Flags = flags;
    changeSignals([&] {
        for (Notification* n : notifications())
            if (n->queue != nullptr && (n->kinds & message) != 0) n->queue->write(&broadcast, sizeof broadcast);
    });
}

}  // namespace ce
