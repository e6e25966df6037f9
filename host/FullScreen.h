#pragma once
// The game owns the whole screen while it is in front and gives it back when it loses the front.
// Each operation does nothing while there is no application.

namespace gild {

// Taskbar and input-panel button hidden, the current screen told it shows, the window on top
// at the screen's size, the pointer captured.
void enterFullScreen();
// The game paused first, then as enterFullScreen.
void resumeFullScreen();
// The game paused, the taskbar back, the window no longer on top, the pointer let go.
void pauseApplication();
// As pauseApplication, but the window goes to the bottom.
void sendToBackground();

}  // namespace gild
