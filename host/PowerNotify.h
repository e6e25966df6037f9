#pragma once
// The one thread besides the main thread: it waits for the device's power notifications and
// tells the window of a fall into a state that is neither on nor idle.

#include "platform/Types.h"

namespace gild {

// Thread procedure; ends when stopEvent is set. Returns 0.
ce::DWORD powerNotificationThread(void* unused);

}  // namespace gild
