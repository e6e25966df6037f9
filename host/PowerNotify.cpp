/*
 * Drains a queue of power broadcasts on a thread of its own and posts a message to the main
 * window, leaving the response to the window's thread. stopEvent is read once at the start, so it
 * must exist before the thread runs.
 */
#include "host/PowerNotify.h"

#include <cstring>

#include "host/WinMain.h"
#include "platform/Power.h"
#include "platform/Window.h"

namespace gild {

namespace {
constexpr ce::DWORD kPowerMessageBytes = 536;
}

ce::DWORD powerNotificationThread(void*) {
    ce::MSGQUEUEOPTIONS options;
    options.dwSize = 20;
    options.dwFlags = ce::MSGQUEUE_NOPRECOMMIT;
    options.dwMaxMessages = 4;
    options.cbMaxMessage = kPowerMessageBytes;
    options.bReadAccess = ce::TRUE;
    ce::HANDLE queue = ce::CreateMsgQueue(nullptr, &options);
    ce::HANDLE notifications = queue != nullptr ? ce::RequestPowerNotifications(queue, ce::PBT_TRANSITION | ce::PBT_RESUME) : nullptr;

    ce::HANDLE waits[2] = {queue, stopEvent};
    // Any other result ends the loop: stopEvent was set, or the wait failed, as it does when no
    // queue could be made.
    while (ce::WaitForMultipleObjects(2, waits, ce::FALSE, ce::INFINITE) == ce::WAIT_OBJECT_0) {
        alignas(4) ce::BYTE message[kPowerMessageBytes];
        ce::DWORD bytes = 0;
        ce::DWORD flags = 0;
        // The zero timeout empties the queue without blocking, then control returns to the wait
        // that also watches stopEvent.
        while (ce::ReadMsgQueue(queue, message, kPowerMessageBytes, &bytes, 0, &flags)) {
            if (bytes < 8) continue;  // too short to be a power broadcast
            ce::DWORD kind;
            ce::DWORD state;
            std::memcpy(&kind, message, 4);
            std::memcpy(&state, message + 4, 4);
            // A resume is received too, but posts nothing.
            if (kind == ce::PBT_TRANSITION && (state & (ce::POWER_STATE_ON | ce::POWER_STATE_IDLE)) == 0)
                ce::PostMessageW(mainWindow, powerChangeMessage, 0, 0);
        }
    }
    // Notifications stop before the queue they are delivered to is closed.
    if (notifications != nullptr) ce::StopPowerNotifications(notifications);
    if (queue != nullptr) ce::CloseMsgQueue(queue);
    return 0;
}

}  // namespace gild
