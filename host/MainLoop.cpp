#include "host/MainLoop.h"

#include <algorithm>
#include <cstdint>

#include "host/WinMain.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "runtime/Timer.h"
#include "sound/AudioDevice.h"

namespace gild {

int runMainLoop() {
    ce::MSG msg;
    for (;;) {
        // In front the loop never waits; behind, it sleeps in GetMessageW and the game stands still.
        if (ce::GetForegroundWindow() == mainWindow) {
            if (ce::PeekMessageW(&msg, nullptr, 0, 0, ce::PM_REMOVE)) {
                if (msg.message == ce::WM_QUIT) break;
                ce::TranslateMessage(&msg);
                ce::DispatchMessageW(&msg);
            }
        } else {
            if (!ce::GetMessageW(&msg, nullptr, 0, 0)) break;
            ce::TranslateMessage(&msg);
            ce::DispatchMessageW(&msg);
        }
        runDueTimerTasks();
        if (AudioDevice* device = AudioDevice::getInstance()) device->pump();
        // Rather than spin: the next message, the next timer task or a sound buffer handed back,
        // whichever comes first.
        const std::int64_t next = msUntilNextTimerTask();
        ce::waitMessage(next < 0 ? ce::INFINITE : static_cast<ce::DWORD>(std::min<std::int64_t>(next, ce::INFINITE - 1)));
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace gild
