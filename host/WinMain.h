#pragma once
// The program's start and end on the device: one copy only, the one window, the install folder,
// the application, the power thread, then the main loop and an orderly shut-down.

#include <string>

#include "platform/Handle.h"
#include "platform/Registry.h"
#include "platform/Types.h"

namespace gild {

// Window messages of our own.
inline constexpr ce::UINT powerChangeMessage = 1025;
inline constexpr ce::UINT phoneStatusMessage = 0x8001;

inline constexpr const char16_t* kWindowClass = u"gild";
inline constexpr const char16_t* kWindowTitle = u"Gildmoor Run";
inline constexpr const char16_t* kPublisherFolder = u"Zelthawave";
inline constexpr const char16_t* kStartFailureCaption = u"An error has occured.";

// The program's one window; null until initWindow has made it.
extern ce::HWND mainWindow;
// The registry notification of the phone status.
extern ce::HREGNOTIFY phoneStatusNotification;
// Stops the power-notification thread.
extern ce::HANDLE stopEvent;

// The start-up error box, with what went wrong said on standard error first (the device shows
// only the box; the desktop also says why).
void reportStartFailure(const std::string& what);

// Returns the process exit code.
int WinMain(ce::HINSTANCE instance, ce::HINSTANCE previous, ce::LPWSTR commandLine, int showCommand);
// 0, or E_FAIL when start-up cannot go on.
ce::HRESULT initWindow(ce::HINSTANCE instance, int showCommand);

}  // namespace gild
