#include "host/MainLoop.h"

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
        ce::Sleep(0);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace gild
