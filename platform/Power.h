#pragma once
// Point-to-point message queues and the power manager's notifications through them.
// The power manager here never changes state by itself: backends and tests broadcast events.

#include "platform/Threads.h"

namespace ce {

struct MSGQUEUEOPTIONS {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwMaxMessages = 0;   // 0: no limit
    DWORD cbMaxMessage = 0;
    BOOL bReadAccess = FALSE;
};
inline constexpr DWORD MSGQUEUE_NOPRECOMMIT = 1;
inline constexpr DWORD MSGQUEUE_ALLOW_BROKEN = 2;

// The queue's handle is signalled while it holds a message.
HANDLE CreateMsgQueue(LPCWSTR name, const MSGQUEUEOPTIONS* options);
// With timeout 0 it does not wait; false when nothing was read.
BOOL ReadMsgQueue(HANDLE queue, void* buffer, DWORD bufferSize, DWORD* bytesRead, DWORD timeout, DWORD* flags);
// False when the queue is full or the message too long for it (it never waits).
BOOL WriteMsgQueue(HANDLE queue, const void* buffer, DWORD size, DWORD timeout, DWORD flags);
BOOL CloseMsgQueue(HANDLE queue);

inline constexpr DWORD PBT_TRANSITION = 0x00000001;
inline constexpr DWORD PBT_RESUME = 0x00000002;
inline constexpr DWORD PBT_POWERSTATUSCHANGE = 0x00000004;
inline constexpr DWORD POWER_NOTIFY_ALL = 0xFFFFFFFF;

inline constexpr DWORD POWER_STATE_ON = 0x00010000;
inline constexpr DWORD POWER_STATE_OFF = 0x00020000;
inline constexpr DWORD POWER_STATE_CRITICAL = 0x00040000;
inline constexpr DWORD POWER_STATE_BOOT = 0x00080000;
inline constexpr DWORD POWER_STATE_IDLE = 0x00100000;
inline constexpr DWORD POWER_STATE_SUSPEND = 0x00200000;

// What a power notification carries: the kind, the flags of the new state, then its name.
struct POWER_BROADCAST {
    DWORD Message = 0;
    DWORD Flags = 0;
    DWORD Length = 0;
    WCHAR SystemPowerState[1] = {0};
};

// The result is the notification handle (null when refused); the queue gets the kinds in `kinds`.
HANDLE RequestPowerNotifications(HANDLE queue, DWORD kinds);
DWORD StopPowerNotifications(HANDLE notification);

// The power manager announces a change: every queue that asked for this kind gets it.
void broadcastPowerEvent(DWORD message, DWORD flags);

}  // namespace ce
