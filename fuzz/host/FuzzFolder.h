#pragma once
// One application folder in memory for the whole fuzzing run: each input is put into it as a file
// and read back through the game's own code path, and nothing reaches the disk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/AppDirectory.h"
#include "host/ResourceLocator.h"
#include "platform/MemoryFolder.h"
#include "runtime/String.h"

namespace gild::fuzzing {

inline ce::MemoryFolder& appFolder() {
    // Kept for the whole run: the program's static fields may still reach it at exit.
    static ce::MemoryFolder* const folder = [] {
        auto* memory = new ce::MemoryFolder("/gild-fuzz");
        setAppDirectory(String::fromLiteral(memory->devicePath().c_str()));
        setAppCodeName(String::fromLiteral(u"gild"));
        installResourceLocator();
        return memory;
    }();
    return *folder;
}

inline void putFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    appFolder().put(name, data, size);
}

// The file's bytes; a missing file is a fault of the target.
inline std::vector<std::uint8_t> getFile(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    if (!appFolder().get(name, bytes)) __builtin_trap();
    return bytes;
}

}  // namespace gild::fuzzing
