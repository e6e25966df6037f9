#pragma once
// Window messages turned into calls on the current screen and into the full-screen and pause
// operations.

#include "graphics/Displayable.h"
#include "platform/Types.h"

namespace gild {

ce::LRESULT windowProc(ce::HWND window, ce::UINT message, ce::WPARAM wParam, ce::LPARAM lParam);

// The Display's current screen of the running application; empty without either.
Ref<Displayable> currentDisplayable();

}  // namespace gild
