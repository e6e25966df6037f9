#pragma once
// One application folder for the whole fuzzing run; each input is written into it as a file and
// read back through the game's own code path.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/AppDirectory.h"
#include "host/ResourceLocator.h"
#include "platform/Paths.h"
#include "runtime/String.h"

namespace gild::fuzzing {

inline const std::filesystem::path& appFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "gild-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        setAppDirectory(String::fromLiteral(ce::fromUtf8(pattern).c_str()));
        setAppCodeName(String::fromLiteral(u"gild"));
        installResourceLocator();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void putFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen((appFolder() / name).c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace gild::fuzzing
