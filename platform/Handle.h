#pragma once
// Kernel objects (files, events, threads, message queues) all close through CloseHandle.

#include "platform/Types.h"

namespace ce {

// Every kind of kernel object of the stand-in derives from this; CloseHandle deletes it.
class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;
};

using HANDLE = KernelObject*;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// False for a null or invalid handle.
BOOL CloseHandle(HANDLE handle);

// The object behind a handle when it is of kind T; null for a null or invalid handle or another kind.
template <class T>
T* handleAs(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    return dynamic_cast<T*>(handle);
}

}  // namespace ce
