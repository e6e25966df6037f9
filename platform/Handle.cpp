/*
 * Closes a kernel object by deleting it through its virtual destructor.
 */
#include "platform/Handle.h"

namespace ce {

BOOL CloseHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FALSE;
    delete handle;
    return TRUE;
}

}  // namespace ce
