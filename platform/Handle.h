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

}  // namespace ce
